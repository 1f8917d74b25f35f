#include "calculator/parser/ZCalcStatementReader.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcScanner.h"
#include "calculator/parser/meassymref.h"

#include <new>

namespace ZCalcStatementReaderNs {

using Tok = yy::CalculationParser::token;

// Deepest recursion of the reader; a text nested deeper is read by the
// grammar, whose stack is on the heap.
constexpr int kMaxNesting = 200;

// Resets the running mark however a read ends.
class ReadingMark
{
public:
    explicit ReadingMark(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }
    ~ReadingMark() { mFlag = false; }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    bool& mFlag;
};

// Counts one level of the reader's recursion for the length of a scope.
class NestingLevel
{
public:
    explicit NestingLevel(int& nesting)
        : mNesting(nesting)
    {
        ++mNesting;
    }
    ~NestingLevel() { --mNesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& mNesting;
};

} // namespace ZCalcStatementReaderNs

ZCalcStatementReader::ZCalcStatementReader(ZCalcParser& driver)
    : mDriver(driver)
{
    mTokens.reserve(128);
}

ZCalcStatementReader::~ZCalcStatementReader() = default;

bool ZCalcStatementReader::StartsPrimary(int kind)
{
    using Tok = ZCalcStatementReaderNs::Tok;
    switch (kind) {
    case Tok::TOK_NUMBER:
    case Tok::TOK_DEGREE_NUMBER:
    case Tok::TOK_SYMBOL:
    case Tok::TOK_FUNCTION:
    case Tok::TOK_USER_FUNCTION:
    case Tok::TOK_MEASUREMENT:
    case Tok::TOK_OPEN_PAREN:
        return true;
    default:
        return false;
    }
}

bool ZCalcStatementReader::StartsExpression(int kind)
{
    using Tok = ZCalcStatementReaderNs::Tok;
    return StartsPrimary(kind) || kind == Tok::TOK_UNARY_PLUS || kind == Tok::TOK_UNARY_MINUS;
}

int ZCalcStatementReader::ScanUpTo(size_t index)
{
    using Tok = ZCalcStatementReaderNs::Tok;
    // Tokens are scanned only as far as the grammar would read them, so the
    // scanner's lookups and reports stop where the grammar's would.
    for (;;) {
        const size_t count = mTokens.size();
        if (index < count)
            return mTokens[index].kind;
        if (count != 0 && mTokens[count - 1].kind == Tok::TOK_YYEOF)
            return Tok::TOK_YYEOF;
        // Scanned in place: a token copied right after the scanner wrote
        // it would be read back before the writes reach memory.
        Token& token = mTokens.emplace_back();
        token.value.text = nullptr;
        token.kind = mDriver.mScanner.Lex(&token.value, &mLocation, mDriver);
        // A reported lexical error (an invalid byte, an unterminated text,
        // an unbalanced parenthesis) is the grammar's to handle.
        if (mDriver.mErrorDetected) {
            mFailed = true;
            FreeToken(token);
            token.kind = kUnreadable;
        }
        // The usual step: the token asked for was the next one.
        if (index == count)
            return token.kind;
    }
}

void ZCalcStatementReader::FreeToken(Token& token)
{
    using Tok = ZCalcStatementReaderNs::Tok;
    switch (token.kind) {
    case Tok::TOK_NUMBER:
    case Tok::TOK_DEGREE_NUMBER:
    case Tok::TOK_SUPERSCRIPT:
        delete[] token.value.text;
        token.value.text = nullptr;
        break;
    case Tok::TOK_MEASUREMENT:
        if (token.value.measurement) {
            delete[] token.value.measurement->nameNode;
            delete token.value.measurement;
            token.value.measurement = nullptr;
        }
        break;
    default:
        break;
    }
}

void ZCalcStatementReader::FreeUnusedTokens()
{
    for (Token& token : mTokens)
        FreeToken(token);
    mTokens.clear();
}

char* ZCalcStatementReader::TakeText(size_t index)
{
    char* text = mTokens[index].value.text;
    mTokens[index].value.text = nullptr;
    return text;
}

ASTNode* ZCalcStatementReader::Fail()
{
    mFailed = true;
    return nullptr;
}

ASTNode* ZCalcStatementReader::Checked(ASTNode* made, const ASTNode* first, const ASTNode* second)
{
    if (!mDriver.mScanner.RecordNodeDepth(made, first, second, nullptr))
        return Fail();
    return made;
}

ASTNode* ZCalcStatementReader::Node(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right)
{
    using namespace ZCalcParserLib;
    // Only a negation (which may fold into its literal) and an argument list
    // (which fills its empty places) need the builder's own rules; for the
    // other kinds the builder makes a plain node of the two children, made
    // here without the extra call.
    if (type == kNodeNegate || type == kNodeArgumentList)
        return Checked(mDriver.ZCalcParser::CreateNewNode(type, left, right), left, right);
    ASTNode* node = mDriver.MakeNode(type);
    node->left.node = left;
    node->right.node = right;
    return Checked(node, left, right);
}

bool ZCalcStatementReader::Read(ASTNode*& root)
{
    using Tok = ZCalcStatementReaderNs::Tok;
    root = nullptr;
    const ZCalcStatementReaderNs::ReadingMark reading(mReading);
    mFailed = false;
    mNesting = 0;
    mAt = 0;
    mTokens.clear();
    mLocation = yy::location();
    try {
        symbol* target = nullptr;
        if (PeekAt(0) == Tok::TOK_SYMBOL && PeekAt(1) == Tok::TOK_ASSIGN) {
            target = mTokens[0].value.sym;
            // An assignment to a name that resolved to nothing is an error.
            if (!target) {
                FreeUnusedTokens();
                return false;
            }
            mAt = 2;
        }
        ASTNode* expression = StartsExpression(Peek()) ? ReadFullExpression() : Fail();
        if (mFailed || Peek() != Tok::TOK_END_OF_LINE || PeekAt(mAt + 1) != Tok::TOK_YYEOF) {
            FreeUnusedTokens();
            return false;
        }
        if (target) {
            expression = Checked(mDriver.ZCalcParser::CreateNewAssignment(target, expression), expression);
            if (mFailed) {
                FreeUnusedTokens();
                return false;
            }
        }
        root = expression;
        mTokens.clear();
        return true;
    } catch (const std::bad_alloc&) {
        FreeUnusedTokens();
        return false;
    }
}

// expression: juxtaposition, then signs and comparisons from the left.
ASTNode* ZCalcStatementReader::ReadFullExpression()
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    const ZCalcStatementReaderNs::NestingLevel level(mNesting);
    if (mNesting > ZCalcStatementReaderNs::kMaxNesting)
        return Fail();
    ASTNode* left = ReadJuxtaposition();
    while (!mFailed) {
        const int kind = Peek();
        if (kind != Tok::TOK_PLUS && kind != Tok::TOK_MINUS && kind != Tok::TOK_COMPARE)
            break;
        const int32_t compare = mTokens[mAt].value.compare;
        ++mAt;
        ASTNode* right = ReadJuxtaposition();
        if (mFailed)
            break;
        left = kind == Tok::TOK_COMPARE
            ? Checked(mDriver.ZCalcParser::CreateNewComparison(static_cast<NodeType>(compare), left, right),
                left, right)
            : Node(kind == Tok::TOK_PLUS ? kNodeAdd : kNodeSubtract, left, right);
    }
    return mFailed ? nullptr : left;
}

// One juxtaposition: what an expression holds between its signs and
// comparisons. Where the grammar reads an expression that its tables end
// before any sign or comparison (after a sign, after a primary, after "*"
// and after a divisor), this is all of it.
ASTNode* ZCalcStatementReader::ReadJuxtaposition()
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    const ZCalcStatementReaderNs::NestingLevel level(mNesting);
    if (mNesting > ZCalcStatementReaderNs::kMaxNesting)
        return Fail();
    const int kind = Peek();
    if (kind == Tok::TOK_UNARY_PLUS || kind == Tok::TOK_UNARY_MINUS) {
        // A sign before an expression signs all of its juxtaposition.
        ++mAt;
        ASTNode* inner = ReadJuxtaposition();
        if (mFailed)
            return nullptr;
        ASTNode* made = Node(kind == Tok::TOK_UNARY_PLUS ? kNodeUnaryPlus : kNodeNegate, inner, nullptr);
        return mFailed ? nullptr : ReadProductTail(made);
    }
    if (!StartsPrimary(kind))
        return Fail();
    ASTNode* primary = ReadPrimary();
    if (mFailed)
        return nullptr;
    const int next = Peek();
    if (StartsExpression(next)) {
        // A primary followed by an expression: an implied product.
        ASTNode* rest = ReadJuxtaposition();
        if (mFailed)
            return nullptr;
        return Node(kNodeImpliedMultiply, primary, rest);
    }
    if (next == Tok::TOK_POWER || next == Tok::TOK_SUPERSCRIPT) {
        ASTNode* power = ReadPowerTail(primary);
        if (mFailed)
            return nullptr;
        if (StartsExpression(Peek())) {
            // A power followed by an expression multiplies the whole
            // expression, signs and comparisons included.
            ASTNode* rest = ReadFullExpression();
            if (mFailed)
                return nullptr;
            ASTNode* made = Node(kNodeMultiply, power, rest);
            return mFailed ? nullptr : ReadProductTail(made);
        }
        return ReadProductTail(power);
    }
    // Most primaries end their juxtaposition: no tail to read.
    if (next != Tok::TOK_TIMES && next != Tok::TOK_DIVIDE)
        return primary;
    return ReadProductTail(primary);
}

// The "*" and "/" that follow a product.
ASTNode* ZCalcStatementReader::ReadProductTail(ASTNode* product)
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    while (!mFailed) {
        const int kind = Peek();
        if (kind == Tok::TOK_TIMES) {
            ++mAt;
            ASTNode* right = ReadJuxtaposition();
            if (mFailed)
                return nullptr;
            product = Node(kNodeMultiply, product, right);
        } else if (kind == Tok::TOK_DIVIDE) {
            ++mAt;
            ASTNode* divisor = ReadDivisor();
            if (mFailed)
                return nullptr;
            ASTNode* quotient = Node(kNodeDivide, product, divisor);
            if (mFailed)
                return nullptr;
            if (StartsExpression(Peek())) {
                ASTNode* rest = ReadJuxtaposition();
                if (mFailed)
                    return nullptr;
                product = Node(kNodeMultiply, quotient, rest);
            } else {
                product = quotient;
            }
        } else {
            break;
        }
    }
    return mFailed ? nullptr : product;
}

// base POWER base, or base SUPERSCRIPT.
ASTNode* ZCalcStatementReader::ReadPowerTail(ASTNode* base)
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    if (Peek() == Tok::TOK_SUPERSCRIPT)
        return SuperscriptOf(base);
    ++mAt;
    ASTNode* exponent = ReadBase();
    if (mFailed)
        return nullptr;
    return Node(kNodePower, base, exponent);
}

// The superscript token at the position raising base.
ASTNode* ZCalcStatementReader::SuperscriptOf(ASTNode* base)
{
    ASTNode* exponent = Checked(mDriver.ZCalcParser::CreateNewNumber(TakeText(mAt++), false, true));
    if (mFailed)
        return nullptr;
    return Node(ZCalcParserLib::kNodeSuperscriptPower, base, exponent);
}

// base: a primary under any number of signs.
ASTNode* ZCalcStatementReader::ReadBase()
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    const ZCalcStatementReaderNs::NestingLevel level(mNesting);
    if (mNesting > ZCalcStatementReaderNs::kMaxNesting)
        return Fail();
    const int kind = Peek();
    if (kind == Tok::TOK_UNARY_PLUS || kind == Tok::TOK_UNARY_MINUS) {
        ++mAt;
        ASTNode* inner = ReadBase();
        if (mFailed)
            return nullptr;
        return Node(kind == Tok::TOK_UNARY_PLUS ? kNodeUnaryPlus : kNodeNegate, inner, nullptr);
    }
    if (!StartsPrimary(kind))
        return Fail();
    return ReadPrimary();
}

// divisor: a base, raised when a power follows.
ASTNode* ZCalcStatementReader::ReadDivisor()
{
    using Tok = ZCalcStatementReaderNs::Tok;
    ASTNode* base = ReadBase();
    if (mFailed)
        return nullptr;
    const int next = Peek();
    if (next == Tok::TOK_POWER || next == Tok::TOK_SUPERSCRIPT)
        return ReadPowerTail(base);
    return base;
}

ASTNode* ZCalcStatementReader::ReadPrimary()
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    const size_t at = mAt++;
    const int kind = mTokens[at].kind;
    const bool superscript = Peek() == Tok::TOK_SUPERSCRIPT;
    switch (kind) {
    case Tok::TOK_NUMBER: {
        ASTNode* number = Checked(mDriver.ZCalcParser::CreateNewNumber(TakeText(at), false, false));
        if (mFailed || !superscript)
            return number;
        return SuperscriptOf(number);
    }
    case Tok::TOK_DEGREE_NUMBER:
        return Checked(mDriver.ZCalcParser::CreateNewNumber(TakeText(at), true, false));
    case Tok::TOK_SYMBOL: {
        ASTNode* reference = Checked(mDriver.ZCalcParser::CreateNewRef(mTokens[at].value.sym));
        if (mFailed || !superscript)
            return reference;
        return SuperscriptOf(reference);
    }
    case Tok::TOK_MEASUREMENT: {
        meassymref* measurement = mTokens[at].value.measurement;
        mTokens[at].value.measurement = nullptr;
        ASTNode* reference = Checked(mDriver.ZCalcParser::CreateNewMeasRef(measurement));
        if (mFailed || !superscript)
            return reference;
        return SuperscriptOf(reference);
    }
    case Tok::TOK_FUNCTION:
    case Tok::TOK_USER_FUNCTION: {
        symbol* function = mTokens[at].value.sym;
        if (Peek() != Tok::TOK_OPEN_PAREN)
            return Fail();
        ++mAt;
        ASTNode* arguments = ReadArguments();
        if (mFailed || Peek() != Tok::TOK_CLOSE_PAREN)
            return Fail();
        ++mAt;
        ASTNode* call = Checked(mDriver.ZCalcParser::CreateNewFunctionCall(function, arguments), arguments);
        if (mFailed || Peek() != Tok::TOK_SUPERSCRIPT)
            return call;
        return SuperscriptOf(call);
    }
    case Tok::TOK_OPEN_PAREN: {
        ASTNode* inner = StartsExpression(Peek()) ? ReadFullExpression() : Fail();
        if (mFailed || Peek() != Tok::TOK_CLOSE_PAREN)
            return Fail();
        ++mAt;
        // A closing parenthesis takes no superscript of its own: a
        // superscript after it raises the primary as a power.
        return Checked(mDriver.ZCalcParser::CreateNewQuantity(inner), inner);
    }
    default:
        return Fail();
    }
}

// argumentList: expressions and empty places between "," or ";", nested
// to the right.
ASTNode* ZCalcStatementReader::ReadArguments()
{
    using namespace ZCalcParserLib;
    using Tok = ZCalcStatementReaderNs::Tok;
    const ZCalcStatementReaderNs::NestingLevel level(mNesting);
    if (mNesting > ZCalcStatementReaderNs::kMaxNesting)
        return Fail();
    const int kind = Peek();
    if (kind == Tok::TOK_COMMA || kind == Tok::TOK_SEMICOLON) {
        ++mAt;
        ASTNode* rest = ReadArguments();
        if (mFailed)
            return nullptr;
        ASTNode* empty = Checked(mDriver.ZCalcParser::CreateEmptyParameter());
        if (mFailed)
            return nullptr;
        return Node(kNodeArgumentList, empty, rest);
    }
    if (!StartsExpression(kind))
        return nullptr; // no argument: the caller checks for ")"
    ASTNode* first = ReadFullExpression();
    if (mFailed)
        return nullptr;
    const int next = Peek();
    if (next != Tok::TOK_COMMA && next != Tok::TOK_SEMICOLON)
        return first;
    ++mAt;
    ASTNode* rest = ReadArguments();
    if (mFailed)
        return nullptr;
    return Node(kNodeArgumentList, first, rest);
}
