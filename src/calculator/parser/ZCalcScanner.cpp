#include "calculator/parser/ZCalcScanner.h"

#include "base/log/ZAssert.h"
#include "calculator/ZCalculatorLog.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcEnumerations.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalculationGrammarDriver.h"
#include "calculator/parser/ZCalcParser.h"

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace ZCalcScannerNs {

// Rule numbers of the normal start state, in priority order.
enum Rule {
    kRuleNone = 0,
    kRulePlus = 1,
    kRuleMinus,
    kRuleTimes,
    kRuleDivide,
    kRulePower,
    kRuleOpenParen,
    kRuleCloseParen,
    kRuleOpenBrace,
    kRuleCloseBrace,
    kRuleAssign,
    kRuleComma,
    kRuleSemicolon,
    kRuleRangeDots,
    kRuleGreater,
    kRuleLess,
    kRuleLessEqual,
    kRuleGreaterEqual,
    kRuleNotEqual,
    kRuleEqual,
    kRuleReals,
    kRuleInfinity,
    kRuleDotNumber,
    kRuleCommaNumber,
    kRuleDotDegrees,
    kRuleCommaDegrees,
    kRuleSuperscript,
    kRuleLineBreak,
    kRuleComment,
    kRuleBlank,
    kRuleContinuation,
    kRuleReference,
    kRuleName,
    kRuleQuotedName,
    kRuleUnterminatedReference,
    kRuleUnterminatedName,
    kRuleInvalidByte,
    kRuleCount
};

constexpr int kTokenListed = 258;
constexpr int kTokenNumber = 259;
constexpr int kTokenDegreeNumber = 260;
constexpr int kTokenSuperscript = 261;
constexpr int kTokenInfinity = 262;
constexpr int kTokenSymbol = 263;
constexpr int kTokenFunction = 264;
constexpr int kTokenUserFunction = 265;
constexpr int kTokenMeasurement = 266;
constexpr int kTokenOpenParen = 267;
constexpr int kTokenCloseParen = 268;
constexpr int kTokenOpenBrace = 271;
constexpr int kTokenCloseBrace = 272;
constexpr int kTokenEndOfLine = 273;
constexpr int kTokenCompare = 279;
constexpr int kTokenAssign = 280;
constexpr int kTokenPlus = 281;
constexpr int kTokenMinus = 282;
constexpr int kTokenTimes = 284;
constexpr int kTokenDivide = 285;
constexpr int kTokenUnaryPlus = 286;
constexpr int kTokenUnaryMinus = 287;
constexpr int kTokenPower = 288;
constexpr int kTokenComma = 289;
constexpr int kTokenSemicolon = 290;
constexpr int kTokenRangeDots = 291;
constexpr int kTokenReals = 292;

// One decoded character: its code point and byte length; code point -1 for
// a byte that starts no well-formed character of the basic plane. The text
// ends with a NUL, which is no continuation byte, so a character cut short by
// the end of the input decodes as -1 without a length check.
struct CodePoint
{
    int value = -1;
    int length = 1;
};

inline CodePoint DecodeAt(const unsigned char* s)
{
    const unsigned char b0 = s[0];
    if (b0 < 0x80)
        return { b0, 1 };
    if (b0 >= 0xC2 && b0 <= 0xDF && (s[1] & 0xC0) == 0x80)
        return { ((b0 & 0x1F) << 6) | (s[1] & 0x3F), 2 };
    if (b0 >= 0xE0 && b0 <= 0xEF && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
        const int value = ((b0 & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF))
            return { value, 3 };
    }
    return { -1, 1 };
}

inline bool IsNonAsciiDigit(int c)
{
    return (c >= 0x660 && c <= 0x669) || (c >= 0x6F0 && c <= 0x6F9) || (c >= 0xFF10 && c <= 0xFF19);
}

inline bool IsSuperscriptDigit(int c)
{
    return c == 0x2070 || c == 0xB9 || c == 0xB2 || c == 0xB3 || (c >= 0x2074 && c <= 0x2079);
}

inline bool IsExcluded(int c)
{
    switch (c) {
    case 0xA0:
    case 0xAC:
    case 0xB2:
    case 0xB3:
    case 0xB9:
    case 0xD7:
    case 0xF7:
    case 0x2D6:
    case 0x2D7:
        return true;
    default:
        break;
    }
    return (c >= 0x2000 && c <= 0x2070) || (c >= 0x2074 && c <= 0x207B) || (c >= 0x2200 && c <= 0x22FF)
        || (c >= 0x2700 && c <= 0x27FF);
}

// A decoded character beyond ASCII (or -1) that starts or continues a name.
inline bool IsNonAsciiNameCharacter(int c)
{
    return c >= 0x80 && c <= 0xFFFF && !IsExcluded(c);
}

// What the first byte of a token decides.
enum ByteClass : unsigned char {
    kClassInvalid = 0,
    kClassLetter,
    kClassDigit,
    kClassBlank,
    kClassLineBreak,
    kClassSingle, // a one-byte operator whose rule nothing else matches
    kClassEquals,
    kClassLess,
    kClassGreater,
    kClassComma,
    kClassSign,
    kClassSlash,
    kClassDot,
    kClassBracket,
    kClassQuote,
    kClassBackslash,
    kClassNonAscii, // the lead byte of a two- or three-byte character
};

// How a byte continues a name: not at all, as one ASCII byte, or as the lead
// of a character to decode.
enum NameByte : unsigned char { kNameEnds = 0, kNameAscii, kNameDecode };

struct ByteTables
{
    unsigned char first[256];
    unsigned char single[256];
    unsigned char name[256];

    constexpr ByteTables()
        : first()
        , single()
        , name()
    {
        for (int b = 0; b < 256; ++b) {
            const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
            const bool digit = b >= '0' && b <= '9';
            first[b] = letter            ? kClassLetter
                : digit                  ? kClassDigit
                : b >= 0xC2 && b <= 0xEF ? kClassNonAscii
                                         : kClassInvalid;
            name[b] = letter || digit || b == '_' || b == '.' ? kNameAscii
                : b >= 0x80                                   ? kNameDecode
                                                              : kNameEnds;
        }
        first[static_cast<unsigned char>(' ')] = kClassBlank;
        first[static_cast<unsigned char>('\t')] = kClassBlank;
        first[static_cast<unsigned char>('\n')] = kClassLineBreak;
        first[static_cast<unsigned char>('=')] = kClassEquals;
        first[static_cast<unsigned char>('<')] = kClassLess;
        first[static_cast<unsigned char>('>')] = kClassGreater;
        first[static_cast<unsigned char>(',')] = kClassComma;
        first[static_cast<unsigned char>('+')] = kClassSign;
        first[static_cast<unsigned char>('-')] = kClassSign;
        first[static_cast<unsigned char>('/')] = kClassSlash;
        first[static_cast<unsigned char>('.')] = kClassDot;
        first[static_cast<unsigned char>('[')] = kClassBracket;
        first[static_cast<unsigned char>('"')] = kClassQuote;
        first[static_cast<unsigned char>('\\')] = kClassBackslash;
        const char singles[] = "*^(){};";
        const int rules[] = { kRuleTimes, kRulePower, kRuleOpenParen, kRuleCloseParen, kRuleOpenBrace,
            kRuleCloseBrace, kRuleSemicolon };
        for (int i = 0; i < 7; ++i) {
            first[static_cast<unsigned char>(singles[i])] = kClassSingle;
            single[static_cast<unsigned char>(singles[i])] = static_cast<unsigned char>(rules[i]);
        }
    }
};

constexpr ByteTables kBytes;

// End of the name whose first character ends before `end`.
inline int NameEnd(const unsigned char* s, int end)
{
    for (;;) {
        const unsigned char kind = kBytes.name[s[end]];
        if (kind == kNameAscii) {
            ++end;
            continue;
        }
        if (kind == kNameEnds)
            return end;
        const CodePoint c = DecodeAt(s + end);
        if (!IsNonAsciiNameCharacter(c.value))
            return end;
        end += c.length;
    }
}

// End of a run of digits, decimal marks and Arabic decimal separators.
inline int MantissaEnd(const unsigned char* s, int end, unsigned char mark)
{
    for (;;) {
        const unsigned char b = s[end];
        if ((b >= '0' && b <= '9') || b == mark) {
            ++end;
            continue;
        }
        if (b < 0x80)
            return end;
        const CodePoint c = DecodeAt(s + end);
        if (!IsNonAsciiDigit(c.value) && c.value != 0x66B)
            return end;
        end += c.length;
    }
}

// Length of the number at `at` whose decimal mark is `mark` (digits, marks
// and the Arabic decimal separator, then an optional exponent); 0 for none.
inline int NumberLength(const unsigned char* s, int at, unsigned char mark)
{
    const int end = MantissaEnd(s, at, mark);
    if (end == at)
        return 0;
    if (s[end] == 'e' || s[end] == 'E') {
        int exponent = end + 1;
        if (s[exponent] == '+' || s[exponent] == '-')
            ++exponent;
        const int exponentEnd = MantissaEnd(s, exponent, mark);
        if (exponentEnd > exponent)
            return exponentEnd - at;
    }
    return end - at;
}

// End of a run of superscript digits.
inline int SuperscriptDigitsEnd(const unsigned char* s, int end)
{
    for (;;) {
        if (s[end] == 0xC2 && (s[end + 1] == 0xB9 || s[end + 1] == 0xB2 || s[end + 1] == 0xB3))
            end += 2;
        else if (s[end] == 0xE2 && s[end + 1] == 0x81
            && (s[end + 2] == 0xB0 || (s[end + 2] >= 0xB4 && s[end + 2] <= 0xB9)))
            end += 3;
        else
            return end;
    }
}

constexpr int kSearchedNone = -2;

// The name lookup of a scanned name. The calculator's own driver is told the
// length too, which spares it measuring the name again; only a plain name is
// sure to hold no NUL (a quoted one may), so only its length is passed.
inline symbol* LookUpName(
    ZCalcParserLib::ICalculationGrammarDriver& driver, const char* name, int, bool& isFunction)
{
    return driver.LookupName(name, isFunction);
}

inline symbol* LookUpName(ZCalcParser& driver, const char* name, int plainLength, bool& isFunction)
{
    return plainLength >= 0 ? driver.LookupName(name, static_cast<size_t>(plainLength), isFunction)
                            : driver.LookupName(name, isFunction);
}

// A text the driver reads only during one call: the input bytes themselves,
// ended for the call by a NUL written over the byte that follows them (the
// input's own end is a NUL already) and put back afterwards. The byte is put
// back by its offset, so even an input replaced during the call is written
// only within its bounds.
class TerminatedText
{
public:
    TerminatedText(std::string& input, int start, int length)
        : mInput(input)
        , mStart(static_cast<size_t>(start))
        , mEnd(static_cast<size_t>(start) + static_cast<size_t>(length))
        , mSaved(input[mEnd])
    {
        mInput[mEnd] = '\0';
    }
    ~TerminatedText()
    {
        if (mEnd < mInput.size())
            mInput[mEnd] = mSaved;
    }
    TerminatedText(const TerminatedText&) = delete;
    TerminatedText& operator=(const TerminatedText&) = delete;
    char* Get() { return &mInput[mStart]; }

private:
    std::string& mInput;
    size_t mStart;
    size_t mEnd;
    char mSaved;
};

} // namespace ZCalcScannerNs

ZCalcScanner::ZCalcScanner()
    : mFileName("stdin")
{ }

ZCalcScanner::~ZCalcScanner() = default;

void ZCalcScanner::SetInput(const QByteArray& text, StartState state)
{
    ClearInput();
    mText.assign(text.constData(), static_cast<size_t>(text.size()));
    mSize = text.size();
    mStartState = state;
}

void ZCalcScanner::SetInput(const char* text, StartState state)
{
    ClearInput();
    if (text) {
        const size_t length = std::strlen(text);
        if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
            throw std::bad_alloc();
        mText.assign(text, length);
        mSize = static_cast<int>(length);
    }
    mStartState = state;
}

void ZCalcScanner::ClearInput()
{
    // A long input's buffers are given back; the usual short ones are reused.
    constexpr size_t kKeptCapacity = 1 << 16;
    if (mText.capacity() > kKeptCapacity)
        std::string().swap(mText);
    else
        mText.clear();
    if (mKeptCapacity > kKeptCapacity) {
        mKeptTexts.reset();
        mKeptCapacity = 0;
    }
    mKeptSize = 0;
    mDecimalCommaKnown = false;
    mQuickColumnLimit = 0;
    mOverflowTexts.clear();
    mSize = 0;
    mPosition = 0;
    mStartState = StartState::Normal;
    mNextBracketClose = -1;
    mNextQuote = -1;
    mNextLineBreak = -1;
}

void ZCalcScanner::ReserveKeptTexts(size_t inputLength)
{
    // Each token keeps at most its own bytes and a NUL.
    const size_t needed = 2 * inputLength + 1;
    if (mKeptCapacity >= needed)
        return;
    mKeptTexts.reset(new char[needed]);
    mKeptCapacity = needed;
}

char* ZCalcScanner::KeepText(int start, int length)
{
    // The first kept text of an input reserves room for all of them (most
    // inputs keep none), before any text of the buffer is handed out.
    if (mKeptSize == 0)
        ReserveKeptTexts(static_cast<size_t>(mSize));
    const size_t at = mKeptSize;
    const auto size = static_cast<size_t>(length);
    // The reserve holds every kept text of the input; should it not, a text
    // of its own keeps the ones already handed out in place.
    if (!Z_EXPECTS(at + size + 1 <= mKeptCapacity)) {
        mOverflowTexts.emplace_back(mText.data() + start, size);
        return mOverflowTexts.back().data();
    }
    char* kept = mKeptTexts.get() + at;
    std::memcpy(kept, mText.data() + start, size);
    kept[size] = '\0';
    mKeptSize = at + size + 1;
    return kept;
}

char* ZCalcScanner::NumberText(int start, int length) const
{
    // The grammar's number node takes the text over (new[]).
    char* copy = new char[static_cast<size_t>(length) + 1];
    std::memcpy(copy, mText.data() + start, static_cast<size_t>(length));
    copy[length] = '\0';
    return copy;
}

char* ZCalcScanner::SuperscriptText(int start, int length) const
{
    // The ASCII number the superscript writes: its sign, then one digit per
    // superscript digit. The text is a whole superscript token, so it holds
    // nothing else.
    static const char kLastByteDigits[] = "0123456789";
    char* copy = new char[static_cast<size_t>(length) + 1];
    int written = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(mText.data()) + start;
    for (int i = 0; i < length;) {
        if (s[i] == 0xC2) {
            copy[written++] = s[i + 1] == 0xB9 ? '1' : s[i + 1] == 0xB2 ? '2' : '3';
            i += 2;
            continue;
        }
        // E2 81 xx: B0 and B4..B9 are digits, BA plus, BB minus.
        const unsigned char last = s[i + 2];
        copy[written++] = last == 0xBA ? '+' : last == 0xBB ? '-' : kLastByteDigits[last - 0xB0];
        i += 3;
    }
    copy[written] = '\0';
    return copy;
}

int ZCalcScanner::NextOffsetOf(char wanted, int from, int& cache) const
{
    using namespace ZCalcScannerNs;
    if (cache >= from)
        return cache;
    if (cache == kSearchedNone)
        return -1;
    const void* found = from < mSize
        ? std::memchr(mText.data() + from, wanted, static_cast<size_t>(mSize - from))
        : nullptr;
    const int offset = found ? static_cast<int>(static_cast<const char*>(found) - mText.data()) : -1;
    cache = offset >= 0 ? offset : kSearchedNone;
    return offset;
}

ZCalcScanner::Match ZCalcScanner::NumberMatch(int at, bool decimalComma) const
{
    using namespace ZCalcScannerNs;
    // A number rule that the decimal-comma setting refuses never accepts, so
    // only the setting's own mark is measured.
    const auto* s = reinterpret_cast<const unsigned char*>(mText.data());
    const int length = NumberLength(s, at, decimalComma ? ',' : '.');
    if (length > 0 && s[at + length] == 0xC2 && s[at + length + 1] == 0xB0)
        return { decimalComma ? kRuleCommaDegrees : kRuleDotDegrees, length + 2 };
    return { decimalComma ? kRuleCommaNumber : kRuleDotNumber, length };
}

ZCalcScanner::Match ZCalcScanner::BracketMatch()
{
    using namespace ZCalcScannerNs;
    // The first "]" closes the reference, across line breaks; without one,
    // the reference runs to the line break, and without that it is one
    // invalid byte.
    const int at = mPosition;
    const int close = NextOffsetOf(']', at + 1, mNextBracketClose);
    if (close >= 0)
        return { kRuleReference, close - at + 1 };
    const int lineBreak = NextOffsetOf('\n', at + 1, mNextLineBreak);
    if (lineBreak >= 0)
        return { kRuleUnterminatedReference, lineBreak - at + 1 };
    return { kRuleInvalidByte, 1 };
}

ZCalcScanner::Match ZCalcScanner::QuoteMatch()
{
    using namespace ZCalcScannerNs;
    // A quoted name ends on its line; otherwise it runs to the line break,
    // and without one it is one invalid byte.
    const int at = mPosition;
    const int quote = NextOffsetOf('"', at + 1, mNextQuote);
    const int lineBreak = NextOffsetOf('\n', at + 1, mNextLineBreak);
    if (quote >= 0 && (lineBreak < 0 || quote < lineBreak))
        return { kRuleQuotedName, quote - at + 1 };
    if (lineBreak >= 0)
        return { kRuleUnterminatedName, lineBreak - at + 1 };
    return { kRuleInvalidByte, 1 };
}

ZCalcScanner::Match ZCalcScanner::NonAsciiMatch(bool decimalComma) const
{
    using namespace ZCalcScannerNs;
    const auto* s = reinterpret_cast<const unsigned char*>(mText.data());
    const int at = mPosition;
    const CodePoint c = DecodeAt(s + at);
    switch (c.value) {
    case -1:
        return { kRuleInvalidByte, 1 };
    case 0x2D6:
        return { kRulePlus, c.length };
    case 0x2D7:
    case 0x2212:
        return { kRuleMinus, c.length };
    case 0xD7:
    case 0x2715:
    case 0x2716:
        return { kRuleTimes, c.length };
    case 0xF7:
    case 0x2044:
    case 0x2215:
        return { kRuleDivide, c.length };
    case 0x2264:
        return { kRuleLessEqual, c.length };
    case 0x2265:
        return { kRuleGreaterEqual, c.length };
    case 0x2260:
        return { kRuleNotEqual, c.length };
    case 0x2261:
        return { kRuleEqual, c.length };
    case 0x221E:
        return { kRuleInfinity, c.length };
    case 0xA0:
        return { kRuleBlank, c.length };
    case 0x211D: {
        // The reals sign is also a name character: a longer name wins.
        const int name = NameEnd(s, at + c.length) - at;
        return name > c.length ? Match { kRuleName, name } : Match { kRuleReals, c.length };
    }
    case 0x207A:
    case 0x207B: {
        // A superscript sign needs superscript digits after it.
        const int end = SuperscriptDigitsEnd(s, at + c.length);
        return end > at + c.length ? Match { kRuleSuperscript, end - at } : Match { kRuleInvalidByte, 1 };
    }
    default:
        break;
    }
    if (IsSuperscriptDigit(c.value))
        return { kRuleSuperscript, SuperscriptDigitsEnd(s, at) - at };
    if (IsNonAsciiDigit(c.value) || c.value == 0x66B) {
        // These digits are name characters too: the number wins unless the
        // name is longer.
        const Match number = NumberMatch(at, decimalComma);
        const int name = NameEnd(s, at + c.length) - at;
        return name > number.length ? Match { kRuleName, name } : number;
    }
    if (IsNonAsciiNameCharacter(c.value))
        return { kRuleName, NameEnd(s, at + c.length) - at };
    return { kRuleInvalidByte, 1 };
}

Q_ALWAYS_INLINE ZCalcScanner::Match ZCalcScanner::NextMatch(bool listing, bool decimalComma)
{
    using namespace ZCalcScannerNs;
    const auto* s = reinterpret_cast<const unsigned char*>(mText.data());
    const int at = mPosition;
    const unsigned char b = s[at];
    const unsigned char following = s[at + 1];
    switch (kBytes.first[b]) {
    case kClassLetter:
        return { kRuleName, NameEnd(s, at + 1) - at };
    case kClassDigit:
        return NumberMatch(at, decimalComma);
    case kClassBlank:
        return { kRuleBlank, 1 };
    case kClassLineBreak:
        return { kRuleLineBreak, 1 };
    case kClassSingle:
        return { kBytes.single[b], 1 };
    case kClassEquals:
        return following == '=' ? Match { kRuleEqual, 2 } : Match { kRuleAssign, 1 };
    case kClassLess:
        if (following == '=')
            return { kRuleLessEqual, 2 };
        return following == '>' ? Match { kRuleNotEqual, 2 } : Match { kRuleLess, 1 };
    case kClassGreater:
        return following == '=' ? Match { kRuleGreaterEqual, 2 } : Match { kRuleGreater, 1 };
    case kClassComma: {
        // Under the decimal comma a comma also starts a number, which wins
        // when it is longer than the comma alone.
        if (!decimalComma)
            return { kRuleComma, 1 };
        const Match number = NumberMatch(at, true);
        return number.length > 1 ? number : Match { kRuleComma, 1 };
    }
    case kClassSign:
        // A sign followed by the infinity sign is signed infinity.
        if (following == 0xE2 && s[at + 2] == 0x88 && s[at + 3] == 0x9E)
            return { kRuleInfinity, 4 };
        return { b == '+' ? kRulePlus : kRuleMinus, 1 };
    case kClassSlash:
        if (!listing && following == '/') {
            const int lineBreak = NextOffsetOf('\n', at, mNextLineBreak);
            return { kRuleComment, (lineBreak >= 0 ? lineBreak : mSize) - at };
        }
        return { kRuleDivide, 1 };
    case kClassDot: {
        // ".." is the range unless a number with the point is longer.
        Match best = following == '.' ? Match { kRuleRangeDots, 2 } : Match { kRuleInvalidByte, 1 };
        if (!decimalComma) {
            const Match number = NumberMatch(at, false);
            if (number.length > best.length
                || (number.length == best.length && best.rule == kRuleInvalidByte))
                best = number;
        }
        return best;
    }
    case kClassBracket:
        return BracketMatch();
    case kClassQuote:
        return QuoteMatch();
    case kClassBackslash:
        if (!listing && following == '\n')
            return { kRuleContinuation, 2 };
        return { kRuleInvalidByte, 1 };
    case kClassNonAscii:
        return NonAsciiMatch(decimalComma);
    default:
        return { kRuleInvalidByte, 1 };
    }
}

void ZCalcScanner::ReportSyntaxError(ZCalcParserLib::ICalculationGrammarDriver& driver,
    const yy::location& location, const std::string& message)
{
    // file:line.column, then the last column (or line.column) when the span is longer.
    QString where
        = QStringLiteral("%1:%2.%3")
              .arg(location.begin.filename ? QString::fromStdString(*location.begin.filename) : QString())
              .arg(location.begin.line)
              .arg(location.begin.column);
    const int lastColumn = location.end.column - 1;
    if (location.begin.line != location.end.line)
        where += QStringLiteral("-%1.%2").arg(location.end.line).arg(lastColumn);
    else if (location.begin.column < lastColumn)
        where += QStringLiteral("-%1").arg(lastColumn);
    qCDebug(lcCalculator).noquote()
        << QStringLiteral("error at %1: %2").arg(where, QString::fromStdString(message));
    driver.SetErrorSpan(static_cast<unsigned>(location.begin.line),
        static_cast<unsigned>(location.begin.column), static_cast<unsigned>(location.end.line),
        static_cast<unsigned>(location.end.column));
}

int ZCalcScanner::Lex(
    void* valueSlot, yy::location* location, ZCalcParserLib::ICalculationGrammarDriver& driver)
{
    int token = 0;
    if (LexOperator(valueSlot, location, driver, token))
        return token;
    return LexWith(valueSlot, location, driver);
}

int ZCalcScanner::Lex(void* valueSlot, yy::location* location, ZCalcParser& driver)
{
    int token = 0;
    if (LexOperator(valueSlot, location, driver, token))
        return token;
    return LexWith(valueSlot, location, driver);
}

template<class Driver>
Q_ALWAYS_INLINE bool ZCalcScanner::LexOperator(
    void* valueSlot, yy::location* location, Driver& driver, int& token)
{
    using namespace ZCalcScannerNs;
    const auto* s = reinterpret_cast<const unsigned char*>(mText.data());
    int at = mPosition;
    while (s[at] == ' ' || s[at] == '\t')
        ++at;
    // The byte after the operator is read too: at the end of the input there
    // is only the terminating NUL.
    if (at >= mSize)
        return false;
    const unsigned char b = s[at];
    const unsigned char following = s[at + 1];
    token = 0;
    bool signAllowed = true;
    switch (b) {
    case '*':
        token = kTokenTimes;
        break;
    case '^':
        token = kTokenPower;
        break;
    case '(':
        token = kTokenOpenParen;
        break;
    case ')':
        token = kTokenCloseParen;
        signAllowed = false;
        break;
    case ';':
        token = kTokenSemicolon;
        break;
    case '/':
        if (following == '/')
            return false;
        token = kTokenDivide;
        break;
    case '=':
        if (following == '=')
            return false;
        token = kTokenAssign;
        break;
    case ',':
        token = kTokenComma;
        break;
    case '+':
    case '-':
        // A sign followed by the infinity sign is signed infinity; the sign
        // state decides the token below.
        if (following == 0xE2)
            return false;
        break;
    default: {
        const unsigned char kind = kBytes.first[b];
        if (kind != kClassLetter && kind != kClassDigit)
            return false;
        break;
    }
    }
    // Only where the general path would read the same: the normal start
    // state, the location and the decimal-comma setting already known,
    // columns far from overflow.
    const int startColumn = location->end.column;
    if (startColumn < 1 || startColumn > mQuickColumnLimit || location->begin.filename == nullptr
        || (b == ',' && mDecimalComma))
        return false;
    if (token == 0 && b != '+' && b != '-') {
        token = LexNameOrNumber(valueSlot, location, driver, at, startColumn);
        return true;
    }
    if (token == 0) {
        if (b == '+' ? driver.GetInterpretTokenAsUnaryPlusIsOk()
                     : driver.GetInterpretTokenAsUnaryOperatorIsOk()) {
            token = b == '+' ? kTokenUnaryPlus : kTokenUnaryMinus;
            signAllowed = false;
        } else {
            token = b == '+' ? kTokenPlus : kTokenMinus;
        }
    }
    // The blanks move the location on; the operator is one column wide.
    const int beginColumn = startColumn + (at - mPosition);
    mPosition = at + 1;
    location->begin.filename = location->end.filename;
    location->begin.line = location->end.line;
    location->begin.column = beginColumn;
    location->end.column = beginColumn + 1;
    if (token == kTokenOpenParen)
        driver.FoundOpenParen(beginColumn);
    else if (token == kTokenCloseParen)
        driver.FoundCloseParen(beginColumn);
    driver.SetInterpretNextTokenAsUnaryOperatorIsOk(signAllowed, token);
    return true;
}

template<class Driver>
Q_ALWAYS_INLINE int ZCalcScanner::LexNameOrNumber(
    void* valueSlot, yy::location* location, Driver& driver, int at, int startColumn)
{
    using namespace ZCalcScannerNs;
    auto* value = static_cast<yy::CalculationParser::value_type*>(valueSlot);
    const auto* s = reinterpret_cast<const unsigned char*>(mText.data());
    const bool name = kBytes.first[s[at]] == kClassLetter;
    // The same rules the general path's first-byte switch picks.
    const Match match = name ? Match { kRuleName, NameEnd(s, at + 1) - at } : NumberMatch(at, mDecimalComma);
    // The blanks move the location on; the token spans its bytes on its line.
    const int beginColumn = startColumn + (at - mPosition);
    const int endColumn = beginColumn + match.length;
    const int line = location->end.line;
    mPosition = at + match.length;
    location->begin.filename = location->end.filename;
    location->begin.line = line;
    location->begin.column = beginColumn;
    location->end.column = endColumn;
    driver.SetLocationSpan(static_cast<unsigned>(line), static_cast<unsigned>(beginColumn),
        static_cast<unsigned>(line), static_cast<unsigned>(endColumn));
    if (name) {
        bool isFunction = false;
        {
            TerminatedText text(mText, at, match.length);
            value->sym = LookUpName(driver, text.Get(), match.length, isFunction);
        }
        if (isFunction)
            return driver.IsUserFunctionSymbol(value->sym) ? kTokenUserFunction : kTokenFunction;
        driver.SetInterpretNextTokenAsUnaryOperatorIsOk(false, kTokenSymbol);
        return kTokenSymbol;
    }
    value->text = NumberText(at, match.length);
    const bool degrees = match.rule == kRuleDotDegrees || match.rule == kRuleCommaDegrees;
    const int token = degrees ? kTokenDegreeNumber : kTokenNumber;
    driver.SetInterpretNextTokenAsUnaryOperatorIsOk(false, token);
    return token;
}

template<class Driver>
Q_NEVER_INLINE int ZCalcScanner::LexWith(void* valueSlot, yy::location* location, Driver& driver)
{
    using namespace ZCalcScannerNs;
    using namespace ZCalcParserLib;
    auto* value = static_cast<yy::CalculationParser::value_type*>(valueSlot);
    if (location->begin.filename == nullptr)
        location->initialize(&mFileName);
    // The location lives in locals while the bytes pass (as bison's position
    // arithmetic: lines and columns never drop below 1) and is stored before
    // every driver call and return.
    location->begin.filename = location->end.filename;
    int endLine = location->end.line;
    int endColumn = location->end.column;
    int beginLine = endLine;
    int beginColumn = endColumn;
    const auto store = [&]() {
        location->begin.line = beginLine;
        location->begin.column = beginColumn;
        location->end.line = endLine;
        location->end.column = endColumn;
    };
    const auto span = [&]() {
        driver.SetLocationSpan(static_cast<unsigned>(beginLine), static_cast<unsigned>(beginColumn),
            static_cast<unsigned>(endLine), static_cast<unsigned>(endColumn));
    };
    const auto signFlag = [&](bool flag, int token) {
        driver.SetInterpretNextTokenAsUnaryOperatorIsOk(flag, token);
        return token;
    };

    if (mPosition >= mSize) {
        store();
        return 0;
    }
    if (!mDecimalCommaKnown) {
        mDecimalComma = driver.GetUsesDecimalComma();
        mDecimalCommaKnown = true;
        mQuickColumnLimit
            = mStartState == StartState::Normal ? std::numeric_limits<int>::max() / 2 - mSize : 0;
    }
    const bool decimalComma = mDecimalComma;
    const bool listing = mStartState == StartState::TokenListing;
    const char* const bytes = mText.data();
    while (mPosition < mSize) {
        if (bytes[mPosition] == ' ' || bytes[mPosition] == '\t') {
            // A run of plain blanks: each one only moves the location on.
            do {
                ++mPosition;
                endColumn = endColumn + 1 < 1 ? 1 : endColumn + 1;
            } while (bytes[mPosition] == ' ' || bytes[mPosition] == '\t');
            beginLine = endLine;
            beginColumn = endColumn;
            continue;
        }
        const Match match = NextMatch(listing, decimalComma);
        const int start = mPosition;
        // Unterminated texts give their line break back to the input.
        const bool givesBackLineBreak
            = match.rule == kRuleUnterminatedReference || match.rule == kRuleUnterminatedName;
        const int consumed = givesBackLineBreak ? match.length - 1 : match.length;
        mPosition += consumed;
        if (match.rule == kRuleLineBreak || match.rule == kRuleContinuation) {
            endLine = endLine + 1 < 1 ? 1 : endLine + 1;
            endColumn = 1;
        } else {
            endColumn = endColumn + consumed < 1 ? 1 : endColumn + consumed;
        }
        // What passes without a token and without a driver call.
        if (match.rule == kRuleBlank) {
            beginLine = endLine;
            beginColumn = endColumn;
            continue;
        }
        if (match.rule == kRuleComment || match.rule == kRuleContinuation
            || (listing && match.rule == kRuleLineBreak))
            continue;
        store();

        if (listing) {
            // Listed texts live until the input changes.
            char* text = KeepText(start, consumed);
            int token = 0;
            switch (match.rule) {
            case kRuleUnterminatedReference:
            case kRuleUnterminatedName:
            case kRuleInvalidByte:
                driver.ReportLexicalErrorToken(match.rule == kRuleUnterminatedReference
                        ? kValidityUnterminatedReference
                        : match.rule == kRuleUnterminatedName ? kValidityUnterminatedName
                                                              : kValidityLexicalError,
                    text, start, static_cast<unsigned>(beginLine), static_cast<unsigned>(beginColumn),
                    static_cast<unsigned>(endLine), static_cast<unsigned>(endColumn));
                value->text = text;
                return kTokenListed;
            case kRulePlus:
                token = kTokenPlus;
                break;
            case kRuleMinus:
                token = kTokenMinus;
                break;
            case kRuleTimes:
                token = kTokenTimes;
                break;
            case kRuleDivide:
                token = kTokenDivide;
                break;
            case kRulePower:
                token = kTokenPower;
                break;
            case kRuleOpenParen:
                token = kTokenOpenParen;
                break;
            case kRuleCloseParen:
                token = kTokenCloseParen;
                break;
            case kRuleOpenBrace:
                token = kTokenOpenBrace;
                break;
            case kRuleCloseBrace:
                token = kTokenCloseBrace;
                break;
            case kRuleAssign:
                token = kTokenAssign;
                break;
            case kRuleComma:
                token = kTokenComma;
                break;
            case kRuleSemicolon:
                token = kTokenSemicolon;
                break;
            case kRuleRangeDots:
                token = kTokenRangeDots;
                break;
            case kRuleGreater:
            case kRuleLess:
            case kRuleLessEqual:
            case kRuleGreaterEqual:
            case kRuleNotEqual:
            case kRuleEqual:
                token = kTokenCompare;
                break;
            case kRuleReals:
                token = kTokenReals;
                break;
            case kRuleInfinity:
                token = kTokenInfinity;
                break;
            case kRuleDotNumber:
            case kRuleCommaNumber:
                token = kTokenNumber;
                break;
            case kRuleDotDegrees:
            case kRuleCommaDegrees:
                token = kTokenDegreeNumber;
                break;
            case kRuleSuperscript:
                token = kTokenSuperscript;
                break;
            case kRuleReference:
                token = kTokenMeasurement;
                break;
            case kRuleName:
            case kRuleQuotedName: {
                bool isFunction = false;
                symbol* named = driver.LookupName(text, isFunction);
                if (isFunction)
                    token = driver.IsUserFunctionSymbol(named) ? kTokenUserFunction : kTokenFunction;
                else
                    token = kTokenSymbol;
                break;
            }
            default:
                continue;
            }
            driver.ReportToken(token, text, start);
            value->text = text;
            return kTokenListed;
        }

        switch (match.rule) {
        case kRulePlus:
            return driver.GetInterpretTokenAsUnaryPlusIsOk() ? signFlag(false, kTokenUnaryPlus)
                                                             : signFlag(true, kTokenPlus);
        case kRuleMinus:
            return driver.GetInterpretTokenAsUnaryOperatorIsOk() ? signFlag(false, kTokenUnaryMinus)
                                                                 : signFlag(true, kTokenMinus);
        case kRuleTimes:
            return signFlag(true, kTokenTimes);
        case kRuleDivide:
            return signFlag(true, kTokenDivide);
        case kRulePower:
            return signFlag(true, kTokenPower);
        case kRuleOpenParen:
            driver.FoundOpenParen(beginColumn);
            return signFlag(true, kTokenOpenParen);
        case kRuleCloseParen:
            driver.FoundCloseParen(beginColumn);
            return signFlag(false, kTokenCloseParen);
        case kRuleOpenBrace:
            return signFlag(true, kTokenOpenBrace);
        case kRuleCloseBrace:
            return signFlag(false, kTokenCloseBrace);
        case kRuleAssign:
            return signFlag(true, kTokenAssign);
        case kRuleComma:
            if (decimalComma) {
                driver.SetInterpretNextTokenAsUnaryOperatorIsOk(true, kTokenComma);
                continue;
            }
            return signFlag(true, kTokenComma);
        case kRuleSemicolon:
            return signFlag(true, kTokenSemicolon);
        case kRuleRangeDots:
            return signFlag(true, kTokenRangeDots);
        case kRuleGreater:
        case kRuleLess:
        case kRuleLessEqual:
        case kRuleGreaterEqual:
        case kRuleNotEqual:
        case kRuleEqual: {
            static const NodeType kinds[]
                = { kNodeGreater, kNodeLess, kNodeLessEqual, kNodeGreaterEqual, kNodeNotEqual, kNodeEqual };
            value->compare = kinds[match.rule - kRuleGreater];
            return signFlag(true, kTokenCompare);
        }
        case kRuleReals:
            return signFlag(false, kTokenReals);
        case kRuleInfinity:
            // The grammar reads the text after later tokens were scanned.
            value->text = KeepText(start, consumed);
            return signFlag(false, kTokenInfinity);
        case kRuleDotNumber:
        case kRuleCommaNumber:
        case kRuleDotDegrees:
        case kRuleCommaDegrees: {
            span();
            value->text = NumberText(start, consumed);
            const bool degrees = match.rule == kRuleDotDegrees || match.rule == kRuleCommaDegrees;
            return signFlag(false, degrees ? kTokenDegreeNumber : kTokenNumber);
        }
        case kRuleSuperscript:
            span();
            value->text = SuperscriptText(start, consumed);
            return signFlag(false, kTokenSuperscript);
        case kRuleLineBreak:
            ++mLineNumber;
            return signFlag(false, kTokenEndOfLine);
        case kRuleComment:
        case kRuleContinuation:
            continue;
        case kRuleReference: {
            span();
            {
                TerminatedText reference(mText, start, consumed);
                value->measurement = driver.LookupMeasurement(reference.Get());
            }
            return signFlag(false, kTokenMeasurement);
        }
        case kRuleName:
        case kRuleQuotedName: {
            span();
            bool isFunction = false;
            {
                TerminatedText name(mText, start, consumed);
                value->sym
                    = LookUpName(driver, name.Get(), match.rule == kRuleName ? consumed : -1, isFunction);
            }
            if (isFunction)
                return driver.IsUserFunctionSymbol(value->sym) ? kTokenUserFunction : kTokenFunction;
            return signFlag(false, kTokenSymbol);
        }
        case kRuleUnterminatedReference:
        case kRuleUnterminatedName:
        case kRuleInvalidByte:
            driver.ReportLexicalError(match.rule == kRuleUnterminatedReference
                    ? kValidityUnterminatedReference
                    : match.rule == kRuleUnterminatedName ? kValidityUnterminatedName
                                                          : kValidityLexicalError,
                KeepText(start, consumed), static_cast<unsigned>(beginLine),
                static_cast<unsigned>(beginColumn), static_cast<unsigned>(endLine),
                static_cast<unsigned>(endColumn));
            continue;
        default:
            continue;
        }
    }
    store();
    return 0;
}

int yylex(yy::CalculationParser::value_type* value, yy::location* location,
    ZCalcParserLib::ICalculationGrammarDriver& driver)
{
    try {
        return driver.GetScanner().Lex(value, location, driver);
    } catch (const std::bad_alloc&) {
        // Running out of memory fails this parse, not the process.
        throw yy::CalculationParser::syntax_error(*location, "memory exhausted");
    }
}
