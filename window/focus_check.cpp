// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/focus_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace hpd {

// Sees every input event of the application while checks are queued, before any
// widget does, so that the checks run before the next key or click acts.
class FocusCheck::InputWatch final : public QObject {
public:
    explicit InputWatch(FocusCheck* policy) : QObject(policy), policy_(policy) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return policy_->BeforeInput(watched, event);
    }

private:
    FocusCheck* policy_;
};

FocusCheck::FocusCheck(QWidget* window, Check check, Notice notice)
    : QObject(window), window_(window), check_(std::move(check)), notice_(std::move(notice)),
      inputWatch_(new InputWatch(this))
{}

FocusCheck::~FocusCheck()
{
    if (watchingInput_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(inputWatch_);
}

void FocusCheck::WatchBox(QLineEdit* box)
{
    boxes_.push_back(box);
    box->installEventFilter(this);
}

void FocusCheck::GateButton(QAbstractButton* button)
{
    buttons_.push_back(button);
}

bool FocusCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const auto found = std::find(boxes_.begin(), boxes_.end(), watched);
    if (found == boxes_.end())
        return false;
    // Check only when the focus went to another control of this window: not for the
    // focus that leaves for another program, a context menu or the refusal's own box.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (refusing_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == *found || !window_->isAncestorOf(next))
        return false;
    Queue(*found);
    return false;
}

bool FocusCheck::RunPending()
{
    // A check's own message box runs the event loop; what it lets through must not start
    // the next check inside it.
    if (checking_)
        return true;
    checking_ = true;
    bool accepted = true;
    while (accepted && !pending_.empty()) {
        QLineEdit* const box = pending_.front();
        pending_.erase(pending_.begin());
        accepted = check_(box);
    }
    checking_ = false;
    WatchInputWhileQueued();
    return accepted;
}

bool FocusCheck::CheckBefore(QLineEdit* box)
{
    if (!RunPending())
        return false;
    if (checking_)
        return true;
    checking_ = true;
    const bool accepted = check_(box);
    checking_ = false;
    return accepted;
}

void FocusCheck::Queue(QLineEdit* box)
{
    pending_.push_back(box);
    WatchInputWhileQueued();
    Schedule();
}

void FocusCheck::WatchInputWhileQueued()
{
    const bool watch = !pending_.empty();
    if (watch == watchingInput_)
        return;
    watchingInput_ = watch;
    if (watch) {
        QCoreApplication::instance()->installEventFilter(inputWatch_);
    } else {
        QCoreApplication::instance()->removeEventFilter(inputWatch_);
        awaitingRelease_ = false;
    }
}

void FocusCheck::Schedule()
{
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        // A held button's release runs the checks, and an open context menu's are its
        // own clicks: after it has closed, the next key or click runs them.
        if (!awaitingRelease_ && !QApplication::activePopupWidget())
            RunPending();
    });
}

bool FocusCheck::BeforeInput(QObject* receiver, QEvent* event)
{
    // Input reaches the window's QWindow first and then the widget it is for; only the
    // widget's copy counts.
    if (checking_ || refusing_ || pending_.empty() || !receiver->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: awaitingRelease_ = true; return false;
    case QEvent::MouseButtonRelease:
        if (!awaitingRelease_)
            return false;
        awaitingRelease_ = false;
        if (!QApplication::activePopupWidget())
            FinishPress(receiver, *static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::KeyPress:
        if (QApplication::activePopupWidget())
            return false;
        // A refusal answers the key: it goes no further.
        return !RunPending();
    default: return false;
    }
}

void FocusCheck::FinishPress(QObject* receiver, const QMouseEvent& release)
{
    const auto found = std::find(buttons_.begin(), buttons_.end(), receiver);
    if (found == buttons_.end()) {
        // Released on a box or the report: the checks run once the release is done.
        Schedule();
        return;
    }
    QAbstractButton* const button = *found;
    // The release clicks the button if the press went down on it and stayed there.
    const bool clicks = release.button() == Qt::LeftButton && button->isDown();
    if (!RunPending()) {
        // The refusal answers the click, for an option as for an arrow: the user is
        // to mend the entry first, and the focus is back in its box.
        button->setDown(false);
        return;
    }
    // A notice from the recalculation took the press away from the button; the entry
    // was accepted, so the click still counts.
    if (clicks && !button->isDown())
        button->click();
}

void FocusCheck::Refuse(QLineEdit* box)
{
    // The focus the refusal takes away from another control is no leaving of that
    // control: nothing queued behind this check runs, and no focus change until the
    // box has its focus back sets off a check.
    pending_.clear();
    refusing_ = true;
    QApplication::beep();
    Q_EMIT beeped();
    notice_(QStringLiteral("无效!"));
    box->setFocus(Qt::OtherFocusReason);
    box->setSelection(0, static_cast<int>(box->text().size()));
    refusing_ = false;
}

} // namespace hpd
