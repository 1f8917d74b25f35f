#include "calculator/parser/ZCalcStringGenerator.h"

#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ICalcEnvironment.h"
#include "datacommon/units/IUnitNameSource.h"

#include <cstdio>
#include <cstring>

namespace ZCalcStringGeneratorNs {

const char* const kBlackSpan = "<span style=\"color:#000000;\">";
const char* const kRedSpan = "<span style=\"color:#ff0000;\">";
const char* const kEndSpan = "</span>";
const char* const kLeftToRightMark = "\xE2\x80\x8E"; // U+200E
const char* const kRightToLeftMark = "\xE2\x80\x8F"; // U+200F
const char* const kRealNumbers = "\xE2\x84\x9D"; // U+211D
const char* const kInfinity = "\xE2\x88\x9E"; // U+221E
const char* const kDegree = "\xC2\xB0"; // U+00B0
const char kEncodedMark = '\x1A';

// The built-in names, for writers given no function table (never destroyed:
// its destructor would touch the program-wide letter names).
const ZCalcFunctionInfo& BuiltInTable()
{
    static const ZCalcFunctionInfo* table = new ZCalcFunctionInfo();
    return *table;
}

std::string Utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool IsBracketed(const std::string& text)
{
    return text.size() >= 2 && text.front() == '[' && text.back() == ']';
}

QString AllRunsText()
{
    ZCalcParserLib::ICalcEnvironment* environment = ZCalcParserLib::ICalcEnvironment::Instance();
    return environment ? environment->GetResourceString(ZCalcParserLib::kCalcStringAllRuns) : QString();
}

} // namespace ZCalcStringGeneratorNs

ZCalcStringGenerator::ZCalcStringGenerator(const ZCalcParserLib::ExpressionConfigurationInfo& configuration,
    ASTNode* rootNode, const ZCalcParserLib::ExpressionResultInfo* result, bool withMarkup, bool omitTarget,
    bool allRuns, bool encode, bool unitOnlyWithRunName)
    : markup(withMarkup)
    , omitAssignmentTarget(omitTarget)
    , showAllRuns(allRuns)
    , encodeReferences(encode)
    , unitOnlyWithRun(unitOnlyWithRunName)
    , decimalComma(configuration.usesDecimalComma)
    , argumentSeparator(configuration.usesDecimalComma ? ';' : ',')
    , rightToLeft(ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesRightToLeftLayout())
    , root(rootNode)
    , resultInfo(result)
{ }

std::string ZCalcStringGenerator::Marker() const
{
    if (!directionMarkers)
        return std::string();
    return rightToLeft ? ZCalcStringGeneratorNs::kRightToLeftMark : ZCalcStringGeneratorNs::kLeftToRightMark;
}

std::string ZCalcStringGenerator::RtlMark() const
{
    return directionMarkers && rightToLeft ? ZCalcStringGeneratorNs::kRightToLeftMark : "";
}

const char* ZCalcStringGenerator::OperatorName(ZCalcParserLib::FuncType function) const
{
    const ZCalcFunctionInfo& table = mFunctionInfo ? *mFunctionInfo : ZCalcStringGeneratorNs::BuiltInTable();
    const char* name = table.GetFunctionName(function);
    return name ? name : "";
}

// ---------------------------------------------------------------- infix

int ZCalcStringGenerator::GenerateInfixString(QString& text)
{
    if (!root) {
        text.clear();
        return 0;
    }
    output.clear();
    if (!markup)
        RecGenInfix(root);
    else if (root->nodeType == ZCalcParserLib::kNodeExpressionString) {
        output += ZCalcStringGeneratorNs::kRedSpan;
        RecGenInfix(root);
        output += ZCalcStringGeneratorNs::kEndSpan;
    } else {
        output += ZCalcStringGeneratorNs::kBlackSpan;
        RecGenInfix(root);
        output += ZCalcStringGeneratorNs::kEndSpan;
    }
    text = QString::fromUtf8(output.data(), static_cast<int>(output.size()));
    return 0;
}

void ZCalcStringGenerator::RestoreSpacing(int count)
{
    for (int i = 0; i < count; ++i)
        output += markup ? "&nbsp;" : " ";
}

void ZCalcStringGenerator::AppendNumStr(const ASTNode* node, std::string& out) const
{
    using namespace ZCalcParserLib;
    if (!node || !IsConstant(node->nodeType))
        return;
    if (node->right.text) {
        out += node->right.text;
        return;
    }
    if (node->nodeType == kNodeInfinity) {
        if (node->left.sign < 0)
            out += "-";
        else if (node->left.sign > 0)
            out += "+";
        out += ZCalcStringGeneratorNs::kInfinity;
        return;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", node->left.number);
    out += buffer;
    if (node->nodeType == kNodeDegreeNumber)
        out += ZCalcStringGeneratorNs::kDegree;
}

std::string ZCalcStringGenerator::GetOpStr(const ASTNode* node) const
{
    using namespace ZCalcParserLib;
    switch (node->nodeType) {
    case kNodeAdd:
        return OperatorName(kFuncAdd);
    case kNodeSubtract:
        return OperatorName(kFuncSubtract);
    case kNodeMultiply:
        return OperatorName(kFuncMultiply);
    case kNodeDivide:
        return OperatorName(kFuncDivide);
    case kNodePower:
    case kNodeSuperscriptPower:
        return OperatorName(kFuncPower);
    case kNodeGreater:
        return markup ? "&gt;" : OperatorName(kFuncGreater);
    case kNodeLess:
        return markup ? "&lt;" : OperatorName(kFuncLess);
    case kNodeNotEqual:
        return OperatorName(kFuncNotEqual);
    case kNodeEqual:
        return OperatorName(kFuncEqual);
    case kNodeGreaterEqual:
        return OperatorName(kFuncGreaterEqual);
    case kNodeLessEqual:
        return OperatorName(kFuncLessEqual);
    case kNodeImpliedMultiply:
        return " ";
    case kNodeAbsolute:
        return "|";
    case kNodeUnaryPlus:
        return "+";
    case kNodeNegate:
        return "-";
    case kNodeArgumentList:
        return std::string(1, argumentSeparator);
    default:
        return std::string();
    }
}

bool ZCalcStringGenerator::ImplicitMultiplicationRequiresSpace(const ASTNode* node)
{
    using namespace ZCalcParserLib;
    const ASTNode* left = node ? node->left.node : nullptr;
    const ASTNode* right = node ? node->right.node : nullptr;
    if (!left || !right)
        return true;
    if (left->nodeType == kNodeDivide
        && GetNodePrecedence(right->nodeType) > GetNodePrecedence(kNodeMultiply))
        return false;
    if (IsConstant(left->nodeType)) {
        if (right->nodeType == kNodeReference)
            return false;
        if (IsFactorOperation(right->nodeType) && right->left.node
            && right->left.node->nodeType == kNodeReference)
            return false;
    }
    return true;
}

std::string ZCalcStringGenerator::ToSuperscript(const ASTNode* node) const
{
    if (!node || node->nodeType != ZCalcParserLib::kNodeNumber)
        return std::string();
    std::string typed;
    AppendNumStr(node, typed);
    bool allConverted = true;
    char* converted = ZCalcParserLib::ConvertNumberStringToSuperscript(typed.c_str(), allConverted);
    std::string result(converted ? converted : "");
    ZCalcParserLib::FreeCalcText(converted);
    return result;
}

QString ZCalcStringGenerator::ConvertNumberStringToSuperscript(const char* text, bool& allConverted)
{
    char* converted = ZCalcParserLib::ConvertNumberStringToSuperscript(text, allConverted);
    const QString result = QString::fromUtf8(converted ? converted : "");
    ZCalcParserLib::FreeCalcText(converted);
    return result;
}

// An operand of a binary operator, in parentheses when it binds less tightly.
void ZCalcStringGenerator::RecGenInfixOperand(ASTNode* operand, ZCalcParserLib::NodeType parent)
{
    using namespace ZCalcParserLib;
    if (!operand)
        return;
    if (GetNodePrecedence(operand->nodeType) < GetNodePrecedence(parent)) {
        output += "(";
        RecGenInfix(operand);
        output += ")";
    } else
        RecGenInfix(operand);
}

void ZCalcStringGenerator::RecGenInfix(ASTNode* node)
{
    using namespace ZCalcParserLib;
    if (!node)
        return;
    bool spanOpen = markup && (node->evalState == kEvalError || node->nodeType == kNodeBadAssignment);
    if (spanOpen)
        output += ZCalcStringGeneratorNs::kRedSpan;
    const uint8_t* s = node->spacing;
    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeInfinity:
        RestoreSpacing(s[0]);
        AppendNumStr(node, output);
        break;
    case kNodeReference: {
        RestoreSpacing(s[0]);
        ASTNode* qualifier
            = node->left.sym && node->right.node && node->right.node->nodeType == kNodeRunQualifier
            ? node->right.node
            : nullptr;
        output += SymbolNameUtf8(node, qualifier, false, false);
        break;
    }
    case kNodeAdd:
    case kNodeSubtract:
    case kNodeMultiply:
    case kNodeDivide:
    case kNodePower:
    case kNodeGreater:
    case kNodeLess:
    case kNodeNotEqual:
    case kNodeEqual:
    case kNodeGreaterEqual:
    case kNodeLessEqual:
        RecGenInfixOperand(node->left.node, node->nodeType);
        RestoreSpacing(s[0]);
        output += RtlMark();
        output += GetOpStr(node);
        RecGenInfixOperand(node->right.node, node->nodeType);
        break;
    case kNodeImpliedMultiply: {
        RecGenInfixOperand(node->left.node, node->nodeType);
        // The blanks typed between the factors are kept by the right
        // factor's first node; the single blank a product needs is added only
        // when no typed blank is there, so a text does not grow a blank each
        // time it is read and written.
        std::string left;
        left.swap(output);
        RecGenInfixOperand(node->right.node, node->nodeType);
        std::string right;
        right.swap(output);
        output.swap(left);
        const bool typedBlank = (!right.empty() && right[0] == ' ') || right.rfind("&nbsp;", 0) == 0;
        if (ImplicitMultiplicationRequiresSpace(node)) {
            output += RtlMark();
            if (s[0] == 0 && !typedBlank)
                output += markup ? "&nbsp;" : " ";
            else
                RestoreSpacing(s[0]);
        } else
            RestoreSpacing(s[0]);
        output += right;
        break;
    }
    case kNodeUnaryPlus:
    case kNodeNegate: {
        RestoreSpacing(s[0]);
        output += node->nodeType == kNodeUnaryPlus ? "+" : "-";
        ASTNode* operand = node->left.node;
        if (!operand)
            break;
        const NodeType type = operand->nodeType;
        const bool bare = IsConstantOrRef(type) || type == kNodeMultiply || type == kNodeDivide
            || type == kNodeImpliedMultiply || type == kNodePower || type == kNodeSuperscriptPower
            || type == kNodeQuantity || type == kNodeFunctionCall
            || GetNodePrecedence(type) >= GetNodePrecedence(node->nodeType);
        if (!bare)
            output += "(";
        RecGenInfix(operand);
        if (!bare)
            output += ")";
        break;
    }
    case kNodeAbsolute:
        output += "|";
        RecGenInfix(node->left.node);
        output += "|";
        break;
    case kNodeSuperscriptPower: {
        RecGenInfixOperand(node->left.node, node->nodeType);
        ASTNode* exponent = node->right.node;
        if (exponent)
            RestoreSpacing(exponent->spacing[0]);
        output += ToSuperscript(exponent);
        break;
    }
    case kNodeFunctionCall:
    case kNodeUserFunctionCall:
    case kNodeTransform: {
        RestoreSpacing(s[0]);
        if (node->nodeType == kNodeTransform) {
            symbol* function = node->left.transform ? node->left.transform->GetFunctionSymbol() : nullptr;
            output += function && function->name ? function->name : "";
        } else if (node->left.sym && node->left.sym->name)
            output += node->left.sym->name;
        RestoreSpacing(s[1]);
        if (spanOpen && node->nodeType != kNodeTransform) {
            output += ZCalcStringGeneratorNs::kEndSpan;
            spanOpen = false;
        }
        output += RtlMark();
        output += "(";
        RecGenInfix(node->right.node);
        RestoreSpacing(s[2]);
        output += RtlMark();
        output += ")";
        break;
    }
    case kNodeArgumentList: {
        RecGenInfix(node->left.node);
        RestoreSpacing(s[0]);
        const bool empty = (node->left.node && node->left.node->nodeType == kNodeEmptyParameter)
            || (node->right.node && node->right.node->nodeType == kNodeEmptyParameter);
        if (markup && empty) {
            output += ZCalcStringGeneratorNs::kRedSpan;
            output += RtlMark();
            output += argumentSeparator;
            output += ZCalcStringGeneratorNs::kEndSpan;
        } else {
            output += RtlMark();
            output += argumentSeparator;
        }
        RecGenInfix(node->right.node);
        break;
    }
    case kNodeAssignment:
    case kNodeBadAssignment:
        if (!omitAssignmentTarget) {
            RestoreSpacing(s[0]);
            output += Marker();
            const bool noQuotes = !(node->left.sym && node->left.sym->flags == kDelimiterNeededForOperator);
            output += SymbolNameUtf8(node, nullptr, noQuotes, true);
        }
        RestoreSpacing(s[1]);
        output += Marker();
        output += "=";
        RecGenInfix(node->right.node);
        break;
    case kNodeQuantity:
        RestoreSpacing(s[0]);
        output += "(";
        RecGenInfix(node->left.node);
        RestoreSpacing(s[1]);
        output += ")";
        break;
    case kNodeExpressionString: {
        RestoreSpacing(s[0]);
        const char* text = node->left.text ? node->left.text : "";
        if (!markup)
            output += text;
        else {
            for (const char* p = text; *p; ++p) {
                if (*p == '<')
                    output += "&lt;";
                else if (*p == '>')
                    output += "&gt;";
                else
                    output += *p;
            }
        }
        break;
    }
    case kNodeModelRange:
        RestoreSpacing(s[0]);
        output += "{";
        RecGenInfix(node->left.node);
        RestoreSpacing(s[1]);
        output += ";";
        if (node->right.node)
            RecGenInfix(node->right.node);
        else
            output += ZCalcStringGeneratorNs::kRealNumbers;
        RestoreSpacing(s[2]);
        output += "}";
        break;
    case kNodeRangeBounds:
        RecGenInfix(node->left.node);
        output += " .. ";
        RecGenInfix(node->right.node);
        break;
    case kNodeFunctionDeclaration:
        output += "{";
        RestoreSpacing(s[0]);
        if (node->left.sym && node->left.sym->name)
            output += node->left.sym->name;
        output += RtlMark();
        output += "(";
        RecGenInfixArguments(node->left.sym ? node->left.sym->dependencies : nullptr);
        output += RtlMark();
        output += ")";
        RestoreSpacing(s[1]);
        output += "}";
        RestoreSpacing(s[2]);
        output += "=";
        RecGenInfixStatements(node->right.node, true, s[3]);
        break;
    case kNodeIfThen:
        RestoreSpacing(s[0]);
        output += "if ";
        RecGenInfix(node->left.node);
        RestoreSpacing(s[1]);
        output += "then ";
        RecGenInfixStatements(node->right.node, true, s[2]);
        break;
    case kNodeIfThenElse:
        RestoreSpacing(s[0]);
        output += "if ";
        RecGenInfix(node->left.node);
        output += " ";
        RecGenInfix(node->right.node);
        break;
    case kNodeBranches:
        RestoreSpacing(s[0]);
        output += "then ";
        RecGenInfixStatements(node->left.node, true, s[1]);
        output += " ";
        RestoreSpacing(s[2]);
        output += "else ";
        RecGenInfixStatements(node->right.node, true, s[3]);
        break;
    default:
        break;
    }
    if (spanOpen)
        output += ZCalcStringGeneratorNs::kEndSpan;
}

void ZCalcStringGenerator::RecGenInfixArguments(const symlist* parameters)
{
    bool first = true;
    for (const symlist* p = parameters; p; p = p->next) {
        if (!first)
            output += argumentSeparator;
        first = false;
        if (p->sym && p->sym->name)
            output += p->sym->name;
    }
}

void ZCalcStringGenerator::RecGenInfixStatements(ASTNode* node, bool braces, int finalSpacing)
{
    using namespace ZCalcParserLib;
    if (!node)
        return;
    if (node->nodeType == kNodeStatementList) {
        if (braces) {
            RestoreSpacing(node->spacing[0]);
            output += "{";
        }
        RecGenInfix(node->left.node);
        RestoreSpacing(node->spacing[1]);
        output += ";";
        RecGenInfixStatements(node->right.node, false, 0);
        if (braces) {
            RestoreSpacing(node->spacing[2]);
            output += "}";
        }
        return;
    }
    RecGenInfix(node);
    if (node->nodeType != kNodeIfThen && node->nodeType != kNodeIfThenElse) {
        RestoreSpacing(finalSpacing);
        output += ";";
    }
}

// ---------------------------------------------------------------- names

bool ZCalcStringGenerator::OwnsValidUnitName(const symbol* sym, const ASTNode* qualifier, QString& name) const
{
    if (!sym || !qualifier || qualifier->left.integer == -1)
        return false;
    ZCalcParserLib::ICalcEnvironment* environment = ZCalcParserLib::ICalcEnvironment::Instance();
    if (environment)
        return environment->GetUnitName(sym->dataSourceId, qualifier->left.integer, name);
    name = IUnitNameSource::LocalizedUnitNameOrEmpty(
        static_cast<ZData::UnitType::Enum>(qualifier->left.integer));
    return !name.isEmpty();
}

bool ZCalcStringGenerator::OwnsValidRunName(const symbol* sym, const ASTNode* qualifier, QString& name) const
{
    if (!sym || !qualifier)
        return false;
    const ASTNode* group = qualifier->right.node;
    if (!group || group->nodeType != ZCalcParserLib::kNodeDataGroupQualifier)
        return false;
    ZCalcParserLib::ICalcEnvironment* environment = ZCalcParserLib::ICalcEnvironment::Instance();
    return environment
        && environment->GetRunName(sym->dataSourceId, group->left.integer, group->right.integer, name);
}

QString ZCalcStringGenerator::GenerateSymbolName(symbol* sym) const
{
    if (!sym)
        return QString();
    if (encodeReferences && sym->isDataSourceSymbol) {
        return QStringLiteral("[") + QChar(ZCalcStringGeneratorNs::kEncodedMark)
            + sym->dataSourceId.toString() + QChar(ZCalcStringGeneratorNs::kEncodedMark)
            + QStringLiteral("]");
    }
    return QString::fromUtf8(sym->name ? sym->name : "");
}

QString ZCalcStringGenerator::GenerateSymbolName(
    ASTNode* node, ASTNode* qualifier, bool noQuotes, bool isTarget)
{
    const std::string text = SymbolNameUtf8(node, qualifier, noQuotes, isTarget);
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string ZCalcStringGenerator::SymbolNameUtf8(
    ASTNode* node, ASTNode* qualifier, bool noQuotes, bool isTarget)
{
    using namespace ZCalcParserLib;
    if (!node)
        return std::string();
    symbol* sym = node->left.sym;
    std::string result;
    bool red = false;
    if (!sym) {
        if (node->nodeType == kNodeReference && node->right.text)
            result = node->right.text;
        red = true;
    } else if (!qualifier) {
        if (sym->flags != kDelimiterNotNeeded && !noQuotes) {
            const std::string name = ZCalcStringGeneratorNs::Utf8(GenerateSymbolName(sym));
            if (directionMarkers)
                return Marker() + "\"" + name + Marker() + "\"";
            return "\"" + name + "\"";
        }
        result = ZCalcStringGeneratorNs::Utf8(GenerateSymbolName(sym));
    } else {
        QString unit;
        QString run;
        const bool hasUnit = OwnsValidUnitName(sym, qualifier, unit) && !unit.isEmpty();
        bool hasRun = OwnsValidRunName(sym, qualifier, run);
        if (!hasRun && !isTarget && ((!markup && showAllRuns) || markup)
            && IsMultiValueData(sym->symbolType)) {
            run = ZCalcStringGeneratorNs::AllRunsText();
            hasRun = true;
        }
        if ((hasUnit && !unitOnlyWithRun) || hasRun) {
            const std::string name = sym->name ? sym->name : "";
            if (!ZCalcStringGeneratorNs::IsBracketed(name))
                return name;
            QString inner = QString::fromUtf8(name.data() + 1, static_cast<int>(name.size()) - 2);
            if (hasUnit)
                inner = QStringHelper::BuildMeasurementUnitName(inner, unit, false, false);
            if (hasRun)
                inner += QStringLiteral(", ") + run;
            if (markup)
                return "[" + std::string(ZCalcStringGeneratorNs::kBlackSpan)
                    + ZCalcStringGeneratorNs::Utf8(inner) + ZCalcStringGeneratorNs::kEndSpan + Marker() + "]";
            return "[" + ZCalcStringGeneratorNs::Utf8(inner) + Marker() + "]";
        }
        result = ZCalcStringGeneratorNs::Utf8(GenerateSymbolName(sym));
    }
    if (markup && ZCalcStringGeneratorNs::IsBracketed(result)) {
        std::string marked = "[";
        marked += red ? ZCalcStringGeneratorNs::kRedSpan : ZCalcStringGeneratorNs::kBlackSpan;
        marked += result.substr(1, result.size() - 2);
        if (sym && !isTarget && IsMultiValueData(sym->symbolType)) {
            const QString allRuns = ZCalcStringGeneratorNs::AllRunsText();
            if (!allRuns.isEmpty())
                marked += ", " + ZCalcStringGeneratorNs::Utf8(allRuns);
        }
        marked += ZCalcStringGeneratorNs::kEndSpan;
        marked += "]";
        return marked;
    }
    return result;
}

// ---------------------------------------------------------------- reverse Polish

int ZCalcStringGenerator::GenerateRPNString(QString& text)
{
    if (!root)
        return 0;
    output.clear();
    genrpn(root);
    text = QString::fromUtf8(output.data(), static_cast<int>(output.size()));
    return 0;
}

void ZCalcStringGenerator::genrpn(ASTNode* node)
{
    using namespace ZCalcParserLib;
    if (!node)
        return;
    const NodeType type = node->nodeType;
    if (IsConstant(type))
        AppendNumStr(node, output);
    else if (type == kNodeReference) {
        output += SymbolNameUtf8(node, node->left.sym ? node->right.node : nullptr, false, false);
        output += " ";
    } else if (IsBinaryOperation(type) || type == kNodeArgumentList) {
        genrpn(node->left.node);
        genrpn(node->right.node);
        output += GetOpStr(node);
        output += " ";
    } else if (IsUnaryOperation(type))
        genrpn(node->left.node);
    else if (type == kNodeFunctionCall) {
        genrpn(node->right.node);
        if (node->left.sym && node->left.sym->name)
            output += node->left.sym->name;
    } else if (type == kNodeAssignment || type == kNodeBadAssignment)
        genrpn(node->right.node);
    else if (type == kNodeExpressionString)
        output += node->left.text ? node->left.text : "";
    else
        std::printf("bad %d\n", static_cast<int>(type));
}
