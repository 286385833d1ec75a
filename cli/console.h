// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// What the command line needs of the platform's console, in one file per platform
// (console_win.cpp, console_other.cpp) so that the rest of the program has none of it.

namespace hpd::cli {

// Makes standard input and output carry bytes as they are: UTF-8 text with LF line ends
// out, CSV bytes in. On Windows that is the console's UTF-8 code page and binary mode for
// both streams (text mode would turn LF into CR LF and stop reading at a Ctrl+Z).
void PrepareConsole();

// Standard input is a terminal, where no file is waiting to be read.
[[nodiscard]] bool StdinIsTerminal();

} // namespace hpd::cli
