// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/platform.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace hpd::cli {

// POSIX streams already carry bytes unchanged. A reader that stops early (`| head`)
// would kill the program by SIGPIPE on its next write, before it could remove its
// staging files; ignored, the write fails instead, and the run ends as for a full disk.
void PrepareConsole()
{
    std::signal(SIGPIPE, SIG_IGN);
}

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

std::optional<QString> RenameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace hpd::cli
