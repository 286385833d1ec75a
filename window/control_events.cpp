// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/control_events.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace hpd {

namespace {

bool IsTabStop(const QWidget* window, const QWidget* widget)
{
    if (!window->isAncestorOf(widget) || !widget->isVisibleTo(window) || !widget->isEnabled()
        || widget->focusProxy())
        return false;
    // Qt takes Tab focus from every option of a group but the one focused last, which
    // need not be the chosen one; the choice alone decides here.
    if (const auto* option = qobject_cast<const QRadioButton*>(widget))
        return option->isChecked();
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool IsEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ControlEvents::ControlEvents(QObject* parent, Handlers handlers)
    : QObject(parent), handlers_(std::move(handlers))
{}

void ControlEvents::WatchBox(QLineEdit* box)
{
    boxes_.push_back(box);
    box->installEventFilter(this);
}

void ControlEvents::WatchArrow(QPushButton* arrow)
{
    arrows_.push_back(arrow);
    arrow->installEventFilter(this);
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event)
{
    const auto arrow = std::find(arrows_.begin(), arrows_.end(), watched);
    const auto box = std::find(boxes_.begin(), boxes_.end(), watched);
    const bool isArrow = arrow != arrows_.end();
    const bool isBox = box != boxes_.end();
    if (event->type() == QEvent::KeyPress && (isArrow || isBox)) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!IsEnter(key))
            return false;
        // One press, one action, as with Space: a held key repeats nothing.
        if (key.isAutoRepeat())
            return true;
        if (isArrow)
            (*arrow)->click();
        else
            handlers_.enter(*box);
        return true;
    }
    if (event->type() != QEvent::FocusIn || !isBox)
        return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Coming back from a context menu keeps the user's selection.
    if (reason == Qt::PopupFocusReason)
        return false;
    QLineEdit* const edit = *box;
    handlers_.gotFocus(edit);
    // The press that focused the box goes on to place the cursor, which clears the
    // selection; select once more after it.
    if (reason == Qt::MouseFocusReason)
        QTimer::singleShot(0, edit, [this, edit] {
            if (edit->hasFocus())
                handlers_.gotFocus(edit);
        });
    return false;
}

QWidget* NextTabStop(const QWidget* window, QWidget* from, bool next)
{
    QWidget* to = from;
    do
        to = next ? to->nextInFocusChain() : to->previousInFocusChain();
    while (to != from && !IsTabStop(window, to));
    return to == from ? nullptr : to;
}

} // namespace hpd
