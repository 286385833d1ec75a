// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace hpd {
class TemporaryFileGuard;
}

namespace hpd::cli {

// The file that writing to path replaces: path itself, or the file its symlinks lead
// to, so that a link stays a link and its target gets the new contents.
[[nodiscard]] QString WriteTarget(const QString& path);

// An output file (--csv, --pdf, --xlsx, --save) that appears only when the whole run
// has succeeded. It is written under a name of its own beside the target, in the same
// folder so that putting it in place is one rename that replaces the target whole;
// until then an existing target stays untouched, and a run that fails removes it.
// Making it at the start also shows at once whether the target's folder is writable,
// before any input is read.
//
// The staging file is created exclusively under an unpredictable name that says what
// it is ("out.csv.hpdcalc-Ab12Cd.part"), so that no file or symlink put there
// beforehand is ever opened through; a signal that ends the run removes it, and one
// left by a kill -9 still shows whose it is.
class StagedFile {
public:
    explicit StagedFile(QString target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the staging file, open for writing; why it could not be, the reason alone.
    [[nodiscard]] std::optional<QString> Create();

    // Appends bytes, buffered; the first failure is kept, and the later writes dropped.
    void Write(QByteArrayView bytes);
    // The errno value of the first failed write, 0 while none has failed.
    [[nodiscard]] int Error() const noexcept { return error_; }

    // Closes the staging file for a writer that writes the file at StagingPath itself
    // (replacing it whole, as QSaveFile does); the name stays this file's until Place.
    void HandOver();
    // Where a writer that takes a path writes.
    [[nodiscard]] QString StagingPath() const;
    // The target as given.
    [[nodiscard]] const QString& Target() const noexcept { return target_; }

    // Writes what is buffered, syncs the data to disk, gives the file the permissions of
    // the file it replaces (or those of a new file) and renames it over the target; why
    // it failed, the reason alone.
    [[nodiscard]] std::optional<QString> Place();

private:
    void Flush();
    // Closes the staging file for good, keeping it: a QTemporaryFile's close() keeps its
    // handle open, and Windows neither renames nor replaces a file open without sharing.
    void Release();

    QString target_;
    QString final_; // what the rename replaces: the target, or its symlink's target
    std::unique_ptr<QTemporaryFile> file_;
    QString staging_; // the staging file's name, once created
    std::unique_ptr<TemporaryFileGuard> guard_;
    QByteArray buffer_;
    int error_ = 0;
    QFileDevice::Permissions permissions_;
    bool handedOver_ = false;
    bool placed_ = false;
};

} // namespace hpd::cli
