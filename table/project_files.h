// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// What the table window's parts share about its files and its message boxes.

#include <QString>

namespace hpd {

// The window's name, in its title and on its message boxes.
[[nodiscard]] QString TableTitle();

// Where a file dialog opens before a file was opened or saved in this run: the
// user's documents, else the home folder.
[[nodiscard]] QString DocumentsFolder();

// The file dialogs' filter for project files.
[[nodiscard]] QString ProjectFileFilter();

} // namespace hpd
