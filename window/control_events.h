// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The keyboard rules of the window and the focus its entry boxes gain, turned into
// calls of the form's handlers:
//   - a box that gains the focus selects its whole text, also after the press that
//     focused it has placed the cursor, but not when it comes back from its context
//     menu, which keeps the user's selection;
//   - Enter presses a focused arrow, and Enter in a box is the form's to answer; either
//     acts once per key press, never again at the key's repeats;
//   - Tab stops once per option group, on its chosen option, as on Windows.

#include <QObject>

#include <functional>
#include <vector>

class QEvent;
class QLineEdit;
class QPushButton;
class QWidget;

namespace hpd {

class ControlEvents final : public QObject {
    Q_OBJECT

public:
    struct Handlers {
        // A box gained the focus (not back from a context menu).
        std::function<void(QLineEdit* box)> gotFocus;
        // Enter or Return was pressed in a box.
        std::function<void(QLineEdit* box)> enter;
    };

    ControlEvents(QObject* parent, Handlers handlers);

    void WatchBox(QLineEdit* box);
    // An arrow that Enter presses while it has the focus.
    void WatchArrow(QPushButton* arrow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handlers handlers_;
    std::vector<QLineEdit*> boxes_;
    std::vector<QPushButton*> arrows_;
};

// The control that Tab (next) or Shift+Tab moves the focus to from `from`, within
// window; nullptr when there is none other.
[[nodiscard]] QWidget* NextTabStop(const QWidget* window, QWidget* from, bool next);

} // namespace hpd
