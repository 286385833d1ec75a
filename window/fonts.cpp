// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/fonts.h"

#include <QString>
#include <QStringList>

namespace hpd {

QFont SongTi(qreal points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    // Set explicitly even when false: an unset weight would inherit the window's bold.
    font.setBold(bold);
    // Chinese, digits and plain Latin need no shaping; laying out the report's five lines
    // without it takes half the time.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace hpd
