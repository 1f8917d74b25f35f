// Node builders, measurement references and the token listing of the parser
// driver.
#include "calculator/parser/ZCalcParser.h"

#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalcSymbolLookup.h"
#include "calculator/parser/ZCalcMeasurementText.h"
#include "calculator/parser/ZCalcNodeFolding.h"
#include "calculator/parser/ZCalcNumberText.h"
#include "calculator/parser/meassymref.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ZCalcParserBuildersNs {

constexpr char kEncodedFrame = 0x1A;
constexpr char kEncodedUnitNumber = 0x1B;
constexpr char kEncodedUnitName = 0x1C;
constexpr char kEncodedRun = 0x1D;
constexpr int kIdentityLength = 38;

} // namespace ZCalcParserBuildersNs

// ---------------------------------------------------------------- builders

ASTNode* ZCalcParser::CreateNewNode(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right)
{
    using namespace ZCalcParserLib;
    // Only a negation folds (into its literal).
    if (type == kNodeNegate) {
        if (ASTNode* folded = ZCalcNodeFolding::GetConsolidatedNode(type, left, right))
            return folded;
    }
    if (type == kNodeArgumentList) {
        if (!left)
            left = CreateEmptyParameter();
        if (!right)
            right = CreateEmptyParameter();
    }
    ASTNode* node = MakeNode(type);
    node->left.node = left;
    node->right.node = right;
    return node;
}

ASTNode* ZCalcParser::CreateEmptyParameter()
{
    return MakeNode(ZCalcParserLib::kNodeEmptyParameter);
}

ASTNode* ZCalcParser::CreateNewRef(symbol* sym)
{
    ASTNode* node = MakeNode(ZCalcParserLib::kNodeReference);
    node->left.sym = sym;
    if (sym && sym->symbolType == ZCalcParserLib::kSymbolUndefined)
        AddUndefinedSymbol(sym);
    return node;
}

ASTNode* ZCalcParser::CreateNewMeasRef(meassymref* reference)
{
    using namespace ZCalcParserLib;
    if (!reference)
        return MakeNode(kNodeNone);
    ASTNode* node = nullptr;
    if (reference->sym) {
        node = CreateNewRef(reference->sym);
        if (reference->runIndex != -1 || !reference->setId.isNull()) {
            ASTNode* qualifier = MakeNode(kNodeRunQualifier);
            qualifier->left.integer = reference->runIndex;
            int group = 0;
            int number = 0;
            if (mLookup && !reference->setId.isNull()
                && mLookup->GetDataSetGroupNumberFromID(reference->sym, reference->setId, group, number)) {
                ASTNode* dataGroup = MakeNode(kNodeDataGroupQualifier);
                dataGroup->left.integer = group;
                dataGroup->right.integer = number;
                qualifier->right.node = dataGroup;
            }
            node->right.node = qualifier;
        }
    } else {
        // Unresolved: the reference keeps its text for the validator's report.
        node = MakeNode(kNodeReference);
        node->right.text = reference->nameNode;
        reference->nameNode = nullptr;
    }
    delete[] reference->nameNode;
    delete reference;
    return node;
}

ASTNode* ZCalcParser::CreateNewNumber(char* text, bool degrees, bool superscript)
{
    using namespace ZCalcParserLib;
    ASTNode* node = MakeNode(degrees ? kNodeDegreeNumber : kNodeNumber);
    node->left.number = ZCalcNumberText::utf8ToFloat(text, mConfig.usesDecimalComma);
    if (text && !superscript && !ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals()
        && ZNumberFormatter::ContainsNonNativeDigits(text)) {
        char* native = nullptr;
        if (ZNumberFormatter::SubstituteNativeDigits(text, &native) && native) {
            delete[] text;
            text = native;
        }
    }
    node->right.text = text;
    return node;
}

ASTNode* ZCalcParser::CreateNewInfinityNode(char* text)
{
    ASTNode* node = MakeNode(ZCalcParserLib::kNodeInfinity);
    node->left.sign = text && text[0] == '-' ? -1 : text && text[0] == '+' ? 1 : 0;
    node->right.text = ZCalcParserLib::DuplicateCalcText(text ? text : "");
    return node;
}

ASTNode* ZCalcParser::CreateNewQuantity(ASTNode* inner)
{
    ASTNode* node = MakeNode(ZCalcParserLib::kNodeQuantity);
    node->left.node = inner;
    node->right.integer = 1;
    return node;
}

ASTNode* ZCalcParser::CreateNewComparison(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right)
{
    ASTNode* node = MakeNode(type);
    node->left.node = left;
    node->right.node = right;
    return node;
}

ASTNode* ZCalcParser::CreateNewAssignment(symbol* target, ASTNode* expression)
{
    using namespace ZCalcParserLib;
    if (!target) {
        // A name that resolved to nothing (no symbol lookup) cannot be assigned.
        SetErrorSpan(static_cast<unsigned>(mErrorSpan[0] + 1), static_cast<unsigned>(mErrorSpan[1] + 1),
            static_cast<unsigned>(mErrorSpan[2] + 1), static_cast<unsigned>(mErrorSpan[3] + 1));
    }
    ASTNode* node = MakeNode(kNodeAssignment);
    node->left.sym = target;
    node->right.node = expression;
    if (target && target->symbolType == kSymbolUndefined)
        mNewAssignmentSymbol = target;
    return node;
}

ASTNode* ZCalcParser::CreateNewFunctionCall(symbol* function, ASTNode* arguments)
{
    using namespace ZCalcParserLib;
    const bool builtIn = function && function->symbolType == kSymbolFunction;
    ASTNode* node = MakeNode(builtIn ? kNodeFunctionCall : kNodeUserFunctionCall);
    node->left.sym = function;
    node->right.node = arguments;
    return node;
}

ASTNode* ZCalcParser::CreateNewFunctionDeclaration(symbol* function, symlist*, ASTNode*)
{
    // Typed declarations of user functions are refused: the parse fails and
    // the declared name is kept as a bad assignment.
    SetErrorSpan(0, 0, 0, 1);
    return CreateNewBadAssignmentNode(function, "");
}

ASTNode* ZCalcParser::CreateNewExpStringNode(const char* text)
{
    ASTNode* node = MakeNode(ZCalcParserLib::kNodeExpressionString);
    node->left.text = ZCalcParserLib::DuplicateCalcText(text ? text : "");
    node->right.integer = mErrorSpan[1];
    node->spacing[3] = static_cast<uint8_t>(mErrorSpan[3] - mErrorSpan[1]);
    return node;
}

ASTNode* ZCalcParser::CreateNewBadAssignmentNode(symbol* target, const char* text)
{
    ASTNode* node = MakeNode(ZCalcParserLib::kNodeBadAssignment);
    node->left.sym = target;
    node->right.node = CreateNewExpStringNode(text);
    return node;
}

ASTNode* ZCalcParser::CreateNewBranchNode(ASTNode* condition, ASTNode* then, ASTNode* otherwise)
{
    using namespace ZCalcParserLib;
    if (otherwise)
        return CreateNewNode(kNodeIfThenElse, condition, CreateNewNode(kNodeBranches, then, otherwise));
    return CreateNewNode(kNodeIfThen, condition, then);
}

ASTNode* ZCalcParser::CreateNewModelRange(ASTNode* low, ASTNode* high)
{
    return CreateNewModelRange(low, high, nullptr, false);
}

ASTNode* ZCalcParser::CreateNewModelRange(ASTNode* low, ASTNode* high, ASTNode* third, bool)
{
    using namespace ZCalcParserLib;
    ASTNode* bounds = CreateNewNode(kNodeRangeBounds, low, high);
    return CreateNewNode(kNodeModelRange, bounds, third);
}

symbol* ZCalcParser::CreateEmptySymbol()
{
    mEmptySymbols.push_back(ZCalcSymbolContainer::CreateSymbol("~empty~"));
    return mEmptySymbols.back();
}

symlist* ZCalcParser::CreateNewSymbolList(symbol* sym, symlist* next)
{
    if (sym && sym->symbolType == ZCalcParserLib::kSymbolUndefined) {
        sym->symbolType = ZCalcParserLib::kSymbolParameter;
        RemoveUndefinedSymbol(sym);
    }
    mSymbolLists.push_back(new symlist { sym, next });
    return mSymbolLists.back();
}

// ---------------------------------------------------------------- measurement references

meassymref* ZCalcParser::LookupMeasurement(const char* text)
{
    using namespace ZCalcParserLib;
    using namespace ZCalcParserBuildersNs;
    if (!text || !mLookup)
        return nullptr;
    const int length = static_cast<int>(std::strlen(text));
    auto* reference = new meassymref;
    symbol* found = nullptr;
    int unit = -1;
    ExperimentUID setId;
    if (length >= 2 && text[1] == kEncodedFrame) {
        if (length >= 4 && text[length - 2] == kEncodedFrame)
            found = ParseEncodedMeasurementString(text, unit, setId);
        if (found) {
            // The spacing pass finds the reference by its encoded text.
            AddTypedAlias(found, text);
        }
    } else {
        found = mLookup->FindMeasurement(text);
        char* name = nullptr;
        char* unitText = nullptr;
        char* runText = nullptr;
        if (!found
            && ZCalcMeasurementText::ParseMeasurementString(text, &name, &unitText, &runText,
                [this](const char* bracketed) { return mLookup->FindMeasurement(bracketed) != nullptr; })) {
            found = mLookup->FindMeasurement(name);
            if (found && unitText)
                unit = mLookup->FindMeasurementUnitID(found, unitText);
            if (found && runText)
                setId = mLookup->FindMeasurementRunID(found, runText);
            delete[] name;
            delete[] unitText;
            delete[] runText;
        }
    }
    if (!found && mCurrentScope == kScopeSandbox && length >= 2) {
        char* inner = DuplicateCalcText(text + 1, length - 2);
        found = mLookup->FindSymbol(inner, kScopeSandbox);
        FreeCalcText(inner);
    }
    if (!found)
        reference->nameNode = DuplicateCalcText(text);
    else {
        reference->sym = found;
        reference->runIndex = unit != -1 ? unit : mLookup->FindMeasurementDefaultUnitID(found);
        reference->setId = setId;
    }
    return reference;
}

symbol* ZCalcParser::ParseEncodedMeasurementString(const char* text, int& unit, ExperimentUID& setId)
{
    using namespace ZCalcParserBuildersNs;
    unit = -1;
    setId = ExperimentUID();
    if (!text || !mLookup)
        return nullptr;
    const int length = static_cast<int>(std::strlen(text));
    // "[", frame, identity, ..., frame, "]"
    const int closing = length - 2;
    if (length < 2 + kIdentityLength + 2 || text[1] != kEncodedFrame || text[closing] != kEncodedFrame)
        return nullptr;
    const ExperimentUID id = StringToExperimentUID(text + 2);
    symbol* source = id.isNull() ? nullptr : mLookup->FindDataSource(id);
    if (!source)
        return nullptr;
    int at = 2 + kIdentityLength;
    int runMarker = -1;
    for (int i = at; i < closing; ++i) {
        if (text[i] == kEncodedRun) {
            runMarker = i;
            break;
        }
    }
    if (at < closing && (text[at] == kEncodedUnitNumber || text[at] == kEncodedUnitName)) {
        const int fieldEnd = runMarker >= 0 ? runMarker : closing;
        char* field = ZCalcParserLib::DuplicateCalcText(text + at + 1, fieldEnd - at - 1);
        unit = text[at] == kEncodedUnitNumber ? std::atoi(field)
                                              : mLookup->FindMeasurementUnitID(source, field);
        ZCalcParserLib::FreeCalcText(field);
    }
    if (runMarker >= 0 && closing - (runMarker + 1) >= kIdentityLength)
        setId = StringToExperimentUID(text + runMarker + 1);
    return source;
}

char* ZCalcParser::GetMeasurementStringPortion(const char* text, int start, int length, bool closeBracket)
{
    const int available = text ? static_cast<int>(std::strlen(text)) : 0;
    start = std::max(0, std::min(start, available));
    length = std::max(0, std::min(length, available - start));
    char* portion = new char[static_cast<size_t>(length) + 2];
    if (length > 0)
        std::memcpy(portion, text + start, static_cast<size_t>(length));
    int end = length;
    if (closeBracket)
        portion[end++] = ']';
    portion[end] = '\0';
    return portion;
}

// ---------------------------------------------------------------- token listing

void ZCalcParser::GenerateTokenList(const char* text)
{
    FreeTokenList();
    if (!text)
        return;
    mScanner.SetInput(QByteArray(text), ZCalcScanner::StartState::TokenListing);
    {
        // The listing has no line break, so the parse ends in a syntax error
        // that leaves a frozen error span alone.
        yy::CalculationParser parser(*this);
        try {
            parser.parse();
        } catch (const std::bad_alloc&) {
            // The entries listed so far stay.
        }
    }
    mScanner.ClearInput();
}

void ZCalcParser::FreeTokenList()
{
    mTokenList.clear();
}

void ZCalcParser::ReportToken(int token, char* text, int position)
{
    mTokenList.push_back({ token, text ? std::string(text) : std::string(), position });
}

void ZCalcParser::ReportLexicalErrorToken(ZCalcParserLib::ExpressionValidity validity, char* text,
    int position, unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
{
    ReportLexicalError(validity, text, beginLine, beginColumn, endLine, endColumn);
    const bool openBracket
        = validity == ZCalcParserLib::kValidityLexicalError && text && std::strcmp(text, "[") == 0;
    ReportToken(openBracket ? 269 : 258, text, position);
}

void ZCalcParser::ApplyTokenAnalysis(const ZCalcTokenListAnalysis::Findings& findings)
{
    if (findings.found)
        mResultInfo.validity = findings.validity;
    if (findings.spanSet) {
        mErrorSpan[1] = findings.beginColumn;
        mErrorSpan[3] = findings.endColumn;
    }
    if (findings.unknownFunctionToken >= 0
        && findings.unknownFunctionToken < static_cast<int>(mTokenList.size())) {
        const std::string& name = mTokenList[static_cast<size_t>(findings.unknownFunctionToken)].text;
        mResultInfo.functionText = QString::fromStdString(name);
        for (symbol* sym : mUndefinedSymbols) {
            if (sym->name && name == sym->name) {
                RemoveUndefinedSymbol(sym);
                break;
            }
        }
    }
}
