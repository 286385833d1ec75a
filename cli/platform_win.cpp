// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/platform.h"

#include <QDir>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "project/file_io.h"

namespace hpd::cli {

namespace {

// Ctrl+C, Ctrl+Break and the console's closing run this on a thread of their own. The
// temporary files go; FALSE hands the event on to the default handler, which ends the
// program as before.
BOOL WINAPI RemoveTemporariesOnConsoleEvent(DWORD)
{
    RemoveGuardedFiles();
    return FALSE;
}

// Why the last call failed: the reasons users meet in the words SystemErrorText gives
// them on every system (a target that Excel holds open is a sharing violation), the
// system's own words for the rest.
QString LastErrorText()
{
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_ACCESS_DENIED: return SystemErrorText(EACCES);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return SystemErrorText(EBUSY);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return SystemErrorText(ENOSPC);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return SystemErrorText(ENOENT);
    case ERROR_WRITE_PROTECT: return SystemErrorText(EROFS);
    default: break;
    }
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString reason = text != nullptr
        ? QString::fromWCharArray(text).trimmed()
        : QStringLiteral("系统错误 %1").arg(static_cast<qulonglong>(error));
    LocalFree(text);
    return reason;
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32)
                            | information.nFileIndexLow};
}

} // namespace

// A Windows process started without standard handles gets none, and the C runtime's
// descriptors 0 to 2 stay unassigned rather than being taken by the next file opened.
bool OpenClosedStandardStreams()
{
    return true;
}

void PrepareConsole()
{
    // The output is UTF-8; a console in the system's ANSI code page would show the
    // Chinese as mojibake. Redirected output is not a console and takes the bytes as
    // they are.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    // The C runtime buffers standard error when it is a pipe or a file, and a buffer
    // still held when the process ends with the pipeline's threads about is lost now and
    // then: a message goes out whole, at once, as it does on a console.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    SetConsoleCtrlHandler(RemoveTemporariesOnConsoleEvent, TRUE);
}

bool ReaderHasGone(int error)
{
    // A pipe whose reader has closed it fails WriteFile with ERROR_NO_DATA (with
    // ERROR_BROKEN_PIPE once it is gone), which the C runtime maps to EPIPE or, for
    // ERROR_NO_DATA, to EINVAL.
    if (error == EPIPE)
        return true;
    const DWORD last = GetLastError();
    return error == EINVAL && (last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE);
}

bool StdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // No access asked for: the file's information needs none, and a file open elsewhere
    // still answers. FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const auto identity = IdentityOfHandle(handle);
    CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> StandardInputIdentity()
{
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return IdentityOfHandle(handle);
}

bool NamesIgnoreCase()
{
    return true;
}

QFileDevice::Permissions NewFilePermissions()
{
    // What Qt reports for a new file without the read-only attribute.
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
}

std::optional<QString> RenameOver(const QString& from, const QString& to)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                    reinterpret_cast<const wchar_t*>(target.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return LastErrorText();
}

} // namespace hpd::cli
