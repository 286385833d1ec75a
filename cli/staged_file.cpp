// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/staged_file.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

#include "cli/platform.h"

namespace hpd::cli {

StagedFile::StagedFile(QString target) : target_(std::move(target))
{
    // The process id keeps two runs writing the same target from sharing the file.
    file_.setFileName(target_ + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid()));
}

StagedFile::~StagedFile()
{
    if (!placed_) {
        file_.close();
        QFile::remove(file_.fileName());
    }
}

std::optional<QString> StagedFile::Create()
{
    // The rename cannot replace a folder. Found only at the end, the other outputs
    // would be in place by then; found here, before any is written, none is.
    if (QFileInfo(target_).isDir())
        return QString::fromUtf8("是一个文件夹");
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file_.errorString();
    permissions_ = QFile::permissions(file_.fileName());
    return std::nullopt;
}

void StagedFile::Release()
{
    file_.close();
    QFile::remove(file_.fileName());
}

std::optional<QString> StagedFile::Place()
{
    if (file_.isOpen() && !file_.flush())
        return file_.errorString();
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        return file_.errorString();
    // Asked afresh by name: the closed file's own answer may be from before the writer.
    if (QFile::permissions(file_.fileName()) != permissions_)
        QFile::setPermissions(file_.fileName(), permissions_);
    if (auto error = RenameOver(file_.fileName(), target_))
        return error;
    placed_ = true;
    return std::nullopt;
}

} // namespace hpd::cli
