#pragma once

#include "calculator/engine/ASTNode.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace yy {
class location;
}

namespace ZCalcParserLib {
class ICalculationGrammarDriver;
}
class ZCalcParser;

// The calculator language's scanner: longest match over UTF-8 bytes, the
// earlier rule winning among matches of equal length, number rules refused by
// the decimal-comma setting, decided in one pass over each token. It has two start states: the normal one,
// whose tokens feed the grammar, and the token-listing one, which reports every token to the driver and hands
// the grammar only listed-token markers.
//
// Each parse sets the input anew, which also resets the start state, the
// position and the nesting record; no text can switch the start state.
// One scanner belongs to one driver; it keeps no process-wide state.
class ZCalcScanner
{
public:
    ZCalcScanner();
    ~ZCalcScanner();
    ZCalcScanner(const ZCalcScanner&) = delete;
    ZCalcScanner& operator=(const ZCalcScanner&) = delete;

    enum class StartState { Normal, TokenListing };

    // Scans text (the caller appends the line break that ends a statement).
    void SetInput(const QByteArray& text, StartState state = StartState::Normal);
    void SetInput(const char* text, StartState state = StartState::Normal);
    // Forgets the input and the texts handed out for it.
    void ClearInput();

    StartState GetStartState() const { return mStartState; }
    // Line breaks scanned since the scanner was made.
    int GetLineNumber() const { return mLineNumber; }
    // The name every location carries.
    const std::string* GetFileName() const { return &mFileName; }

    // Reads the next token: stores its value and location and returns its
    // token number, 0 at the end of the input.
    int Lex(void* value, yy::location* location, ZCalcParserLib::ICalculationGrammarDriver& driver);
    // The same for the calculator's own driver, whose calls are then direct.
    int Lex(void* value, yy::location* location, ZCalcParser& driver);

    // Records the depth of a node built from up to three children in the
    // node; false when the tree would be deeper than the calculator accepts.
    // A node that is one of its children (a builder that folded) keeps its
    // depth.
    bool RecordNodeDepth(ASTNode* made, const ASTNode* first, const ASTNode* second, const ASTNode* third)
    {
        if (!made || made == first || made == second || made == third)
            return !made || DepthOf(made) <= ZCalcParserLib::kMaxExpressionDepth;
        const int depth = 1 + std::max({ DepthOf(first), DepthOf(second), DepthOf(third) });
        made->parseDepth = depth;
        return depth <= ZCalcParserLib::kMaxExpressionDepth;
    }

    // The grammar's error report: writes the message with the location to
    // the calculator's debug output and records the span with the driver.
    static void ReportSyntaxError(ZCalcParserLib::ICalculationGrammarDriver& driver,
        const yy::location& location, const std::string& message);

private:
    template<class Driver> int LexWith(void* value, yy::location* location, Driver& driver);
    // The common tokens (after blanks) of the normal start state: one-byte
    // operators, names that start with an ASCII letter and numbers that start
    // with a digit, read without the general path's set-up; false, with
    // nothing read, for anything else.
    template<class Driver> bool LexOperator(void* value, yy::location* location, Driver& driver, int& token);
    // The name or number at `at` (after the blanks from the position), read
    // as the general path reads it; the token number.
    template<class Driver>
    int LexNameOrNumber(void* value, yy::location* location, Driver& driver, int at, int startColumn);

    struct Match
    {
        int rule = 0;
        int length = 0;
    };
    // The rule that matches at the position, in one pass: the first byte
    // picks the only rules that can match there and their own loops measure
    // them (the longest match, the earlier rule on equal length).
    Match NextMatch(bool listing, bool decimalComma);
    Match NonAsciiMatch(bool decimalComma) const;
    Match NumberMatch(int at, bool decimalComma) const;
    Match BracketMatch();
    Match QuoteMatch();
    static int DepthOf(const ASTNode* node)
    {
        if (!node)
            return 0;
        return node->parseDepth > 0 ? node->parseDepth : 1;
    }
    // A NUL-terminated copy of input bytes that lives until the input changes.
    char* KeepText(int start, int length);
    void ReserveKeptTexts(size_t inputLength);
    char* NumberText(int start, int length) const;
    char* SuperscriptText(int start, int length) const;
    int NextOffsetOf(char wanted, int from, int& cache) const;

    // The input bytes followed by a NUL that ends every rule's loop.
    std::string mText;
    int mSize = 0;
    int mPosition = 0;
    StartState mStartState = StartState::Normal;
    int mLineNumber = 0;
    std::string mFileName;
    // Kept texts of one input, one after the other; reserved for the whole
    // input by its first kept text (each text is a part of the input plus
    // its NUL), so it never moves while texts are handed out.
    std::unique_ptr<char[]> mKeptTexts;
    size_t mKeptCapacity = 0;
    size_t mKeptSize = 0;
    std::deque<std::string> mOverflowTexts;
    // The driver's decimal-comma setting, asked once per input.
    bool mDecimalCommaKnown = false;
    bool mDecimalComma = false;
    // The largest start column the quick path reads a token at (columns far
    // from overflow); 0 until the setting is known in the normal start state,
    // so that one comparison tells both.
    int mQuickColumnLimit = 0;
    // Where the next "]", double quote and line break lie (searches move
    // forward only, so long unterminated texts stay linear).
    mutable int mNextBracketClose = -1;
    mutable int mNextQuote = -1;
    mutable int mNextLineBreak = -1;
};
