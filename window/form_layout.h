// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The window's controls as they were drawn, built from the table of controls: their
// kinds, texts, fonts, places in twips, tab order and the choices made at start; and
// what screen readers say of them.

#include <QIcon>

#include <array>
#include <optional>

#include "model/level_step.h"

class QGroupBox;
class QLabel;
class QMessageBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;

namespace hpd {

// The controls the builder made, by their names in the design; index i of an array is
// member i of the control array.
struct FormControls {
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
};

// Converts a length in twips (1/1440 inch) into pixels for the screen window is on.
[[nodiscard]] int Twips(const QWidget* window, int twips);

// Gives window its caption, fonts and fixed size, and builds its controls in it: placed
// for its screen, in their tab order, described for screen readers, with the options
// chosen at start.
[[nodiscard]] FormControls BuildForm(QWidget* window);

// Where the distance in the distance box came from: the search of "→" or of a
// recalculation, or the user, for "←".
enum class DistanceFrom { Search, Entry };

// Tells in the distance box's tooltip and accessible description the level (级差) its
// distance L is adopted at (step, as the calculation decided it), and L itself; without
// L, that there is no distance.
void DescribeDistance(QLineEdit& box, DistanceFrom from, std::optional<float> L,
                      const LevelStep& step);

// Widens a message box, whose width Qt takes from its text, so that its title bar holds
// its title beside the window manager's icon and buttons.
void FitTitle(QMessageBox& box);

// The window's own icon, in the sizes a title bar and a task bar show.
[[nodiscard]] QIcon WindowIcon();

} // namespace hpd
