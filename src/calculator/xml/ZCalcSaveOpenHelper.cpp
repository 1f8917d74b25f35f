#include "calculator/xml/ZCalcSaveOpenHelper.h"

#include "base/text/QStringHelper.h"
#include "base/xml/DomUtils.h"
#include "calculator/ZCalculatorLog.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ICalcEnvironment.h"
#include "calculator/parser/ICalcSymbolLookup.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/units/IUnitNameSource.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <cmath>
#include <cstring>
#include <vector>

namespace ZCalcSaveOpenHelperNs {

const QString kNodeElement = QStringLiteral("ASTNode");

QDomElement FirstNodeChild(const QDomElement& parent)
{
    return parent.firstChildElement(kNodeElement);
}

QDomElement LastNodeChild(const QDomElement& parent)
{
    return parent.lastChildElement(kNodeElement);
}

QString ToText(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// Spacing bytes from "a,b,c[,d]"; any other number of parts sets nothing.
void ReadSpacing(QDomElement& element, ASTNode* node)
{
    QString text;
    if (!ZCalcSaveOpenHelper::LoadAttributeValue(element, QStringLiteral("WSCount"), text))
        return;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.isEmpty() || parts.size() > 4)
        return;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok);
        node->spacing[i] = static_cast<uint8_t>(ok ? (value & 0xFF) : 0);
    }
}

void WriteSpacing(QDomElement& element, const ASTNode* node)
{
    const uint8_t* s = node->spacing;
    const bool four = node->nodeType == ZCalcParserLib::kNodeFunctionDeclaration
        || node->nodeType == ZCalcParserLib::kNodeIfThenElse;
    const QString text = four ? QStringLiteral("%1,%2,%3,%4").arg(s[0]).arg(s[1]).arg(s[2]).arg(s[3])
                              : QStringLiteral("%1,%2,%3").arg(s[0]).arg(s[1]).arg(s[2]);
    element.setAttribute(QStringLiteral("WSCount"), text);
}

bool IsBinaryKind(ZCalcParserLib::NodeType type)
{
    using namespace ZCalcParserLib;
    return (type >= kNodeAdd && type <= kNodeImpliedMultiply)
        || (type >= kNodePower && type <= kNodeLessEqual) || type == kNodeStatementList
        || (type >= kNodeRangeBounds && type <= kNodeBranches);
}

bool IsUnaryKind(ZCalcParserLib::NodeType type)
{
    using namespace ZCalcParserLib;
    return type == kNodeAbsolute || type == kNodeUnaryPlus || type == kNodeNegate || type == kNodeQuantity;
}

} // namespace ZCalcSaveOpenHelperNs

ZCalcSaveOpenHelper::ZCalcSaveOpenHelper(
    ZCalcParser* parser, ZCalcParserLib::ScopeType scope, double rulesVersion)
    : mParser(parser)
    , mScope(scope)
    , mRulesVersion(rulesVersion)
{
    if (scope != ZCalcParserLib::kScopeGlobal)
        AddKnownSymbolsWithoutDataSourceIDs();
}

ZCalcSaveOpenHelper::~ZCalcSaveOpenHelper()
{
    ClearExpressionResources();
}

void ZCalcSaveOpenHelper::AddKnownSymbolsWithoutDataSourceIDs()
{
    if (!mParser)
        return;
    auto* global = mParser->GetCalculationScopeContainer(ZCalcParserLib::kScopeGlobal);
    if (global)
        global->EnumerateSymbols(mKnownSymbolsWithoutDataSourceIDs);
}

void ZCalcSaveOpenHelper::ClearExpressionResources()
{
    mPendingExpressions.clear();
    mReadyExpressions.clear();
    mDefinedSymbols.ClearSymbols();
    mCachedValidity.clear();
    mCachedUnrecognizedCharacter.clear();
    mKnownSymbolsWithoutDataSourceIDs.clear();
}

void ZCalcSaveOpenHelper::SetConversionState(bool fileUsesDecimalComma, bool currentUsesDecimalComma)
{
    if (fileUsesDecimalComma == currentUsesDecimalComma)
        mConversionState = kConversionNone;
    else
        mConversionState = fileUsesDecimalComma ? kConversionCommaToDot : kConversionDotToComma;
}

// ---------------------------------------------------------------- writing

void ZCalcSaveOpenHelper::SaveAbstractSyntaxTree(QDomElement& parent, ASTNode* root)
{
    RecSaveAST(parent, root);
}

void ZCalcSaveOpenHelper::RecSaveAST(QDomElement& parent, ASTNode* node)
{
    using namespace ZCalcParserLib;
    if (!node)
        return;
    QDomElement element = parent.ownerDocument().createElement(ZCalcSaveOpenHelperNs::kNodeElement);
    element.setAttribute(QStringLiteral("Type"), static_cast<int>(node->nodeType));
    if (node->nodeType == kNodeArgumentList && node->spacing[3] != 0)
        element.setAttribute(
            QStringLiteral("ArgSep"), QString(QChar::fromLatin1(static_cast<char>(node->spacing[3]))));
    ZCalcSaveOpenHelperNs::WriteSpacing(element, node);

    auto writeIdentity = [&element](const symbol* sym) {
        element.setAttribute(QStringLiteral("Name"), ZCalcSaveOpenHelperNs::ToText(sym->name));
        element.setAttribute(QStringLiteral("EUID"), sym->dataSourceId.toString());
    };
    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
        element.setAttribute(QStringLiteral("Value"), DomUtils::RealToText(node->left.number));
        if (node->right.text)
            element.setAttribute(QStringLiteral("String"), ZCalcSaveOpenHelperNs::ToText(node->right.text));
        break;
    case kNodeReference:
        if (node->left.sym) {
            writeIdentity(node->left.sym);
            RecSaveAST(element, node->right.node);
        } else if (node->right.text) {
            element.setAttribute(QStringLiteral("Name"), ZCalcSaveOpenHelperNs::ToText(node->right.text));
        }
        break;
    case kNodeRunQualifier:
        element.setAttribute(QStringLiteral("BaseUnit"), node->left.integer);
        RecSaveAST(element, node->right.node);
        break;
    case kNodeAbsolute:
    case kNodeUnaryPlus:
    case kNodeNegate:
    case kNodeQuantity:
        RecSaveAST(element, node->left.node);
        break;
    case kNodeFunctionCall:
        if (symbol* sym = node->left.sym) {
            element.setAttribute(QStringLiteral("SymLangID"), QString::number(sym->languageId, 16));
            element.setAttribute(QStringLiteral("FuncType"), static_cast<int>(sym->functionType));
            element.setAttribute(QStringLiteral("Name"), ZCalcSaveOpenHelperNs::ToText(sym->name));
        }
        RecSaveAST(element, node->right.node);
        break;
    case kNodeUserFunctionCall:
    case kNodeFunctionDeclaration:
        if (node->left.sym)
            element.setAttribute(QStringLiteral("Name"), ZCalcSaveOpenHelperNs::ToText(node->left.sym->name));
        RecSaveAST(element, node->right.node);
        break;
    case kNodeTransform:
        if (ICalcNodeTransform* transform = node->left.transform) {
            if (symbol* sym = transform->GetFunctionSymbol()) {
                element.setAttribute(QStringLiteral("FuncType"), static_cast<int>(sym->functionType));
                element.setAttribute(QStringLiteral("Name"), ZCalcSaveOpenHelperNs::ToText(sym->name));
                element.setAttribute(QStringLiteral("SymLangID"), QString::number(sym->languageId));
            }
        }
        RecSaveAST(element, node->right.node);
        break;
    case kNodeArgumentList:
        RecSaveAST(element, node->left.node);
        RecSaveAST(element, node->right.node);
        break;
    case kNodeAssignment:
    case kNodeBadAssignment:
        if (node->left.sym)
            writeIdentity(node->left.sym);
        RecSaveAST(element, node->right.node);
        break;
    case kNodeExpressionString:
        if (node->left.text)
            element.setAttribute(QStringLiteral("String"), ZCalcSaveOpenHelperNs::ToText(node->left.text));
        element.setAttribute(QStringLiteral("ErrCol"), node->right.integer);
        element.setAttribute(QStringLiteral("ErrLen"), static_cast<int>(node->spacing[3]));
        break;
    case kNodeModelRange:
        RecSaveAST(element, node->left.node);
        RecSaveAST(element, node->right.node);
        break;
    case kNodeInfinity:
        element.setAttribute(QStringLiteral("Value"), static_cast<int>(node->left.sign));
        if (node->right.text)
            element.setAttribute(QStringLiteral("String"), ZCalcSaveOpenHelperNs::ToText(node->right.text));
        break;
    case kNodeDataGroupQualifier:
        element.setAttribute(QStringLiteral("DataGroup"), node->left.integer);
        element.setAttribute(
            QStringLiteral("DataGroupNumber"), static_cast<unsigned int>(node->right.integer));
        break;
    default:
        if (ZCalcSaveOpenHelperNs::IsBinaryKind(node->nodeType)) {
            RecSaveAST(element, node->left.node);
            RecSaveAST(element, node->right.node);
        }
        break;
    }
    parent.appendChild(element);
}

// ---------------------------------------------------------------- reading

void ZCalcSaveOpenHelper::OpenAbstractSyntaxTree(QDomElement& element, ASTNode** root)
{
    if (!root)
        return;
    mTooDeep = false;
    RecLoadAST(element, true, root);
    if (!*root)
        return;
    if (mTooDeep) {
        ReportProblem(QStringLiteral("An expression nests deeper than %1 levels; it is not opened")
                          .arg(ZCalcParserLib::kMaxExpressionDepth));
    } else if (!IsWellFormed(*root)) {
        ReportProblem(QStringLiteral("An expression tree is incomplete; it is not opened"));
    } else {
        return;
    }
    ZCalcNodeHelper::DestroyCalcNode(*root, true);
    *root = nullptr;
}

void ZCalcSaveOpenHelper::RecLoadAST(QDomElement& parent, bool first, ASTNode** out)
{
    if (out)
        *out = LoadChild(parent, first, 0);
}

void ZCalcSaveOpenHelper::RecLoadAST(QDomElement& node, ASTNode** out)
{
    if (out)
        *out = LoadNode(node, 0);
}

void ZCalcSaveOpenHelper::RecLoadExpListAST(QDomElement& node, bool first, ASTNode** out)
{
    if (out)
        *out = LoadArgumentListChild(node, first, 0);
}

bool ZCalcSaveOpenHelper::HasTwoChildren(QDomElement& element)
{
    const QDomElement child = ZCalcSaveOpenHelperNs::FirstNodeChild(element);
    return !child.isNull() && !child.nextSiblingElement(ZCalcSaveOpenHelperNs::kNodeElement).isNull();
}

ASTNode* ZCalcSaveOpenHelper::LoadChild(QDomElement& parent, bool first, int depth)
{
    QDomElement child = first ? ZCalcSaveOpenHelperNs::FirstNodeChild(parent)
                              : ZCalcSaveOpenHelperNs::LastNodeChild(parent);
    return child.isNull() ? nullptr : LoadNode(child, depth);
}

ASTNode* ZCalcSaveOpenHelper::LoadArgumentListChild(QDomElement& node, bool first, int depth)
{
    QDomElement child = ZCalcSaveOpenHelperNs::FirstNodeChild(node);
    if (child.isNull())
        return nullptr;
    if (first)
        return LoadNode(child, depth);
    QDomElement next = child.nextSiblingElement(ZCalcSaveOpenHelperNs::kNodeElement);
    if (next.isNull())
        return ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeEmptyParameter, nullptr);
    return LoadNode(next, depth);
}

ASTNode* ZCalcSaveOpenHelper::LoadNode(QDomElement& element, int depth)
{
    using namespace ZCalcParserLib;
    if (element.isNull())
        return nullptr;
    // Every level of the file is one node: a file may not nest deeper than
    // the parser would let a typed text.
    if (depth >= kMaxExpressionDepth) {
        mTooDeep = true;
        return nullptr;
    }
    const int type = LoadAttributeValue(element, QStringLiteral("Type"), -1);
    if (type < kNodeNumber || type > kNodeEmptyParameter) {
        ReportProblem(QStringLiteral("An expression node of unknown type \"%1\" is skipped")
                          .arg(element.attribute(QStringLiteral("Type"))));
        return nullptr;
    }
    NodeType kind = static_cast<NodeType>(type);
    if (kind == kNodeTransform)
        kind = kNodeFunctionCall;
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kind, nullptr);
    ZCalcSaveOpenHelperNs::ReadSpacing(element, node);
    const int next = depth + 1;
    bool unresolved = false;
    switch (kind) {
    case kNodeNumber:
    case kNodeDegreeNumber: {
        double value = 0.0;
        if (element.hasAttribute(QStringLiteral("Value")))
            DomUtils::ReadDouble(element, QStringLiteral("Value"), value);
        node->left.number = value;
        if (LoadAttributeString(element, QStringLiteral("String"), &node->right.text)
            && mConversionState != kConversionNone)
            ConvertConstant(node->right.text, mConversionState);
        break;
    }
    case kNodeReference: {
        symbol* sym = nullptr;
        LoadAttributeSymbol(element, QStringLiteral("Name"), false, true, false, unresolved, &sym);
        if (sym) {
            node->left.sym = sym;
            node->right.node = LoadChild(element, false, next);
        } else if (element.hasAttribute(QStringLiteral("Name"))) {
            node->right.text = ConstructUnknownSymbolString(element);
        }
        break;
    }
    case kNodeRunQualifier: {
        node->left.integer = LoadAttributeValue(element, QStringLiteral("BaseUnit"), 0);
        node->right.node = LoadChild(element, false, next);
        const int dataSet = LoadAttributeValue(element, QStringLiteral("DataSetID"), 0);
        if (!node->right.node && dataSet != 0) {
            ASTNode* group = ZCalcNodeHelper::NewCalcNode(kNodeDataGroupQualifier, nullptr);
            group->left.integer = 1;
            group->right.integer = dataSet;
            node->right.node = group;
        }
        break;
    }
    case kNodeAbsolute:
    case kNodeUnaryPlus:
    case kNodeNegate:
    case kNodeQuantity:
        node->left.node = LoadChild(element, true, next);
        if (kind == kNodeQuantity)
            node->right.integer = 1;
        break;
    case kNodeFunctionCall: {
        symbol* sym = nullptr;
        LoadAttributeSymbol(element, QStringLiteral("Name"), true, false, false, unresolved, &sym);
        const int function = LoadAttributeValue(element, QStringLiteral("FuncType"), -1);
        if (!sym && mParser && function >= 0 && mParser->GetFunctionInfo()) {
            // A name of another language: the function's name in this one.
            if (const char* name
                = mParser->GetFunctionInfo()->GetFunctionName(static_cast<FuncType>(function)))
                sym = mParser->LookupFunction(name);
        }
        if (!sym)
            ReportProblem(QStringLiteral("An unknown function \"%1\" is skipped")
                              .arg(element.attribute(QStringLiteral("Name"))));
        node->left.sym = sym;
        node->right.node = LoadChild(element, false, next);
        if (function == kFuncSmooth && mRulesVersion == 1.0)
            AdjustSmoothValueForVersion1File(node);
        break;
    }
    case kNodeUserFunctionCall: {
        symbol* sym = nullptr;
        LoadAttributeSymbol(element, QStringLiteral("Name"), true, false, false, unresolved, &sym);
        node->left.sym = sym;
        node->right.node = LoadChild(element, false, next);
        break;
    }
    case kNodeFunctionDeclaration: {
        symbol* sym = nullptr;
        LoadAttributeSymbol(element, QStringLiteral("Name"), false, false, false, unresolved, &sym);
        node->left.sym = sym;
        node->right.node = LoadChild(element, false, next);
        break;
    }
    case kNodeArgumentList: {
        QString separator;
        if (LoadAttributeValue(element, QStringLiteral("ArgSep"), separator)) {
            const ushort c = separator.isEmpty() ? 0 : separator.at(0).unicode();
            node->spacing[3] = static_cast<uint8_t>(c > 255 ? 0 : c);
        }
        node->left.node = LoadArgumentListChild(element, true, next);
        node->right.node = LoadArgumentListChild(element, false, next);
        break;
    }
    case kNodeAssignment:
    case kNodeBadAssignment: {
        symbol* sym = nullptr;
        LoadAttributeSymbol(element, QStringLiteral("Name"), false, true, true, unresolved, &sym);
        node->left.sym = sym;
        node->right.node = LoadChild(element, false, next);
        break;
    }
    case kNodeExpressionString: {
        LoadAttributeString(element, QStringLiteral("String"), &node->left.text);
        node->right.integer = LoadAttributeValue(element, QStringLiteral("ErrCol"), 0);
        node->spacing[3]
            = static_cast<uint8_t>(LoadAttributeValue(element, QStringLiteral("ErrLen"), 0) & 0xFF);
        break;
    }
    case kNodeModelRange:
        node->left.node = LoadChild(element, true, next);
        if (HasTwoChildren(element))
            node->right.node = LoadChild(element, false, next);
        break;
    case kNodeInfinity:
        node->left.sign = static_cast<int8_t>(LoadAttributeValue(element, QStringLiteral("Value"), 0));
        LoadAttributeString(element, QStringLiteral("String"), &node->right.text);
        break;
    case kNodeDataGroupQualifier: {
        node->left.integer = LoadAttributeValue(element, QStringLiteral("DataGroup"), 0);
        unsigned int number = 4095;
        if (element.hasAttribute(QStringLiteral("DataGroupNumber")))
            number = element.attribute(QStringLiteral("DataGroupNumber")).toUInt();
        node->right.integer = static_cast<int32_t>(number);
        break;
    }
    case kNodeEmptyParameter:
        break;
    default:
        if (ZCalcSaveOpenHelperNs::IsBinaryKind(kind)) {
            node->left.node = LoadChild(element, true, next);
            node->right.node = LoadChild(element, false, next);
        }
        break;
    }
    return node;
}

bool ZCalcSaveOpenHelper::IsWellFormed(const ASTNode* root)
{
    using namespace ZCalcParserLib;
    // Walked with a stack of its own: the tree's depth is bounded, but the
    // check does not need to rely on it.
    std::vector<const ASTNode*> pending { root };
    while (!pending.empty()) {
        const ASTNode* node = pending.back();
        pending.pop_back();
        if (!node)
            return false;
        const NodeType kind = node->nodeType;
        switch (kind) {
        case kNodeNumber:
        case kNodeDegreeNumber:
        case kNodeInfinity:
        case kNodeExpressionString:
        case kNodeDataGroupQualifier:
        case kNodeEmptyParameter:
            break;
        case kNodeReference:
            if (node->left.sym) {
                if (node->right.node) {
                    if (node->right.node->nodeType != kNodeRunQualifier)
                        return false;
                    pending.push_back(node->right.node);
                }
            } else if (!node->right.text) {
                return false;
            }
            break;
        case kNodeRunQualifier:
            if (node->right.node) {
                if (node->right.node->nodeType != kNodeDataGroupQualifier)
                    return false;
                pending.push_back(node->right.node);
            }
            break;
        case kNodeFunctionCall:
        case kNodeUserFunctionCall:
        case kNodeFunctionDeclaration:
            // A call of a function without arguments has none.
            if (!node->left.sym)
                return false;
            if (node->right.node)
                pending.push_back(node->right.node);
            break;
        case kNodeStatementList:
            // The last statement of a list has no successor.
            pending.push_back(node->left.node);
            if (node->right.node)
                pending.push_back(node->right.node);
            break;
        case kNodeArgumentList:
            pending.push_back(node->left.node);
            pending.push_back(node->right.node);
            break;
        case kNodeAssignment:
        case kNodeBadAssignment:
            if (!node->left.sym && kind == kNodeAssignment)
                return false;
            if (kind == kNodeAssignment || node->right.node)
                pending.push_back(node->right.node);
            break;
        case kNodeModelRange:
            pending.push_back(node->left.node);
            if (node->right.node)
                pending.push_back(node->right.node);
            break;
        default:
            if (ZCalcSaveOpenHelperNs::IsUnaryKind(kind)) {
                pending.push_back(node->left.node);
            } else if (ZCalcSaveOpenHelperNs::IsBinaryKind(kind)) {
                pending.push_back(node->left.node);
                pending.push_back(node->right.node);
            } else {
                return false;
            }
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- attributes

int ZCalcSaveOpenHelper::LoadAttributeValue(QDomElement& element, const QString& name, int defaultValue)
{
    if (!element.hasAttribute(name))
        return defaultValue;
    bool ok = false;
    const int value = element.attribute(name).toInt(&ok);
    return ok ? value : 0;
}

bool ZCalcSaveOpenHelper::LoadAttributeValue(QDomElement& element, const QString& name, QString& value)
{
    if (!element.hasAttribute(name))
        return false;
    value = element.attribute(name);
    return true;
}

bool ZCalcSaveOpenHelper::LoadAttributeString(QDomElement& element, const QString& name, char** text)
{
    if (!text)
        return false;
    *text = nullptr;
    if (!element.hasAttribute(name))
        return false;
    const QByteArray utf8 = element.attribute(name).toUtf8();
    *text = ZCalcParserLib::DuplicateCalcText(utf8.constData());
    return true;
}

bool ZCalcSaveOpenHelper::LoadAttributeSymbol(QDomElement& element, const QString& attributeName,
    bool isFunction, bool carriesIdentity, bool addToScope, bool& unresolved, symbol** out)
{
    unresolved = false;
    if (out)
        *out = nullptr;
    if (!out || !element.hasAttribute(attributeName))
        return false;
    const QString name = element.attribute(attributeName);
    const QByteArray utf8 = name.toUtf8();
    ExperimentUID id = ZData::NullDataSourceID;
    if (carriesIdentity && element.hasAttribute(QStringLiteral("EUID"))) {
        id = ExperimentUID(QUuid(element.attribute(QStringLiteral("EUID"))));
        if (id == ZData::NullDataSourceID && !IsKnownSymbolWithoutDataSourceID(name)) {
            if (ZData::IRepository* repository = ZData::Repository()) {
                ZData::IDataSource* source
                    = repository->FindDataSource(name, ZData::NamingConventionID::LongName);
                if (!source)
                    source = repository->FindDataSource(
                        QLatin1Char('"') + name + QLatin1Char('"'), ZData::NamingConventionID::LongName);
                if (source && ZData::DataSourceType::IsCalculationDerived(source->GetDataSourceType()))
                    id = source->GetDataSourceEUID();
            }
            if (id == ZData::NullDataSourceID)
                qCDebug(lcCalculator).noquote() << "Attempt to load an expression symbol named" << name
                                                << "fails because it has a NullDataSourceID";
        }
    }
    if (!mParser)
        return false;
    symbol* sym = nullptr;
    ZCalcParserLib::ICalcSymbolLookup* lookup = mParser->GetSymbolLookup();
    if (isFunction) {
        *out = mParser->LookupFunction(utf8.constData());
        return *out != nullptr;
    }
    if (carriesIdentity && name.startsWith(QLatin1Char('['))) {
        sym = lookup ? lookup->FindDataSource(id) : nullptr;
        if (!sym) {
            unresolved = true;
            qCDebug(lcCalculator).noquote()
                << "Unable to find the expression's Data Source dependency symbol named" << name;
            return false;
        }
    } else {
        sym = lookup ? lookup->FindMeasurement(utf8.constData()) : nullptr;
        if (!sym && !name.startsWith(QLatin1Char('['))) {
            sym = mParser->LookupSymbol(utf8.constData(), mScope, false);
            if (sym && addToScope && sym->scope != mScope) {
                auto* container = mParser->GetCalculationScopeContainer(mScope);
                if (container)
                    sym = container->AddNewSymbol(utf8.constData());
            }
        }
    }
    if (sym && carriesIdentity)
        sym->dataSourceId = id;
    *out = sym;
    return sym != nullptr;
}

char* ZCalcSaveOpenHelper::ConstructUnknownSymbolString(QDomElement& element)
{
    if (!element.hasAttribute(QStringLiteral("Name")))
        return ZCalcParserLib::DuplicateCalcText("Unknown");
    const QString text = element.attribute(QStringLiteral("Name"));
    QString unit;
    QString run;
    QDomElement qualifier = ZCalcSaveOpenHelperNs::FirstNodeChild(element);
    QDomElement group = qualifier.isNull() ? QDomElement() : ZCalcSaveOpenHelperNs::FirstNodeChild(qualifier);
    if (!qualifier.isNull() && !qualifier.attribute(QStringLiteral("BaseUnit")).isEmpty()) {
        const int unitType = LoadAttributeValue(qualifier, QStringLiteral("BaseUnit"), 0);
        unit = IUnitNameSource::LocalizedUnitNameOrEmpty(static_cast<ZData::UnitType::Enum>(unitType));
    }
    if (!group.isNull()) {
        const int groupKind = LoadAttributeValue(group, QStringLiteral("DataGroup"), 0);
        unsigned int number = 4095;
        if (group.hasAttribute(QStringLiteral("DataGroupNumber")))
            number = group.attribute(QStringLiteral("DataGroupNumber")).toUInt();
        ZCalcParserLib::ICalcEnvironment* environment = ZCalcParserLib::ICalcEnvironment::Instance();
        if (groupKind == 1 && environment) {
            QString name;
            if (environment->GetRunName(ZData::NullDataSourceID, groupKind, static_cast<int>(number), name))
                run = name;
        }
        if (run.isEmpty())
            run = QStringLiteral("%1:%2").arg(groupKind).arg(number);
    }
    QString result = text;
    if (!unit.isEmpty() || !run.isEmpty()) {
        const QString base = text.mid(1, text.size() - 2);
        result = QStringLiteral("[");
        result += unit.isEmpty() ? base : QStringHelper::BuildMeasurementUnitName(base, unit, false, false);
        if (!run.isEmpty())
            result += QStringLiteral(", ") + run;
        result += QStringLiteral("]");
    }
    const QByteArray utf8 = result.toUtf8();
    return ZCalcParserLib::DuplicateCalcText(utf8.constData());
}

// ---------------------------------------------------------------- repairs

bool ZCalcSaveOpenHelper::ConvertConstant(char* text, CalcConversionState state)
{
    if (!text || state == kConversionNone)
        return false;
    const char from = state == kConversionDotToComma ? '.' : ',';
    const char to = state == kConversionDotToComma ? ',' : '.';
    for (char* c = text; *c; ++c) {
        if (*c == from) {
            *c = to;
            return true;
        }
    }
    return false;
}

void ZCalcSaveOpenHelper::AdjustSmoothValueForVersion1File(ASTNode* call)
{
    using namespace ZCalcParserLib;
    if (!call)
        return;
    ASTNode* arguments = call->right.node;
    if (!arguments || arguments->nodeType != kNodeArgumentList)
        return;
    ASTNode* width = arguments->left.node;
    if (!width || width->nodeType != kNodeNumber)
        return;
    const double value = width->left.number;
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1.0e9)
        return;
    const long long w = static_cast<long long>(value);
    char* text = width->right.text;
    const bool hasText = text && text[0] != '\0';
    if (w >= 2 && w <= 4) {
        width->left.number = 5.0;
        if (hasText)
            text[0] = '5';
    } else if (w % 2 == 0) {
        width->left.number = value + 1.0;
        if (hasText) {
            const QByteArray raised = QByteArray::number(w + 1);
            const size_t length = std::strlen(text);
            // The last digit goes up by one; a carry ("9" to "10") needs the
            // whole number written again.
            if (text[length - 1] >= '0' && text[length - 1] < '9') {
                ++text[length - 1];
            } else {
                ZCalcParserLib::FreeCalcText(width->right.text);
                width->right.text = ZCalcParserLib::DuplicateCalcText(raised.constData());
            }
        }
    }
}

// ---------------------------------------------------------------- loaded expressions

bool ZCalcSaveOpenHelper::IsKnownSymbolWithoutDataSourceID(const QString& name) const
{
    return mKnownSymbolsWithoutDataSourceIDs.contains(name, Qt::CaseSensitive);
}

void ZCalcSaveOpenHelper::AddPendingExpression(int index, const ZCalcSymbolArray& awaited)
{
    mPendingExpressions[index] = std::make_unique<ZCalcSymbolArray>(awaited);
}

void ZCalcSaveOpenHelper::AssociateScopedSymbolWithDataSymbol(symbol* sym)
{
    ZCalcDataSourceManager* manager = mParser ? mParser->GetDataSourceManager() : nullptr;
    if (sym && manager)
        manager->AssociateScopedSymbolWithDataSymbol(sym);
}

bool ZCalcSaveOpenHelper::NotifyOnSymbolsDefined(symbol* sym)
{
    if (!sym)
        return !mReadyExpressions.isEmpty();
    NotifyOnSymbolDefined(sym, sym->counterpart == nullptr);
    if (sym->counterpart)
        NotifyOnSymbolDefined(sym->counterpart, false);
    mDefinedSymbols.AddSymbol(sym);
    return !mReadyExpressions.isEmpty();
}

bool ZCalcSaveOpenHelper::NotifyOnSymbolDefined(symbol* sym, bool associate)
{
    if (associate)
        AssociateScopedSymbolWithDataSymbol(sym);
    for (auto it = mPendingExpressions.begin(); it != mPendingExpressions.end();) {
        it->second->RemoveSymbol(sym);
        if (it->second->IsEmpty()) {
            mReadyExpressions.append(it->first);
            it = mPendingExpressions.erase(it);
        } else {
            ++it;
        }
    }
    return !mReadyExpressions.isEmpty();
}

void ZCalcSaveOpenHelper::RemoveDefinedSymbols(ZCalcSymbolArray& awaited)
{
    if (awaited.IsEmpty() || mDefinedSymbols.IsEmpty())
        return;
    for (int i = 0; i < mDefinedSymbols.GetSymbolCount(); ++i)
        awaited.RemoveSymbol(mDefinedSymbols[i]);
}

int ZCalcSaveOpenHelper::PopReadyExpressionIndex()
{
    if (mReadyExpressions.isEmpty())
        return -1;
    return mReadyExpressions.takeLast();
}

void ZCalcSaveOpenHelper::CacheExpressionValidity(
    ZCalcScopedExpression* expression, ZCalcParserLib::ExpressionValidity validity)
{
    mCachedValidity.insert(expression, validity);
}

bool ZCalcSaveOpenHelper::RetrieveExpressionValidity(
    ZCalcScopedExpression* expression, ZCalcParserLib::ExpressionValidity& validity)
{
    const auto it = mCachedValidity.constFind(expression);
    if (it == mCachedValidity.constEnd())
        return false;
    validity = it.value();
    return true;
}

void ZCalcSaveOpenHelper::CacheExpressionUnrecognizedCharacter(
    ZCalcScopedExpression* expression, QChar character)
{
    mCachedUnrecognizedCharacter.insert(expression, character);
}

bool ZCalcSaveOpenHelper::RetrieveExpressionUnrecognizedCharacter(
    ZCalcScopedExpression* expression, QChar& character)
{
    const auto it = mCachedUnrecognizedCharacter.constFind(expression);
    if (it == mCachedUnrecognizedCharacter.constEnd())
        return false;
    character = it.value();
    return true;
}

void ZCalcSaveOpenHelper::ReportProblem(const QString& text)
{
    qCWarning(lcCalculator).noquote() << "Calculations:" << text;
    mProblems.append(text);
}
