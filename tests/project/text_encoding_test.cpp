// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "project/csv_reader.h"
#include "project/text_encoding.h"
#include "tests/project/project_fixtures.h"

namespace hpd {
namespace {

using test::MakeRow;

// Known text in GBK, as Excel's "CSV (逗号分隔)" writes it on Chinese Windows: 污 CE DB,
// 水 CB AE, 处 B4 A6, 理 C0 ED, 站 D5 BE; 氨 B0 B1; 有 D3 D0; 大于 B4 F3 D3 DA.
const QByteArray kGbkStation = "\xCE\xDB\xCB\xAE\xB4\xA6\xC0\xED\xD5\xBE";
const QByteArray kGbkAmmonia = "\xB0\xB1";
const QByteArray kGbkHave = "\xD3\xD0";
const QByteArray kGbkMore = "\xB4\xF3\xD3\xDA";
// U+20000 (𠀀), outside the BMP: GB18030's four-byte form 95 32 82 36.
const QByteArray kGb18030Four = "\x95\x32\x82\x36";

// Whether the four-byte forms decode here. They do wherever GB18030 is at hand; Wine
// has no code page 54936, only GBK's 936, and refuses them as not clean.
bool FourByteForms()
{
#ifdef _WIN32
    return JudgeEncoding(kGb18030Four, true) == TextEncoding::Gb18030;
#else
    return true;
#endif
}

const QByteArray kKeys = "source,gas,area,wind,limit,stack,share,index,emission\r\n";

QByteArray GbkCsv()
{
    return kKeys + kGbkStation + "," + kGbkAmmonia + ",\"1,200\",3,0.15," + kGbkHave + ","
        + kGbkMore + ",,10\r\nT2,x,1000,3,0.15,no,,acute,2\r\n";
}

const std::vector<Row> kGbkRows{
    MakeRow("污水处理站", "氨", "1,200", "3", "0.15", "有", "大于", "", "10"),
    MakeRow("T2", "x", "1000", "3", "0.15", "no", "", "acute", "2"),
};

// A text as UTF-16 with its BOM, byte by byte, as Excel's "Unicode 文本" saves it.
QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// Excel's "Unicode 文本": tabs between the cells, CRLF, the header in Chinese.
const QString kUnicodeText = QString::fromUtf8(
    "污染源\t污染物\t面积 (m²)\t风速\t浓度限值\t排气筒\t排放量比例\t反应指标\t排放量\r\n"
    "污水处理站\t氨\t1,200\t3\t0.15\t有\t大于\t\t10\r\n"
    "T2\tx\t1000\t3\t0.15\tno\t\tacute\t2\r\n");

std::vector<Row> RowsOf(const CsvReading& reading)
{
    std::vector<Row> rows;
    for (const CsvRecord& r : reading.records)
        rows.push_back(r.row);
    return rows;
}

TEST(TextEncoding, reads_excels_gbk_csv_and_its_utf16_unicode_text)
{
    const CsvReading gbk = ReadCsvFile(GbkCsv());
    ASSERT_FALSE(gbk.failure.has_value()) << gbk.failure->reason.toStdString();
    EXPECT_EQ(gbk.encoding, TextEncoding::Gb18030);
    EXPECT_EQ(RowsOf(gbk), kGbkRows);
    ASSERT_EQ(gbk.records.size(), 2u);
    EXPECT_EQ(gbk.records[1].line, 3);

    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "UTF-16LE" : "UTF-16BE");
        const CsvReading text = ReadCsvFile(Utf16(kUnicodeText, little));
        ASSERT_FALSE(text.failure.has_value()) << text.failure->reason.toStdString();
        EXPECT_EQ(text.encoding, little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be);
        EXPECT_EQ(RowsOf(text), kGbkRows);
    }

    // The same text in UTF-8 is read as it always was, and says no encoding.
    const CsvReading utf8 = ReadCsvFile(kUnicodeText.toUtf8());
    EXPECT_EQ(utf8.encoding, TextEncoding::Utf8);
    EXPECT_EQ(RowsOf(utf8), kGbkRows);

    EXPECT_EQ(EncodingNotice(TextEncoding::Gb18030),
              QString::fromUtf8("按 GB18030（GBK）编码读入"));
    EXPECT_EQ(EncodingNotice(TextEncoding::Utf16Le), QString::fromUtf8("按 UTF-16 编码读入"));
}

TEST(TextEncoding, judges_by_the_bom_then_utf8_then_a_clean_gb18030)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool complete;
        TextEncoding expected;
    };
    const TextEncoding four = FourByteForms() ? TextEncoding::Gb18030 : TextEncoding::Utf8;
    const Case cases[] = {
        {"ASCII", "a,b\r\n", true, TextEncoding::Utf8},
        {"UTF-8 Chinese", QByteArray("污水处理站\n"), true, TextEncoding::Utf8},
        {"GBK", kGbkStation + "\n", true, TextEncoding::Gb18030},
        {"GB18030 four bytes", kGb18030Four, true, four},
        // A UTF-8 BOM says UTF-8 whatever follows; the reader then names the bad line.
        {"UTF-8 BOM before GBK", "\xEF\xBB\xBF" + kGbkStation, true, TextEncoding::Utf8},
        {"UTF-16LE BOM",
         QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         true, TextEncoding::Utf16Le},
        {"UTF-16BE BOM",
         QByteArray("\xFE\xFF"
                    "\0a",
                    4),
         true, TextEncoding::Utf16Be},
        // What GB18030 cannot map, or maps to a character no such file holds, is not
        // clean: such a file is another encoding's, or damaged.
        {"GBK and a lone 80", kGbkStation + "\x80", true, TextEncoding::Utf8},
        {"GBK and FF", kGbkStation + "\xFF", true, TextEncoding::Utf8},
        {"GBK and a control", kGbkStation + "\x1A", true, TextEncoding::Utf8},
        {"GBK and U+FFFD", kGbkStation + "\x84\x31\xA4\x37", true, TextEncoding::Utf8},
        {"lead byte before a line end", "\xCE\n", true, TextEncoding::Utf8},
        // A stream's first bytes may end inside a character: that waits for the rest.
        // A whole file may not.
        {"GBK cut, stream", kGbkStation + "\xCE", false, TextEncoding::Gb18030},
        {"GBK cut, file", kGbkStation + "\xCE", true, TextEncoding::Utf8},
        {"four bytes cut, stream", kGbkStation + "\x95\x32\x82", false, TextEncoding::Gb18030},
        // The four-byte forms map every control character too: U+0080 is 81 30 81 30.
        {"GBK and a C1 control", kGbkStation + "\x81\x30\x81\x30", true, TextEncoding::Utf8},
        {"UTF-8 cut, stream", QByteArray("污水").chopped(1), false, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JudgeEncoding(c.bytes, c.complete), c.expected);
    }
}

// Decodes bytes cut in two at each place in turn: the UTF-8, or the fault.
struct Decoded {
    QByteArray utf8;
    std::optional<TextFault> fault;
};

Decoded DecodeCut(TextEncoding encoding, const QByteArray& bytes, qsizetype cut)
{
    TextDecoder decoder(encoding);
    Decoded out;
    if (!decoder.Feed(QByteArrayView(bytes).first(cut), &out.utf8)
        || !decoder.Feed(QByteArrayView(bytes).sliced(cut), &out.utf8) || !decoder.Finish())
        out.fault = decoder.Failure();
    return out;
}

TEST(TextEncoding, joins_a_character_cut_between_pieces_and_names_a_faults_line)
{
    const bool four = FourByteForms();
    const QByteArray gbk =
        kGbkStation + "\r\n" + (four ? kGb18030Four : QByteArray()) + "\r" + kGbkAmmonia + "\n";
    const QByteArray expected =
        "污水处理站\r\n" + (four ? QByteArray("\xF0\xA0\x80\x80") : QByteArray()) + "\r氨\n";
    const QByteArray utf16 = Utf16(QString::fromUtf8("污水处理站\r\n𠀀\r氨\n"), true);
    for (qsizetype cut = 0; cut <= gbk.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Decoded d = DecodeCut(TextEncoding::Gb18030, gbk, cut);
        EXPECT_FALSE(d.fault.has_value());
        EXPECT_EQ(d.utf8, expected);
    }
    for (qsizetype cut = 0; cut <= utf16.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Decoded d = DecodeCut(TextEncoding::Utf16Le, utf16, cut);
        EXPECT_FALSE(d.fault.has_value());
        EXPECT_EQ(d.utf8, QByteArray("污水处理站\r\n𠀀\r氨\n"));
    }

    // A fault on line 3 (CR, then CR LF before it) is named there, however the text is
    // cut; what comes before its line is still handed on.
    struct Fault {
        const char* what;
        TextEncoding encoding;
        QByteArray bytes;
        const char* reason;
        QByteArray before = "氨\r污水处理站\r\n"; // the good text before the fault
    };
    const QString lines = QString::fromUtf8("氨\r污水处理站\r\n");
    const QByteArray gbkLines = kGbkAmmonia + "\r" + kGbkStation + "\r\n";
    const Fault faults[] = {
        {"GB18030 unmapped", TextEncoding::Gb18030, gbkLines + "ab\x80",
         "含有 GB18030（GBK）编码中无效的字节", "氨\r污水处理站\r\nab"},
        {"GB18030 control", TextEncoding::Gb18030, gbkLines + "\x01", "含有控制字符 U+0001"},
        {"GB18030 cut at the end", TextEncoding::Gb18030, gbkLines + "\x95\x32",
         "含有 GB18030（GBK）编码中无效的字节"},
        {"UTF-16 lone low surrogate", TextEncoding::Utf16Le,
         Utf16(lines + QChar(0xDC00) + QStringLiteral("x"), true), "含有 UTF-16 编码中无效的字节"},
        {"UTF-16 lone high surrogate", TextEncoding::Utf16Le,
         Utf16(lines + QChar(0xD800) + QStringLiteral("x"), true), "含有 UTF-16 编码中无效的字节"},
        {"UTF-16 high surrogate at the end", TextEncoding::Utf16Le,
         Utf16(lines + QChar(0xD800), true), "含有 UTF-16 编码中无效的字节"},
        {"UTF-16 odd byte", TextEncoding::Utf16Le, Utf16(lines, true) + "x",
         "含有 UTF-16 编码中无效的字节"},
        {"UTF-16 U+FFFD", TextEncoding::Utf16Be, Utf16(lines + QChar(0xFFFD), false),
         "含有 UTF-16 编码中无效的字节"},
    };
    for (const Fault& f : faults) {
        for (qsizetype cut = 0; cut <= f.bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << f.what << ", cut at " << cut);
            const Decoded d = DecodeCut(f.encoding, f.bytes, cut);
            ASSERT_TRUE(d.fault.has_value());
            EXPECT_EQ(d.fault->line, 3);
            EXPECT_EQ(d.fault->reason, QString::fromUtf8(f.reason));
            // Fed whole, at least the lines before the fault's are handed on; cut, at
            // most the good text before it.
            EXPECT_TRUE(f.before.startsWith(d.utf8));
            if (cut == 0) {
                EXPECT_TRUE(d.utf8.startsWith("氨\r污水处理站\r\n"));
            }
        }
    }
}

TEST(TextEncoding, refuses_a_file_that_does_not_decode_cleanly_with_its_line)
{
    // GBK with a byte GB18030 does not map: neither UTF-8 nor clean GB18030, so it is
    // refused as before, at the first line that is no UTF-8.
    const CsvReading broken = ReadCsvFile(GbkCsv() + "ab\x80,x\r\n");
    ASSERT_TRUE(broken.failure.has_value());
    EXPECT_TRUE(broken.records.empty());
    EXPECT_EQ(broken.failure->line, 2);
    EXPECT_EQ(broken.failure->reason,
              QString::fromUtf8("不是 UTF-8 编码的文本，请将文件另存为 UTF-8 的 CSV"));

    // UTF-16 is read as UTF-16, and its fault is named at its line.
    const CsvReading text = ReadCsvFile(Utf16(kUnicodeText + QChar(0xDC00), true));
    ASSERT_TRUE(text.failure.has_value());
    EXPECT_TRUE(text.records.empty());
    EXPECT_EQ(text.encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(text.failure->line, 4);
    EXPECT_EQ(text.failure->reason, QString::fromUtf8("含有 UTF-16 编码中无效的字节"));
}

} // namespace
} // namespace hpd
