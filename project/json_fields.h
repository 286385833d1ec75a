// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The project file reader's messages about one field, shared by its parts (the rows and
// information in project_file.cpp, the site plan in site_file.cpp).

#include <QJsonObject>
#include <QString>

#include <optional>

namespace hpd {

// "key", quoted as the messages name a field.
[[nodiscard]] QString Quoted(const QString& key);
// 缺少字段 "key".
[[nodiscard]] QString Missing(const QString& key);
// 字段 "key" 须为<type>.
[[nodiscard]] QString WrongType(const QString& key, const char* type);
// Why a text read from the file may not be a cell, a field or a name: a control character
// other than tab, LF and CR, which an escape such as \u0000 can write.
[[nodiscard]] std::optional<QString> ControlIn(const QString& key, const QString& text);
// A string field of object, or the message why it is not one. An escaped control
// character (\u0000) is refused here, as a raw one is in the reader's scan.
[[nodiscard]] std::optional<QString> StringField(const QJsonObject& object, const QString& key,
                                                 QString& error);

} // namespace hpd
