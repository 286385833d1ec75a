// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace hpd {

// The encodings a CSV or text file is read in. Excel on Chinese Windows saves "CSV" in
// GBK (read as GB18030, its superset) and "Unicode 文本" in UTF-16 with a BOM; the
// program's own files and every other tool's are UTF-8.
enum class TextEncoding { Utf8, Gb18030, Utf16Le, Utf16Be };

// How much of a stream (standard input, a pipe) its encoding is judged from: a file is
// judged whole, before any of its rows is read, but a stream cannot be read twice.
inline constexpr qsizetype kEncodingProbeBytes = qsizetype{1} << 16;

// The encoding's name as messages show it: "GB18030（GBK）", "UTF-16", "UTF-8".
[[nodiscard]] QString EncodingName(TextEncoding encoding);
// What the status bar and the command line tell of a file not read as UTF-8:
// "按 GB18030（GBK）编码读入". A UTF-8 file gets no notice.
[[nodiscard]] QString EncodingNotice(TextEncoding encoding);

// Why a text does not decode cleanly, and the line (from 1) where it shows.
struct TextFault {
    qint64 line = 0;
    QString reason; // "含有 GB18030（GBK）编码中无效的字节"
};

// Decodes a text piece by piece into UTF-8, for the CSV reader, keeping every line end
// as it is, so that lines are numbered as in the file. A character cut between two
// pieces is joined. A UTF-16 BOM is dropped; a UTF-8 text is handed on unchanged (the
// CSV reader takes its BOM and refuses its faults itself) and only checked.
//
// Clean, for GB18030 and UTF-16, means: no byte sequence that the encoding does not
// map, no U+FFFD (the mark of a text damaged before), no unpaired surrogate, and no
// control character (C0, DEL or C1) but tab, CR and LF. GB18030 maps every sequence of its four-byte
// form, so a text of some other encoding often decodes without an error: such
// characters, and the U+001A that some converters put for a byte they cannot map, are
// what tells it apart. For UTF-8, clean means valid UTF-8.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Appends the UTF-8 of the next bytes to utf8, when it is not null. False once the
    // text is known not to be clean (Failure); utf8 then ends before the fault.
    bool Feed(QByteArrayView bytes, QByteArray* utf8);
    // The end of the text: a character cut at the end is a fault too.
    bool Finish();

    [[nodiscard]] const std::optional<TextFault>& Failure() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The encoding a text is read in:
// - a UTF-16 BOM (either byte order): UTF-16;
// - else valid UTF-8 (with or without a BOM): UTF-8;
// - else a text that decodes cleanly as GB18030 (TextDecoder): GB18030;
// - else UTF-8 all the same, which the CSV reader refuses naming the line.
// decodes feeds the given decoder the whole text from its start and says whether it was
// clean, Finish included; it is called once or twice. head is the text's first bytes,
// for its BOM.
[[nodiscard]] TextEncoding JudgeEncoding(QByteArrayView head,
                                         const std::function<bool(TextDecoder&)>& decodes);
// The same for a text at hand: a whole file's (complete), or a stream's first bytes,
// whose last character may be cut.
[[nodiscard]] TextEncoding JudgeEncoding(QByteArrayView bytes, bool complete);

} // namespace hpd
