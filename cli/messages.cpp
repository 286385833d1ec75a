// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/messages.h"

#include <QList>

#include "project/utf8.h"
#include "report/terms.h"

namespace hpd::cli {

namespace {

// A character that a terminal would act on rather than show, or that would break a
// message's line: the C0 and C1 controls, DEL, the line and paragraph separators, and
// the marks that reorder the text shown after them.
bool Control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E
        || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendEscape(QString& out, char32_t c)
{
    out.append(c <= 0xFF
                   ? QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'))
                   : QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')));
}

// A quoted value shows at most this many characters of its cell, then "…" and the
// cell's length: enough to find the cell, and a 10 MB cell stays one readable line.
constexpr qsizetype kQuotedCharacters = 80;

} // namespace

bool Write(std::FILE* stream, QByteArrayView bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stream) == size;
}

QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (Control(c))
            AppendEscape(out, c);
        else
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

void Message(const QString& text)
{
    (void)Write(stderr, (Escaped(text) + QLatin1Char('\n')).toUtf8());
}

void ProgramMessage(const QString& text)
{
    Message(QLatin1String(kProgramName) + QStringLiteral(": ") + text);
}

QString QuotedValue(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    QString quoted;
    quoted.append(QLatin1Char('"'));
    for (qsizetype i = 0; i < characters.size() && i < kQuotedCharacters; ++i) {
        const char32_t c = characters[i];
        switch (c) {
        case '"': quoted.append(QLatin1String("\\\"")); break;
        case '\\': quoted.append(QLatin1String("\\\\")); break;
        case '\n': quoted.append(QLatin1String("\\n")); break;
        case '\r': quoted.append(QLatin1String("\\r")); break;
        case '\t': quoted.append(QLatin1String("\\t")); break;
        default:
            if (Control(c))
                AppendEscape(quoted, c);
            else
                quoted.append(QString::fromUcs4(&c, 1));
        }
    }
    if (characters.size() > kQuotedCharacters)
        return quoted + Utf8("…\"（共 %1 个字符）").arg(characters.size());
    return quoted + QLatin1Char('"');
}

QString ShownName(const QString& name)
{
    const QList<uint> characters = name.toUcs4();
    if (characters.size() <= kQuotedCharacters)
        return Utf8("“%1”").arg(name);
    QString shown;
    for (qsizetype i = 0; i < kQuotedCharacters; ++i) {
        const char32_t c = characters[i];
        shown.append(QString::fromUcs4(&c, 1));
    }
    return Utf8("“%1…”（共 %2 个字符）").arg(shown).arg(characters.size());
}

QString QuotedPath(const QString& path)
{
    return Utf8("“%1”").arg(path);
}

std::optional<QString> ResultProblem(const CalcRecord& record)
{
    switch (record.outcome) {
    case Outcome::Fault: return FaultNoResultText(*record.fault);
    case Outcome::Unsolved: return NoRootNoResultText();
    case Outcome::Result: break;
    }
    if (!record.level.defined)
        return NoLevelText();
    return std::nullopt;
}

} // namespace hpd::cli
