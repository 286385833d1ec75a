// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// A box's check runs before the next input takes effect.
//
// A check runs only when the focus moves from a box to another control of the same
// window: after Tab or Enter as soon as the event loop runs, after a mouse press at its
// release, before the button released on acts, and before the next key reaches any
// control. So its message box never opens while a mouse button is held, and what a
// click does is the same however long the button is held and however busy the event
// loop is. A refusal answers the key or click that was waiting for it, drops the checks
// queued behind it, and gives the focus back to its box with the whole text selected.
//
// The form gives the policy its boxes, the buttons whose clicks wait for the checks,
// the checks themselves and the way a notice is shown; it asks only "run the checks
// still due before this input", or "check this box before this input".

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QEvent;
class QLineEdit;
class QMouseEvent;
class QWidget;

namespace hpd {

class FocusCheck final : public QObject {
    Q_OBJECT

public:
    // Checks the entry of a box that was left; false when it refused it, by Refuse.
    using Check = std::function<bool(QLineEdit* box)>;
    // Shows a notice modally; the refusal's "无效!" goes through it.
    using Notice = std::function<void(const QString& text)>;

    FocusCheck(QWidget* window, Check check, Notice notice);
    ~FocusCheck() override;
    FocusCheck(const FocusCheck&) = delete;
    FocusCheck& operator=(const FocusCheck&) = delete;

    // A box whose leaving queues its check.
    void WatchBox(QLineEdit* box);
    // A button whose click waits for the queued checks, and which a refusal answers.
    void GateButton(QAbstractButton* button);

    // Runs the checks of the boxes that were left, if they have not run yet; false
    // when an entry was refused.
    bool RunPending();
    // Runs the checks still due and then box's own, as leaving it now would, for an
    // input that acts on the box without leaving it; false when an entry was refused.
    bool CheckBefore(QLineEdit* box);
    // Refuses the entry of box: the system beep, the notice "无效!", and the focus back
    // in the box with its whole text selected. The checks queued behind it are dropped.
    void Refuse(QLineEdit* box);

    // Whether a check is still due.
    [[nodiscard]] bool Pending() const noexcept { return !pending_.empty(); }

Q_SIGNALS:
    // A refusal sounded the system beep.
    void beeped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class InputWatch;

    // Queues the check of a box that was left, to run from the event loop or before
    // the next key or click, whichever comes first.
    void Queue(QLineEdit* box);
    void WatchInputWhileQueued();
    void Schedule();
    // Called for every event of the application while a check is queued; true when
    // the event is answered by a refusal and goes no further.
    bool BeforeInput(QObject* receiver, QEvent* event);
    // Runs the queued checks at the release of a press, before the release clicks.
    void FinishPress(QObject* receiver, const QMouseEvent& release);

    QWidget* window_;
    Check check_;
    Notice notice_;
    std::vector<QLineEdit*> boxes_;
    std::vector<QAbstractButton*> buttons_;
    // The boxes that were left and whose checks are still to run, oldest first.
    std::vector<QLineEdit*> pending_;
    // Installed on the application while checks are queued.
    InputWatch* inputWatch_ = nullptr;
    bool watchingInput_ = false;
    // A mouse button went down after the focus moved; the checks wait for its release.
    bool awaitingRelease_ = false;
    bool scheduled_ = false;
    // While the queued checks run, their message boxes included.
    bool checking_ = false;
    // While a refusal's message box is open, and while it gives the focus back.
    bool refusing_ = false;
};

} // namespace hpd
