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
// A box's check runs before the next input takes effect (window/focus_check.h); the
// controls are built from the table of controls (window/form_layout.h).

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <string_view>

#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/random_source.h"

namespace hpd {
class ControlEvents;
class FocusCheck;
class SheetActions;
struct StageTrace;
enum class Trigger;

// What the calculator holds of its inputs, for whoever makes a row of them: the
// boxes' texts as they stand, the values it stores, and the class selections and the
// area of the last calculation (none and 0 before the first).
struct CalculatorInputs {
    QString areaText;
    QString windText;
    QString limitText;
    QString emissionText;
    CalcState state;
    Selections selections;
    double area = 0.0;
    // While the emission box shows the rounded result of ← that the calculator computes
    // with, the exact single behind that text; none once the box shows anything else.
    std::optional<float> emissionResult;
};
} // namespace hpd

class QButtonGroup;
class QGroupBox;
class QLabel;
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
    // The inputs as they stand now.
    [[nodiscard]] hpd::CalculatorInputs Inputs() const;
    // Runs the checks still due and then that of the box with the focus, as Enter or an
    // arrow does before it acts, so that what the box shows is what the calculator
    // holds: a parameter box's check stores its value and recalculates. False when an
    // entry was refused, the refusal shown already.
    bool CommitFocusedBox();

    // Converts a length in twips (1/1440 inch) into pixels for this window's screen.
    [[nodiscard]] int Twips(int twips) const;

Q_SIGNALS:
    // The refusal of an entry sounded the system beep.
    void beeped();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Wire();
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

    // The handler of the box's event.
    void GotFocus(QLineEdit* box);
    bool LostFocus(QLineEdit* box);
    void EnterPressed(QLineEdit* box);

    void Recalculate();
    void ShowNotice(const QString& text);
    // Shows a distance result, or the reason there is none; false without a value.
    bool AcceptDistance(const hpd::CalcResult& result);
    void ShowFault(hpd::FpFault fault);
    // Hand the calculation just made to the calculation sheet.
    void KeepDistance(hpd::Trigger trigger, float Qc, const hpd::CalcResult& result,
                      const hpd::StageTrace& trace);
    void KeepEmission(float L, const hpd::CalcResult& result);

    // hpd::CalcPort
    [[nodiscard]] hpd::Selections CurrentSelections() const override;
    void ReplaceReport(std::string_view text) override;

    hpd::CalcState state_;
    hpd::RandomSource random_;
    // The last accepted area S: the state keeps only the radius, the sheet reports both.
    double area_ = 0.0;
    // The emission ← last wrote into its box while the state holds it; → clears it.
    std::optional<float> emissionResult_;
    hpd::SheetActions* sheet_ = nullptr;
    hpd::FocusCheck* checks_ = nullptr;
    hpd::ControlEvents* events_ = nullptr;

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
};
