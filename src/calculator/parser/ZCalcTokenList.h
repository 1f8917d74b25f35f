#pragma once

#include "calculator/engine/CalcEnumerations.h"

#include <string>
#include <vector>

// One entry of a token listing: the token number the normal scan would give,
// the text as typed and its byte offset in the listed text (from 0).
struct ZCalcTokenEntry
{
    int token = 0;
    std::string text;
    int position = 0;
};

// The analysis of a token listing after a failed parse: it finds a more
// precise validity code and error span than the syntax error gives. It only
// reads the list; the parser driver applies the findings.
class ZCalcTokenListAnalysis
{
public:
    struct Findings
    {
        // Set when the analysis found anything; validity is then its code.
        bool found = false;
        ZCalcParserLib::ExpressionValidity validity = ZCalcParserLib::kValidityIncomplete;
        // Set when the findings move the error span's columns (bytes from 0,
        // the end one past the span).
        bool spanSet = false;
        int beginColumn = 0;
        int endColumn = 0;
        // A name used as a call of an unknown function: its token index (its
        // text becomes the result text and its symbol leaves the undefined
        // symbols), -1 for none.
        int unknownFunctionToken = -1;
        // The first "=" and whether a function's name stands before it.
        int assignIndex = -1;
        bool functionNameAssigned = false;
    };

    static Findings AnalyzeTokenList(const std::vector<ZCalcTokenEntry>& tokens);
    // Number of tokens of a well-formed model range "{" number ".." number
    // ";" number "}" starting at first, else 0.
    static int AnalyzeTokenListForModelRange(
        const std::vector<ZCalcTokenEntry>& tokens, int first, int count);
    // Number of tokens of a number, optionally after a sign token, at index;
    // else 0.
    static int AnalyzeTokenListForNumber(
        const std::vector<ZCalcTokenEntry>& tokens, int index, int count, bool& isSigned, bool& degrees);
};
