// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/platform.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "project/file_io.h"

namespace hpd::cli {

namespace {

// Removes the temporary files, then lets the signal end the program as it would have:
// the handler is reset to the default action, and the signal raised again is delivered
// as the handler returns, so that the caller sees the same death by the same signal.
extern "C" void RemoveTemporariesAndDie(int signal)
{
    RemoveGuardedFiles();
    raise(signal);
}

} // namespace

bool OpenClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower descriptors are open by now, so the lowest free one is fd itself.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    return true;
}

// POSIX streams already carry bytes unchanged. A reader that stops early (`| head`)
// would kill the program by SIGPIPE on its next write, before it could remove its
// staging files; ignored, the write fails instead, and the run ends as for a full disk.
// A size limit (ulimit -f) would kill it by SIGXFSZ in the same way; ignored, the write
// fails with EFBIG and is reported.
void PrepareConsole()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the caller set to be ignored (nohup) stays ignored.
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndDie;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

bool ReaderHasGone(int error)
{
    return error == EPIPE;
}

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

namespace {

FileIdentity Identity(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Identity(status);
}

std::optional<FileIdentity> StandardInputIdentity()
{
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Identity(status);
}

bool NamesIgnoreCase()
{
    return false;
}

QFileDevice::Permissions NewFilePermissions()
{
    // Read by setting it: nothing else in the program sets the umask, and the run's
    // threads make no files yet when this is called.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto& [bit, permission] : bits) {
        if ((mode & bit) != 0)
            permissions |= permission;
    }
    return permissions;
}

std::optional<QString> RenameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return SystemErrorText(errno);
}

} // namespace hpd::cli
