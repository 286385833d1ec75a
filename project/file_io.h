// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>
#include <variant>

class QFileDevice;

namespace hpd {

// Whole files in and out, for every file the program reads or writes by name.

// The system's reason for a failed file operation, in Chinese for the reasons users
// meet ("磁盘空间不足", "没有权限"), else the system's own words. `error` is an errno
// value (the C runtime's on Windows too).
[[nodiscard]] QString SystemErrorText(int error);

// Opens `file` (its name set) in `mode`: nothing, or why it could not be opened in the
// system's reason ("文件或文件夹不存在"), on Windows too, where Qt words it in English.
[[nodiscard]] std::optional<QString> OpenFile(QFileDevice& file, QIODevice::OpenMode mode);

// Writes `bytes` to `path` as one whole. They go into a new temporary file beside it,
// created exclusively under an unpredictable name (QSaveFile), every write checked and
// the data synced to disk, and only then is it renamed over `path`. An existing file
// keeps its permissions, and a symlink is written through to its target. On failure
// the earlier file stays exactly as it was, no temporary file is left, and the reason
// alone is returned ("磁盘空间不足"), for the caller to put after its one prefix.
[[nodiscard]] std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes);

// The two checked steps of WriteWholeFile, for a writer that streams into a file it
// opened itself: writes all of `bytes` through the file's descriptor (no buffer left
// to flush later), and syncs what was written to disk. Each gives the errno value on
// failure, 0 on success. The file must have been opened unbuffered, or flushed.
[[nodiscard]] int WriteAll(QFileDevice& file, const char* data, qint64 size);
[[nodiscard]] int SyncToDisk(QFileDevice& file);

// The largest file the program reads by name: a project or a CSV holds a few
// thousand rows, far below it.
inline constexpr qint64 kMaxReadBytes = qint64{64} * 1024 * 1024;

// Reads a whole regular file of at most `limit` bytes. Anything else is refused before
// a byte is read, naming what it is ("不是普通文件（是命名管道）"), so that a FIFO
// cannot block and /dev/zero cannot fill memory; the file is opened without blocking.
// The bytes, or the reason alone ("不是普通文件（是命名管道）").
[[nodiscard]] std::variant<QByteArray, QString> ReadWholeFile(const QString& path,
                                                              qint64 limit = kMaxReadBytes);

// A temporary file that must not outlive the program when a signal ends it (Ctrl+C,
// SIGTERM, SIGHUP, or Windows' console close): registered for as long as the guard
// lives, so that the signal's handler can remove it by RemoveGuardedFiles before the
// program exits. Guards beyond the few slots there are simply go unregistered.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(const QString& path);
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

private:
    int slot_ = -1;
};

// Removes every file that a guard holds now. Async-signal-safe: it only reads the
// slots and unlinks, for a signal handler to call.
void RemoveGuardedFiles() noexcept;

} // namespace hpd
