// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/console.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace hpd::cli {

void PrepareConsole()
{
    // The output is UTF-8; a console in the system's ANSI code page would show the
    // Chinese as mojibake. Redirected output is not a console and takes the bytes as
    // they are.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
}

bool StdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

} // namespace hpd::cli
