#pragma once

#include "calculator/parser/CalculationParser.hpp"

#include <vector>

struct ASTNode;
class ZCalcParser;

// A hand-written reader of the statements people type most: an expression or
// an assignment of one, made of numbers, names, references, calls, signs,
// the binary operators, implied products, powers, superscripts and
// comparisons. It reads the scanner's tokens and builds the tree through the
// driver's node builders with the very shapes, builder calls and depth
// records of the grammar, as a recursive descent that takes each of the
// grammar's decisions the way its tables do.
//
// Anything else (braces, declarations, a lexical or syntax error, a tree too
// deep, a token it does not expect) makes it give up: the caller then
// restores the driver's parse state and lets the grammar read the text, so
// errors, spans and recovery stay the grammar's. It holds its token room
// across reads; one read at a time, owned by one driver.
class ZCalcStatementReader
{
public:
    explicit ZCalcStatementReader(ZCalcParser& driver);
    ~ZCalcStatementReader();
    ZCalcStatementReader(const ZCalcStatementReader&) = delete;
    ZCalcStatementReader& operator=(const ZCalcStatementReader&) = delete;

    // Scans the input the scanner was given and reads one statement ending
    // in a line break. True with root set (the tree the grammar hands to
    // ExpressionComplete, nodes held by the driver's node array) when the
    // whole input was read; false when it gave up, with every token text it
    // did not hand to a builder freed (the nodes it made stay in the node
    // array for the caller to free).
    bool Read(ASTNode*& root);

    // Whether a read is running (a parse started inside one reads with the
    // grammar).
    bool IsReading() const { return mReading; }

private:
    struct Token
    {
        int kind = 0;
        yy::CalculationParser::value_type value;
    };

    // The kind of the token at index, scanned when not yet read.
    int PeekAt(size_t index) { return index < mTokens.size() ? mTokens[index].kind : ScanUpTo(index); }
    int Peek() { return PeekAt(mAt); }
    int ScanUpTo(size_t index);
    static void FreeToken(Token& token);
    void FreeUnusedTokens();
    static bool StartsExpression(int kind);
    static bool StartsPrimary(int kind);

    ASTNode* Checked(ASTNode* made, const ASTNode* first = nullptr, const ASTNode* second = nullptr);
    // A node of two children (right may be null) made by the grammar's own
    // builder, its depth checked.
    ASTNode* Node(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right);
    ASTNode* Fail();
    // Takes the new[] text of the token at the position (the builder owns it
    // from then on).
    char* TakeText(size_t index);

    ASTNode* ReadFullExpression();
    ASTNode* ReadJuxtaposition();
    ASTNode* ReadProductTail(ASTNode* product);
    ASTNode* ReadPrimary();
    ASTNode* ReadPowerTail(ASTNode* base);
    ASTNode* ReadBase();
    ASTNode* ReadDivisor();
    ASTNode* ReadArguments();
    ASTNode* SuperscriptOf(ASTNode* base);

    ZCalcParser& mDriver;
    // The kind that stands for a token whose scan reported an error.
    static constexpr int kUnreadable = -1;

    std::vector<Token> mTokens;
    yy::location mLocation;
    size_t mAt = 0;
    int mNesting = 0;
    bool mFailed = false;
    bool mReading = false;
};
