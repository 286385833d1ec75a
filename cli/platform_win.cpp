// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/platform.h"

#include <QDir>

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

std::optional<QString> RenameOver(const QString& from, const QString& to)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                    reinterpret_cast<const wchar_t*>(target.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString reason = text != nullptr ? QString::fromWCharArray(text).trimmed()
                                           : QStringLiteral("MoveFileEx failed");
    LocalFree(text);
    return reason;
}

} // namespace hpd::cli
