#include "calculator/parser/ZCalcParser.h"

#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include "calculator/ZCalculatorLog.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcErrorReport.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalcSymbolLookup.h"
#include "calculator/parser/ZCalcStatementReader.h"
#include "calculator/parser/ZCalcStringGenerator.h"
#include "calculator/parser/ZCalcValidator.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/tokens/ZDataToken.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

namespace ZCalcParserNs {

// Bit 24 of the behavior flags: the assignment's target was moved into the
// current scope.
constexpr uint64_t kBehaviorTargetMovedToScope = uint64_t(1) << 24;
// Bit 7: the expression is recommended to be a measurement.
constexpr uint64_t kBehaviorRecommendMeasurement = uint64_t(1) << 7;

// ASCII letters lowered, every other byte kept.
QByteArray LowerAscii(const char* name)
{
    QByteArray lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool HasUpperAscii(const char* name)
{
    for (; *name; ++name) {
        if (*name >= 'A' && *name <= 'Z')
            return true;
    }
    return false;
}

// The text with the left side of its assignment, [start, end) of its first
// length bytes, trimmed of the blanks around it.
QByteArray TrimmedLeftSide(const char* text, int length, int start, int end)
{
    const int textLength = static_cast<int>(std::strlen(text));
    length = qMin(length, textLength);
    start = qBound(0, start, length);
    end = qBound(start, end, length);
    QByteArray trimmed;
    trimmed.reserve(end - start + textLength - length);
    trimmed.append(text + start, end - start);
    trimmed.append(text + length, textLength - length);
    return trimmed;
}

// The parser whose parse runs on this thread, for the error report of the
// parts of the calculator that run during a parse.
thread_local ZCalcParser* tCurrentParser = nullptr;

// Marks the parse that runs on this thread for the length of a scope.
class CurrentParserScope
{
public:
    explicit CurrentParserScope(ZCalcParser* parser)
        : mPrevious(tCurrentParser)
    {
        tCurrentParser = parser;
    }
    ~CurrentParserScope() { tCurrentParser = mPrevious; }
    CurrentParserScope(const CurrentParserScope&) = delete;
    CurrentParserScope& operator=(const CurrentParserScope&) = delete;

private:
    ZCalcParser* mPrevious;
};

// Marks the driver's own grammar busy for the length of a parse that runs it.
class GrammarInUse
{
public:
    GrammarInUse(bool& flag, bool owns)
        : mFlag(flag)
        , mOwns(owns)
    {
        if (mOwns)
            mFlag = true;
    }
    ~GrammarInUse()
    {
        if (mOwns)
            mFlag = false;
    }
    GrammarInUse(const GrammarInUse&) = delete;
    GrammarInUse& operator=(const GrammarInUse&) = delete;

private:
    bool& mFlag;
    bool mOwns;
};

// Opens the driver's node reserve for the length of a parse; a parse
// started inside another leaves it to the outer one to close.
class OpenNodeReserve
{
public:
    explicit OpenNodeReserve(ZCalcNodeReserve& reserve)
        : mReserve(reserve)
        , mOpened(!reserve.IsOpen())
    {
        mReserve.Open();
    }
    ~OpenNodeReserve()
    {
        if (mOpened)
            mReserve.Close();
    }
    OpenNodeReserve(const OpenNodeReserve&) = delete;
    OpenNodeReserve& operator=(const OpenNodeReserve&) = delete;

private:
    ZCalcNodeReserve& mReserve;
    bool mOpened;
};

} // namespace ZCalcParserNs

void yyerror(const char* format, ...)
{
    ZCalcParser* parser = ZCalcParserNs::tCurrentParser;
    if (!parser)
        return;
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    va_end(arguments);
    parser->LogString(1, "%s", buffer);
    parser->SetErrorSpan(1, 1, 1, 1);
}

ZCalcParser::ZCalcParser()
{
    mConfig.allowData = true;
    mScanInput.reserve(256);
    ZCalcParserLib::InitializeExpressionResultInfo(mResultInfo);
    ClearParseState(true);
}

ZCalcParser::~ZCalcParser()
{
    ClearParseState(true);
    mNodes.DestroyNodes();
    FreeParseLeftovers();
    if (mLookup == mContainerManager)
        mLookup = nullptr;
    delete mContainerManager;
}

void ZCalcParser::GetExpressionConfiguration(ZCalcParserLib::ExpressionConfigurationInfo& info) const
{
    info.usesDegrees = mConfig.usesDegrees;
    info.usesDecimalComma = mConfig.usesDecimalComma;
    info.usesTimerMode = mConfig.usesTimerMode;
}

// ---------------------------------------------------------------- function table

bool ZCalcParser::AddFunction(
    const char* name, ZCalcParserLib::FuncType function, unsigned argumentCount, unsigned short languageId)
{
    if (!name || !*name)
        return false;
    bool created = false;
    symbol* entry = mFunctionTable.Lookup(name, true, created);
    if (!entry)
        return false;
    entry->symbolType = ZCalcParserLib::kSymbolFunction;
    entry->scope = ZCalcParserLib::kScopeNone;
    entry->functionType = function;
    entry->argumentCount = static_cast<int32_t>(argumentCount);
    entry->languageId = languageId;
    return true;
}

bool ZCalcParser::RemoveFunction(const char* name, ZCalcParserLib::FuncType function)
{
    symbol* entry = name ? mFunctionTable.Lookup(name) : nullptr;
    if (!entry || entry->symbolType != ZCalcParserLib::kSymbolFunction || entry->functionType != function)
        return false;
    mFunctionTable.DeleteSymbol(entry, false);
    return true;
}

symbol* ZCalcParser::AddStandardLowerCaseFunction(const char* name, unsigned short languageId)
{
    symbol* entry = name ? mFunctionTable.Lookup(name) : nullptr;
    if (!entry)
        return nullptr;
    const QByteArray lower = ZCalcParserNs::LowerAscii(name);
    if (symbol* existing = mFunctionTable.Lookup(lower.constData()))
        return existing;
    symbol* added = ZCalcSymbolContainer::CreateSymbol(lower.constData());
    added->symbolType = entry->symbolType;
    added->scope = entry->scope;
    added->functionType = entry->functionType;
    added->argumentCount = entry->argumentCount;
    added->languageId = languageId;
    return mFunctionTable.AddSymbol(added);
}

bool ZCalcParser::AddStandardFunctions()
{
    if (!mFunctionInfo || mFunctionInfo->GetFunctionCount() <= 0)
        return false;
    for (int row = 0; row < mFunctionInfo->GetFunctionCount(); ++row) {
        const unsigned index = static_cast<unsigned>(row);
        const char* name = mFunctionInfo->GetFunctionName(index);
        if (AddFunction(name, mFunctionInfo->GetFunctionType(index),
                static_cast<unsigned>(mFunctionInfo->GetFunctionArgCount(index)), mFunctionInfo->languageId))
            AddStandardLowerCaseFunction(name, mFunctionInfo->languageId);
    }
    return true;
}

bool ZCalcParser::AddMultiLanguageFunctionTokens(
    const QString& standardName, const QList<unsigned short>& languageIds, const QStringList& names)
{
    bool added = false;
    for (int i = 0; i < names.size(); ++i) {
        if (AddMultiLanguageFunctionToken(
                standardName, i < languageIds.size() ? languageIds[i] : 0, names[i]))
            added = true;
    }
    return added;
}

bool ZCalcParser::AddMultiLanguageFunctionToken(
    const QString& standardName, unsigned short languageId, const QString& name)
{
    const QByteArray standard = standardName.toUtf8();
    const QByteArray added = name.toUtf8();
    symbol* entry = mFunctionTable.Lookup(standard.constData());
    if (!entry || entry->symbolType != ZCalcParserLib::kSymbolFunction || added.isEmpty()
        || mFunctionTable.Lookup(added.constData()))
        return false;
    const int argumentCount
        = mFunctionInfo ? mFunctionInfo->GetFunctionArgCount(entry->functionType) : entry->argumentCount;
    return AddFunction(
        added.constData(), entry->functionType, static_cast<unsigned>(argumentCount), languageId);
}

bool ZCalcParser::RemoveMultiLanguageFunctionTokens(
    const QString& standardName, const QList<unsigned short>&, const QStringList& names)
{
    const QByteArray standard = standardName.toUtf8();
    symbol* entry = mFunctionTable.Lookup(standard.constData());
    if (!entry || entry->symbolType != ZCalcParserLib::kSymbolFunction)
        return false;
    const ZCalcParserLib::FuncType function = entry->functionType;
    bool removed = false;
    for (const QString& name : names) {
        if (name != standardName && RemoveFunction(name.toUtf8().constData(), function))
            removed = true;
    }
    return removed;
}

bool ZCalcParser::RemoveMultiLanguageFunctionToken(
    const QString& standardName, unsigned short languageId, const QString& name)
{
    RemoveMultiLanguageFunctionTokens(standardName, { languageId }, QStringList { name });
    return false;
}

void ZCalcParser::SetFunctionDisabled(ZCalcParserLib::FuncType function, bool disabled)
{
    if (disabled) {
        if (!mDisabledFunctions.contains(function))
            mDisabledFunctions.append(function);
    } else
        mDisabledFunctions.removeAll(function);
}

// ---------------------------------------------------------------- name lookups

namespace ZCalcParserNs {

// The bytes of a name the lookups ask about, one bit each.
enum NameByteKind : unsigned char { kNameUpper = 1, kNameUnderscore = 2, kNameBlank = 4 };
struct NameByteKinds
{
    unsigned char kind[256] = {};
    constexpr NameByteKinds()
    {
        for (int b = 'A'; b <= 'Z'; ++b)
            kind[b] = kNameUpper;
        kind[static_cast<unsigned char>('_')] = kNameUnderscore;
        kind[static_cast<unsigned char>(' ')] = kNameBlank;
    }
};
constexpr NameByteKinds kNameByteKinds;

} // namespace ZCalcParserNs

// What the name lookups ask about a name, gathered in one pass over its
// bytes instead of one scan per question.
struct ZCalcParser::NameFacts
{
    size_t length = 0;
    // The function table's hash of the name.
    uint32_t hash = ZCalcSymbolContainer::kNameHashStart;
    // An ASCII capital: the function table is searched case-folded too.
    bool upperAscii = false;
    // A leading quote, an underscore or a blank after the first byte: only
    // such a name may have a stored form of its own or need quoting.
    bool mayConvert = false;
};

ZCalcParser::NameFacts ZCalcParser::FactsOf(const char* name, size_t length)
{
    using namespace ZCalcParserNs;
    NameFacts facts;
    facts.length = length;
    if (length == 0)
        return facts;
    // A blank as the first byte does not count.
    const auto first = static_cast<unsigned char>(name[0]);
    facts.hash = ZCalcSymbolContainer::NameHashStep(facts.hash, first);
    unsigned kinds = kNameByteKinds.kind[first] & ~unsigned(kNameBlank);
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        facts.hash = ZCalcSymbolContainer::NameHashStep(facts.hash, byte);
        kinds |= kNameByteKinds.kind[byte];
    }
    facts.upperAscii = (kinds & kNameUpper) != 0;
    facts.mayConvert = (kinds & (kNameUnderscore | kNameBlank)) != 0 || first == '"';
    return facts;
}

symbol* ZCalcParser::LookupFunctionHandlingCaseSensitivity(const char* name)
{
    if (!name || !ZCalcParserNs::HasUpperAscii(name))
        return nullptr;
    const QByteArray lower = ZCalcParserNs::LowerAscii(name);
    symbol* entry = mFunctionTable.Lookup(lower.constData());
    if (!entry)
        return nullptr;
    // The name as typed works like the lower-case one from now on.
    symbol* added = ZCalcSymbolContainer::CreateSymbol(name);
    added->symbolType = entry->symbolType;
    added->scope = entry->scope;
    added->functionType = entry->functionType;
    added->argumentCount = entry->argumentCount;
    added->languageId = entry->languageId;
    return mFunctionTable.AddSymbol(added);
}

symbol* ZCalcParser::LookupFunction(const char* name)
{
    if (!name)
        return nullptr;
    symbol* inScope = nullptr;
    bool searched = false;
    return LookupFunction(name, FactsOf(name, std::strlen(name)), inScope, searched);
}

// Inline: the scanner's name lookup calls it once per name.
inline symbol* ZCalcParser::LookupFunction(
    const char* name, const NameFacts& facts, symbol*& inScope, bool& searched)
{
    searched = false;
    symbol* found = mFunctionTable.Lookup(name, facts.length, facts.hash);
    if (!found && facts.upperAscii)
        found = LookupFunctionHandlingCaseSensitivity(name);
    if (!found && mLookup) {
        inScope = mLookup->FindSymbol(name, mCurrentScope);
        searched = true;
        if (inScope && inScope->symbolType == ZCalcParserLib::kSymbolUserFunction)
            found = inScope;
    }
    if (found && found->symbolType == ZCalcParserLib::kSymbolFunction
        && mDisabledFunctions.contains(found->functionType))
        return nullptr;
    return found;
}

symbol* ZCalcParser::LookupName(const char* name, bool& isFunction)
{
    if (!name) {
        isFunction = false;
        return nullptr;
    }
    return LookupName(name, std::strlen(name), isFunction);
}

symbol* ZCalcParser::LookupName(const char* name, size_t length, bool& isFunction)
{
    const NameFacts facts = FactsOf(name, length);
    symbol* inScope = nullptr;
    bool searched = false;
    symbol* function = LookupFunction(name, facts, inScope, searched);
    isFunction = function != nullptr;
    if (isFunction)
        return function;
    // The function search already asked the lookup for the name in the
    // current scope; nothing changed the tables since.
    return LookupSymbol(name, facts, mCurrentScope, true, searched ? &inScope : nullptr);
}

symbol* ZCalcParser::LookupSymbol(const char* name, ZCalcParserLib::ScopeType scope, bool asMeasurement)
{
    if (!mLookup || !name)
        return nullptr;
    return LookupSymbol(name, FactsOf(name, std::strlen(name)), scope, asMeasurement, nullptr);
}

symbol* ZCalcParser::LookupSymbol(const char* name, const NameFacts& facts, ZCalcParserLib::ScopeType scope,
    bool asMeasurement, symbol* const* foundByName)
{
    using namespace ZCalcParserLib;
    if (!mLookup)
        return nullptr;
    DelimiterUse use = kDelimiterNotNeeded;
    // The Greek letter the name stands for (as GetSymbolAlias answers).
    const char* letter = mFunctionInfo ? mFunctionInfo->GetGreekSymbolAsUTF8(name, facts.length) : nullptr;
    char* converted
        = letter || !facts.mayConvert ? nullptr : ZCalcSymbolContainer::GetConvertedSymbol(name, use);
    const char* key = letter ? letter : converted ? converted : name;
    symbol* found = foundByName && key == name ? *foundByName : mLookup->FindSymbol(key, scope);
    if (!found) {
        if (scope == kScopeScratch)
            found = mLookup->FindSymbol(key, kScopeGlobal);
        else if (scope <= kScopeGlobal) {
            found = mLookup->FindExperimentalConstant(key);
            if (!found && asMeasurement)
                found = mLookup->FindAsMeasurement(key);
        }
    }
    if (!found)
        found = mLookup->AddSymbol(key, scope);
    if (converted)
        FreeCalcText(converted);
    if (found && letter) {
        // The spacing pass needs the name as typed.
        AddTypedAlias(found, name);
    }
    if (found)
        found->flags = static_cast<uint32_t>(use);
    return found;
}

const char* ZCalcParser::GetSymbolAlias(const char* name, bool& isAlias) const
{
    isAlias = false;
    return mFunctionInfo && name ? mFunctionInfo->GetGreekSymbolAsUTF8(name) : nullptr;
}

// ---------------------------------------------------------------- parsing

int ZCalcParser::ParseFromString(const QString& text, bool stage, bool verbose, bool verboseMode)
{
    const QByteArray utf8 = text.toUtf8();
    return ParseFromString(utf8.constData(), stage, verbose, verboseMode);
}

int ZCalcParser::ParseFromString(const char* text, bool stage, bool verbose, bool verboseMode)
{
    using namespace ZCalcParserLib;
    // The previous outcome is dropped: a parse starts from a clean state.
    ClearParseState(true);
    mStaging = stage;

    if (!text || !*text) {
        InitializeExpressionResultInfo(mResultInfo);
        mResultInfo.validity = kValidityEmpty;
        Stage(nullptr, mResultInfo);
        return 0;
    }

    // A left side of several words is quoted, one with blanks around it trimmed.
    int length = 0;
    bool trimmed = false;
    int start = 0;
    int end = 0;
    QByteArray parsed;
    if (LHSRequiresDelimiterAndOrTrim(text, length, trimmed, start, end) != kDelimiterNotNeeded) {
        char* prepared = GetDelimitedString(text, length, start, end, false);
        parsed = QByteArray(prepared);
        FreeCalcText(prepared);
    } else if (trimmed)
        parsed = ZCalcParserNs::TrimmedLeftSide(text, length, start, end);
    else
        parsed = QByteArray(text);

    mMode = verbose ? (verboseMode ? 1 : 0) : 2;
    if (verbose)
        qCDebug(lcCalculator).noquote() << QString::fromUtf8(parsed);

    mResultInfo.validity = kValidityValid;
    ParseString(parsed);

    if (!mErrorDetected) {
        if (!mStagedExpression) {
            // A text without statement, such as a comment alone.
            mErrorSpan[1] = 0;
            InitializeExpressionResultInfo(mResultInfo);
            mResultInfo.validity = kValidityIncomplete;
            ASTNode* root = CreateNewExpStringNode(parsed.constData());
            root->evalState = kEvalError;
            mNodes.ClearNodes();
            Stage(root, mResultInfo);
        }
    } else
        StageFailedParse(parsed);
    if (ASTNode* root = GetStagedRoot()) {
        mTypedNames.clear();
        for (size_t i = 0; i < mTypedAliasCount; ++i)
            mTypedNames.push_back({ mTypedAliases[i].sym, mTypedAliases[i].typed.c_str() });
        ZCalcNodeHelper::DetermineNodeSpacing(
            root, mParsedText.constData(), mTypedNames.data(), mTypedNames.size());
    }
    return 0;
}

bool ZCalcParser::StageFailedParse(QByteArray& parsed)
{
    using namespace ZCalcParserLib;
    int validity = mResultInfo.validity;
    int assignIndex = -1;
    if (validity == kValidityIncomplete || validity == kValidityLexicalError
        || validity == kValidityUnbalancedParenthesis || validity == kValidityUnterminatedName
        || validity == kValidityUnterminatedReference) {
        if (validity == kValidityIncomplete)
            validity = kValidityValid;
        const int beginColumn = mErrorSpan[1];
        GenerateTokenList(parsed.constData());
        const ZCalcTokenListAnalysis::Findings findings
            = ZCalcTokenListAnalysis::AnalyzeTokenList(mTokenList);
        ApplyTokenAnalysis(findings);
        assignIndex = findings.assignIndex;
        const int count = static_cast<int>(mTokenList.size());
        if ((assignIndex == 1 && findings.functionNameAssigned)
            || (assignIndex >= 2 && assignIndex < count)) {
            // Everything before the "=" becomes one quoted name.
            const ZCalcTokenEntry& left = mTokenList[static_cast<size_t>(assignIndex - 1)];
            const int leftLength = left.position + static_cast<int>(left.text.size());
            ClearParseState(false);
            mResultInfo.validity = kValidityValid;
            char* quoted = GetDelimitedString(parsed.constData(), leftLength, 0, leftLength, false);
            const QByteArray requoted(quoted);
            FreeCalcText(quoted);
            ParseString(requoted);
            if (!mErrorDetected)
                return false;
        }
        if (validity == kValidityLexicalError) {
            mErrorSpan[1] = beginColumn;
            mErrorSpan[3] = beginColumn + mInvalidCharacterLength;
        }
    }

    const int count = static_cast<int>(mTokenList.size());
    ASTNode* root = nullptr;
    EvaluationState state = kEvalError;
    if (assignIndex == 1 && count >= 2) {
        bool moved = false;
        symbol* target
            = BadAssignmentTarget(LookupSymbol(mTokenList[0].text.c_str(), mCurrentScope, true), moved);
        if (target) {
            if (moved)
                mResultInfo.behaviorFlags |= ZCalcParserNs::kBehaviorTargetMovedToScope;
            target->symbolType = kSymbolUndefined;
            // The right side: from its first token; nothing when it has none.
            const int offset = std::min(count > 2 ? mTokenList[2].position : mTokenList[1].position + 1,
                static_cast<int>(parsed.size()));
            ASTNode* rest = CreateNewExpStringNode(count > 2 ? parsed.constData() + offset : "");
            rest->right.integer = std::max(0, rest->right.integer - offset);
            root = CreateNewNode(kNodeBadAssignment, nullptr, rest);
            root->left.sym = target;
            if (count == 2) {
                mResultInfo.validity = kValidityEmptyAssignment;
                state = kEvalVarying;
            }
        }
    }
    if (!root)
        root = CreateNewExpStringNode(parsed.constData());
    if (validity != kValidityValid)
        mResultInfo.validity = static_cast<ExpressionValidity>(validity);

    root->evalState = state;
    mNodes.ClearNodes();
    const ExpressionResultInfo staged = mResultInfo;
    InitializeExpressionResultInfo(mResultInfo);
    Stage(root, staged);
    return true;
}

symbol* ZCalcParser::BadAssignmentTarget(symbol* found, bool& moved)
{
    using namespace ZCalcParserLib;
    moved = false;
    if (!found || found->scope == mCurrentScope || !mLookup)
        return found;
    // The target of a bad assignment is made undefined: that must never reach
    // a repository symbol or a symbol of another scope, so the name moves
    // into the current scope first.
    symbol* local = nullptr;
    if (found->isDataSourceSymbol) {
        const int length = found->name ? static_cast<int>(std::strlen(found->name)) : 0;
        if (length >= 2 && found->name[0] == '[') {
            char* inner = DuplicateCalcText(found->name + 1, length - 2);
            local = mLookup->AddSymbol(inner, mCurrentScope);
            FreeCalcText(inner);
        }
        return local;
    }
    local = mLookup->AddSymbol(found->name, mCurrentScope);
    moved = local != nullptr;
    return local;
}

int ZCalcParser::ParseString(const char* text)
{
    if (!text)
        return 0;
    return ParseString(QByteArray(text));
}

int ZCalcParser::ParseString(const QByteArray& text)
{
    // The scanner's input is the text and the line break that ends the
    // statement, written into room kept from one parse to the next.
    QByteArray& input = mScanInput;
    input.resize(0);
    input.append(text);
    input.append('\n');
    mParsedText = text;
    mScanner.SetInput(input);
    int result = 1;
    // Nodes are made from the reserve while the text is read; it closes with
    // the parse, whichever way it ends.
    const ZCalcParserNs::OpenNodeReserve reserve(mNodeReserve);
    {
        const ZCalcParserNs::CurrentParserScope current(this);
        mLastParseRead = ReadWithStatementReader(input);
        if (mLastParseRead) {
            mScanner.ClearInput();
            mNodes.DestroyNodes();
            FreeParseLeftovers();
            return 0;
        }
        // The grammar keeps its stack's room from one parse to the next; a
        // parse started while it runs gets a grammar of its own.
        std::unique_ptr<yy::CalculationParser> nested;
        yy::CalculationParser* grammar = nullptr;
        if (!mGrammarInUse) {
            if (!mGrammar)
                mGrammar = std::make_unique<yy::CalculationParser>(*this);
            grammar = mGrammar.get();
        } else {
            nested = std::make_unique<yy::CalculationParser>(*this);
            grammar = nested.get();
        }
        const ZCalcParserNs::GrammarInUse inUse(mGrammarInUse, grammar == mGrammar.get());
        try {
            result = grammar->parse();
        } catch (const std::bad_alloc&) {
            // Running out of memory fails this parse only.
            SetErrorSpan(1, 1, 1, 2);
            result = 1;
        }
    }
    mScanner.ClearInput();
    // Whatever the parse made and did not hand over belongs to a failed
    // statement: freed here, after the parser let go of its stack.
    mNodes.DestroyNodes();
    FreeParseLeftovers();
    return result;
}

bool ZCalcParser::ReadWithStatementReader(const QByteArray& input)
{
    using namespace ZCalcParserLib;
    if (!mUsesStatementReader || mErrorDetected || mResultInfo.validity != kValidityValid
        || mScanner.GetStartState() != ZCalcScanner::StartState::Normal)
        return false;
    if (!mReader)
        mReader = std::make_unique<ZCalcStatementReader>(*this);
    if (mReader->IsReading())
        return false;
    // What reading may change before it gives up: put back for the grammar.
    const ExpressionResultInfo resultInfo = mResultInfo;
    int errorSpan[4];
    std::copy(std::begin(mErrorSpan), std::end(mErrorSpan), std::begin(errorSpan));
    const int openParenthesisCount = mOpenParenthesisCount;
    const bool signAllowed = mSignAllowed;
    const int modelRangeState = mModelRangeState;
    const int invalidCharacterLength = mInvalidCharacterLength;
    const QByteArray invalidBytes = mInvalidBytes;
    const size_t undefinedCount = mUndefinedSymbols.size();
    symbol* const newAssignmentSymbol = mNewAssignmentSymbol;
    const int nodeCount = mNodes.GetNodeCount();

    ASTNode* root = nullptr;
    if (mReader->Read(root)) {
        ExpressionComplete(root);
        return true;
    }
    // Only the nodes the reader made are freed.
    mNodes.DestroyNodesFrom(nodeCount);
    mResultInfo = resultInfo;
    mErrorDetected = false;
    std::copy(std::begin(errorSpan), std::end(errorSpan), std::begin(mErrorSpan));
    mOpenParenthesisCount = openParenthesisCount;
    mSignAllowed = signAllowed;
    mModelRangeState = modelRangeState;
    mInvalidCharacterLength = invalidCharacterLength;
    mInvalidBytes = invalidBytes;
    if (mUndefinedSymbols.size() > undefinedCount)
        mUndefinedSymbols.resize(undefinedCount);
    mNewAssignmentSymbol = newAssignmentSymbol;
    mScanner.SetInput(input);
    return false;
}

int ZCalcParser::ReparseString(const char* text, int leftLength)
{
    if (!text)
        return 0;
    char* quoted = ZCalcParserLib::GetDelimitedString(text, leftLength, 0, leftLength, false);
    const QByteArray requoted(quoted);
    ZCalcParserLib::FreeCalcText(quoted);
    return ParseString(requoted.constData());
}

int ZCalcParser::ParseFromConsole(bool verbose)
{
    ClearParseState(true);
    mMode = verbose ? 1 : 0;
    mResultInfo.validity = ZCalcParserLib::kValidityValid;
    std::fputs("> ", stdout);
    std::fflush(stdout);
    std::string line;
    const int result = std::getline(std::cin, line) ? ParseString(line.c_str()) : 0;
    mMode = 2;
    return result;
}

int ZCalcParser::ParseFromFile(const char* path)
{
    if (!path)
        return 0;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    file.close();
    ClearParseState(true);
    mMode = 3;
    mResultInfo.validity = ZCalcParserLib::kValidityValid;
    const int result = ParseString(text.constData());
    mMode = 2;
    return result;
}

void ZCalcParser::ClearParseState(bool freeTokenList)
{
    ZCalcParserLib::InitializeExpressionResultInfo(mResultInfo);
    mErrorDetected = false;
    mStaging = false;
    mLastValidationPassed = false;
    mSignAllowed = true;
    mModelRangeState = 0;
    DiscardStaged();
    mNewAssignmentSymbol = nullptr;
    mOpenParenthesisCount = 0;
    mInvalidCharacterLength = 0;
    mInvalidBytes.clear();
    // Emptied in place: the list's room serves the next parse.
    mUndefinedSymbols.clear();
    if (freeTokenList)
        FreeTokenList();
    ClearTypedAliases();
}

void ZCalcParser::AddTypedAlias(symbol* sym, const char* typed)
{
    // A symbol typed again keeps the latest form.
    size_t at = 0;
    while (at < mTypedAliasCount && mTypedAliases[at].sym != sym)
        ++at;
    if (at == mTypedAliasCount) {
        if (at == mTypedAliases.size())
            mTypedAliases.emplace_back();
        ++mTypedAliasCount;
    }
    mTypedAliases[at].sym = sym;
    mTypedAliases[at].typed.assign(typed);
    // The map view points into the forms: it is made again when next asked for.
    if (!mSymbolAliasMap.isEmpty())
        mSymbolAliasMap.clear();
    mSymbolAliasMapStale = true;
}

void ZCalcParser::ClearTypedAliases()
{
    mTypedAliasCount = 0;
    if (!mSymbolAliasMap.isEmpty())
        mSymbolAliasMap.clear();
    mSymbolAliasMapStale = false;
}

const QMap<symbol*, char*>& ZCalcParser::GetSymbolAliasMap() const
{
    if (mSymbolAliasMapStale) {
        mSymbolAliasMap.clear();
        for (size_t i = 0; i < mTypedAliasCount; ++i)
            mSymbolAliasMap.insert(mTypedAliases[i].sym, const_cast<char*>(mTypedAliases[i].typed.c_str()));
        mSymbolAliasMapStale = false;
    }
    return mSymbolAliasMap;
}

bool ZCalcParser::PreprocessExpressionString(QString& text, QString& name, ZCalcParserLib::DelimiterUse& use)
{
    using namespace ZCalcParserLib;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    use = kDelimiterNotNeeded;
    const QByteArray utf8 = text.toUtf8();
    int length = 0;
    bool trimmed = false;
    int start = 0;
    int end = 0;
    use = static_cast<DelimiterUse>(
        LHSRequiresDelimiterAndOrTrim(utf8.constData(), length, trimmed, start, end));
    if (use != kDelimiterNotNeeded) {
        char* quoted = GetDelimitedString(utf8.constData(), length, start, end, false);
        text = QString::fromUtf8(quoted);
        FreeCalcText(quoted);
        name = QLatin1Char('"') + QString::fromUtf8(utf8.mid(start, end - start)) + QLatin1Char('"');
    } else if (trimmed) {
        char* trimmedText = GetTrimmedString(utf8.constData(), length, start, end, false);
        text = QString::fromUtf8(trimmedText);
        FreeCalcText(trimmedText);
        const QByteArray bytes = utf8.mid(start, end - start);
        name = QString::fromUtf8(bytes);
        if (bytes.startsWith('"'))
            use = static_cast<DelimiterUse>(NameRequiresDelimiter(bytes.constData()));
    } else if (length <= 0)
        return true;
    else {
        const QByteArray bytes = utf8.left(length);
        name = QString::fromUtf8(bytes);
        if (bytes.startsWith('"') && !KeepDelimitersForDelimitedString(bytes.constData()))
            use = static_cast<DelimiterUse>(NameRequiresDelimiter(bytes.constData()));
    }
    return !name.contains(QLatin1Char('[')) && !name.contains(QLatin1Char(']'));
}

void ZCalcParser::ExpressionComplete(ASTNode* root)
{
    using namespace ZCalcParserLib;
    // The statement's nodes are made: the unused rooms go back to the
    // thread's cache before validation, which may make nodes of its own.
    mNodeReserve.Release();
    if (mResultInfo.validity != kValidityValid) {
        mNodes.DestroyNodes();
        return;
    }
    uint64_t flags = 0;
    if (root && root->nodeType == kNodeAssignment && root->left.sym && root->left.sym->scope != mCurrentScope
        && mLookup) {
        symbol* target = root->left.sym;
        symbol* local = nullptr;
        if (target->isDataSourceSymbol) {
            const int length = target->name ? static_cast<int>(std::strlen(target->name)) : 0;
            if (length >= 2) {
                char* inner = DuplicateCalcText(target->name + 1, length - 2);
                local = mLookup->AddSymbol(inner, mCurrentScope);
                FreeCalcText(inner);
            }
        } else if (target->scope != kScopeGlobal) {
            local = mLookup->AddSymbol(target->name, mCurrentScope);
            if (local)
                flags |= ZCalcParserNs::kBehaviorTargetMovedToScope;
        }
        if (local) {
            root->left.sym = local;
            if (local->symbolType == kSymbolUndefined)
                mNewAssignmentSymbol = local;
        }
    }
    Evaluate(root, flags);
    mNodes.ClearNodes();
}

bool ZCalcParser::Evaluate(ASTNode* root, uint64_t behaviorFlags)
{
    using namespace ZCalcParserLib;
    ZCalcValidator validator;
    validator.allowData = mConfig.allowData;
    symbol* target = root && root->nodeType == kNodeAssignment ? root->left.sym : nullptr;
    // A staged assignment must not change its target before the caller
    // decides to store it: the target's type and value are put back after
    // validation and the first evaluation.
    const SymbolType targetType = target ? target->symbolType : kSymbolUndefined;
    const double targetValue = target ? target->value : 0.0;
    if (mStaging && target)
        validator.SetExpectedResultTypePerCorrespondingSymbol(target->counterpart);
    DiscardStaged();
    mStagedExpression = new ZCalcExpression(mConfig, root, kValidityIncomplete);
    mOwnsStagedExpression = true;
    ZCalcSymbolArray undefined;
    {
        // The first evaluation of the tree is not part of reading the text:
        // what the evaluator reports must not fail the parse.
        const ZCalcParserNs::CurrentParserScope outsideParse(nullptr);
        mLastValidationPassed = mStagedExpression->ValidateExpression(validator, &undefined, true);
    }
    if (mStaging && target) {
        target->symbolType = targetType;
        target->value = targetValue;
    }
    if (behaviorFlags != 0)
        mStagedExpression->SetExpressionFlags(static_cast<unsigned long>(behaviorFlags), 0);
    // A lexical text recorded by the scanner stays unless the validator
    // names a function of its own.
    if (!validator.errorNode)
        mStagedExpression->resultInfo.functionText = mResultInfo.functionText;
    mResultInfo = mStagedExpression->resultInfo;
    if (mMode == 1 && !IsValidExpression(mResultInfo.validity))
        validator.ReportErrors();
    if (root && (root->nodeType == kNodeAssignment || root->nodeType == kNodeBadAssignment))
        RemoveUndefinedSymbol(root->left.sym);
    if (mResultInfo.validity == kValidityUndefinedSymbol)
        mLastValidationPassed = false;
    return IsValidExpression(mResultInfo.validity);
}

// ---------------------------------------------------------------- error state

void ZCalcParser::FoundCloseParen(int column)
{
    if (mOpenParenthesisCount-- <= 0)
        ReportLexicalError(ZCalcParserLib::kValidityUnbalancedParenthesis, nullptr, 0,
            static_cast<unsigned>(column), 0, static_cast<unsigned>(column + 1));
}

void ZCalcParser::SetErrorSpan(unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
{
    SetLocationSpan(beginLine, beginColumn, endLine, endColumn);
    LogString(1, "Detected error between %d,%d and %d,%d", beginLine, beginColumn, endLine, endColumn);
    mResultInfo.resultValue = 0.0;
    if (!mErrorDetected) {
        mErrorDetected = true;
        mResultInfo.validity = ZCalcParserLib::kValidityIncomplete;
    }
    // The nodes of the failed statement are freed once the parser has let go
    // of them (end of ParseString): freeing them here would leave the
    // grammar's later actions with freed children.
}

bool ZCalcParser::GetErrorSpan(int& beginLine, int& beginColumn, int& endLine, int& endColumn) const
{
    beginLine = mErrorSpan[0];
    beginColumn = mErrorSpan[1];
    endLine = mErrorSpan[2];
    endColumn = mErrorSpan[3];
    return true;
}

void ZCalcParser::ReportLexicalError(ZCalcParserLib::ExpressionValidity validity, char* text,
    unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
{
    using namespace ZCalcParserLib;
    if (mResultInfo.validity == kValidityLexicalError && mInvalidCharacterLength > 0)
        return;
    SetErrorSpan(beginLine, beginColumn, endLine, endColumn);
    mResultInfo.validity = validity;
    if (validity != kValidityLexicalError || !text || !*text)
        return;

    // The scanner reports an invalid character one byte at a time, its span
    // growing with each byte: reassemble two- and three-byte sequences.
    const auto byte = static_cast<unsigned char>(text[0]);
    const unsigned span = endColumn - beginColumn;
    const auto complete = [&](int length) {
        mResultInfo.functionText = QString::fromUtf8(mInvalidBytes).left(1);
        mInvalidCharacterLength = length;
        mInvalidBytes.clear();
    };
    if (span == 1 && byte >= 0xC2 && byte <= 0xEF) {
        mInvalidBytes = QByteArray(1, static_cast<char>(byte));
        return;
    }
    if (span == 2 && mInvalidBytes.size() == 1) {
        mInvalidBytes += static_cast<char>(byte);
        if (static_cast<unsigned char>(mInvalidBytes[0]) <= 0xDF)
            complete(2);
        return;
    }
    if (span == 3 && mInvalidBytes.size() == 2) {
        mInvalidBytes += static_cast<char>(byte);
        complete(3);
        return;
    }
    mInvalidBytes = QByteArray(text);
    mResultInfo.functionText = QString::fromUtf8(mInvalidBytes).left(1);
    mInvalidCharacterLength = 1;
    mInvalidBytes.clear();
}

bool ZCalcParser::LogString(int level, const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    va_end(arguments);
    if (level > 0)
        qCDebug(lcCalculator).noquote()
            << QStringLiteral("%1: error: %2").arg(mScanner.GetLineNumber()).arg(QString::fromUtf8(buffer));
    else
        qCDebug(lcCalculator).noquote() << QString::fromUtf8(buffer);
    return true;
}

// ---------------------------------------------------------------- staged texts

int ZCalcParser::GenerateString(QString& text)
{
    ZCalcStringGenerator generator(mConfig, GetStagedRoot(), StagedInfo());
    generator.SetFunctionInfo(mFunctionInfo);
    if (!GetStagedRoot())
        return 0;
    return generator.GenerateInfixString(text);
}

int ZCalcParser::GenerateRPNString(QString& text)
{
    ZCalcStringGenerator generator(mConfig, GetStagedRoot(), StagedInfo());
    generator.SetFunctionInfo(mFunctionInfo);
    return generator.GenerateRPNString(text);
}

int ZCalcParser::GenerateMMLString(
    QString& text, bool asTableRow, bool showValue, bool plain, const QString* padWidth)
{
    ZCalcStringGenerator generator(mConfig, GetStagedRoot(), StagedInfo());
    generator.SetFunctionInfo(mFunctionInfo);
    return generator.GenerateMMLString(text, ZData::NullDataSourceID, asTableRow, showValue, plain, padWidth);
}

int ZCalcParser::GenerateMMLString(QString& text, unsigned int options, const QString* padWidth)
{
    ZCalcStringGenerator generator(mConfig, GetStagedRoot(), StagedInfo());
    generator.SetFunctionInfo(mFunctionInfo);
    return generator.GenerateMMLString(text, ZData::NullDataSourceID, options, padWidth);
}

int ZCalcParser::GenerateMMLString(char** text)
{
    if (!text)
        return 0;
    *text = nullptr;
    if (!GetStagedRoot())
        return 0;
    QString mathML;
    const int result = GenerateMMLString(mathML, false, false, false);
    const QByteArray utf8 = mathML.toUtf8();
    *text = ZCalcParserLib::DuplicateCalcText(utf8.constData(), utf8.size());
    return result;
}

int ZCalcParser::GenerateStagedExpressionInfixString(QString& text)
{
    if (!GetStagedRoot())
        return -1;
    return GenerateString(text);
}

// ---------------------------------------------------------------- staged outcome

void ZCalcParser::Stage(ASTNode* root, const ZCalcParserLib::ExpressionResultInfo& info)
{
    DiscardStaged();
    mStagedExpression = new ZCalcExpression(mConfig, root, info);
    mOwnsStagedExpression = true;
}

void ZCalcParser::DiscardStaged()
{
    if (mOwnsStagedExpression)
        delete mStagedExpression;
    mStagedExpression = nullptr;
    mOwnsStagedExpression = true;
}

ASTNode* ZCalcParser::GetStagedRoot() const
{
    return mStagedExpression ? mStagedExpression->root : nullptr;
}

const ZCalcParserLib::ExpressionResultInfo* ZCalcParser::StagedInfo() const
{
    return mStagedExpression ? &mStagedExpression->resultInfo : nullptr;
}

void ZCalcParser::FreeParseLeftovers()
{
    for (symlist* list : mSymbolLists)
        delete list;
    mSymbolLists.clear();
    for (symbol* sym : mEmptySymbols)
        ZCalcSymbolContainer::DestroySymbol(sym);
    mEmptySymbols.clear();
}

int ZCalcParser::GetStagedExpressionType() const
{
    ASTNode* root = GetStagedRoot();
    return root ? static_cast<int>(root->nodeType) : 0;
}

ZCalcParserLib::ExpressionResultInfo ZCalcParser::GetStagedExpressionResultInfo() const
{
    if (mStagedExpression)
        return mStagedExpression->resultInfo;
    ZCalcParserLib::ExpressionResultInfo info;
    ZCalcParserLib::InitializeExpressionResultInfo(info);
    info.validity = ZCalcParserLib::kValidityEmpty;
    return info;
}

symbol* ZCalcParser::GetStagedExpressionAssignmentSymbol(bool) const
{
    using namespace ZCalcParserLib;
    ASTNode* root = GetStagedRoot();
    if (!root)
        return nullptr;
    switch (root->nodeType) {
    case kNodeAssignment:
    case kNodeBadAssignment:
    case kNodeFunctionDeclaration:
        return root->left.sym;
    default:
        return nullptr;
    }
}

bool ZCalcParser::StageUndefinedVariableExpression(const QString& name, bool recommendMeasurement)
{
    using namespace ZCalcParserLib;
    const QByteArray utf8 = name.toUtf8();
    bool moved = false;
    symbol* target = LookupSymbol(utf8.constData(), mCurrentScope, true);
    ClearParseState(true);
    target = BadAssignmentTarget(target, moved);
    if (!target)
        return false;
    if (moved)
        mResultInfo.behaviorFlags |= ZCalcParserNs::kBehaviorTargetMovedToScope;
    target->symbolType = kSymbolUndefined;
    ASTNode* text = CreateNewExpStringNode("");
    text->right.integer = 0;
    text->spacing[3] = 0;
    ASTNode* root = CreateNewNode(kNodeBadAssignment, nullptr, text);
    root->left.sym = target;
    root->evalState = kEvalVarying;
    mNodes.ClearNodes();
    mResultInfo.validity = kValidityEmptyAssignment;
    if (recommendMeasurement)
        mResultInfo.behaviorFlags |= ZCalcParserNs::kBehaviorRecommendMeasurement;
    Stage(root, mResultInfo);
    return true;
}

bool ZCalcParser::ReplaceNegationFunction()
{
    ASTNode* root = GetStagedRoot();
    if (!root || !ZCalcNodeHelper::ReplaceNegationFunctionNodes(root, nullptr))
        return false;
    RevalidateStaged(ZCalcValidator().allowData);
    return true;
}

void ZCalcParser::RevalidateStaged(bool allowData)
{
    ZCalcValidator validator;
    validator.allowData = allowData;
    // The calls are bound afresh over the changed tree.
    validator.ClearTransforms(mStagedExpression->root);
    const ZCalcParserNs::CurrentParserScope outsideParse(nullptr);
    mLastValidationPassed = mStagedExpression->ValidateExpression(validator, nullptr, true);
    mResultInfo = mStagedExpression->resultInfo;
}

bool ZCalcParser::GetStagedExpressionReferenceData(ExperimentUID& id, bool& isDefined)
{
    ASTNode* root = GetStagedRoot();
    if (!root || !(mStagedExpression->resultInfo.behaviorFlags & ZCalcParserLib::kBehaviorReferenceOnly)
        || root->nodeType != ZCalcParserLib::kNodeReference || !root->left.sym)
        return false;
    id = root->left.sym->dataSourceId;
    isDefined = root->left.sym->definition != nullptr;
    return true;
}

bool ZCalcParser::SetStagedExpressionAssignmentSymbolName(
    const QString& name, ZCalcParserLib::ScopeType scope)
{
    using namespace ZCalcParserLib;
    ASTNode* root = GetStagedRoot();
    if (!root || !mLookup)
        return false;
    const QByteArray utf8 = name.toUtf8();
    symbol* target = mLookup->AddSymbol(utf8.constData(), scope);
    if (!target)
        return false;
    if (root->nodeType == kNodeAssignment || root->nodeType == kNodeBadAssignment) {
        root->left.sym = target;
        return true;
    }
    ASTNode* assignment = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, nullptr);
    assignment->left.sym = target;
    assignment->right.node = root;
    mStagedExpression->root = assignment;
    if (target->symbolType == kSymbolUndefined)
        mNewAssignmentSymbol = target;
    mNodes.ClearNodes();
    RevalidateStaged(mConfig.allowData);
    return true;
}

void ZCalcParser::RecommendStagedExpressionIsMeasurement()
{
    if (mStagedExpression)
        mStagedExpression->SetExpressionFlags(
            static_cast<unsigned long>(ZCalcParserNs::kBehaviorRecommendMeasurement), 0);
}

void ZCalcParser::ReconcileAssignmentSymbol(bool) { }

int ZCalcParser::SplitCurrentExpressionByFunction(
    ZCalcParserLib::FuncType function, const QString& name, QString& first, QString& second)
{
    using namespace ZCalcParserLib;
    if (!mFunctionInfo || mFunctionInfo->GetFunctionArgCount(function) != 1)
        return 0;
    ASTNode* root = GetStagedRoot();
    if (!root)
        return 1;
    // Calls of the function, bound to a transform or not.
    ZCalcNodeArray candidates;
    ZCalcNodeHelper::FindDescendantNodes(root, kNodeFunctionCall, kNodeNone, candidates);
    ZCalcNodeHelper::FindDescendantNodes(root, kNodeTransform, kNodeNone, candidates);
    ASTNode* call = nullptr;
    int count = 0;
    for (int i = 0; i < candidates.GetNodeCount(); ++i) {
        ASTNode* node = candidates[i];
        const symbol* sym = node->nodeType == kNodeTransform
            ? (node->left.transform ? node->left.transform->GetFunctionSymbol() : nullptr)
            : node->left.sym;
        if (sym && sym->symbolType == kSymbolFunction && sym->functionType == function) {
            call = node;
            ++count;
        }
    }
    if (count == 0)
        return 2;
    if (count > 1)
        return 3;
    auto infix = [this](ASTNode* tree) {
        ZCalcStringGenerator generator(mConfig, tree, nullptr);
        generator.directionMarkers = false;
        generator.SetFunctionInfo(mFunctionInfo);
        QString text;
        generator.GenerateInfixString(text);
        return text;
    };
    const QString argument = infix(call->right.node);
    const QString equals = QStringLiteral("=");
    if (call == root) {
        first = name + equals + argument;
        return 5;
    }
    if (root->nodeType == kNodeAssignment && root->right.node == call && root->left.sym) {
        first = QString::fromUtf8(root->left.sym->name ? root->left.sym->name : "") + equals + argument;
        return 4;
    }
    const QByteArray utf8 = name.toUtf8();
    symbol* replacement = LookupSymbol(utf8.constData(), mCurrentScope, true);
    // The call stands aside for a reference to the new name while the
    // text is written, then comes back.
    const ASTNode saved = *call;
    call->nodeType = kNodeReference;
    call->evalState = kEvalNone;
    call->left.sym = replacement;
    call->right.node = nullptr;
    first = infix(root);
    *call = saved;
    second = name + equals + argument;
    return 6;
}

// ---------------------------------------------------------------- containers

ZCalcContainerManager* ZCalcParser::PrepareContainerManager()
{
    if (mContainerManager == nullptr) {
        mContainerManager = new ZCalcContainerManager(this);
        mLookup = mContainerManager;
    }
    return mContainerManager;
}

ZCalcDataSourceManager* ZCalcParser::GetDataSourceManager() const
{
    return mContainerManager != nullptr ? mContainerManager->GetDataSourceManager() : nullptr;
}

ZCalcScopeContainer* ZCalcParser::GetCalculationScopeContainer(ZCalcParserLib::ScopeType scope) const
{
    return mContainerManager != nullptr ? mContainerManager->GetCalculationContainer(scope) : nullptr;
}

void ZCalcParser::SetCalculationScopeContainer(ZCalcScopeContainer* container)
{
    if (mContainerManager != nullptr)
        mContainerManager->SetCalculationContainer(container);
}

symbol* ZCalcParser::FindCorrespondingScopedSymbol(
    symbol* dataSourceSymbol, ZCalcParserLib::ScopeType scope, bool create)
{
    ZCalcScopeContainer* container = GetCalculationScopeContainer(scope);
    if (container == nullptr || dataSourceSymbol == nullptr || dataSourceSymbol->name == nullptr)
        return nullptr;
    const QByteArray bracketed(dataSourceSymbol->name);
    if (bracketed.size() < 2 || !bracketed.startsWith('[') || !bracketed.endsWith(']'))
        return nullptr;
    const QByteArray name = bracketed.mid(1, bracketed.size() - 2);
    if (symbol* found = container->LookupSymbol(name.constData()))
        return found;
    if (!create)
        return nullptr;
    symbol* added = container->AddNewSymbol(name.constData());
    if (added != nullptr)
        added->flags = static_cast<uint32_t>(ZCalcParserLib::NameRequiresDelimiter(name.constData()));
    return added;
}

bool ZCalcParser::AddDataMeasurement(const QString& name, const ExperimentUID& id)
{
    return mContainerManager != nullptr && mContainerManager->AddDataMeasurement(name, id);
}

symbol* ZCalcParser::FindDataMeasurement(const QString& name)
{
    if (!mLookup)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    return utf8.startsWith('[') ? mLookup->FindMeasurement(utf8.constData())
                                : mLookup->FindAsMeasurement(utf8.constData());
}

ZCalcParserLib::ICalculationScopeContainer* ZCalcParser::GetCalculationContainer(
    ZCalcParserLib::ScopeType scope)
{
    return GetCalculationScopeContainer(scope);
}

bool ZCalcParser::SetCalculationContainer(
    ZCalcParserLib::ScopeType scope, ZCalcParserLib::ICalculationScopeContainer* container)
{
    if (mContainerManager == nullptr)
        return false;
    if (container == nullptr) {
        mContainerManager->UnassignCalculationContainer(scope);
        return true;
    }
    auto* scoped = dynamic_cast<ZCalcScopeContainer*>(container);
    if (scoped == nullptr)
        return false;
    mContainerManager->SetCalculationContainer(scoped);
    return true;
}

int ZCalcParser::SaveExpressionToContainer(int index, bool allowMove, const ExperimentUID& sourceId,
    ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return SaveExpressionToContainer(mCurrentScope, index, allowMove, sourceId, transaction);
}

int ZCalcParser::SaveExpressionToContainer(ZCalcParserLib::ScopeType scope, int index, bool allowMove,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    ZCalcScopeContainer* container = GetCalculationScopeContainer(scope);
    if (container == nullptr || mStagedExpression == nullptr || !mOwnsStagedExpression)
        return -1;
    int stored = -1;
    if (container->AssignExpression(
            index, mStagedExpression, mNewAssignmentSymbol, allowMove, sourceId, transaction, stored)
        != 0)
        return -1;
    mOwnsStagedExpression = false;
    return stored;
}

int ZCalcParser::InsertExpressionInContainer(ZCalcParserLib::ScopeType scope, int index, bool allowMove,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    ZCalcScopeContainer* container = GetCalculationScopeContainer(scope);
    if (container == nullptr || mStagedExpression == nullptr || !mOwnsStagedExpression)
        return -1;
    int stored = -1;
    if (container->InsertExpression(
            index, mStagedExpression, mNewAssignmentSymbol, allowMove, sourceId, transaction, stored)
        != 0)
        return -1;
    mOwnsStagedExpression = false;
    return stored;
}

int ZCalcParser::MoveExpressionIntoContainer(ZCalcParserLib::ScopeType scope)
{
    ZCalcScopeContainer* container = GetCalculationScopeContainer(scope);
    if (container == nullptr || mStagedExpression == nullptr || !mOwnsStagedExpression)
        return -1;
    int stored = -1;
    if (container->SetNewExpression(mStagedExpression, stored) != 0)
        return -1;
    mOwnsStagedExpression = false;
    return stored;
}

int ZCalcParser::SaveParsedExpressionString(const QString& text, ZCalcParserLib::ScopeType scope, int index,
    bool allowMove, const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    ClearParseState(true);
    ParseFromString(text, false);
    return SaveExpressionToContainer(scope, index, allowMove, sourceId, transaction);
}

int ZCalcParser::SaveAssignmentExpression(
    const ExperimentUID& sourceId, ZCalcParserLib::ScopeType scope, bool scoped)
{
    using namespace ZCalcParserLib;
    symbol* dataSymbol = mContainerManager != nullptr ? mContainerManager->FindDataSource(sourceId) : nullptr;
    if (dataSymbol == nullptr)
        return -1;
    symbol* target = dataSymbol;
    if (scoped) {
        target = FindCorrespondingScopedSymbol(dataSymbol, scope, true);
        if (target == nullptr)
            return -1;
        target->counterpart = dataSymbol;
        dataSymbol->counterpart = target;
    }
    ZCalcScopeContainer* container = GetCalculationScopeContainer(scope);
    if (container == nullptr)
        return -1;
    // A calculation whose defining text is not kept: a bad assignment of the
    // target with an empty text.
    ASTNode* text = ZCalcNodeHelper::NewCalcNode(kNodeExpressionString, nullptr);
    text->left.text = DuplicateCalcText("");
    text->right.integer = static_cast<int32_t>(qstrlen(target->name)) + 1;
    ASTNode* root = ZCalcNodeHelper::NewCalcNode(kNodeBadAssignment, nullptr);
    root->left.sym = target;
    root->right.node = text;
    root->evalState = kEvalError;
    ExpressionResultInfo info;
    InitializeExpressionResultInfo(info);
    info.behaviorFlags = 129;
    info.validity = kValidityBadAssignment;
    info.resultType = kResultNone;
    info.resultValue = 0.0;
    auto* expression = new ZCalcExpression(mConfig, root, info, sourceId);
    int stored = -1;
    if (container->AddAssignmentExpression(expression, target, sourceId, stored) != 0) {
        delete expression;
        return -1;
    }
    return stored;
}

int ZCalcParser::SaveFunctionExpression(const ZDataToken& target, const ZDataToken& argument,
    ZCalcParserLib::FuncType function, ZCalcParserLib::ScopeType scope, bool scoped)
{
    using namespace ZCalcParserLib;
    const char* name = mFunctionInfo != nullptr ? mFunctionInfo->GetFunctionName(function) : nullptr;
    symbol* functionSymbol = name != nullptr ? LookupFunction(name) : nullptr;
    ClearParseState(true);
    if (functionSymbol == nullptr)
        return SaveAssignmentExpression(target.GetDataSourceID(), scope, scoped);
    symbol* targetSymbol = mContainerManager != nullptr
        ? mContainerManager->FindDataSource(target.GetDataSourceID())
        : nullptr;
    if (targetSymbol != nullptr && scoped) {
        symbol* dataSymbol = targetSymbol;
        targetSymbol = FindCorrespondingScopedSymbol(dataSymbol, scope, true);
        if (targetSymbol != nullptr) {
            targetSymbol->dataSourceId = dataSymbol->dataSourceId;
            targetSymbol->counterpart = dataSymbol;
            dataSymbol->counterpart = targetSymbol;
        }
    }
    symbol* argumentSymbol = mContainerManager != nullptr
        ? mContainerManager->FindDataSource(argument.GetDataSourceID())
        : nullptr;
    int stored = -1;
    if (targetSymbol != nullptr && argumentSymbol != nullptr) {
        ASTNode* reference = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
        reference->left.sym = argumentSymbol;
        if (argument.GetUnitType() != ZData::UnitType::NoUnit) {
            ASTNode* qualifier = ZCalcNodeHelper::NewCalcNode(kNodeRunQualifier, nullptr);
            qualifier->left.integer = argument.GetUnitType();
            reference->right.node = qualifier;
        }
        ASTNode* call = ZCalcNodeHelper::NewCalcNode(
            functionSymbol->symbolType == kSymbolUserFunction ? kNodeUserFunctionCall : kNodeFunctionCall,
            &mNodes);
        call->left.sym = functionSymbol;
        call->right.node = reference;
        ASTNode* root = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, &mNodes);
        root->left.sym = targetSymbol;
        root->right.node = call;
        if (targetSymbol->symbolType == kSymbolUndefined)
            mNewAssignmentSymbol = targetSymbol;
        Evaluate(root, 129);
        ZCalcScopeContainer* container = GetCalculationScopeContainer(scope);
        if (container != nullptr && mStagedExpression != nullptr && mOwnsStagedExpression
            && container->InsertExpression(container->GetEmptyExpressionIndex(), mStagedExpression,
                   targetSymbol, false, targetSymbol->dataSourceId, nullptr, stored)
                == 0)
            mOwnsStagedExpression = false;
        mNodes.ClearNodes();
    }
    ClearParseState(true);
    return stored;
}

// ---------------------------------------------------------------- diagnostics

bool ZCalcParser::ShowExpressionDiagram(IDiagramScene* scene, ZCalcParserLib::ScopeType, int index)
{
    ASTNode* root = GetStagedRoot();
    if (index >= 0 || !scene || !root)
        return false;
    ZCalcNodeHelper::DiagramCalcNode(scene, root);
    return true;
}

bool ZCalcParser::ShowExpressionDataDiagram(IDiagramScene*, ZCalcParserLib::ScopeType, int)
{
    return false;
}

bool ZCalcParser::ShowContainerDependenciesDiagram(IDiagramScene*, ZCalcParserLib::ScopeType)
{
    return false;
}

bool ZCalcParser::CreateTestExpression(const QString&, const ExperimentUID&)
{
    return false;
}

void ZCalcParser::ReportDataSourceSymbols(bool all)
{
    if (ZCalcDataSourceManager* manager = GetDataSourceManager())
        manager->ReportSymbols(all);
}

// ---------------------------------------------------------------- undefined symbols

void ZCalcParser::AddUndefinedSymbol(symbol* sym)
{
    if (sym && std::find(mUndefinedSymbols.begin(), mUndefinedSymbols.end(), sym) == mUndefinedSymbols.end())
        mUndefinedSymbols.push_back(sym);
}

void ZCalcParser::RemoveUndefinedSymbol(symbol* sym)
{
    mUndefinedSymbols.erase(
        std::remove(mUndefinedSymbols.begin(), mUndefinedSymbols.end(), sym), mUndefinedSymbols.end());
}

bool ZCalcParser::GetUndefinedSymbols(QStringList& names) const
{
    names.clear();
    for (const symbol* sym : mUndefinedSymbols)
        names.append(QString::fromUtf8(sym->name ? sym->name : ""));
    return !names.isEmpty();
}

bool ZCalcParser::GetUndefinedSymbols(QStringList& names, ZCalcParserLib::ScopeType)
{
    // Without scope containers no undefined name stands for a bad
    // assignment to skip.
    return GetUndefinedSymbols(names);
}

bool ZCalcParser::HasUndefinedSymbol(symbol* sym) const
{
    return sym
        && std::find(mUndefinedSymbols.begin(), mUndefinedSymbols.end(), sym) != mUndefinedSymbols.end();
}
