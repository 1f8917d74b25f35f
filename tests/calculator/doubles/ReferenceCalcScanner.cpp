#include "doubles/ReferenceCalcScanner.h"

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalculationGrammarDriver.h"
#include "calculator/parser/ZCalcNumberText.h"

#include <algorithm>

namespace ReferenceCalcScannerNs {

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
// a byte that starts no well-formed character of the basic plane.
struct CodePoint
{
    int value = -1;
    int length = 1;
};

CodePoint DecodeAt(const QByteArray& text, int at)
{
    const int size = text.size();
    const auto byte = [&](int i) { return static_cast<unsigned char>(text.at(i)); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80)
        return { b0, 1 };
    if (b0 >= 0xC2 && b0 <= 0xDF && at + 1 < size && (byte(at + 1) & 0xC0) == 0x80)
        return { ((b0 & 0x1F) << 6) | (byte(at + 1) & 0x3F), 2 };
    if (b0 >= 0xE0 && b0 <= 0xEF && at + 2 < size && (byte(at + 1) & 0xC0) == 0x80
        && (byte(at + 2) & 0xC0) == 0x80) {
        const int value = ((b0 & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
        if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF))
            return { value, 3 };
    }
    return { -1, 1 };
}

bool IsDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 0x660 && c <= 0x669) || (c >= 0x6F0 && c <= 0x6F9)
        || (c >= 0xFF10 && c <= 0xFF19);
}

bool IsSuperscriptDigit(int c)
{
    return c == 0x2070 || c == 0xB9 || c == 0xB2 || c == 0xB3 || (c >= 0x2074 && c <= 0x2079);
}

bool IsExcluded(int c)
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

bool IsNameStart(int c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    return c >= 0x80 && c <= 0xFFFF && !IsExcluded(c);
}

bool IsNameCharacter(int c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool IsBlank(int c)
{
    return c == '\t' || c == ' ' || c == 0xA0;
}

// Length of the number at `at` whose decimal mark is `mark` (digits, marks
// and the Arabic decimal separator, then an optional exponent); 0 for none.
int NumberLength(const QByteArray& text, int at, char mark)
{
    const int size = text.size();
    const auto mantissa = [&](int from) {
        int end = from;
        while (end < size) {
            const CodePoint c = DecodeAt(text, end);
            if (!(IsDigit(c.value) || c.value == mark || c.value == 0x66B))
                break;
            end += c.length;
        }
        return end;
    };
    const int end = mantissa(at);
    if (end == at)
        return 0;
    if (end < size && (text.at(end) == 'e' || text.at(end) == 'E')) {
        int exponent = end + 1;
        if (exponent < size && (text.at(exponent) == '+' || text.at(exponent) == '-'))
            ++exponent;
        const int exponentEnd = mantissa(exponent);
        if (exponentEnd > exponent)
            return exponentEnd - at;
    }
    return end - at;
}

bool HasDegreeSignAt(const QByteArray& text, int at)
{
    return at + 1 < text.size() && static_cast<unsigned char>(text.at(at)) == 0xC2
        && static_cast<unsigned char>(text.at(at + 1)) == 0xB0;
}

// Length of a run of the given code points (any of them) at `at`, one only.
int OneOf(const CodePoint& c, std::initializer_list<int> members)
{
    return std::find(members.begin(), members.end(), c.value) != members.end() ? c.length : 0;
}

constexpr int kSearchedNone = -2;

} // namespace ReferenceCalcScannerNs

namespace LvTest {

ReferenceCalcScanner::ReferenceCalcScanner()
    : mFileName("stdin")
{ }

ReferenceCalcScanner::~ReferenceCalcScanner() = default;

void ReferenceCalcScanner::SetInput(const QByteArray& text, StartState state)
{
    ClearInput();
    mInput = text;
    mStartState = state;
}

void ReferenceCalcScanner::SetInput(const char* text, StartState state)
{
    SetInput(text ? QByteArray(text) : QByteArray(), state);
}

void ReferenceCalcScanner::ClearInput()
{
    mInput.clear();
    mPosition = 0;
    mStartState = StartState::Normal;
    mKeptTexts.clear();
    mNextBracketClose = -1;
    mNextQuote = -1;
    mNextLineBreak = -1;
}

char* ReferenceCalcScanner::KeepText(int start, int length)
{
    mKeptTexts.emplace_back(mInput.constData() + start, static_cast<size_t>(length));
    return mKeptTexts.back().data();
}

int ReferenceCalcScanner::NextOffsetOf(char wanted, int from, int& cache) const
{
    using namespace ReferenceCalcScannerNs;
    if (cache >= from)
        return cache;
    if (cache == kSearchedNone)
        return -1;
    const int found = mInput.indexOf(wanted, from);
    cache = found >= 0 ? found : kSearchedNone;
    return found;
}

ReferenceCalcScanner::Match ReferenceCalcScanner::LongestMatch(bool listing, bool decimalComma)
{
    using namespace ReferenceCalcScannerNs;
    // One look at the first byte settles the common ASCII cases: for each of
    // them only the rules named below can match, and the longest of those
    // (the earlier rule on equal length) is what the full comparison of
    // every rule below would choose. Every other byte takes that comparison.
    const char* const text = mInput.constData();
    const int at = mPosition;
    const int size = mInput.size();
    const char b = text[at];
    const char following = at + 1 < size ? text[at + 1] : '\0';
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
        // A name, whatever follows (the invalid-byte rule only ties at 1 and comes later).
        int end = at + 1;
        while (end < size) {
            const unsigned char n = static_cast<unsigned char>(text[end]);
            if (n < 0x80) {
                if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || (n >= '0' && n <= '9') || n == '_'
                    || n == '.') {
                    ++end;
                    continue;
                }
                break;
            }
            const CodePoint c = DecodeAt(mInput, end);
            if (!IsNameCharacter(c.value))
                break;
            end += c.length;
        }
        return { kRuleName, end - at };
    }
    if (b >= '0' && b <= '9') {
        // A number of the setting's mark, with its degree sign when one follows.
        const int numberRule = decimalComma ? kRuleCommaNumber : kRuleDotNumber;
        const int degreesRule = decimalComma ? kRuleCommaDegrees : kRuleDotDegrees;
        const int length = NumberLength(mInput, at, decimalComma ? ',' : '.');
        if (HasDegreeSignAt(mInput, at + length))
            return { degreesRule, length + 2 };
        return { numberRule, length };
    }
    switch (b) {
    case ' ':
    case '\t':
        return { kRuleBlank, 1 };
    case '\n':
        return { kRuleLineBreak, 1 };
    case '*':
        return { kRuleTimes, 1 };
    case '^':
        return { kRulePower, 1 };
    case '(':
        return { kRuleOpenParen, 1 };
    case ')':
        return { kRuleCloseParen, 1 };
    case '{':
        return { kRuleOpenBrace, 1 };
    case '}':
        return { kRuleCloseBrace, 1 };
    case ';':
        return { kRuleSemicolon, 1 };
    case '=':
        return following == '=' ? Match { kRuleEqual, 2 } : Match { kRuleAssign, 1 };
    case '>':
        return following == '=' ? Match { kRuleGreaterEqual, 2 } : Match { kRuleGreater, 1 };
    case '<':
        if (following == '=')
            return { kRuleLessEqual, 2 };
        return following == '>' ? Match { kRuleNotEqual, 2 } : Match { kRuleLess, 1 };
    case ',':
        if (!decimalComma)
            return { kRuleComma, 1 };
        break;
    case '+':
    case '-':
        // A sign alone unless the infinity sign follows.
        if (at + 1 >= size || static_cast<unsigned char>(following) < 0x80)
            return { b == '+' ? kRulePlus : kRuleMinus, 1 };
        break;
    case '/':
        if (following != '/')
            return { kRuleDivide, 1 };
        break;
    default:
        break;
    }
    return LongestMatchOfAllRules(listing, decimalComma);
}

ReferenceCalcScanner::Match ReferenceCalcScanner::LongestMatchOfAllRules(bool listing, bool decimalComma)
{
    using namespace ReferenceCalcScannerNs;
    const QByteArray& text = mInput;
    const int at = mPosition;
    const int size = text.size();
    int length[kRuleCount] = {};
    const CodePoint c = DecodeAt(text, at);
    const char b = text.at(at);
    const auto next = [&](int offset) { return at + offset < size ? text.at(at + offset) : '\0'; };

    length[kRulePlus] = b == '+' ? 1 : OneOf(c, { 0x2D6 });
    length[kRuleMinus] = b == '-' ? 1 : OneOf(c, { 0x2D7, 0x2212 });
    length[kRuleTimes] = b == '*' ? 1 : OneOf(c, { 0xD7, 0x2715, 0x2716 });
    length[kRuleDivide] = b == '/' ? 1 : OneOf(c, { 0xF7, 0x2044, 0x2215 });
    length[kRulePower] = b == '^' ? 1 : 0;
    length[kRuleOpenParen] = b == '(' ? 1 : 0;
    length[kRuleCloseParen] = b == ')' ? 1 : 0;
    length[kRuleOpenBrace] = b == '{' ? 1 : 0;
    length[kRuleCloseBrace] = b == '}' ? 1 : 0;
    length[kRuleAssign] = b == '=' ? 1 : 0;
    length[kRuleComma] = b == ',' ? 1 : 0;
    length[kRuleSemicolon] = b == ';' ? 1 : 0;
    length[kRuleRangeDots] = b == '.' && next(1) == '.' ? 2 : 0;
    length[kRuleGreater] = b == '>' ? 1 : 0;
    length[kRuleLess] = b == '<' ? 1 : 0;
    length[kRuleLessEqual] = b == '<' && next(1) == '=' ? 2 : OneOf(c, { 0x2264 });
    length[kRuleGreaterEqual] = b == '>' && next(1) == '=' ? 2 : OneOf(c, { 0x2265 });
    length[kRuleNotEqual] = b == '<' && next(1) == '>' ? 2 : OneOf(c, { 0x2260 });
    length[kRuleEqual] = b == '=' && next(1) == '=' ? 2 : OneOf(c, { 0x2261 });
    length[kRuleReals] = OneOf(c, { 0x211D });
    {
        const int sign = (b == '+' || b == '-') ? 1 : 0;
        if (at + sign < size && DecodeAt(text, at + sign).value == 0x221E)
            length[kRuleInfinity] = sign + 3;
    }
    // A number rule that the decimal-comma setting refuses never accepts, so
    // leaving it out gives the shorter or later match the refusal hands on to.
    if (!decimalComma) {
        length[kRuleDotNumber] = NumberLength(text, at, '.');
        if (length[kRuleDotNumber] > 0 && HasDegreeSignAt(text, at + length[kRuleDotNumber]))
            length[kRuleDotDegrees] = length[kRuleDotNumber] + 2;
    } else {
        length[kRuleCommaNumber] = NumberLength(text, at, ',');
        if (length[kRuleCommaNumber] > 0 && HasDegreeSignAt(text, at + length[kRuleCommaNumber]))
            length[kRuleCommaDegrees] = length[kRuleCommaNumber] + 2;
    }
    {
        int end = at;
        const CodePoint first = DecodeAt(text, at);
        if (first.value == 0x207A || first.value == 0x207B)
            end += first.length;
        int digitsEnd = end;
        while (digitsEnd < size) {
            const CodePoint d = DecodeAt(text, digitsEnd);
            if (!IsSuperscriptDigit(d.value))
                break;
            digitsEnd += d.length;
        }
        if (digitsEnd > end)
            length[kRuleSuperscript] = digitsEnd - at;
    }
    // In the listing state a line break only passes by (no token).
    length[kRuleLineBreak] = b == '\n' ? 1 : 0;
    if (!listing) {
        if (b == '/' && next(1) == '/') {
            const int lineBreak = NextOffsetOf('\n', at, mNextLineBreak);
            length[kRuleComment] = (lineBreak >= 0 ? lineBreak : size) - at;
        }
        length[kRuleContinuation] = b == '\\' && next(1) == '\n' ? 2 : 0;
    }
    length[kRuleBlank] = IsBlank(c.value) ? c.length : 0;
    if (b == '[') {
        const int close = NextOffsetOf(']', at + 1, mNextBracketClose);
        if (close >= 0)
            length[kRuleReference] = close - at + 1;
        const int lineBreak = NextOffsetOf('\n', at + 1, mNextLineBreak);
        if (lineBreak >= 0 && (close < 0 || lineBreak < close))
            length[kRuleUnterminatedReference] = lineBreak - at + 1;
    }
    if (IsNameStart(c.value)) {
        int end = at + c.length;
        while (end < size) {
            const CodePoint n = DecodeAt(text, end);
            if (!IsNameCharacter(n.value))
                break;
            end += n.length;
        }
        length[kRuleName] = end - at;
    }
    if (b == '"') {
        const int quote = NextOffsetOf('"', at + 1, mNextQuote);
        const int lineBreak = NextOffsetOf('\n', at + 1, mNextLineBreak);
        if (quote >= 0 && (lineBreak < 0 || quote < lineBreak))
            length[kRuleQuotedName] = quote - at + 1;
        else if (lineBreak >= 0)
            length[kRuleUnterminatedName] = lineBreak - at + 1;
    }
    length[kRuleInvalidByte] = b != '\n' ? 1 : 0;

    Match best;
    for (int rule = 1; rule < kRuleCount; ++rule) {
        if (length[rule] > best.length)
            best = { rule, length[rule] };
    }
    if (best.length == 0)
        best = { kRuleInvalidByte, 1 };
    return best;
}

int ReferenceCalcScanner::Lex(
    void* valueSlot, yy::location* location, ZCalcParserLib::ICalculationGrammarDriver& driver)
{
    using namespace ReferenceCalcScannerNs;
    using namespace ZCalcParserLib;
    auto* value = static_cast<yy::CalculationParser::value_type*>(valueSlot);
    if (location->begin.filename == nullptr)
        location->initialize(&mFileName);
    location->step();

    const auto span = [&]() {
        driver.SetLocationSpan(static_cast<unsigned>(location->begin.line),
            static_cast<unsigned>(location->begin.column), static_cast<unsigned>(location->end.line),
            static_cast<unsigned>(location->end.column));
    };
    const auto signFlag = [&](bool flag, int token) {
        driver.SetInterpretNextTokenAsUnaryOperatorIsOk(flag, token);
        return token;
    };

    while (mPosition < mInput.size()) {
        const bool decimalComma = driver.GetUsesDecimalComma();
        const bool listing = mStartState == StartState::TokenListing;
        const Match match = LongestMatch(listing, decimalComma);
        const int start = mPosition;
        // Unterminated texts give their line break back to the input.
        const bool givesBackLineBreak
            = match.rule == kRuleUnterminatedReference || match.rule == kRuleUnterminatedName;
        const int consumed = givesBackLineBreak ? match.length - 1 : match.length;
        mPosition += consumed;
        if (match.rule == kRuleLineBreak || match.rule == kRuleContinuation)
            location->lines(1);
        else
            location->columns(consumed);
        // Listed texts live until the input changes; the others only during the call.
        mScratch.assign(mInput.constData() + start, static_cast<size_t>(consumed));
        char* text = listing || match.rule == kRuleInfinity ? KeepText(start, consumed) : mScratch.data();

        if (listing) {
            int token = 0;
            switch (match.rule) {
            case kRuleBlank:
                location->step();
                continue;
            case kRuleLineBreak: // not a listing rule; a line break in listed text is passed over
                continue;
            case kRuleUnterminatedReference:
            case kRuleUnterminatedName:
            case kRuleInvalidByte:
                driver.ReportLexicalErrorToken(match.rule == kRuleUnterminatedReference
                        ? kValidityUnterminatedReference
                        : match.rule == kRuleUnterminatedName ? kValidityUnterminatedName
                                                              : kValidityLexicalError,
                    text, start, static_cast<unsigned>(location->begin.line),
                    static_cast<unsigned>(location->begin.column), static_cast<unsigned>(location->end.line),
                    static_cast<unsigned>(location->end.column));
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
            driver.FoundOpenParen(location->begin.column);
            return signFlag(true, kTokenOpenParen);
        case kRuleCloseParen:
            driver.FoundCloseParen(location->begin.column);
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
            value->text = text;
            return signFlag(false, kTokenInfinity);
        case kRuleDotNumber:
        case kRuleCommaNumber:
        case kRuleDotDegrees:
        case kRuleCommaDegrees: {
            span();
            value->text = ZCalcNumberText::utf8ToNumString(text);
            const bool degrees = match.rule == kRuleDotDegrees || match.rule == kRuleCommaDegrees;
            return signFlag(false, degrees ? kTokenDegreeNumber : kTokenNumber);
        }
        case kRuleSuperscript:
            span();
            value->text = ZCalcNumberText::superscriptToNumString(text);
            return signFlag(false, kTokenSuperscript);
        case kRuleLineBreak:
            ++mLineNumber;
            return signFlag(false, kTokenEndOfLine);
        case kRuleComment:
        case kRuleContinuation:
            continue;
        case kRuleBlank:
            location->step();
            continue;
        case kRuleReference:
            span();
            value->measurement = driver.LookupMeasurement(text);
            return signFlag(false, kTokenMeasurement);
        case kRuleName:
        case kRuleQuotedName: {
            span();
            bool isFunction = false;
            value->sym = driver.LookupName(text, isFunction);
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
                text, static_cast<unsigned>(location->begin.line),
                static_cast<unsigned>(location->begin.column), static_cast<unsigned>(location->end.line),
                static_cast<unsigned>(location->end.column));
            continue;
        default:
            continue;
        }
    }
    return 0;
}

} // namespace LvTest
