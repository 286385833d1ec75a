// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/fonts.h"

#include <QString>
#include <QStringList>

namespace hpd {

// Chinese reports are set in 宋体: SimSun on Windows; on Linux Debian's AR PL UMing
// (fonts-arphic-uming), a Song face with the mainland forms in its CN member, which
// also holds the ², ³, ≤ and → the sheet needs, and then AR PL SungtiL GB
// (fonts-arphic-gbsn00lp), which lacks the superscript digits. The sans faces after
// them keep a machine without either from printing boxes.
//
// Every face here maps its glyphs back to the ideographs themselves. Qt names each
// embedded glyph by the first code point that maps to it, and the Noto CJK fonts share
// their glyphs with the Kangxi radicals, so a PDF set in them yields "卫⽣" instead of
// "卫生" when its text is copied or searched: they come last, for a machine that has
// nothing else.
QFont SheetFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL SungtiL GB"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(10.5);
    return font;
}

} // namespace hpd
