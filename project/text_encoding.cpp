// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/text_encoding.h"

#include <QStringDecoder>

#include <limits>
#include <utility>

#include "project/columns.h"
#include "project/utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace hpd {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// GB18030's own structure: one byte 00-7F; two bytes, a lead 81-FE and a trail 40-7E or
// 80-FE; four bytes, 81-FE 30-39 81-FE 30-39. How many bytes at the start of bytes are
// whole characters: all but a character cut at the end. A byte that starts no
// character counts as one, for the conversion to refuse. A CR or an LF is never part
// of a longer character, so the text can be cut at any line end.
qsizetype WholeGb18030Length(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x81 || lead == 0xFF) {
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size())
            break;
        const unsigned char second = at(i + 1);
        const qsizetype length = second >= 0x30 && second <= 0x39 ? 4 : 2;
        if (i + length > bytes.size())
            break;
        i += length;
    }
    return i;
}

// Whether bytes follow GB18030's structure, whole characters only. Checked here, before
// any conversion, so that the systems' converters, which differ in what they make of a
// byte that starts no character (0x80 is € to some), all refuse the same bytes.
bool Gb18030Structure(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const auto in = [](unsigned char b, unsigned char low, unsigned char high) {
        return b >= low && b <= high;
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (!in(lead, 0x81, 0xFE) || i + 1 >= bytes.size())
            return false;
        const unsigned char second = at(i + 1);
        if (in(second, 0x30, 0x39)) {
            if (i + 3 >= bytes.size() || !in(at(i + 2), 0x81, 0xFE) || !in(at(i + 3), 0x30, 0x39))
                return false;
            i += 4;
        } else if (in(second, 0x40, 0x7E) || in(second, 0x80, 0xFE)) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

#ifdef _WIN32
// GB18030 is code page 54936. Wine has none, only GBK's 936, which maps all but the
// four-byte forms: a file with one of those is refused there as not clean.
UINT Gb18030CodePage()
{
    return IsValidCodePage(54936) != 0 ? 54936 : IsValidCodePage(936) != 0 ? 936 : 0;
}
#endif

// Converts whole GB18030 characters; false when a sequence maps to nothing. The system's
// own conversion on Windows, whose Qt has no ICU; Qt's (ICU) elsewhere.
bool DecodeGb18030(QByteArrayView bytes, QString& text)
{
    text.clear();
    if (bytes.isEmpty())
        return true;
    if (!Gb18030Structure(bytes))
        return false;
#ifdef _WIN32
    const UINT codePage = Gb18030CodePage();
    if (codePage == 0 || bytes.size() > std::numeric_limits<int>::max())
        return false;
    const int size = static_cast<int>(bytes.size());
    const int needed =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (needed <= 0)
        return false;
    text.resize(needed);
    const int written = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                            reinterpret_cast<wchar_t*>(text.data()), needed);
    text.resize(written > 0 ? written : 0);
    return written == needed;
#else
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    text = decoder(bytes);
    return !decoder.hasError();
#endif
}

bool Gb18030Available()
{
#ifdef _WIN32
    return Gb18030CodePage() != 0;
#else
    return QStringDecoder("GB18030").isValid();
#endif
}

} // namespace

QString EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Gb18030: return Utf8("GB18030（GBK）");
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: return QStringLiteral("UTF-16");
    }
    return {};
}

namespace {

// The name with the blank that parts it from the Chinese after it, unless it ends in a
// full-width parenthesis, which needs none: "UTF-16 编码", "GB18030（GBK）编码".
QString NameBefore(TextEncoding encoding)
{
    const QString name = EncodingName(encoding);
    return name.endsWith(QChar(0xFF09)) ? name : name + QLatin1Char(' ');
}

} // namespace

QString EncodingNotice(TextEncoding encoding)
{
    return Utf8("按 ") + NameBefore(encoding) + Utf8("编码读入");
}

struct TextDecoder::State {
    TextEncoding encoding = TextEncoding::Utf8;
    // UTF-8 and UTF-16 are decoded by Qt, which keeps a cut character between calls;
    // GB18030's cut character waits in pending.
    QStringDecoder decoder;
    QByteArray pending;
    QString carry; // a high surrogate that ended the last piece, waiting for its low one
    qint64 byteCount = 0;
    qint64 line = 1;
    bool afterCr = false;
    std::optional<TextFault> failure;

    void Fail(QString reason)
    {
        if (!failure)
            failure = TextFault{line, std::move(reason)};
    }

    [[nodiscard]] QString Invalid() const
    {
        return Utf8("含有 ") + NameBefore(encoding) + Utf8("编码中无效的字节");
    }

    // Counts the line ends of text up to its first character that is not clean, which it
    // cuts off and fails for; UTF-8's characters are all taken here.
    void Scan(QString& text)
    {
        const bool strict = encoding != TextEncoding::Utf8;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\r' || (c == u'\n' && !afterCr)) {
                ++line;
                afterCr = c == u'\r';
                continue;
            }
            afterCr = false;
            if (!strict || c == u'\n' || c == u'\t')
                continue;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            const bool control = QChar::category(c) == QChar::Other_Control; // C0, DEL, C1
            if (control || c == 0xFFFD || QChar::isSurrogate(c)) {
                text.truncate(i);
                Fail(control ? Utf8("含有控制字符 ") + CodePointName(c) : Invalid());
                return;
            }
        }
    }

    // Takes a piece's decoded text: scanned, and its UTF-8 appended.
    void Take(QString text, bool decodedAll, QByteArray* utf8)
    {
        if (!carry.isEmpty())
            text.prepend(std::exchange(carry, {}));
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            carry = text.back();
            text.chop(1);
        }
        Scan(text);
        if (!decodedAll)
            Fail(Invalid());
        if (utf8 != nullptr && encoding != TextEncoding::Utf8)
            utf8->append(text.toUtf8());
    }

    void FeedGb18030(QByteArrayView bytes, QByteArray* utf8)
    {
        pending.append(bytes.data(), bytes.size());
        const qsizetype whole = WholeGb18030Length(pending);
        QString text;
        if (DecodeGb18030(QByteArrayView(pending).first(whole), text)) {
            pending.remove(0, whole);
            Take(std::move(text), true, utf8);
            return;
        }
        // The line where the conversion fails: the lines before it are taken.
        QString good;
        qsizetype from = 0;
        while (from < whole) {
            qsizetype end = from;
            while (end < whole && pending[end] != '\n' && pending[end] != '\r')
                ++end;
            end = std::min(end + 1, whole);
            QString lineText;
            if (!DecodeGb18030(QByteArrayView(pending).sliced(from, end - from), lineText))
                break;
            good += lineText;
            from = end;
        }
        pending.clear();
        Take(std::move(good), false, utf8);
    }
};

TextDecoder::TextDecoder(TextEncoding encoding) : state_(std::make_unique<State>())
{
    state_->encoding = encoding;
    switch (encoding) {
    case TextEncoding::Utf8: state_->decoder = QStringDecoder(QStringDecoder::Utf8); break;
    case TextEncoding::Utf16Le: state_->decoder = QStringDecoder(QStringDecoder::Utf16LE); break;
    case TextEncoding::Utf16Be: state_->decoder = QStringDecoder(QStringDecoder::Utf16BE); break;
    case TextEncoding::Gb18030: break;
    }
}

TextDecoder::~TextDecoder() = default;

bool TextDecoder::Feed(QByteArrayView bytes, QByteArray* utf8)
{
    State& s = *state_;
    if (s.failure)
        return false;
    s.byteCount += bytes.size();
    if (s.encoding == TextEncoding::Gb18030) {
        s.FeedGb18030(bytes, utf8);
    } else {
        QString text = s.decoder(bytes);
        s.Take(std::move(text), !s.decoder.hasError(), utf8);
        if (s.encoding == TextEncoding::Utf8 && utf8 != nullptr && !s.failure)
            utf8->append(bytes.data(), bytes.size());
    }
    return !s.failure;
}

bool TextDecoder::Finish()
{
    State& s = *state_;
    if (s.failure)
        return false;
    switch (s.encoding) {
    case TextEncoding::Utf8:
        // A sequence cut at the end is one the next byte cannot complete.
        (void)s.decoder(QByteArrayView("\n"));
        if (s.decoder.hasError())
            s.Fail(s.Invalid());
        break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        if (s.byteCount % 2 != 0)
            s.Fail(s.Invalid());
        break;
    case TextEncoding::Gb18030:
        if (!s.pending.isEmpty())
            s.Fail(s.Invalid());
        break;
    }
    if (!s.carry.isEmpty())
        s.Fail(s.Invalid());
    return !s.failure;
}

const std::optional<TextFault>& TextDecoder::Failure() const noexcept
{
    return state_->failure;
}

TextEncoding JudgeEncoding(QByteArrayView head, const std::function<bool(TextDecoder&)>& decodes)
{
    if (head.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16Le;
    if (head.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16Be;
    if (head.startsWith(kUtf8Bom))
        return TextEncoding::Utf8;
    if (TextDecoder utf8(TextEncoding::Utf8); decodes(utf8))
        return TextEncoding::Utf8;
    if (TextDecoder gb(TextEncoding::Gb18030); Gb18030Available() && decodes(gb))
        return TextEncoding::Gb18030;
    return TextEncoding::Utf8;
}

TextEncoding JudgeEncoding(QByteArrayView bytes, bool complete)
{
    return JudgeEncoding(bytes, [&](TextDecoder& decoder) {
        return decoder.Feed(bytes, nullptr) && (!complete || decoder.Finish());
    });
}

} // namespace hpd
