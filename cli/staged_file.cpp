// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/staged_file.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>
#include <utility>

namespace hpd::cli {

namespace {

std::filesystem::path NativePath(const QString& path)
{
    // UTF-16 on both sides on Windows, UTF-8 on Linux: a Chinese name survives.
    return {path.toStdU16String()};
}

} // namespace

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
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file_.errorString();
    permissions_ = file_.permissions();
    return std::nullopt;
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
    // std::filesystem::rename replaces an existing target in one step on both systems
    // (rename(2); MoveFileEx with MOVEFILE_REPLACE_EXISTING), which QFile::rename
    // refuses to do.
    std::error_code error;
    std::filesystem::rename(NativePath(file_.fileName()), NativePath(target_), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    placed_ = true;
    return std::nullopt;
}

} // namespace hpd::cli
