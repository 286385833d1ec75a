// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace hpd::cli {

// An output file (--csv, --pdf, --xlsx, --save) that appears only when the whole run
// has succeeded. It is written under a name of its own beside the target, in the same
// folder so that putting it in place is one rename that replaces the target whole;
// until then an existing target stays untouched, and a run that fails removes it.
// Making it at the start also shows at once whether the target's folder is writable,
// before any input is read.
class StagedFile {
public:
    explicit StagedFile(QString target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the staging file, open for writing; why it could not be.
    [[nodiscard]] std::optional<QString> Create();
    // Removes the (still empty) staging file again, for a writer that makes the file at
    // StagingPath itself: a writer's own temporary file cannot replace an existing file
    // on every system.
    void Release();

    // The open staging file, for writing into as the rows come.
    [[nodiscard]] QFile& File() { return file_; }
    // Where a writer that takes a path writes.
    [[nodiscard]] QString StagingPath() const { return file_.fileName(); }
    [[nodiscard]] const QString& Target() const noexcept { return target_; }

    // Renames the staging file over the target; why it failed.
    [[nodiscard]] std::optional<QString> Place();

private:
    QString target_;
    QFile file_;
    // What a new file gets here (the umask's choice), kept for the final file: a writer
    // that writes through a temporary file of its own may leave it readable to its
    // owner alone.
    QFileDevice::Permissions permissions_;
    bool placed_ = false;
};

} // namespace hpd::cli
