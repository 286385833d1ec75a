// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/console.h"

#include <unistd.h>

namespace hpd::cli {

// POSIX streams already carry bytes unchanged.
void PrepareConsole() {}

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

} // namespace hpd::cli
