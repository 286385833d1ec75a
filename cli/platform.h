// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// What the command line needs of the system that Qt and the standard library do not
// give alike everywhere, in one file per system (platform_win.cpp, platform_other.cpp)
// so that the rest of the program has none of it.

#include <QFileDevice>
#include <QString>

#include <cstdint>
#include <optional>

namespace hpd::cli {

// Opens the null device on each of the standard descriptors 0, 1 and 2 that the caller
// left closed (`hpdcalc-cli <&- >&-`), as the GNU tools do: otherwise the next file
// opened (Qt's own event descriptor, an output file) would take its number, and the
// messages meant for standard output would go into that file. Called first thing,
// before Qt opens anything. False when one could not be opened.
[[nodiscard]] bool OpenClosedStandardStreams();

// Makes standard input and output carry bytes as they are: UTF-8 text with LF line ends
// out, CSV bytes in. On Windows that is the console's UTF-8 code page and binary mode for
// the streams (text mode would turn LF into CR LF and stop reading at a Ctrl+Z).
// Also sets what the signals that end a run do: a closed pipe and a size limit make
// writes fail instead of killing the program, and Ctrl+C, SIGTERM and SIGHUP (on
// Windows the console's Ctrl+C, Ctrl+Break and close) first remove the temporary files
// that hpd::TemporaryFileGuard holds.
void PrepareConsole();

// Whether a write to standard output that has just failed with the errno value error
// failed because its reader has gone (`| head`): EPIPE, and on Windows the system's
// ERROR_NO_DATA or ERROR_BROKEN_PIPE behind the C runtime's EINVAL. Called straight
// after the failed write, before any other call to the system.
[[nodiscard]] bool ReaderHasGone(int error);

// Standard input is a terminal, where no file is waiting to be read.
[[nodiscard]] bool StdinIsTerminal();

// Which file a name leads to, whatever path reaches it: the device and inode on POSIX,
// the volume serial number and file index on Windows. Two paths are the same file
// exactly when their identities are equal, through "./", "../", symlinks, hard links
// and, on Windows, another letter case.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the existing file at path (symlinks followed); none when there is
// none there.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const QString& path);
// The identity of what standard input reads, when it is a file.
[[nodiscard]] std::optional<FileIdentity> StandardInputIdentity();

// Whether the system takes file names that differ in letter case for one file.
[[nodiscard]] bool NamesIgnoreCase();

// The permissions a file newly made here gets (the umask's choice): what a new output
// file is given, where its staging file was made readable to its owner alone.
[[nodiscard]] QFileDevice::Permissions NewFilePermissions();

// Renames from to to, replacing an existing to in one step; why it failed. (Not named
// ReplaceFile: windows.h makes that a macro.) Neither
// QFile::rename nor, on Windows, std::filesystem::rename replaces a file.
[[nodiscard]] std::optional<QString> RenameOver(const QString& from, const QString& to);

} // namespace hpd::cli
