// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <unistd.h>
#endif

namespace hpd {

QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("磁盘配额已用完");
#endif
    case EFBIG: return QStringLiteral("文件超过了系统允许的大小");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case EACCES:
    case EPERM: return QStringLiteral("没有权限");
    case EIO: return QStringLiteral("磁盘读写出错");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR: return QStringLiteral("是一个文件夹");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("文件正被其他程序使用");
    default: break;
    }
    return QStringLiteral("系统错误 %1（%2）")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

namespace {

// Before a Qt call whose failure is to be explained by the system's answer.
void ClearSystemError()
{
    errno = 0;
#ifdef _WIN32
    SetLastError(ERROR_SUCCESS);
#endif
}

// The system's answer to the failed call as an errno value, 0 where it gave none. On
// Windows Qt calls the system's own functions, whose codes are mapped for the ones users
// meet: a file that Excel holds open is a sharing violation.
int LastSystemError()
{
#ifdef _WIN32
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: break;
    }
#endif
    return errno;
}

// The reason for a failed open, read or commit, which Qt reports only in English words.
QString FailureText(const QFileDevice& file)
{
    const int error = LastSystemError();
    return error != 0 ? SystemErrorText(error) : file.errorString();
}

} // namespace

#ifdef _WIN32
namespace {

// The system's own handle behind a Qt file: written and flushed through the system's
// own calls, with no C runtime translation in between and the system's own error codes.
HANDLE NativeHandle(QFileDevice& file)
{
    const int fd = file.handle();
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

} // namespace
#endif

int WriteAll(QFileDevice& file, const char* data, qint64 size)
{
#ifdef _WIN32
    const HANDLE handle = NativeHandle(file);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
#else
    const int fd = file.handle();
    if (fd < 0)
        return EBADF;
#endif
    while (size > 0) {
        // One call writes at most 1 GiB, well inside every system's limit.
        const auto chunk = static_cast<unsigned>(std::min<qint64>(size, qint64{1} << 30));
#ifdef _WIN32
        DWORD written = 0;
        ClearSystemError();
        if (!WriteFile(handle, data, chunk, &written, nullptr)) {
            const int error = LastSystemError();
            return error != 0 ? error : EIO;
        }
#else
        const ssize_t written = ::write(fd, data, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
#endif
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= static_cast<qint64>(written);
    }
    return 0;
}

int SyncToDisk(QFileDevice& file)
{
#ifdef _WIN32
    const HANDLE handle = NativeHandle(file);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    ClearSystemError();
    if (FlushFileBuffers(handle))
        return 0;
    const int error = LastSystemError();
    return error != 0 ? error : EIO;
#else
    const int fd = file.handle();
    if (fd < 0)
        return EBADF;
    while (::fsync(fd) != 0) {
        // A file system that cannot sync (a pipe, some network mounts) has nothing to
        // lose by it.
        if (errno == EINVAL || errno == EROFS)
            return 0;
        if (errno != EINTR)
            return errno;
    }
    return 0;
#endif
}

std::optional<QString> OpenFile(QFileDevice& file, QIODevice::OpenMode mode)
{
    ClearSystemError();
    if (file.open(mode))
        return std::nullopt;
    return FailureText(file);
}

std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    ClearSystemError();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FailureText(file);
    if (const int error = WriteAll(file, bytes.constData(), bytes.size())) {
        file.cancelWriting();
        return SystemErrorText(error);
    }
    if (const int error = SyncToDisk(file)) {
        file.cancelWriting();
        return SystemErrorText(error);
    }
    ClearSystemError();
    if (!file.commit())
        return FailureText(file);
    return std::nullopt;
}

namespace {

#ifdef _WIN32
QString KindText(const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("是一个文件夹");
    return QStringLiteral("不是普通文件");
}
#else
QString KindText(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("是一个文件夹");
    if (S_ISFIFO(mode))
        return QStringLiteral("不是普通文件（是命名管道）");
    if (S_ISCHR(mode))
        return QStringLiteral("不是普通文件（是字符设备）");
    if (S_ISBLK(mode))
        return QStringLiteral("不是普通文件（是块设备）");
    if (S_ISSOCK(mode))
        return QStringLiteral("不是普通文件（是套接字）");
    return QStringLiteral("不是普通文件");
}
#endif

QString TooLargeText(qint64 limit)
{
    return QStringLiteral("文件过大（超过 %1 MB）").arg(limit / (qint64{1024} * 1024));
}

} // namespace

std::variant<QByteArray, QString> ReadWholeFile(const QString& path, qint64 limit)
{
    QFile file;
#ifdef _WIN32
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return KindText(info);
    file.setFileName(path);
    ClearSystemError();
    if (!file.open(QIODevice::ReadOnly))
        return FailureText(file);
#else
    // Without blocking: opening a FIFO for reading would wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        const QString why =
            S_ISREG(status.st_mode) ? SystemErrorText(error) : KindText(status.st_mode);
        ::close(fd);
        return why;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
#endif
    if (file.size() > limit)
        return TooLargeText(limit);
    // One byte past the limit shows a file that grew while it was read.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes.size() > limit)
        return TooLargeText(limit);
    return bytes;
}

namespace {

// Slot states: free, being filled (not yet to be read), holding a path.
constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kHeld = 2;
constexpr int kSlots = 16;
constexpr int kPathBytes = 4096;

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

std::array<std::atomic<int>, kSlots> guardState{};
NativeChar guardPath[kSlots][kPathBytes];

} // namespace

TemporaryFileGuard::TemporaryFileGuard(const QString& path)
{
#ifdef _WIN32
    const std::wstring native =
        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    const auto* data = native.c_str();
    const auto size = native.size();
#else
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const auto* data = native.constData();
    const auto size = static_cast<std::size_t>(native.size());
#endif
    if (size + 1 > kPathBytes)
        return;
    for (int slot = 0; slot < kSlots; ++slot) {
        int expected = kFree;
        if (guardState[slot].compare_exchange_strong(expected, kFilling)) {
            std::copy(data, data + size, guardPath[slot]);
            guardPath[slot][size] = 0;
            guardState[slot].store(kHeld);
            slot_ = slot;
            return;
        }
    }
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    if (slot_ >= 0)
        guardState[slot_].store(kFree);
}

void RemoveGuardedFiles() noexcept
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (guardState[slot].load() != kHeld)
            continue;
#ifdef _WIN32
        DeleteFileW(guardPath[slot]);
#else
        ::unlink(guardPath[slot]);
#endif
    }
}

} // namespace hpd
