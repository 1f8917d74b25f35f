#include "base/richtext/ZRtfToHtmlConverter.h"

#include <QByteArray>
#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cstring>

namespace ZRtfToHtmlConverterNs {

// Groups nested deeper than this share the state of the deepest kept level,
// so hostile nesting cannot grow the state stack without bound.
constexpr int kMaxGroupDepth = 512;
constexpr int kDefaultHalfPoints = 24; // RTF's default font size, 12 pt
constexpr int kMaxHalfPoints = 2000;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;
constexpr char16_t kLineBreak = 0x2028; // stands for a line break inside a paragraph

struct CharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = kDefaultHalfPoints;
    int colorIndex = 0; // 0 or unknown: the automatic colour

    bool operator==(const CharFormat& other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline
            && halfPoints == other.halfPoints && colorIndex == other.colorIndex;
    }
    bool operator!=(const CharFormat& other) const { return !(*this == other); }
};

enum class Destination { Text, Skip, ColorTable };

struct GroupState
{
    CharFormat format;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
};

struct Run
{
    CharFormat format;
    QString text;
};

struct Paragraph
{
    QVector<Run> runs;
    CharFormat endFormat; // gives an empty paragraph its height
};

bool IsSkippedDestination(const QByteArray& word)
{
    static const char* const kSkipped[] = {
        "fonttbl",
        "filetbl",
        "stylesheet",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "info",
        "generator",
        "xmlnstbl",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "pict",
        "object",
        "shppict",
        "nonshppict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "fldinst",
        "pn",
        "pntxta",
        "pntxtb",
        "bkmkstart",
        "bkmkend",
        "xe",
        "tc",
        "txe",
    };
    for (const char* skipped : kSkipped) {
        if (word == skipped)
            return true;
    }
    return false;
}

bool IsUnderlineWord(const QByteArray& word)
{
    static const char* const kUnderlines[] = {
        "ul",
        "uld",
        "uldb",
        "ulw",
        "ulth",
        "uldash",
        "uldashd",
        "uldashdd",
        "ulwave",
        "ulhwave",
        "ululdbwave",
        "ulldash",
        "ulthd",
        "ulthdash",
        "ulthdashd",
        "ulthdashdd",
        "ulthldash",
    };
    for (const char* underline : kUnderlines) {
        if (word == underline)
            return true;
    }
    return false;
}

char16_t SymbolFor(const QByteArray& word)
{
    struct Symbol
    {
        const char* word;
        char16_t character;
    };
    static const Symbol kSymbols[] = {
        { "emdash", 0x2014 },
        { "endash", 0x2013 },
        { "lquote", 0x2018 },
        { "rquote", 0x2019 },
        { "ldblquote", 0x201C },
        { "rdblquote", 0x201D },
        { "bullet", 0x2022 },
        { "emspace", 0x2003 },
        { "enspace", 0x2002 },
        { "qmspace", 0x2005 },
    };
    for (const Symbol& symbol : kSymbols) {
        if (word == symbol.word)
            return symbol.character;
    }
    return 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Size rewriting for the rich-text items: pixel units become points and the
// sizes 9, 13, 18 and 28 pt are raised. Applied to style declarations only;
// whole values are matched, so "19.0pt" stays as it is.
QString RewriteStyleDeclaration(QString declaration)
{
    static const QRegularExpression kPixels(QStringLiteral("(?<![\\w.])(\\d+(?:\\.\\d+)?)px\\b"));
    declaration.replace(kPixels, QStringLiteral("\\1pt"));
    struct SizeMapping
    {
        QRegularExpression from;
        QString to;
    };
    static const SizeMapping kSizes[] = {
        { QRegularExpression(QStringLiteral("(?<![\\w.])9\\.0pt\\b")), QStringLiteral("12pt") },
        { QRegularExpression(QStringLiteral("(?<![\\w.])13\\.0pt\\b")), QStringLiteral("16pt") },
        { QRegularExpression(QStringLiteral("(?<![\\w.])18\\.0pt\\b")), QStringLiteral("24pt") },
        { QRegularExpression(QStringLiteral("(?<![\\w.])28\\.0pt\\b")), QStringLiteral("36pt") },
    };
    for (const SizeMapping& size : kSizes)
        declaration.replace(size.from, size.to);
    return declaration;
}

void AppendEscaped(const QString& text, QString& html)
{
    const int length = text.size();
    for (int position = 0; position < length; ++position) {
        const QChar c = text.at(position);
        const char16_t unit = c.unicode();
        if (c.isHighSurrogate() && position + 1 < length && text.at(position + 1).isLowSurrogate()) {
            html.append(c);
            html.append(text.at(++position));
            continue;
        }
        if (c.isSurrogate()) {
            html.append(QChar(0xFFFD)); // an unpaired half of a pair
            continue;
        }
        switch (unit) {
        case u'&':
            html.append(QLatin1String("&amp;"));
            break;
        case u'<':
            html.append(QLatin1String("&lt;"));
            break;
        case u'>':
            html.append(QLatin1String("&gt;"));
            break;
        case u'"':
            html.append(QLatin1String("&quot;"));
            break;
        case 0x00A0:
            html.append(QLatin1String("&nbsp;"));
            break;
        case kLineBreak:
            html.append(QLatin1String("<br />"));
            break;
        case u'\t':
            html.append(c);
            break;
        default:
            if (unit >= 0x20)
                html.append(c);
            break;
        }
    }
}

class RtfReader
{
public:
    RtfReader(const char* data, int size)
        : mData(data)
        , mSize(size)
    {
        mCodec = QTextCodec::codecForName("windows-1252");
    }

    void Read();
    QString ToHtml() const;

private:
    GroupState& State() { return mStates.last(); }
    bool InText() const { return mStates.last().destination == Destination::Text; }

    void OpenGroup();
    void CloseGroup();
    void ReadControl();
    void HandleWord(const QByteArray& word, bool hasParameter, int parameter);
    void HandleTextWord(const QByteArray& word, bool hasParameter, int parameter);
    void HandleColorWord(const QByteArray& word, int parameter);
    void AddByte(char byte);
    void AddCharacter(char16_t character);
    void FlushBytes();
    void EndParagraph();
    void EndColorEntry();
    void SetCodePage(const QByteArray& name);
    QString StyleFor(const CharFormat& format) const;

    const char* mData;
    int mSize;
    int mPosition = 0;
    QVector<GroupState> mStates { GroupState() };
    int mOverflowDepth = 0; // groups opened beyond kMaxGroupDepth
    int mDepth = 0;
    int mFallbackToSkip = 0; // characters after \uN that stand in for it

    QTextCodec* mCodec = nullptr;
    QByteArray mPendingBytes;
    QVector<Paragraph> mParagraphs;
    Paragraph mParagraph;

    QVector<QColor> mColors; // invalid: the automatic colour
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    bool mColorGiven = false;
};

void RtfReader::Read()
{
    while (mPosition < mSize) {
        const char c = mData[mPosition];
        if (c == '{') {
            ++mPosition;
            OpenGroup();
        } else if (c == '}') {
            ++mPosition;
            CloseGroup();
            if (mDepth == 0)
                break; // the document's outer group is closed
        } else if (c == '\\') {
            ReadControl();
        } else {
            ++mPosition;
            if (c == '\r' || c == '\n')
                continue;
            if (mFallbackToSkip > 0) {
                --mFallbackToSkip;
                continue;
            }
            if (State().destination == Destination::ColorTable) {
                if (c == ';')
                    EndColorEntry();
                continue;
            }
            if (!InText())
                continue;
            if (c == '\t')
                AddCharacter(u'\t');
            else if (static_cast<unsigned char>(c) >= 0x20)
                AddByte(c);
        }
    }
    FlushBytes();
    if (!mParagraph.runs.isEmpty())
        EndParagraph();
}

void RtfReader::OpenGroup()
{
    FlushBytes();
    mFallbackToSkip = 0;
    ++mDepth;
    if (mStates.size() >= kMaxGroupDepth)
        ++mOverflowDepth;
    else
        mStates.append(mStates.last());
}

void RtfReader::CloseGroup()
{
    FlushBytes();
    mFallbackToSkip = 0;
    if (mDepth == 0)
        return;
    --mDepth;
    if (mOverflowDepth > 0) {
        --mOverflowDepth;
        return;
    }
    if (State().destination == Destination::ColorTable && mColorGiven)
        EndColorEntry(); // a last entry without its ";"
    if (mStates.size() > 1)
        mStates.removeLast();
}

void RtfReader::ReadControl()
{
    ++mPosition; // the backslash
    if (mPosition >= mSize)
        return;
    const char first = mData[mPosition];

    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
        QByteArray word;
        while (mPosition < mSize) {
            const char c = mData[mPosition];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                break;
            if (word.size() < kMaxWordLength)
                word.append(c);
            ++mPosition;
        }
        bool negative = false;
        if (mPosition < mSize && mData[mPosition] == '-') {
            negative = true;
            ++mPosition;
        }
        bool hasParameter = false;
        qint64 value = 0;
        int digits = 0;
        while (mPosition < mSize && mData[mPosition] >= '0' && mData[mPosition] <= '9') {
            if (digits < kMaxParameterDigits)
                value = value * 10 + (mData[mPosition] - '0');
            ++digits;
            hasParameter = true;
            ++mPosition;
        }
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, INT_MIN, INT_MAX);
        if (mPosition < mSize && mData[mPosition] == ' ')
            ++mPosition; // the delimiter belongs to the word
        HandleWord(word, hasParameter, static_cast<int>(value));
        return;
    }

    ++mPosition;
    if (first == '\'') {
        if (mPosition + 1 >= mSize) {
            mPosition = mSize; // cut off inside the escape
            return;
        }
        const int high = HexValue(mData[mPosition]);
        const int low = HexValue(mData[mPosition + 1]);
        if (high < 0 || low < 0)
            return;
        mPosition += 2;
        if (mFallbackToSkip > 0) {
            --mFallbackToSkip;
            return;
        }
        if (InText())
            AddByte(static_cast<char>(high * 16 + low));
        return;
    }
    if (first == '*') {
        State().destination = Destination::Skip;
        return;
    }
    if (mFallbackToSkip > 0) {
        --mFallbackToSkip;
        return;
    }
    if (!InText())
        return;
    switch (first) {
    case '\\':
    case '{':
    case '}':
        AddByte(first);
        break;
    case '~':
        AddCharacter(0x00A0);
        break;
    case '_':
        AddCharacter(0x2011);
        break;
    case '\r':
    case '\n':
        EndParagraph();
        break;
    default:
        break; // "\-" optional hyphen and unknown symbols
    }
}

void RtfReader::HandleWord(const QByteArray& word, bool hasParameter, int parameter)
{
    if (word == "bin") {
        // Binary data follows; skip it whatever the destination.
        const int length = std::max(0, parameter);
        mPosition += std::min(length, mSize - mPosition);
        return;
    }
    if (State().destination == Destination::Skip)
        return;
    if (IsSkippedDestination(word)) {
        FlushBytes();
        State().destination = Destination::Skip;
        return;
    }
    if (word == "colortbl") {
        FlushBytes();
        State().destination = Destination::ColorTable;
        mColors.clear();
        mColorGiven = false;
        mRed = mGreen = mBlue = 0;
        return;
    }
    if (State().destination == Destination::ColorTable) {
        HandleColorWord(word, parameter);
        return;
    }
    HandleTextWord(word, hasParameter, parameter);
}

void RtfReader::HandleColorWord(const QByteArray& word, int parameter)
{
    const int component = std::clamp(parameter, 0, 255);
    if (word == "red")
        mRed = component;
    else if (word == "green")
        mGreen = component;
    else if (word == "blue")
        mBlue = component;
    else
        return;
    mColorGiven = true;
}

void RtfReader::EndColorEntry()
{
    mColors.append(mColorGiven ? QColor(mRed, mGreen, mBlue) : QColor());
    mRed = mGreen = mBlue = 0;
    mColorGiven = false;
}

void RtfReader::HandleTextWord(const QByteArray& word, bool hasParameter, int parameter)
{
    const bool on = !hasParameter || parameter != 0;

    if (word == "u") {
        if (!hasParameter || parameter < -32768 || parameter > 65535)
            return;
        AddCharacter(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
        mFallbackToSkip = State().unicodeSkip;
        return;
    }
    if (word == "uc") {
        State().unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
        return;
    }
    if (word == "ansicpg") {
        SetCodePage("windows-" + QByteArray::number(parameter));
        return;
    }
    if (word == "ansi") {
        SetCodePage("windows-1252");
        return;
    }
    if (word == "mac") {
        SetCodePage("Apple Roman");
        return;
    }
    if (word == "pc") {
        SetCodePage("IBM437");
        return;
    }
    if (word == "pca") {
        SetCodePage("IBM850");
        return;
    }

    if (mFallbackToSkip > 0) {
        // A control word inside the fallback is not part of the text either.
        --mFallbackToSkip;
        return;
    }

    CharFormat& format = State().format;
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
        EndParagraph();
    } else if (word == "line") {
        AddCharacter(kLineBreak);
    } else if (word == "tab" || word == "cell") {
        AddCharacter(u'\t');
    } else if (word == "b") {
        FlushBytes();
        format.bold = on;
    } else if (word == "i") {
        FlushBytes();
        format.italic = on;
    } else if (word == "ulnone") {
        FlushBytes();
        format.underline = false;
    } else if (IsUnderlineWord(word)) {
        FlushBytes();
        format.underline = on;
    } else if (word == "fs") {
        FlushBytes();
        if (hasParameter && parameter > 0)
            format.halfPoints = std::min(parameter, kMaxHalfPoints);
    } else if (word == "cf") {
        FlushBytes();
        format.colorIndex = hasParameter ? parameter : 0;
    } else if (word == "plain") {
        FlushBytes();
        format = CharFormat();
    } else if (const char16_t symbol = SymbolFor(word)) {
        AddCharacter(symbol);
    }
}

void RtfReader::SetCodePage(const QByteArray& name)
{
    FlushBytes();
    QTextCodec* codec = QTextCodec::codecForName(name);
    if (!codec && name.startsWith("windows-"))
        codec = QTextCodec::codecForName("CP" + name.mid(8));
    if (codec)
        mCodec = codec;
}

void RtfReader::AddByte(char byte)
{
    mPendingBytes.append(byte);
}

void RtfReader::AddCharacter(char16_t character)
{
    FlushBytes();
    if (!InText())
        return;
    const QString text { QChar(character) };
    if (!mParagraph.runs.isEmpty() && mParagraph.runs.last().format == State().format)
        mParagraph.runs.last().text.append(text);
    else
        mParagraph.runs.append(Run { State().format, text });
}

// Bytes are decoded together so that the two bytes of a double-byte code
// page character written as two \'hh escapes stay one character.
void RtfReader::FlushBytes()
{
    if (mPendingBytes.isEmpty())
        return;
    const QString text = mCodec ? mCodec->toUnicode(mPendingBytes) : QString::fromLatin1(mPendingBytes);
    mPendingBytes.clear();
    if (text.isEmpty())
        return;
    if (!mParagraph.runs.isEmpty() && mParagraph.runs.last().format == State().format)
        mParagraph.runs.last().text.append(text);
    else
        mParagraph.runs.append(Run { State().format, text });
}

void RtfReader::EndParagraph()
{
    FlushBytes();
    mParagraph.endFormat = State().format;
    mParagraphs.append(mParagraph);
    mParagraph = Paragraph();
}

QString RtfReader::StyleFor(const CharFormat& format) const
{
    QString style = QStringLiteral("font-size:%1pt;").arg(QString::number(format.halfPoints / 2.0, 'f', 1));
    if (format.bold)
        style += QLatin1String(" font-weight:bold;");
    if (format.italic)
        style += QLatin1String(" font-style:italic;");
    if (format.underline)
        style += QLatin1String(" text-decoration:underline;");
    if (format.colorIndex > 0 && format.colorIndex < mColors.size()
        && mColors.at(format.colorIndex).isValid())
        style += QStringLiteral(" color:%1;").arg(mColors.at(format.colorIndex).name());
    return RewriteStyleDeclaration(style);
}

QString RtfReader::ToHtml() const
{
    QString html = QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>");
    for (const Paragraph& paragraph : mParagraphs) {
        html += QLatin1String("<p style=\"margin-top:0pt; margin-bottom:0pt; white-space:pre-wrap;\">");
        if (paragraph.runs.isEmpty()) {
            // An empty paragraph keeps its line through a no-break space.
            html += QStringLiteral("<span style=\"%1\">&nbsp;</span>").arg(StyleFor(paragraph.endFormat));
        }
        for (const Run& run : paragraph.runs) {
            html += QStringLiteral("<span style=\"%1\">").arg(StyleFor(run.format));
            AppendEscaped(run.text, html);
            html += QLatin1String("</span>");
        }
        html += QLatin1String("</p>");
    }
    html += QLatin1String("</body></html>");
    return html;
}

// Leading white space, then "{\rtf".
int RtfStart(const char* rtf, int size)
{
    int position = 0;
    while (position < size
        && (rtf[position] == ' ' || rtf[position] == '\t' || rtf[position] == '\r' || rtf[position] == '\n'))
        ++position;
    static const char kHeader[] = "{\\rtf";
    const int headerLength = static_cast<int>(sizeof(kHeader) - 1);
    if (size - position < headerLength || std::memcmp(rtf + position, kHeader, headerLength) != 0)
        return -1;
    return position;
}

} // namespace ZRtfToHtmlConverterNs

void ZRtfToHtmlConverter::Convert(const char* rtf, QString& html)
{
    using namespace ZRtfToHtmlConverterNs;
    if (!rtf)
        return;
    const size_t length = std::strlen(rtf);
    if (length > static_cast<size_t>(INT_MAX))
        return;
    const int size = static_cast<int>(length);
    const int start = RtfStart(rtf, size);
    if (start < 0)
        return;
    RtfReader reader(rtf + start, size - start);
    reader.Read();
    html = reader.ToHtml();
}
