#pragma once

#include <QByteArray>

#include <deque>
#include <string>

namespace yy {
class location;
}

namespace ZCalcParserLib {
class ICalculationGrammarDriver;
}

namespace LvTest {

// The calculator scanner as it was before its single-pass matcher: for every
// position it measures each rule's match and takes the longest, the earlier
// rule on equal length. Kept only so tests can compare the product scanner's
// token stream and driver calls with it.
class ReferenceCalcScanner
{
public:
    ReferenceCalcScanner();
    ~ReferenceCalcScanner();
    ReferenceCalcScanner(const ReferenceCalcScanner&) = delete;
    ReferenceCalcScanner& operator=(const ReferenceCalcScanner&) = delete;

    enum class StartState { Normal, TokenListing };

    void SetInput(const QByteArray& text, StartState state = StartState::Normal);
    void SetInput(const char* text, StartState state = StartState::Normal);
    void ClearInput();

    StartState GetStartState() const { return mStartState; }
    int GetLineNumber() const { return mLineNumber; }
    const std::string* GetFileName() const { return &mFileName; }

    int Lex(void* value, yy::location* location, ZCalcParserLib::ICalculationGrammarDriver& driver);

private:
    struct Match
    {
        int rule = 0;
        int length = 0;
    };
    Match LongestMatch(bool listing, bool decimalComma);
    Match LongestMatchOfAllRules(bool listing, bool decimalComma);
    char* KeepText(int start, int length);
    int NextOffsetOf(char wanted, int from, int& cache) const;

    QByteArray mInput;
    int mPosition = 0;
    StartState mStartState = StartState::Normal;
    int mLineNumber = 0;
    std::string mFileName;
    std::deque<std::string> mKeptTexts;
    std::string mScratch;
    mutable int mNextBracketClose = -1;
    mutable int mNextQuote = -1;
    mutable int mNextLineBreak = -1;
};

} // namespace LvTest
