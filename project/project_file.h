// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string_view>

#include "project/project.h"

namespace hpd {

// The project file (.hpdproj): a JSON object, UTF-8, indented, holding
//   "format": kProjectFormat, "version": kProjectVersion,
//   "info": {the seven keys of kInfoFields: strings},
//   "raiseRule": true or false,
//   "rows": [{the nine keys of kColumns: the cells' texts as strings}, ...],
// and, from version 2, "site": the site plan (site_file.h); a row whose area comes from
// its footprint then holds that area's text and "areaFromFootprint": true.
// docs/project-format.md is the reference.
inline constexpr std::string_view kProjectFormat = "hpdcalc-project";
// The newest version this program reads, and writes for a project with a site plan. A
// project without one is written as version 1, which it still is, so that a program of
// before the site plan opens it; one with a site is not, so that such a program refuses
// it rather than open it with the site lost and its derived areas blank.
inline constexpr int kProjectVersion = 2;
inline constexpr int kProjectVersionWithoutSite = 1;
[[nodiscard]] int FileVersionOf(const ProjectDocument& document);
inline constexpr std::string_view kProjectSuffix = "hpdproj";

// A file read: the document, or the one message that says what is wrong with it
// ("第 3 行：字段 \"wind\" 须为字符串"). Never both, never a part of a document.
struct ProjectReading {
    std::optional<ProjectDocument> document;
    QString error;
};

// The file's bytes for a document. A cell is written exactly as its text, so a good
// value reads back as the same double and a bad one is flagged again when opened.
[[nodiscard]] QByteArray ProjectJson(const ProjectDocument& document);

// Reads a document from a file's bytes, checking the whole structure first: bad JSON,
// a missing or wrongly typed field, an unknown format and a newer version each give
// their message. Cell values are not checked here: a value out of range is a cell that
// the evaluation flags, not a broken file. Fields it does not know are ignored.
[[nodiscard]] ProjectReading ParseProjectJson(QByteArrayView bytes);

// Reads a file from disk: a regular file of at most kMaxReadBytes; one that cannot be
// read says why ("无法打开：不是普通文件（是命名管道）").
[[nodiscard]] ProjectReading ReadProjectFile(const QString& path);

// Writes the document by WriteWholeFile: the earlier file stays intact unless the whole
// new one was written and synced. Nothing on success, else the reason alone.
[[nodiscard]] std::optional<QString> WriteProjectFile(const QString& path,
                                                      const ProjectDocument& document);

} // namespace hpd
