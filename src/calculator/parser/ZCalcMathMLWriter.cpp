// The MathML half of ZCalcStringGenerator.
#include "calculator/parser/ZCalcStringGenerator.h"

#include "base/numeric/ZDoubleHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ICalcEnvironment.h"

#include <cmath>
#include <cstdio>

namespace ZCalcMathMLWriterNs {

const char* const kFencedParensString = "<mfenced open=\"(\" close=\")\" separators=\"\">";
const char* const kFencedCurlyBraceString = "<mfenced open=\"{\" close=\"}\" separators=\"\">";
const char* const kFencedSqBrcktString = "<mfenced open=\"[\" close=\"]\" separators=\"\">";
const char* const kFencedEndingString = "</mfenced>";
const char* const kMMLMeasColorTag = "<mi color=\"white\">";
const char* const kWhiteStyle = "<mstyle color=\"white\">";
const char* const kRedStyle = "<mstyle color=\"red\">";
const char* const kEndStyle = "</mstyle>";
const char* const kNamespacedRoot = "<math xmlns:mml=\"http://www.w3.org/1998/Math/MathML\" "
                                    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">";
const char* const kRealNumbers = "\xE2\x84\x9D"; // U+211D
const char* const kInfinity = "\xE2\x88\x9E"; // U+221E

// The built-in MathML entities, for writers given no function table.
const ZCalcFunctionInfo& BuiltInTable()
{
    static const ZCalcFunctionInfo* table = new ZCalcFunctionInfo();
    return *table;
}

std::string Escape(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    const QByteArray bytes = escaped.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string Escape(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    return escaped;
}

std::string Element(const char* name, const std::string& content)
{
    return std::string("<") + name + ">" + content + "</" + name + ">";
}

bool IsSubscriptDigit(QChar c)
{
    return c.unicode() >= 0x2080 && c.unicode() <= 0x2089;
}

int FindSubscriptDigit(const QString& text, int from = 0)
{
    for (int i = from; i < text.size(); ++i) {
        if (IsSubscriptDigit(text.at(i)))
            return i;
    }
    return -1;
}

std::string Mi(const QString& text)
{
    return Element("mi", Escape(text));
}

// A run of subscript digits as an ordinary number.
std::string Mn(const QString& digits)
{
    QString plain;
    for (QChar c : digits)
        plain += QChar(static_cast<ushort>(c.unicode() - 0x2050));
    return Element("mn", Escape(plain));
}

std::string UnderscoreForm(const QString& name)
{
    const int u = name.indexOf(QLatin1Char('_'));
    if (u < 0)
        return Mi(name);
    const QString rest = name.mid(u + 1);
    if (rest.indexOf(QLatin1Char('_')) < 0) {
        if (u == 0)
            return Mi(rest);
        return Element("msub", Mi(name.left(u)) + Mi(rest));
    }
    return Element("msub", Mi(name.left(u)) + UnderscoreForm(rest));
}

std::string DigitSubscript(const QString& before, const QString& digits)
{
    if (before.isEmpty())
        return Mn(digits);
    return Element("msub", Mi(before) + Mn(digits));
}

std::string DigitForm(const QString& name)
{
    const int p = FindSubscriptDigit(name);
    if (p < 0)
        return Mi(name);
    int q = p;
    while (q < name.size() && IsSubscriptDigit(name.at(q)))
        ++q;
    const std::string first = DigitSubscript(name.left(p), name.mid(p, q - p));
    if (q >= name.size())
        return first;
    const QString rest = name.mid(q);
    return Element("mrow", first + (FindSubscriptDigit(rest) >= 0 ? DigitForm(rest) : Mi(rest)));
}

std::string MixedForm(const QString& name);

// The form a piece of a name needs.
std::string AnyForm(const QString& name)
{
    const bool underscore = name.contains(QLatin1Char('_'));
    const bool digit = FindSubscriptDigit(name) >= 0;
    if (underscore && digit)
        return MixedForm(name);
    if (underscore)
        return UnderscoreForm(name);
    if (digit)
        return DigitForm(name);
    return Mi(name);
}

std::string MixedForm(const QString& name)
{
    const int u = name.indexOf(QLatin1Char('_'));
    const int d = FindSubscriptDigit(name);
    if (u < 0 || d < 0)
        return AnyForm(name);
    if (u < d) {
        const QString rest = name.mid(u + 1);
        return Element(
            "msub", Mi(name.left(u)) + (rest.contains(QLatin1Char('_')) ? MixedForm(rest) : DigitForm(rest)));
    }
    int e = d;
    while (e < name.size() && IsSubscriptDigit(name.at(e)))
        ++e;
    const QString digits = name.mid(d, e - d);
    const QString rest = name.mid(u + 1);
    if (e == u)
        return Element("msub", Mi(name.left(d)) + Element("msub", Mn(digits) + AnyForm(rest)));
    return Element("mrow",
        Element("msub", Mi(name.left(d)) + Mn(digits))
            + Element("msub", Mi(name.mid(e, u - e)) + AnyForm(rest)));
}

// Runs of underscores become one; a run directly before a subscript digit
// goes, unless a subscript digit stands directly before it.
QString RemoveExtraneousUnderscores(const QString& name)
{
    if (!name.contains(QLatin1Char('_')))
        return name;
    QString tidy;
    int i = 0;
    while (i < name.size()) {
        if (name.at(i) != QLatin1Char('_')) {
            tidy += name.at(i++);
            continue;
        }
        int end = i;
        while (end < name.size() && name.at(end) == QLatin1Char('_'))
            ++end;
        const bool digitAfter = end < name.size() && IsSubscriptDigit(name.at(end));
        const bool digitBefore = i > 0 && IsSubscriptDigit(name.at(i - 1));
        if (!digitAfter || digitBefore)
            tidy += QLatin1Char('_');
        i = end;
    }
    return tidy;
}

// The three parts of an expression text around its error span, "&"
// escaped.
void SplitString(const std::string& text, int position, int length, std::string& before, std::string& error,
    std::string& after)
{
    const int n = static_cast<int>(text.size());
    if (position > n) {
        position = n - 1;
        length = 1;
    }
    if (position < 0)
        position = 0;
    if (length <= 0)
        length = 1;
    if (position + length < n) {
        before = Escape(text.substr(0, static_cast<std::size_t>(position)));
        error = Escape(text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
        after = Escape(text.substr(static_cast<std::size_t>(position + length)));
    } else {
        before = Escape(text.substr(0, static_cast<std::size_t>(position)));
        error = Escape(text.substr(static_cast<std::size_t>(position)));
        after.clear();
    }
}

} // namespace ZCalcMathMLWriterNs

std::string ZCalcStringGenerator::gettag(mmlTagType type, bool closing) const
{
    const char* name = nullptr;
    switch (type) {
    case kMmlMath:
        name = "math";
        break;
    case kMmlRow:
        name = "mrow";
        break;
    case kMmlOperator:
        name = "mo";
        break;
    case kMmlNumber:
        name = "mn";
        break;
    case kMmlIdentifier:
        name = "mi";
        break;
    case kMmlMeasurement:
        if (!closing && !inErrorStyle && !plainMathML)
            return ZCalcMathMLWriterNs::kMMLMeasColorTag;
        name = "mi";
        break;
    case kMmlStyle:
        if (!closing && !inErrorStyle && !plainMathML)
            return ZCalcMathMLWriterNs::kWhiteStyle;
        name = "mstyle";
        break;
    case kMmlFraction:
        name = "mfrac";
        break;
    case kMmlSuperscript:
        name = "msup";
        break;
    case kMmlSubscript:
        name = "msub";
        break;
    case kMmlFenced:
        name = "mfenced";
        break;
    case kMmlTableRow:
        name = closing ? "mtd></mtr" : "mtr><mtd columnalign='left'";
        break;
    default:
        return std::string();
    }
    return std::string(closing ? "</" : "<") + name + ">";
}

int ZCalcStringGenerator::GenerateMMLString(
    QString& text, const ExperimentUID& source, unsigned int options, const QString* padWidth)
{
    return GenerateMMLString(
        text, source, (options & 0x1000) != 0, (options & 0x2000) != 0, (options & 0x4000) != 0, padWidth);
}

int ZCalcStringGenerator::GenerateMMLString(QString& text, const ExperimentUID& source, bool asTableRow,
    bool showValue, bool plain, const QString* padWidth)
{
    using namespace ZCalcParserLib;
    if (!root)
        return 0;
    const bool savedRightToLeft = rightToLeft;
    rightToLeft = false;
    plainMathML = plain;
    inErrorStyle = false;
    output.clear();
    if (plain)
        output += ZCalcMathMLWriterNs::kNamespacedRoot;
    else {
        output += gettag(asTableRow ? kMmlTableRow : kMmlMath, false);
        output += ZCalcMathMLWriterNs::kWhiteStyle;
    }
    genmml(root);
    if (showValue && resultInfo && resultInfo->validity == kValidityValid
        && IsSingleValueData(resultInfo->resultType) && root->right.node
        && root->right.node->nodeType != kNodeNumber && root->right.node->nodeType != kNodeDegreeNumber
        && UsesRightNode(root)) {
        output += "<mpadded width=\"";
        output += padWidth && !padWidth->isEmpty() ? ZCalcMathMLWriterNs::Escape(*padWidth) : "+2em";
        output += "\"/>=";
        const double value = resultInfo->resultValue;
        ICalcEnvironment* environment = ICalcEnvironment::Instance();
        if (ZDoubleHelper::IsNan(value)) {
            if (environment)
                output
                    += ZCalcMathMLWriterNs::Escape(environment->GetResourceString(kCalcStringUndefinedValue));
        } else if (ZDoubleHelper::IsInfinite(value)) {
            if (value < 0.0)
                output += "-";
            output += ZCalcMathMLWriterNs::kInfinity;
        } else {
            QString formatted = environment ? environment->FormatCalculationValue(source, value) : QString();
            if (formatted.isEmpty()) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%g", value);
                formatted = QString::fromLatin1(buffer);
                if (decimalComma)
                    formatted.replace(QLatin1Char('.'), QLatin1Char(','));
            }
            output += ZCalcMathMLWriterNs::Escape(formatted);
        }
    }
    if (!plain)
        output += ZCalcMathMLWriterNs::kEndStyle;
    output += gettag(plain || !asTableRow ? kMmlMath : kMmlTableRow, true);
    text = QString::fromUtf8(output.data(), static_cast<int>(output.size()));
    rightToLeft = savedRightToLeft;
    return 0;
}

void ZCalcStringGenerator::genmml(ASTNode* node)
{
    using namespace ZCalcParserLib;
    if (!node)
        return;
    const bool entryErrorStyle = inErrorStyle;
    bool styleOpen = false;
    if (node->evalState == kEvalError) {
        output += ZCalcMathMLWriterNs::kRedStyle;
        inErrorStyle = true;
        styleOpen = true;
    } else if (!inErrorStyle && !plainMathML && node->evalState == kEvalVarying) {
        output += ZCalcMathMLWriterNs::kWhiteStyle;
        styleOpen = true;
    }
    const bool coloured = node->evalState == kEvalError || node->evalState == kEvalVarying;
    const std::string separator(1, argumentSeparator);
    auto mo = [this](const std::string& text) { output += "<mo>" + text + "</mo>"; };
    auto fenced = [this](ASTNode* inner) {
        output += ZCalcMathMLWriterNs::kFencedParensString;
        genmml(inner);
        output += ZCalcMathMLWriterNs::kFencedEndingString;
    };
    // An operand that binds less tightly than its operator is fenced, as the
    // infix text parenthesises it, so that the display shows the tree's
    // grouping even where the user typed no parentheses.
    auto operand = [this, &fenced](ASTNode* child, NodeType parent) {
        if (child && GetNodePrecedence(child->nodeType) < GetNodePrecedence(parent))
            fenced(child);
        else
            genmml(child);
    };
    auto mml = [this](FuncType function) {
        const ZCalcFunctionInfo& table = mFunctionInfo ? *mFunctionInfo : ZCalcMathMLWriterNs::BuiltInTable();
        const char* text = table.GetFunctionMML(function);
        return std::string(text ? text : "");
    };

    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeInfinity: {
        std::string number;
        AppendNumStr(node, number);
        output += "<mn>" + number + "</mn>";
        break;
    }
    case kNodeReference: {
        symbol* sym = node->left.sym;
        if (!sym) {
            const std::string name = node->right.text ? node->right.text : "";
            const bool quoted = !(name.size() > 0 && (name[0] == '"' || name[0] == '['));
            genmmlname(false, name, quoted, nullptr, nullptr);
            break;
        }
        const bool quoted = sym->flags != kDelimiterNotNeeded;
        const std::string name = sym->name ? sym->name : "";
        if (!coloured) {
            ASTNode* qualifier = node->right.node && node->right.node->nodeType == kNodeRunQualifier
                ? node->right.node
                : nullptr;
            genmmlname(true, name, quoted, sym, qualifier);
        } else
            genmmlname(false, name, quoted, nullptr, nullptr);
        break;
    }
    case kNodeAdd:
    case kNodeSubtract:
    case kNodeGreater:
    case kNodeLess:
    case kNodeNotEqual:
    case kNodeEqual:
    case kNodeGreaterEqual:
    case kNodeLessEqual: {
        static const FuncType kOperators[]
            = { kFuncNone, kFuncNone, kFuncNone, kFuncNone, kFuncNone, kFuncAdd, kFuncSubtract, kFuncNone,
                  kFuncNone, kFuncNone, kFuncNone, kFuncNone, kFuncNone, kFuncNone, kFuncNone, kFuncGreater,
                  kFuncLess, kFuncNotEqual, kFuncEqual, kFuncGreaterEqual, kFuncLessEqual };
        const std::string op = mml(kOperators[node->nodeType]);
        if (op.empty())
            break;
        operand(node->left.node, node->nodeType);
        mo(op);
        operand(node->right.node, node->nodeType);
        break;
    }
    case kNodeMultiply:
    case kNodeImpliedMultiply:
        operand(node->left.node, node->nodeType);
        if (ImplicitMultiplicationRequiresSpace(node))
            mo(mml(kFuncMultiply));
        operand(node->right.node, node->nodeType);
        break;
    case kNodeDivide:
        output += "<mfrac><mrow>";
        genmml(node->left.node);
        output += "</mrow><mrow>";
        genmml(node->right.node);
        output += "</mrow></mfrac>";
        break;
    case kNodeAbsolute:
        mo("|");
        genmml(node->left.node);
        mo("|");
        break;
    case kNodeUnaryPlus:
    case kNodeNegate: {
        mo(node->nodeType == kNodeUnaryPlus ? "+" : "-");
        ASTNode* operand = node->left.node;
        const NodeType type = operand ? operand->nodeType : kNodeNone;
        const bool bare = !operand || IsConstantOrRef(type) || type == kNodeMultiply || type == kNodeDivide
            || type == kNodeImpliedMultiply || type == kNodePower || type == kNodeSuperscriptPower
            || type == kNodeQuantity || type == kNodeFunctionCall;
        if (bare)
            genmml(operand);
        else
            fenced(operand);
        break;
    }
    case kNodePower:
    case kNodeSuperscriptPower: {
        ASTNode* base = node->left.node;
        output += "<msup><mrow>";
        if (!base || IsConstantOrRef(base->nodeType) || base->nodeType == kNodeQuantity)
            genmml(base);
        else
            fenced(base);
        output += "</mrow><mrow>";
        genmml(node->right.node);
        output += "</mrow></msup>";
        break;
    }
    case kNodeFunctionCall: {
        symbol* sym = node->left.sym;
        genmmlfunc(node, sym ? sym->functionType : kFuncNone, sym && sym->name ? sym->name : "", styleOpen,
            entryErrorStyle);
        break;
    }
    case kNodeUserFunctionCall: {
        symbol* sym = node->left.sym;
        genmmlfunc(node, kFuncNone, sym && sym->name ? sym->name : "", styleOpen, entryErrorStyle);
        break;
    }
    case kNodeTransform: {
        symbol* sym = node->left.transform ? node->left.transform->GetFunctionSymbol() : nullptr;
        genmmlfunc(node, sym ? sym->functionType : kFuncNone, sym && sym->name ? sym->name : "", styleOpen,
            entryErrorStyle);
        break;
    }
    case kNodeArgumentList: {
        genmml(node->left.node);
        const bool empty = (node->left.node && node->left.node->nodeType == kNodeEmptyParameter)
            || (node->right.node && node->right.node->nodeType == kNodeEmptyParameter);
        if (!inErrorStyle && empty) {
            output += ZCalcMathMLWriterNs::kRedStyle;
            mo(separator);
            output += ZCalcMathMLWriterNs::kEndStyle;
        } else
            mo(separator);
        genmml(node->right.node);
        break;
    }
    case kNodeAssignment:
    case kNodeBadAssignment: {
        symbol* target = node->left.sym;
        if (target)
            genmmlname(false, target->name ? target->name : "", target->flags == kDelimiterNeededForOperator,
                nullptr, nullptr);
        mo("=");
        genmml(node->right.node);
        break;
    }
    case kNodeQuantity:
        fenced(node->left.node);
        break;
    case kNodeExpressionString: {
        const std::string text = node->left.text ? node->left.text : "";
        if (text.empty())
            break;
        std::string before;
        std::string error;
        std::string after;
        ZCalcMathMLWriterNs::SplitString(text, node->right.integer, node->spacing[3], before, error, after);
        if (plainMathML)
            output += before + error + after;
        else {
            output += ZCalcMathMLWriterNs::kWhiteStyle + before + ZCalcMathMLWriterNs::kEndStyle + error;
            if (!after.empty())
                output += ZCalcMathMLWriterNs::kWhiteStyle + after + ZCalcMathMLWriterNs::kEndStyle;
        }
        break;
    }
    case kNodeModelRange:
        output += ZCalcMathMLWriterNs::kFencedCurlyBraceString;
        genmml(node->left.node);
        output += ";";
        if (node->right.node)
            genmml(node->right.node);
        else
            output += ZCalcMathMLWriterNs::kRealNumbers;
        output += ZCalcMathMLWriterNs::kFencedEndingString;
        break;
    case kNodeRangeBounds:
        genmml(node->left.node);
        output += " .. ";
        genmml(node->right.node);
        break;
    case kNodeFunctionDeclaration:
        output += "{";
        mo(node->left.sym && node->left.sym->name
                ? ZCalcMathMLWriterNs::Escape(std::string(node->left.sym->name))
                : "");
        output += ZCalcMathMLWriterNs::kFencedParensString;
        RecGenMMLArguments(node->left.sym ? node->left.sym->dependencies : nullptr);
        output += ZCalcMathMLWriterNs::kFencedEndingString;
        output += "}";
        mo("=");
        RecGenMMLStatements(node->right.node, true);
        break;
    default:
        std::printf("bad %d\n", static_cast<int>(node->nodeType));
        break;
    }
    if (styleOpen)
        output += ZCalcMathMLWriterNs::kEndStyle;
    inErrorStyle = entryErrorStyle;
}

ASTNode* ZCalcStringGenerator::getfuncarg(ASTNode* node, int index) const
{
    using namespace ZCalcParserLib;
    ASTNode* list = node ? node->right.node : nullptr;
    for (int i = 0; list; ++i) {
        if (list->nodeType != kNodeArgumentList)
            return i == index ? list : nullptr;
        if (i == index)
            return list->left.node;
        list = list->right.node;
    }
    return nullptr;
}

void ZCalcStringGenerator::genmmlfunc(
    ASTNode* node, ZCalcParserLib::FuncType function, const char* name, bool& styleOpen, bool entryErrorStyle)
{
    using namespace ZCalcParserLib;
    auto closeStyle = [&]() {
        if (styleOpen) {
            output += ZCalcMathMLWriterNs::kEndStyle;
            styleOpen = false;
            inErrorStyle = entryErrorStyle;
        }
    };
    const bool generic = resultInfo && !IsValidExpression(resultInfo->validity);
    ICalcNodeTransform* transform = node->nodeType == kNodeTransform ? node->left.transform : nullptr;
    if (!generic && function == kFuncDerivative) {
        ASTNode* value = transform ? transform->GetDataNode() : getfuncarg(node, 1);
        ASTNode* variable = transform ? transform->GetIndependentNode() : getfuncarg(node, 2);
        if (value && variable) {
            output += "<mfrac><mrow><mi>d</mi>";
            genmml(value);
            output += "</mrow><mrow><mi>d</mi>";
            genmml(variable);
            output += "</mrow></mfrac>";
            closeStyle();
            return;
        }
    }
    if (!generic && function == kFuncIntegral) {
        ASTNode* value = transform ? transform->GetDataNode() : getfuncarg(node, 0);
        ASTNode* variable = transform ? transform->GetIndependentNode() : getfuncarg(node, 1);
        if (value && variable) {
            output += "<mo>&int;</mo>";
            closeStyle();
            genmml(value);
            output += "<mi>d</mi>";
            genmml(variable);
            return;
        }
    }
    if (!generic && function == kFuncSqrt) {
        output += "<msqrt>";
        genmml(node->right.node);
        output += "</msqrt>";
        closeStyle();
        return;
    }
    output += "<mo>" + ZCalcMathMLWriterNs::Escape(std::string(name)) + "</mo>";
    closeStyle();
    output += ZCalcMathMLWriterNs::kFencedParensString;
    genmml(node->right.node);
    output += ZCalcMathMLWriterNs::kFencedEndingString;
}

std::string ZCalcStringGenerator::genmmlnamesuffix(const symbol* sym, ASTNode* qualifier) const
{
    if (!sym || !qualifier)
        return std::string();
    std::string suffix;
    QString unit;
    if (OwnsValidUnitName(sym, qualifier, unit) && !unit.isEmpty())
        suffix += "(" + ZCalcMathMLWriterNs::Escape(unit) + ")";
    QString run;
    if (OwnsValidRunName(sym, qualifier, run))
        suffix += ", " + ZCalcMathMLWriterNs::Escape(run);
    return suffix;
}

void ZCalcStringGenerator::genmmlname(
    bool measurement, const std::string& name, bool quoted, const symbol* sym, ASTNode* qualifier)
{
    const mmlTagType kind = measurement ? kMmlMeasurement : kMmlIdentifier;
    if (quoted) {
        output += gettag(kind, false) + "\"" + ZCalcMathMLWriterNs::Escape(name) + "\"" + gettag(kind, true);
        return;
    }
    QString text = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    bool whole = false;
    if (text.startsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
        whole = true;
    } else
        text = ZCalcMathMLWriterNs::RemoveExtraneousUnderscores(text);
    const bool bracketed = measurement && text.size() >= 2 && text.startsWith(QLatin1Char('['))
        && text.endsWith(QLatin1Char(']'));
    if (bracketed)
        text = text.mid(1, text.size() - 2);
    const bool underscore = !whole && text.contains(QLatin1Char('_'));
    const bool digit = !whole && ZCalcMathMLWriterNs::FindSubscriptDigit(text) >= 0;
    if (bracketed)
        output += ZCalcMathMLWriterNs::kFencedSqBrcktString;
    if (!underscore && !digit) {
        if (measurement)
            output += gettag(kMmlMeasurement, false) + ZCalcMathMLWriterNs::Escape(text)
                + genmmlnamesuffix(sym, qualifier) + "</mi>";
        else
            output += ZCalcMathMLWriterNs::Mi(text);
    } else {
        const std::string form = !underscore ? ZCalcMathMLWriterNs::DigitForm(text)
            : !digit                         ? ZCalcMathMLWriterNs::UnderscoreForm(text)
                                             : ZCalcMathMLWriterNs::MixedForm(text);
        if (measurement)
            output += gettag(kMmlStyle, false) + form + genmmlnamesuffix(sym, qualifier) + "</mstyle>";
        else
            output += form;
    }
    if (bracketed)
        output += ZCalcMathMLWriterNs::kFencedEndingString;
}

void ZCalcStringGenerator::RecGenMMLArguments(const symlist* parameters)
{
    bool first = true;
    for (const symlist* p = parameters; p; p = p->next) {
        if (!first)
            output += "<mo>" + std::string(1, argumentSeparator) + "</mo>";
        first = false;
        if (p->sym)
            genmmlname(true, p->sym->name ? p->sym->name : "",
                p->sym->flags != ZCalcParserLib::kDelimiterNotNeeded, nullptr, nullptr);
    }
}

void ZCalcStringGenerator::RecGenMMLStatements(ASTNode* node, bool braces)
{
    using namespace ZCalcParserLib;
    if (!node)
        return;
    if (node->nodeType == kNodeStatementList) {
        if (braces)
            output += "{";
        genmml(node->left.node);
        output += ";";
        RecGenMMLStatements(node->right.node, false);
        if (braces)
            output += "}";
        return;
    }
    genmml(node);
    if (node->nodeType != kNodeIfThen && node->nodeType != kNodeIfThenElse)
        output += ";";
}
