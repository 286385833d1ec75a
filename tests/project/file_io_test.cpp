// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Whole files in and out: a write that fails keeps the earlier file and leaves nothing
// beside it, a replaced file keeps its permissions and its symlink, and a read takes a
// regular file of a bounded size only, refusing anything else before it could block or
// fill memory.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <variant>

#ifdef __linux__
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "project/file_io.h"
#include "tests/small_disk.h"

namespace hpd {
namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

TEST(FileIo, a_full_disk_keeps_the_earlier_file_and_leaves_no_temporary)
{
    test::SmallDisk disk(8 * 1024);
    if (!disk.Available())
        GTEST_SKIP() << "no small disk on this system";
    const QString path = disk.FilePath(QStringLiteral("项目.hpdproj"));
    ASSERT_TRUE(Put(path, "earlier"));
    // Larger than the room left, in one write as in many small ones.
    const QByteArray big(64 * 1024, 'x');
    const auto error = disk.Within([&] { return WriteWholeFile(path, big); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, disk.Reason());
    EXPECT_EQ(Bytes(path), QByteArray("earlier"));
    EXPECT_EQ(Entries(disk.Path()), QStringList{QStringLiteral("项目.hpdproj")});
    // What fits is written whole.
    ASSERT_FALSE(disk.Within([&] { return WriteWholeFile(path, "later"); }).has_value());
    EXPECT_EQ(Bytes(path), QByteArray("later"));
}

#ifdef __linux__
TEST(FileIo, a_replaced_file_keeps_its_permissions_and_its_symlink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        // Makes the target; returns the file whose bytes it holds.
        std::function<QString(const QString& target)> make;
    };
    const Case cases[] = {
        {"owner-only file",
         [](const QString& target) {
             Put(target, "earlier");
             ::chmod(QFile::encodeName(target).constData(), 0600);
             return target;
         }},
        {"group-readable file",
         [](const QString& target) {
             Put(target, "earlier");
             ::chmod(QFile::encodeName(target).constData(), 0640);
             return target;
         }},
        {"symlink to a file in another folder",
         [&dir](const QString& target) {
             QDir(dir.path()).mkdir(QStringLiteral("real"));
             const QString real = dir.filePath(QStringLiteral("real/项目.hpdproj"));
             Put(real, "earlier");
             ::chmod(QFile::encodeName(real).constData(), 0600);
             QFile::link(real, target);
             return real;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QStringLiteral("target%1").arg(++n));
        const QString holder = c.make(target);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(holder).constData(), &before), 0);
        ASSERT_FALSE(WriteWholeFile(target, "later").has_value());
        EXPECT_EQ(Bytes(holder), QByteArray("later"));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(holder).constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(QFileInfo(target).isSymLink(), holder != target);
    }
}

TEST(FileIo, a_read_refuses_what_is_no_regular_file_before_it_reads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("管道"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.hpdproj"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = dir.filePath(QStringLiteral("文件夹.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("文件夹.csv")));
    constexpr qint64 kLimit = 1024 * 1024;
    const QString atLimit = dir.filePath(QStringLiteral("at.csv"));
    ASSERT_TRUE(Put(atLimit, QByteArray(kLimit, 'a')));
    const QString overLimit = dir.filePath(QStringLiteral("over.csv"));
    ASSERT_TRUE(Put(overLimit, QByteArray(kLimit + 1, 'a')));

    struct Case {
        const char* name;
        QString path;
        const char* refusal; // nullptr: read whole
    };
    const Case cases[] = {
        {"FIFO without a writer", fifo, "不是普通文件（是命名管道）"},
        {"symlink to /dev/zero", zero, "不是普通文件（是字符设备）"},
        {"folder", folder, "是一个文件夹"},
        {"one byte over the limit", overLimit, "文件过大（超过 1 MB）"},
        {"missing", dir.filePath(QStringLiteral("无.csv")), "文件或文件夹不存在"},
        {"exactly the limit", atLimit, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A read that blocks ends the test program here instead of hanging it.
        ::alarm(20);
        const auto read = ReadWholeFile(c.path, kLimit);
        ::alarm(0);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<QString>(read));
            EXPECT_EQ(std::get<QString>(read), QString::fromUtf8(c.refusal));
        } else {
            ASSERT_TRUE(std::holds_alternative<QByteArray>(read))
                << std::get<QString>(read).toStdString();
            EXPECT_EQ(std::get<QByteArray>(read), QByteArray(kLimit, 'a'));
        }
    }
}
#endif

} // namespace
} // namespace hpd
