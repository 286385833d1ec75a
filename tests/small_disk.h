// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// A folder with little room in it, for writes that must fail part way, and a child
// process that runs as an ordinary user. Linux only: elsewhere Available() is false and
// the tests that need them skip.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#ifdef __linux__
#include <csignal>
#include <cstdlib>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hpd::test {

// As root (and unless tmpfs is false), a tmpfs of `room` bytes (whole pages) is mounted
// on a new temporary folder, and a write past it fails with ENOSPC, as on a full disk.
// Otherwise the folder is a plain one, and while Within() runs a write, no file may grow
// past `room` bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, so that the write fails with
// EFBIG).
class SmallDisk {
public:
    explicit SmallDisk(qint64 room, [[maybe_unused]] bool tmpfs = true) : room_(room)
    {
#ifdef __linux__
        if (!folder_.isValid())
            return;
        available_ = true;
        if (tmpfs && ::geteuid() == 0) {
            const QByteArray options = "size=" + QByteArray::number(room) + ",mode=0700";
            mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                               options.constData())
                == 0;
        }
#endif
    }
    ~SmallDisk()
    {
#ifdef __linux__
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool Available() const noexcept
    {
        return available_;
    }
    [[nodiscard]] bool Mounted() const noexcept
    {
        return mounted_;
    }
    [[nodiscard]] QString Path() const
    {
        return folder_.path();
    }
    [[nodiscard]] QString FilePath(const QString& name) const
    {
        return folder_.filePath(name);
    }

    // The reason a writer should give when the room runs out.
    [[nodiscard]] QString Reason() const
    {
        return mounted_ ? QStringLiteral("磁盘空间不足")
                        : QStringLiteral("文件超过了系统允许的大小");
    }

    // Runs write with the room enforced.
    template <typename Write>
    auto Within(Write&& write)
    {
#ifdef __linux__
        if (mounted_)
            return write();
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = static_cast<rlim_t>(room_);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        struct Restore {
            rlimit limit;
            void (*handler)(int);
            ~Restore()
            {
                ::setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, handler);
            }
        } restore{old, previous};
        return write();
#else
        return write();
#endif
    }

private:
    qint64 room_;
    QTemporaryDir folder_;
    bool available_ = false;
    bool mounted_ = false;
};

// Runs check in a child process as the user nobody when this process is root, where a
// read-only folder stops no write; as this process's own user otherwise. The child's
// answer: empty when check passed, else what failed ("" from check means it passed).
// Without fork (Windows), runs check here.
inline QString AsOrdinaryUser(const std::function<QString()>& check)
{
#ifdef __linux__
    if (::geteuid() != 0)
        return check();
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("fork failed");
    if (child == 0) {
        ::close(pipe[0]);
        QByteArray answer;
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            answer = "could not become nobody";
        else
            answer = check().toUtf8();
        const char* data = answer.constData();
        qsizetype left = answer.size();
        while (left > 0) {
            const ssize_t n = ::write(pipe[1], data, static_cast<size_t>(left));
            if (n <= 0)
                break;
            data += n;
            left -= n;
        }
        ::_exit(answer.isEmpty() ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("the child ended by signal %1").arg(WTERMSIG(status));
    return QString::fromUtf8(answer);
#else
    return check();
#endif
}

} // namespace hpd::test
