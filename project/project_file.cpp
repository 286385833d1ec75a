// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/project_file.h"

namespace hpd {

QByteArray ProjectJson(const ProjectDocument& /*document*/)
{
    return {};
}

ProjectReading ParseProjectJson(QByteArrayView /*bytes*/)
{
    return {std::nullopt, QStringLiteral("not yet")};
}

ProjectReading ReadProjectFile(const QString& /*path*/)
{
    return {std::nullopt, QStringLiteral("not yet")};
}

std::optional<QString> WriteProjectFile(const QString& /*path*/, const ProjectDocument& /*document*/)
{
    return QStringLiteral("not yet");
}

} // namespace hpd
