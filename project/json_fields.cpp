// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/json_fields.h"

#include <QJsonValue>

#include "project/columns.h"
#include "project/utf8.h"

namespace hpd {

QString Quoted(const QString& key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}

QString Missing(const QString& key)
{
    return Utf8("缺少字段 ") + Quoted(key);
}

QString WrongType(const QString& key, const char* type)
{
    return Utf8("字段 ") + Quoted(key) + Utf8(" 须为") + Utf8(type);
}

std::optional<QString> ControlIn(const QString& key, const QString& text)
{
    if (const auto c = ForbiddenControl(text))
        return Utf8("字段 ") + Quoted(key) + Utf8(" 含有控制字符 ") + CodePointName(*c);
    return std::nullopt;
}

std::optional<QString> StringField(const QJsonObject& object, const QString& key, QString& error)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        error = Missing(key);
        return std::nullopt;
    }
    if (!it->isString()) {
        error = WrongType(key, "字符串");
        return std::nullopt;
    }
    QString text = it->toString();
    if (auto control = ControlIn(key, text)) {
        error = *control;
        return std::nullopt;
    }
    return text;
}

} // namespace hpd
