// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// How data moves through the window:
//
//   entry boxes (Text1 0-2, Text4, Text5)
//     -> the lenient reading (hpd::ReadNumber) when a box is left, an arrow is
//        pressed, or the window is first activated
//     -> the checks of the box being left; an accepted value is stored, rounded
//        to float, in the one hpd::CalcState this window owns
//     -> the model (hpd::DistanceFromEmission / hpd::EmissionFromDistance), which
//        asks this window for the class selections (the frames and option buttons)
//        and writes the coefficient report into Text2
//     -> the result is stored back into the CalcState and written as number text
//        into Text5 (distance) or Text4 (emission).
//
// A check runs only when the focus moves to another control of this window, and
// always before the next key or click acts: after Tab or Enter as soon as the event
// loop runs, after a mouse press at its release, before the button released on acts.
// So its message box never opens while a mouse button is held, and what a click does
// is the same however long the button is held and however busy the event loop is.

#include <QWidget>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/random_source.h"

namespace hpd {
class SheetActions;
struct StageTrace;
enum class Trigger;
} // namespace hpd

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QLineEdit;
class QTextEdit;
class QPushButton;
class QRadioButton;

class frmToolsDist final : public QWidget, private hpd::CalcPort {
    Q_OBJECT

public:
    explicit frmToolsDist(QWidget* parent = nullptr);
    ~frmToolsDist() override;

    // The calculation state, for tests and diagnostics; the handlers are the only
    // writers.
    [[nodiscard]] const hpd::CalcState& state() const noexcept { return state_; }
    // The calculation sheet's record keeping and actions.
    [[nodiscard]] hpd::SheetActions& sheet() const noexcept { return *sheet_; }

    // Converts a length in twips (1/1440 inch) into pixels for this window's screen.
    [[nodiscard]] int Twips(int twips) const;

Q_SIGNALS:
    // The refusal of an entry sounded the system beep.
    void beeped();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Which entry box a focus event concerns.
    enum class Box { Area, Wind, Limit, Emission, Distance };
    class InputWatch;

    void BuildControls();
    // Sets each control's place from the table of controls, in pixels for this screen.
    void PlaceControls();
    // Names and descriptions for screen readers.
    void DescribeControls();
    void SetUpReport();
    template <typename T>
    [[nodiscard]] T* Find(const QString& name) const;
    void Load();
    void Activate();
    void RunFirstActivation();

    // Handlers, named after control and event.
    void Command1_Click(int index);
    void Option1_Click(int index);
    void Option2_Click(int index);
    void Option3_Click(int index);
    void Text1_GotFocus(int index);
    void Text4_GotFocus();
    void Text5_GotFocus();
    bool Text1_LostFocus(int index);
    bool Text4_LostFocus();
    bool Text5_LostFocus();

    void Recalculate();
    // Runs the checks of the boxes that were left, if they have not run yet; false
    // when an entry was refused.
    bool RunPendingCheck();
    // Queues the check of a box that was left, to run from the event loop or before
    // the next key or click, whichever comes first.
    void QueueCheck(Box box);
    void WatchInputWhileQueued();
    void ScheduleCheck();
    // Called for every event of the application while a check is queued; true when
    // the event is answered by a refusal and goes no further.
    bool BeforeInput(QObject* receiver, QEvent* event);
    // Runs the queued checks at the release of a press, before the release clicks.
    void FinishPress(QObject* receiver, const QMouseEvent& release);
    bool EnterPressed(QObject* watched, const QKeyEvent& key);
    [[nodiscard]] bool IsTabStop(const QWidget* widget) const;
    void Refuse(QLineEdit* box);
    void ShowNotice(const QString& text);
    // Shows a distance result, or the reason there is none; false without a value.
    bool AcceptDistance(const hpd::CalcResult& result);
    void ShowFault(hpd::FpFault fault);
    // Hand the calculation just made to the calculation sheet.
    void KeepDistance(hpd::Trigger trigger, float Qc, const hpd::CalcResult& result,
                      const hpd::StageTrace& trace);
    void KeepEmission(float L, const hpd::CalcResult& result);

    [[nodiscard]] QLineEdit* BoxWidget(Box box) const;
    [[nodiscard]] std::optional<Box> BoxOf(const QObject* object) const;

    // hpd::CalcPort
    [[nodiscard]] hpd::Selections CurrentSelections() const override;
    void ReplaceReport(std::string_view text) override;

    hpd::CalcState state_;
    hpd::RandomSource random_;
    // The last accepted area S: the state keeps only the radius, the sheet reports both.
    double area_ = 0.0;
    hpd::SheetActions* sheet_ = nullptr;

    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QGroupBox*, 2> Frame3{};
    std::array<QLabel*, 6> Label1{};
    std::array<QLineEdit*, 3> Text1{};
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QTextEdit* Text2 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QRadioButton*, 2> Option2{};
    std::array<QRadioButton*, 2> Option3{};
    std::array<QPushButton*, 2> Command1{};
    QLabel* About = nullptr;
    QButtonGroup* option1Group_ = nullptr;
    QButtonGroup* option2Group_ = nullptr;
    QButtonGroup* option3Group_ = nullptr;

    bool activated_ = false;
    bool iconSet_ = false;
    // The boxes that were left and whose checks are still to run, oldest first.
    std::vector<Box> pendingChecks_;
    // Installed on the application while checks are queued.
    InputWatch* inputWatch_ = nullptr;
    bool watchingInput_ = false;
    // A mouse button went down after the focus moved; the checks wait for its release.
    bool awaitingRelease_ = false;
    bool checkScheduled_ = false;
    // While the queued checks run, their message boxes included.
    bool checking_ = false;
    // While a refusal's message box is open, and while it gives the focus back.
    bool refusing_ = false;
};
