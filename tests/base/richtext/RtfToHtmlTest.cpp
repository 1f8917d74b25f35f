#include "base/richtext/ZRtfToHtmlConverter.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace RtfToHtmlTestNs {

QString ConvertRtf(const char* rtf)
{
    ZRtfToHtmlConverter converter;
    QString html;
    converter.Convert(rtf, html);
    return html;
}

// The document a rich-text item builds from the converted text.
struct Loaded
{
    explicit Loaded(const char* rtf)
        : html(ConvertRtf(rtf))
    {
        document.setHtml(html);
    }

    QString Block(int number) const { return document.findBlockByNumber(number).text(); }

    // The format of the last character of the first occurrence of text.
    QTextCharFormat FormatOf(const QString& text) const
    {
        const QTextCursor found = document.find(text);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        return found.charFormat();
    }

    QString html;
    QTextDocument document;
};

} // namespace RtfToHtmlTestNs

using RtfToHtmlTestNs::ConvertRtf;
using RtfToHtmlTestNs::Loaded;

TEST(RtfToHtmlTest, CharacterFormatsReachTheRichTextDocument)
{
    const Loaded loaded(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\f0\\fs20 plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\cf1 red\\cf2 blue\\cf0  "
        "{\\b\\i both} after \\fs40 big\\plain  reset\\par}");

    EXPECT_EQ(loaded.document.blockCount(), 1);
    EXPECT_EQ(loaded.Block(0), QStringLiteral("plain bold italic under redblue both after big reset"));
    EXPECT_FALSE(loaded.html.contains(QStringLiteral("Arial")));

    struct Case
    {
        const char* text;
        bool bold;
        bool italic;
        bool underline;
        QColor color;
        double points;
    };
    const Case cases[] = {
        { "plain", false, false, false, QColor(), 10 },
        { "bold", true, false, false, QColor(), 10 },
        { "italic", false, true, false, QColor(), 10 },
        { "under", false, false, true, QColor(), 10 },
        { "red", false, false, false, QColor(255, 0, 0), 10 },
        { "blue", false, false, false, QColor(0, 0, 255), 10 },
        { "both", true, true, false, QColor(), 10 },
        { "after", false, false, false, QColor(), 10 },
        { "big", false, false, false, QColor(), 20 },
        { "reset", false, false, false, QColor(), 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QTextCharFormat format = loaded.FormatOf(QString::fromLatin1(c.text));
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_DOUBLE_EQ(format.fontPointSize(), c.points);
        if (c.color.isValid())
            EXPECT_EQ(format.foreground().color(), c.color);
        else
            EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    }
}

TEST(RtfToHtmlTest, EscapesAndCodePagesGiveTheRightCharacters)
{
    struct Case
    {
        const char* rtf;
        const char16_t* text;
    };
    const Case cases[] = {
        { "{\\rtf1\\ansi caf\\'e9 \\'80 5}", u"café € 5" },
        { "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", u"Аб" },
        { "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", u"あ" },
        { "{\\rtf1 \\u8364?\\u945\\'3f!}", u"€α!" },
        { "{\\rtf1 \\uc2\\u8364??x{\\uc0\\u946 y}\\u947??z}", u"€xβyγz" },
        { "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600" },
        { "{\\rtf1 \\{braces\\} back\\\\slash <b>&amp;\"}", u"{braces} back\\slash <b>&amp;\"" },
        { "{\\rtf1 a\\~b\\_c\\-d\\emdash\\ldblquote q\\rdblquote}", u"a\u00A0b\u2011cd\u2014\u201Cq\u201D" },
        { "{\\rtf1 x   y\\tab z\tw}", u"x   y\tz\tw" },
        { "{\\rtf1 line\r\nbreaks\nin source}", u"linebreaksin source" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        const Loaded loaded(c.rtf);
        EXPECT_EQ(loaded.Block(0), QString::fromUtf16(c.text));
    }
}

TEST(RtfToHtmlTest, ParagraphsLineBreaksAndEmptyParagraphs)
{
    const Loaded loaded("{\\rtf1 first\\line second\\par\\par third\\par last}");
    ASSERT_EQ(loaded.document.blockCount(), 4);
    EXPECT_EQ(
        loaded.Block(0), QStringLiteral("first") + QChar(QChar::LineSeparator) + QStringLiteral("second"));
    EXPECT_EQ(loaded.Block(1), QString(QChar(QChar::Nbsp)));
    EXPECT_EQ(loaded.Block(2), QStringLiteral("third"));
    EXPECT_EQ(loaded.Block(3), QStringLiteral("last"));

    // A closing \par adds no empty paragraph of its own.
    EXPECT_EQ(Loaded("{\\rtf1 only\\par}").document.blockCount(), 1);
}

TEST(RtfToHtmlTest, DestinationsAndBinaryDataAreSkipped)
{
    const Loaded loaded("{\\rtf1{\\*\\generator Writer 1.0;}{\\info{\\title Secret}{\\author Someone}}"
                        "{\\stylesheet{\\s0 Normal;}}{\\header page head}"
                        "{\\pict\\wmetafile8 0a0b\\bin4 {}\\}shown? no}"
                        "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} text"
                        "{\\*\\unknownthing hidden}\\par}");
    EXPECT_EQ(loaded.document.toPlainText(), QStringLiteral("link text"));
}

// Sizes are raised inside style declarations only; the same figures in the
// document's text stay as written.
TEST(RtfToHtmlTest, SizesAreRewrittenInStylesOnly)
{
    struct Case
    {
        int halfPoints;
        double points;
    };
    const Case cases[]
        = { { 18, 12 }, { 26, 16 }, { 36, 24 }, { 56, 36 }, { 24, 12 }, { 38, 19 }, { 19, 9.5 }, { 58, 29 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.halfPoints);
        const std::string rtf = "{\\rtf1\\fs" + std::to_string(c.halfPoints) + " sized}";
        EXPECT_DOUBLE_EQ(Loaded(rtf.c_str()).FormatOf(QStringLiteral("sized")).fontPointSize(), c.points);
    }

    const QString html = ConvertRtf("{\\rtf1\\fs26 9.0pt 13.0pt 10px <br> stay}");
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:16pt")));
    EXPECT_FALSE(html.contains(QStringLiteral("font-size:13.0pt")));
    QTextDocument document;
    document.setHtml(html);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("9.0pt 13.0pt 10px <br> stay"));
}

TEST(RtfToHtmlTest, TextThatIsNotRtfLeavesTheHtmlUnchanged)
{
    const char* const inputs[] = { nullptr, "", "plain text", "{\\rtx1 close}", "   ", "{rtf1}" };
    for (const char* input : inputs) {
        SCOPED_TRACE(input ? input : "(null)");
        ZRtfToHtmlConverter converter;
        QString html = QStringLiteral("earlier");
        converter.Convert(input, html);
        EXPECT_EQ(html, QStringLiteral("earlier"));
    }
    // Leading white space before the header is allowed.
    EXPECT_TRUE(Loaded("\r\n {\\rtf1 ok}").document.toPlainText() == QStringLiteral("ok"));
}

TEST(RtfToHtmlTest, MalformedInputIsReadSafely)
{
    struct Case
    {
        std::string rtf;
        const char* text;
    };
    const Case cases[] = {
        { "{\\rtf1 abc\\'4", "abc" },
        { "{\\rtf1 abc\\'zz!}", "abczz!" },
        { "{\\rtf1 abc\\u", "abc" },
        { "{\\rtf1 abc\\", "abc" },
        { "{\\rtf1 abc\\bin999999999 lost}", "abc" },
        { "{\\rtf1 a\\bin-5 b}", "ab" },
        { "{\\rtf1\\fs99999999999999999999 big\\fs0\\fs-4 same}", "bigsame" },
        { "{\\rtf1{\\colortbl;\\red999\\green-3\\blue12}\\cf1 a\\cf99 b\\cf-2 c\\cf d}", "abcd" },
        { "{\\rtf1\\u-999999 \\u70000 x\\u0?y}", "xy" },
        { "{\\rtf1\\u-10179?lone}", "\xEF\xBF\xBDlone" },
        { "{\\rtf1 unclosed {\\b group", "unclosed group" },
        { "{\\rtf1 done} ignored }}}", "done" },
        { "{\\rtf1\\" + std::string(5000, 'a') + "123 word}", "word" },
        { "{\\rtf1\\uc99999\\u8364 abcdefghijklmnopqrstu}", "\xE2\x82\xACqrstu" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf.substr(0, 60));
        EXPECT_EQ(Loaded(c.rtf.c_str()).document.toPlainText(), QString::fromUtf8(c.text));
    }

    // Deep nesting, deeper than any state kept.
    const std::string deep
        = "{\\rtf1 " + std::string(200000, '{') + "\\b deep" + std::string(200000, '}') + " out}";
    const Loaded nested(deep.c_str());
    EXPECT_EQ(nested.document.toPlainText(), QStringLiteral("deep out"));
    EXPECT_TRUE(nested.FormatOf(QStringLiteral("deep")).fontWeight() >= QFont::Bold);
    EXPECT_FALSE(nested.FormatOf(QStringLiteral("out")).fontWeight() >= QFont::Bold);
}

// Randomly damaged documents: the reader must stay within its input and
// always give HTML a rich-text item can load.
TEST(RtfToHtmlTest, DamagedDocumentsAlwaysGiveLoadableHtml)
{
    const std::string sample
        = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red10\\green20\\blue30;}"
          "\\uc1\\pard\\fs26\\b Title\\b0\\par \\cf1 caf\\'e9 \\u8364? {\\i x\\line y}\\tab z\\par"
          "{\\*\\bkmkstart b}{\\pict\\bin3 {}}\\ul u\\ulnone\\par}";
    std::mt19937 random(20240611u);
    const char alphabet[] = "{}\\'; 0123456789abcdefuxbinrtfparfs-?";
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = sample;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int edit = 0; edit < edits; ++edit) {
            const size_t at = random() % (damaged.size() + 1);
            switch (random() % 4) {
            case 0:
                damaged.insert(at, 1, alphabet[random() % (sizeof(alphabet) - 1)]);
                break;
            case 1:
                if (at < damaged.size())
                    damaged.erase(at, 1 + random() % 6);
                break;
            case 2:
                if (at < damaged.size())
                    damaged[at] = static_cast<char>(1 + random() % 255);
                break;
            default:
                damaged.resize(std::min(damaged.size(), at));
                break;
            }
        }
        SCOPED_TRACE(round);
        QString html = QStringLiteral("earlier");
        ZRtfToHtmlConverter converter;
        converter.Convert(damaged.c_str(), html);
        if (html == QStringLiteral("earlier"))
            continue; // the header did not survive
        ASSERT_TRUE(html.startsWith(QStringLiteral("<html>")));
        ASSERT_TRUE(html.endsWith(QStringLiteral("</body></html>")));
        QTextDocument document;
        document.setHtml(html);
    }
}
