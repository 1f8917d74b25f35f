#include "calculator/parser/ZCalcTokenList.h"

#include <utility>

namespace ZCalcTokenListNs {

enum TokenClass {
    kClassStart,
    kClassOperand,
    kClassFunction,
    kClassAssignment,
    kClassAdditive,
    kClassOperator,
    kClassOther
};

TokenClass ClassOf(int token)
{
    switch (token) {
    case 259:
    case 260:
    case 263:
    case 266:
        return kClassOperand;
    case 264:
    case 265:
        return kClassFunction;
    case 280:
        return kClassAssignment;
    case 281:
    case 282:
        return kClassAdditive;
    case 279:
    case 283:
    case 284:
    case 285:
    case 288:
        return kClassOperator;
    default:
        return kClassOther;
    }
}

// Balance of one kind of pair: counts, the last opening token that opened
// from balance and the last closing token that had nothing to close.
struct PairCount
{
    int opens = 0;
    int closes = 0;
    int openIndex = -1;
    int closeIndex = -1;

    void Note(int token, int openToken, int closeToken, int index)
    {
        if (token == openToken) {
            if (opens == closes)
                openIndex = index;
            ++opens;
        } else if (token == closeToken) {
            if (closes >= opens)
                closeIndex = index;
            ++closes;
        }
    }
};

} // namespace ZCalcTokenListNs

int ZCalcTokenListAnalysis::AnalyzeTokenListForNumber(
    const std::vector<ZCalcTokenEntry>& tokens, int index, int count, bool& isSigned, bool& degrees)
{
    isSigned = false;
    degrees = false;
    if (index < 0 || index >= count)
        return 0;
    const auto isNumber
        = [&](int at) { return at < count && (tokens[at].token == 259 || tokens[at].token == 260); };
    const int token = tokens[index].token;
    if (isNumber(index)) {
        degrees = token == 260;
        return 1;
    }
    if ((token == 281 || token == 282 || token == 286 || token == 287) && isNumber(index + 1)) {
        isSigned = true;
        degrees = tokens[index + 1].token == 260;
        return 2;
    }
    return 0;
}

int ZCalcTokenListAnalysis::AnalyzeTokenListForModelRange(
    const std::vector<ZCalcTokenEntry>& tokens, int first, int count)
{
    if (first < 0 || count < first + 7 || tokens[first].token != 271)
        return 0;
    bool isSigned = false;
    bool degrees = false;
    int at = first + 1;
    const auto number = [&]() {
        const int length = AnalyzeTokenListForNumber(tokens, at, count, isSigned, degrees);
        at += length;
        return length > 0;
    };
    const auto expect = [&](int token) {
        if (at >= count || tokens[at].token != token)
            return false;
        ++at;
        return true;
    };
    if (number() && expect(291) && number() && expect(290) && number() && expect(272))
        return at - first;
    return 0;
}

ZCalcTokenListAnalysis::Findings ZCalcTokenListAnalysis::AnalyzeTokenList(
    const std::vector<ZCalcTokenEntry>& tokens)
{
    using namespace ZCalcTokenListNs;
    Findings findings;
    const int count = static_cast<int>(tokens.size());
    const auto setValidity = [&](ZCalcParserLib::ExpressionValidity validity) {
        findings.found = true;
        findings.validity = validity;
    };
    const auto setSpan = [&](int begin, int end) {
        findings.spanSet = true;
        findings.beginColumn = begin;
        findings.endColumn = end;
    };
    const auto spanOfToken = [&](int index) {
        setSpan(tokens[index].position, tokens[index].position + static_cast<int>(tokens[index].text.size()));
    };
    const auto unknownFunction = [&](int nameIndex) {
        setValidity(ZCalcParserLib::kValidityUnknownFunction);
        spanOfToken(nameIndex);
        findings.unknownFunctionToken = nameIndex;
    };

    PairCount parentheses;
    PairCount brackets;
    PairCount braces;
    // Open parentheses: index, and whether a separator stood directly inside.
    std::vector<std::pair<int, bool>> openParentheses;
    int assignCount = 0;
    TokenClass previous = kClassStart;

    for (int i = 0; i < count; ++i) {
        const int token = tokens[i].token;
        const TokenClass current = ClassOf(token);
        parentheses.Note(token, 267, 268, i);
        brackets.Note(token, 269, 270, i);
        braces.Note(token, 271, 272, i);

        if (token == 267)
            openParentheses.emplace_back(i, false);
        else if (token == 268 && !openParentheses.empty()) {
            const auto [open, separated] = openParentheses.back();
            openParentheses.pop_back();
            if ((separated || open == i - 1) && open > 0 && tokens[open - 1].token == 263)
                unknownFunction(open - 1);
        } else if ((token == 289 || token == 290) && !openParentheses.empty())
            openParentheses.back().second = true;

        if (token == 271 && assignCount > 0) {
            const int length = AnalyzeTokenListForModelRange(tokens, i, count);
            if (length > 0) {
                setValidity(ZCalcParserLib::kValidityModelRangeMisplaced);
                if (tokens[i - 1].token == 280) {
                    const int last = count - 1;
                    const int endOfLast = tokens[last].position + static_cast<int>(tokens[last].text.size());
                    if (i + length < count)
                        setSpan(tokens[i + length].position, endOfLast);
                    else
                        setSpan(tokens[i].position, endOfLast);
                } else
                    setSpan(tokens[findings.assignIndex].position + 1, tokens[i].position);
                return findings;
            }
        }

        if (token == 280) {
            if (assignCount == 0)
                findings.assignIndex = i;
            ++assignCount;
        }

        if (previous == kClassFunction && token != 267) {
            if (token == 280 && assignCount == 1)
                findings.functionNameAssigned = true;
            else
                setValidity(ZCalcParserLib::kValidityFunctionWithoutArguments);
        }
        if (current == kClassOperator) {
            if (previous == kClassOperator || previous == kClassAdditive) {
                setValidity(ZCalcParserLib::kValidityMissingRightOperand);
                spanOfToken(i - 1);
            } else if (previous == kClassStart || previous == kClassOther || previous == kClassAssignment) {
                setValidity(ZCalcParserLib::kValidityMissingLeftOperand);
                spanOfToken(i);
            }
        }
        if (current == kClassAssignment && previous == kClassStart)
            setValidity(ZCalcParserLib::kValidityBadAssignment);
        if (current == kClassOther) {
            if (previous == kClassOperator || previous == kClassAdditive) {
                setValidity(ZCalcParserLib::kValidityMissingRightOperand);
                spanOfToken(i - 1);
            } else if (previous == kClassOther && i > 1 && token == 268 && tokens[i - 1].token == 267
                && tokens[i - 2].token == 263)
                unknownFunction(i - 2);
        }
        previous = current;
    }

    if (previous == kClassOperator || previous == kClassAdditive)
        setValidity(ZCalcParserLib::kValidityMissingRightOperand);
    else if (previous == kClassFunction)
        setValidity(ZCalcParserLib::kValidityFunctionWithoutArguments);
    else if (previous == kClassAssignment)
        setValidity(ZCalcParserLib::kValidityBadAssignment);
    if (assignCount > 1)
        setValidity(ZCalcParserLib::kValidityIllegalAssignment);

    const auto checkPair = [&](const PairCount& pair, ZCalcParserLib::ExpressionValidity moreOpens,
                               ZCalcParserLib::ExpressionValidity moreCloses) {
        if (pair.opens == pair.closes)
            return;
        const int index = pair.opens > pair.closes ? pair.openIndex : pair.closeIndex;
        setValidity(pair.opens > pair.closes ? moreOpens : moreCloses);
        if (index >= 0)
            setSpan(tokens[index].position, tokens[index].position + 1);
    };
    checkPair(parentheses, ZCalcParserLib::kValidityUnclosedParenthesis,
        ZCalcParserLib::kValidityUnbalancedParenthesis);
    checkPair(brackets, ZCalcParserLib::kValidityUnclosedBracket, ZCalcParserLib::kValidityUnbalancedBracket);
    checkPair(braces, ZCalcParserLib::kValidityUnclosedBrace, ZCalcParserLib::kValidityUnbalancedBrace);
    return findings;
}
