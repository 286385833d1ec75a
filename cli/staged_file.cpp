// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/staged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <utility>

#include "cli/platform.h"
#include "project/file_io.h"

namespace hpd::cli {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr qsizetype kBufferBytes = qsizetype{1} << 16;

// The system's reason where it gave one, else Qt's words.
QString Reason(int error, const QFileDevice& file)
{
    return error != 0 ? SystemErrorText(error) : file.errorString();
}

} // namespace

QString WriteTarget(const QString& path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // Link after link, as the system follows them, up to its own limit of 40.
    for (int i = 0; i < 40; ++i) {
        const QFileInfo info(target);
        if (!info.isSymbolicLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

StagedFile::StagedFile(QString target) : target_(std::move(target))
{}

StagedFile::~StagedFile()
{
    // A run that failed: the staging file goes, and the guard after it.
    file_.reset();
    if (!placed_ && !staging_.isEmpty())
        QFile::remove(staging_);
    guard_.reset();
}

void StagedFile::Release()
{
    if (!file_)
        return;
    file_->setAutoRemove(false);
    file_.reset();
}

std::optional<QString> StagedFile::Create()
{
    final_ = WriteTarget(target_);
    const QFileInfo info(final_);
    // The rename cannot replace a folder, and must not replace a device or a pipe.
    // Found only at the end, the other outputs would be in place by then; found here,
    // before any is written, none is.
    if (info.isDir())
        return SystemErrorText(EISDIR);
    if (info.exists() && !info.isFile())
        return QString::fromUtf8("不是普通文件");
    permissions_ = info.exists() ? info.permissions() : NewFilePermissions();
    file_ =
        std::make_unique<QTemporaryFile>(info.absolutePath() + QLatin1Char('/') + info.fileName()
                                         + QStringLiteral(".hpdcalc-XXXXXX.part"));
    // As QTemporaryFile::open() opens it, with the system's reason on every system.
    if (auto why = OpenFile(*file_, QIODevice::ReadWrite))
        return why;
    staging_ = file_->fileName();
    guard_ = std::make_unique<TemporaryFileGuard>(staging_);
    return std::nullopt;
}

void StagedFile::Write(QByteArrayView bytes)
{
    if (error_ != 0)
        return;
    buffer_.append(bytes.data(), bytes.size());
    if (buffer_.size() >= kBufferBytes)
        Flush();
}

void StagedFile::Flush()
{
    if (error_ == 0 && !buffer_.isEmpty())
        error_ = WriteAll(*file_, buffer_.constData(), buffer_.size());
    buffer_.clear();
}

void StagedFile::HandOver()
{
    Release();
    handedOver_ = true;
}

QString StagedFile::StagingPath() const
{
    return staging_;
}

std::optional<QString> StagedFile::Place()
{
    if (handedOver_) {
        // The writer made a file of its own at this name: synced here too, whatever
        // the writer did, before it replaces anything.
        QFile written(staging_);
        errno = 0;
        if (!written.open(QIODevice::ReadWrite))
            return Reason(errno, written);
        if (const int error = SyncToDisk(written))
            return SystemErrorText(error);
    } else {
        Flush();
        if (error_ == 0)
            error_ = SyncToDisk(*file_);
        if (error_ != 0)
            return SystemErrorText(error_);
        Release();
    }
    // Asked afresh by name: a writer may have made its own file here.
    if (QFile::permissions(staging_) != permissions_)
        QFile::setPermissions(staging_, permissions_);
    if (auto error = RenameOver(staging_, final_))
        return error;
    // In place: nothing of it is left to remove, and the name it had is no longer ours.
    placed_ = true;
    guard_.reset();
    return std::nullopt;
}

} // namespace hpd::cli
