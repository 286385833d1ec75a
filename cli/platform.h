// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// What the command line needs of the system that Qt and the standard library do not
// give alike everywhere, in one file per system (platform_win.cpp, platform_other.cpp)
// so that the rest of the program has none of it.

#include <QString>

#include <optional>

namespace hpd::cli {

// Makes standard input and output carry bytes as they are: UTF-8 text with LF line ends
// out, CSV bytes in. On Windows that is the console's UTF-8 code page and binary mode for
// the streams (text mode would turn LF into CR LF and stop reading at a Ctrl+Z).
void PrepareConsole();

// Standard input is a terminal, where no file is waiting to be read.
[[nodiscard]] bool StdinIsTerminal();

// Renames from to to, replacing an existing to in one step; why it failed. (Not named
// ReplaceFile: windows.h makes that a macro.) Neither
// QFile::rename nor, on Windows, std::filesystem::rename replaces a file.
[[nodiscard]] std::optional<QString> RenameOver(const QString& from, const QString& to);

} // namespace hpd::cli
