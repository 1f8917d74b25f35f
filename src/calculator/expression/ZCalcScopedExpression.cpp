#include "calculator/expression/ZCalcScopedExpression.h"

#include "base/format/ZNumberFormatter.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcStringGenerator.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QByteArray>

#include <cmath>

namespace ZCalcScopedExpressionNs {

bool IsAssignment(const ASTNode* root)
{
    return root != nullptr && root->nodeType == ZCalcParserLib::kNodeAssignment;
}

bool IsBadAssignment(const ASTNode* root)
{
    return root != nullptr && root->nodeType == ZCalcParserLib::kNodeBadAssignment;
}

// The function-call nodes of a tree in tree order (left before right), found
// without recursion.
QVector<ASTNode*> FunctionCalls(ASTNode* root)
{
    QVector<ASTNode*> calls;
    ZCalcNodeArray found;
    if (ZCalcNodeHelper::FindDescendantNodes(
            root, ZCalcParserLib::kNodeFunctionCall, ZCalcParserLib::kNodeNone, found)) {
        for (int i = 0; i < found.GetNodeCount(); ++i)
            calls.append(found[i]);
    }
    return calls;
}

ZCalcParserLib::FuncType CallFunction(const ASTNode* call)
{
    const symbol* function = call->left.sym;
    if (function == nullptr || function->symbolType != ZCalcParserLib::kSymbolFunction)
        return ZCalcParserLib::kFuncNone;
    return function->functionType;
}

// The first reference node under node, without recursion.
ASTNode* FirstReference(ASTNode* node)
{
    ZCalcNodeArray found;
    if (node == nullptr)
        return nullptr;
    if (node->nodeType == ZCalcParserLib::kNodeReference)
        return node;
    if (ZCalcNodeHelper::FindDescendantNodes(
            node, ZCalcParserLib::kNodeReference, ZCalcParserLib::kNodeNone, found))
        return found[0];
    return nullptr;
}

} // namespace ZCalcScopedExpressionNs

ZCalcScopedExpression::ZCalcScopedExpression(ZCalcScopeContainer* container, ZCalcExpression* expression)
    : mContainer(container)
    , mExpression(expression)
{ }

ZCalcScopedExpression::ZCalcScopedExpression(
    ZCalcScopeContainer* container, const ZCalcParserLib::ExpressionConfigurationInfo& config, ASTNode* root)
    : mContainer(container)
    , mExpression(new ZCalcExpression(config, root, ZCalcParserLib::kValidityIncomplete))
    , mOriginIndex(-1)
{ }

ZCalcScopedExpression::~ZCalcScopedExpression()
{
    delete mExpression;
    mExpression = nullptr;
    ClearStrings();
}

// ---------------------------------------------------------------- reading

ZCalcParserLib::ExpressionConfigurationInfo* ZCalcScopedExpression::GetConfigInfo() const
{
    return mExpression != nullptr ? &mExpression->config : nullptr;
}

ZCalcParserLib::ExpressionResultInfo* ZCalcScopedExpression::GetResultInfo() const
{
    return mExpression != nullptr ? &mExpression->resultInfo : nullptr;
}

ExperimentUID ZCalcScopedExpression::GetDataSourceID() const
{
    return mExpression != nullptr ? mExpression->dataSourceId : ZData::NullDataSourceID;
}

ASTNode* ZCalcScopedExpression::GetRootNode() const
{
    return mExpression != nullptr ? mExpression->root : nullptr;
}

ZCalcSymbolArray* ZCalcScopedExpression::GetDependencies() const
{
    return mExpression != nullptr ? mExpression->dependencies : nullptr;
}

symbol* ZCalcScopedExpression::GetAssignedSymbol(bool includeBad) const
{
    ASTNode* root = GetRootNode();
    if (ZCalcScopedExpressionNs::IsAssignment(root)
        || (includeBad && ZCalcScopedExpressionNs::IsBadAssignment(root)))
        return root->left.sym;
    return nullptr;
}

bool ZCalcScopedExpression::IsBadExpression(ZCalcParserLib::ExpressionValidity& validity)
{
    if (!ZCalcScopedExpressionNs::IsBadAssignment(GetRootNode()))
        return false;
    validity = GetExpressionValidity();
    return true;
}

bool ZCalcScopedExpression::OwnsValidNode() const
{
    return GetRootNode() != nullptr;
}

bool ZCalcScopedExpression::OwnsDirectDependency(symbol* sym) const
{
    ASTNode* root = GetRootNode();
    if (ZCalcScopedExpressionNs::IsAssignment(root) && root->left.sym != nullptr
        && root->left.sym->symbolType != ZCalcParserLib::kSymbolFunction) {
        for (symlist* cell = root->left.sym->dependencies; cell != nullptr; cell = cell->next) {
            if (cell->sym == sym)
                return true;
        }
    }
    const ZCalcSymbolArray* dependencies = GetDependencies();
    return dependencies != nullptr && dependencies->ContainsSymbol(sym);
}

bool ZCalcScopedExpression::OwnsUnassignedDependencies() const
{
    ASTNode* root = GetRootNode();
    return root != nullptr && !ZCalcScopedExpressionNs::IsAssignment(root) && GetDependencies() != nullptr;
}

bool ZCalcScopedExpression::OwnsFailedAssignment(symbol* sym) const
{
    ASTNode* root = GetRootNode();
    return ZCalcScopedExpressionNs::IsBadAssignment(root) && root->left.sym == sym;
}

bool ZCalcScopedExpression::EnumerateSymbols(QList<symbol*>& symbols) const
{
    ASTNode* root = GetRootNode();
    if (root == nullptr)
        return false;
    ZCalcNodeHelper::FindDescendantSymbols(root, symbols);
    return true;
}

void ZCalcScopedExpression::GetExpressionDependencies(ZCalcSymbolArray& out) const
{
    if (mExpression != nullptr)
        mExpression->RetrieveDependencies(out);
}

bool ZCalcScopedExpression::GetExpressionName(QString& text, bool delimited)
{
    ASTNode* root = GetRootNode();
    if (root == nullptr)
        return false;
    if (ZCalcScopedExpressionNs::IsAssignment(root) || ZCalcScopedExpressionNs::IsBadAssignment(root)) {
        const symbol* sym = root->left.sym;
        text = sym != nullptr ? QString::fromUtf8(sym->name) : QString();
        if (delimited && sym != nullptr && sym->flags != ZCalcParserLib::kDelimiterNotNeeded)
            text = QLatin1Char('"') + text + QLatin1Char('"');
        return true;
    }
    GetExpressionString(text, 0);
    return true;
}

int ZCalcScopedExpression::GenerateInfix(QString& text, unsigned int options, bool directionMarkers)
{
    ZCalcStringGenerator writer(mExpression->config, mExpression->root, &mExpression->resultInfo,
        (options & 0x1) != 0, (options & 0x2) != 0, (options & 0x4) != 0, (options & 0x10) != 0,
        (options & 0x20) != 0);
    writer.directionMarkers = directionMarkers;
    if (mContainer != nullptr && mContainer->GetOwner() != nullptr)
        writer.SetFunctionInfo(mContainer->GetOwner()->GetFunctionInfo());
    return writer.GenerateInfixString(text);
}

int ZCalcScopedExpression::GetExpressionString(QString& text, unsigned int options)
{
    if (GetRootNode() == nullptr)
        return 0;
    const unsigned int low = options & 0xF;
    const unsigned int tail = options & 0x30;
    if (low == 8 || low == 13) {
        QString& cache = low == 8 ? mCachedPlainText : mCachedMarkedText;
        int answer = 0;
        if (cache.isEmpty())
            answer = GenerateInfix(cache, (low == 8 ? 0u : 0x5u) | tail, true);
        text = cache;
        return answer;
    }
    return GenerateInfix(text, options, (options & 0x8) != 0);
}

int ZCalcScopedExpression::GenerateInfixString(QString& text, unsigned int options)
{
    if (GetRootNode() == nullptr)
        return 0;
    return GenerateInfix(text, options, true);
}

int ZCalcScopedExpression::GenerateMMLString(QString& text, unsigned int options, const QString* extra)
{
    if (mExpression == nullptr)
        return 0;
    auto generate = [&](QString& out) {
        ZCalcStringGenerator writer(mExpression->config, mExpression->root, &mExpression->resultInfo);
        if (mContainer != nullptr && mContainer->GetOwner() != nullptr)
            writer.SetFunctionInfo(mContainer->GetOwner()->GetFunctionInfo());
        return writer.GenerateMMLString(out, mExpression->dataSourceId, options, extra);
    };
    if ((options & 0x4000) != 0)
        return generate(text);
    int answer = 0;
    if (mCachedMathML.isEmpty() && mExpression->root != nullptr)
        answer = generate(mCachedMathML);
    text = mCachedMathML;
    return answer;
}

void ZCalcScopedExpression::ClearStrings()
{
    mCachedPlainText.clear();
    mCachedMarkedText.clear();
    mCachedMathML.clear();
}

bool ZCalcScopedExpression::ShowExpressionDiagram(IDiagramScene* scene)
{
    ASTNode* root = GetRootNode();
    if (root == nullptr)
        return false;
    ZCalcNodeHelper::DiagramCalcNode(scene, root);
    return true;
}

bool ZCalcScopedExpression::ShowExpressionDataDiagram(IDiagramScene*)
{
    // The bundle diagram waits for the repository's data-control side.
    return mExpression != nullptr;
}

// ---------------------------------------------------------------- changes

void ZCalcScopedExpression::RaiseChanged(
    ZExpressionChangedEventArgs::ChangeType type, bool requiresReevaluation, bool isReversal)
{
    if (!ExpressionChangedEvent.HasDelegates())
        return;
    ZExpressionChangedEventArgs args(type, requiresReevaluation, isReversal);
    ExpressionChangedEvent.Fire(*this, args);
}

symbol* ZCalcScopedExpression::SetExpression(ZCalcExpression* expression, bool isReversal)
{
    ZCalcExpression* old = mExpression;
    symbol* released = nullptr;
    if (old != nullptr && ZCalcScopedExpressionNs::IsAssignment(old->root)
        && ZCalcParserLib::IsValidExpression(old->resultInfo.validity) && old->root->left.sym != nullptr) {
        released = old->root->left.sym;
        // A new expression for the same symbol may have taken the
        // definition already; only the old tree is released.
        if (released->symbolType != ZCalcParserLib::kSymbolFunction && released->definition == old->root)
            released->definition = nullptr;
    }
    mExpression = expression;
    RaiseChanged(ZExpressionChangedEventArgs::kChangeExpressionReplaced, false, isReversal);
    delete old;
    ClearStrings();
    return released;
}

ASTNode* ZCalcScopedExpression::SetRootNode(ASTNode* root)
{
    if (mExpression == nullptr)
        return nullptr;
    ASTNode* previous = mExpression->root;
    mExpression->root = root;
    return previous;
}

void ZCalcScopedExpression::RemoveExpression(bool keepDataSource, bool dataSourceKept)
{
    if (mExpression == nullptr)
        return;
    const ExperimentUID savedId = mExpression->dataSourceId;
    if (keepDataSource) {
        mExpression->SetCalculationMeasurementExpression(nullptr);
        mExpression->DecoupleDataSource();
    }
    ASTNode* root = mExpression->root;
    if (ZCalcScopedExpressionNs::IsAssignment(root)
        && ZCalcParserLib::IsValidExpression(mExpression->resultInfo.validity) && root->left.sym != nullptr
        && root->left.sym->symbolType != ZCalcParserLib::kSymbolFunction
        && root->left.sym->definition == root)
        root->left.sym->definition = nullptr;
    ZCalcExpression* expression = mExpression;
    mExpression = nullptr;
    if (ExpressionRemovedEvent.HasDelegates()) {
        const ZCalcParserLib::ScopeType scope
            = mContainer != nullptr ? mContainer->GetScopeType() : ZCalcParserLib::kScopeNone;
        ZExpressionRemovedEventArgs args(savedId, scope, dataSourceKept);
        ExpressionRemovedEvent.Fire(*this, args);
    }
    delete expression;
    ClearStrings();
}

void ZCalcScopedExpression::DeleteExpression(bool clearSourceId)
{
    if (mExpression != nullptr)
        mExpression->DeleteExpression(clearSourceId);
    ClearStrings();
}

void ZCalcScopedExpression::InvalidateExpression(
    symbol* sym, bool recoverable, bool isReversal, bool revalidate)
{
    if (mExpression == nullptr)
        return;
    mExpression->InvalidateExpression(sym, recoverable);
    ClearStrings();
    if (revalidate) {
        ZCalcValidator validator;
        mExpression->ValidateExpression(validator, nullptr, false);
    }
    RaiseChanged(ZExpressionChangedEventArgs::kChangeInvalidated, false, isReversal);
}

bool ZCalcScopedExpression::RestoreExpressionValidity(bool isReversal)
{
    // Raised whatever the slot holds; without subscribers nothing is called.
    RaiseChanged(ZExpressionChangedEventArgs::kChangeValidityRestored, false, isReversal);
    return false;
}

void ZCalcScopedExpression::OnAssignedSymbolChanged()
{
    ClearStrings();
    RaiseChanged(ZExpressionChangedEventArgs::kChangeAssignedSymbol, false, false);
}

bool ZCalcScopedExpression::SetConfiguration(
    const ZCalcParserLib::ExpressionConfigurationInfo& config, bool isReversal, bool& valueChanged)
{
    if (mExpression == nullptr)
        return false;
    bool requiresReevaluation = false;
    if (!mExpression->SetConfiguration(config, isReversal, requiresReevaluation, valueChanged))
        return false;
    ClearStrings();
    RaiseChanged(ZExpressionChangedEventArgs::kChangeConfiguration, requiresReevaluation, isReversal);
    return true;
}

bool ZCalcScopedExpression::ValidateExpression(
    ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols, bool prepare)
{
    return mExpression != nullptr && mExpression->ValidateExpression(validator, undefinedSymbols, prepare);
}

bool ZCalcScopedExpression::ValidateExpression(ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols,
    ZCalcSymbolArray* referencedSymbols, bool prepare)
{
    return mExpression != nullptr
        && mExpression->ValidateExpression(validator, undefinedSymbols, referencedSymbols, prepare);
}

ZCalcParserLib::ExpressionValidity ZCalcScopedExpression::RevalidateExpression(
    ZCalculationSupport::ValidationReason, bool update)
{
    const ZCalcParserLib::ExpressionValidity old = GetExpressionValidity();
    if (mExpression == nullptr)
        return old;
    ZCalcValidator validator;
    validator.updateTree = update;
    mExpression->ValidateExpression(validator, nullptr, false);
    const ZCalcParserLib::ExpressionValidity now = validator.validity;
    ZCalcParserLib::ScopeType scope = ZCalcParserLib::kScopeNone;
    const int index = GetExpressionIndex(scope);
    if (now != old && index >= 0)
        mContainer->AddToDirtyList(index, true);
    return now;
}

bool ZCalcScopedExpression::RevalidateExpression(ZCalculationSupport::ValidationReason reason)
{
    const ZCalcParserLib::ExpressionValidity old = GetExpressionValidity();
    return RevalidateExpression(reason, false) != old;
}

bool ZCalcScopedExpression::ReevaluateExpression(bool viaDataSource)
{
    if (mExpression == nullptr)
        return false;
    if (viaDataSource) {
        const ExperimentUID id = mExpression->dataSourceId;
        if (id.isNull())
            return false;
        if (ZCalcParserLib::IsModelRangeData(mExpression->GetExpressionType(false)))
            ZCalcExpressionHelper::ReevaluateModelRangeExpression(id, this);
        else
            ZCalcExpressionHelper::ReevaluateMeasurementExpression(id, this);
        return false;
    }
    const ZDataValue previous(mExpression->resultInfo.resultValue);
    mExpression->OnEvaluate();
    const ZDataValue now(mExpression->resultInfo.resultValue);
    if (ImmediateValueChangedEvent.HasDelegates()) {
        ZImmediateCalculationValueChangedEventArgs args(previous, now);
        ImmediateValueChangedEvent.Fire(*this, args);
    }
    return false;
}

void ZCalcScopedExpression::HandleResultInfoChange(const ZCalcParserLib::ExpressionResultInfo& previous)
{
    if (mExpression == nullptr)
        return;
    mExpression->HandleResultInfoChange(previous);
    ClearStrings();
    mExpression->SetCalculationMeasurementExpression(this);
}

bool ZCalcScopedExpression::DetermineExpressionDependencies()
{
    return mExpression != nullptr && mExpression->DetermineDependencies();
}

bool ZCalcScopedExpression::CreateExpressionDataSource()
{
    if (mExpression == nullptr || mExpression->root == nullptr)
        return false;
    // The source is created unlisted; it is committed here so that the
    // expression holds its identity, which is what the answer reports.
    if (mExpression->CreateCalcDataSource(false) && mExpression->dataSourceId.isNull())
        mExpression->CommitCalcDataSource();
    return !mExpression->dataSourceId.isNull();
}

bool ZCalcScopedExpression::PrepareOpenedExpression(ZCalcValidator* validator, bool prepare)
{
    return mExpression != nullptr && mExpression->PrepareOpenedExpression(validator, prepare, this);
}

bool ZCalcScopedExpression::UseLoadedValidity(ZCalcParserLib::ExpressionValidity validity)
{
    if (mExpression == nullptr)
        return false;
    mExpression->resultInfo.validity = validity;
    return true;
}

bool ZCalcScopedExpression::UseLoadedValidity(ZCalcParserLib::ExpressionValidity validity, QChar character)
{
    if (mExpression == nullptr)
        return false;
    mExpression->resultInfo.validity = validity;
    mExpression->resultInfo.functionText = QString(character);
    return true;
}

void ZCalcScopedExpression::NotifyMorphedExpression(
    const ExperimentUID& previousSourceId, ZCalcParserLib::PreferredSourceBehavior behavior, bool)
{
    if (!ExpressionMorphedEvent.HasDelegates())
        return;
    ZExpressionMorphedEventArgs args(
        previousSourceId, GetDataSourceID(), behavior == ZCalcParserLib::kSourceBehaviorUndo);
    ExpressionMorphedEvent.Fire(*this, args);
}

symbol* ZCalcScopedExpression::NewArgumentSymbol(symbol* base)
{
    if (base == nullptr || base->name == nullptr || mContainer == nullptr)
        return nullptr;
    for (int n = 2; n > 0; ++n) {
        const QByteArray name = QByteArray(base->name) + QByteArray::number(n);
        if (mContainer->LookupSymbol(name.constData()) == nullptr)
            return mContainer->AddNewSymbol(name.constData());
    }
    return nullptr;
}

bool ZCalcScopedExpression::FixSmoothingSpanArgument()
{
    ASTNode* root = GetRootNode();
    if (root == nullptr)
        return false;
    bool repaired = false;
    for (ASTNode* call : ZCalcScopedExpressionNs::FunctionCalls(root)) {
        if (ZCalcScopedExpressionNs::CallFunction(call) != ZCalcParserLib::kFuncSmooth)
            continue;
        ASTNode* list = call->right.node;
        if (list == nullptr || list->nodeType != ZCalcParserLib::kNodeArgumentList)
            continue;
        ASTNode* number = list->left.node;
        if (number == nullptr || number->nodeType != ZCalcParserLib::kNodeNumber)
            continue;
        // Spans are odd and between 5 and 999,999; the value is clamped
        // first so a huge literal cannot overflow the integer.
        const double value = number->left.number;
        long long span
            = std::isfinite(value) ? static_cast<long long>(std::min(std::max(value, -1.0), 2.0e6)) : 5;
        const long long original = span;
        if (span < 5)
            span = 5;
        else if (span > 999999)
            span = 999999;
        else if (span % 2 == 0)
            span += 1;
        if (span != original || !std::isfinite(value)) {
            number->left.number = static_cast<double>(span);
            repaired = true;
        }
        if (repaired && number->right.text != nullptr) {
            ZCalcParserLib::FreeCalcText(number->right.text);
            number->right.text = ZCalcParserLib::DuplicateCalcText(QByteArray::number(span).constData());
        }
    }
    if (repaired)
        ClearStrings();
    return repaired;
}

bool ZCalcScopedExpression::FixDerivativeOrIntegralMissingArgs(QStringList& baseNames, QStringList& newNames)
{
    ASTNode* root = GetRootNode();
    ZCalcParser* owner = mContainer != nullptr ? mContainer->GetOwner() : nullptr;
    ZCalcFunctionInfo* functions = owner != nullptr ? owner->GetFunctionInfo() : nullptr;
    if (root == nullptr || functions == nullptr)
        return false;
    const int integralCount = functions->GetFunctionArgCount(ZCalcParserLib::kFuncIntegral);
    const int derivativeCount = functions->GetFunctionArgCount(ZCalcParserLib::kFuncDerivative);
    bool repaired = false;
    for (ASTNode* call : ZCalcScopedExpressionNs::FunctionCalls(root)) {
        const ZCalcParserLib::FuncType function = ZCalcScopedExpressionNs::CallFunction(call);
        const int n = function == ZCalcParserLib::kFuncIntegral ? integralCount
            : function == ZCalcParserLib::kFuncDerivative       ? derivativeCount
                                                                : 0;
        if (n <= 0)
            continue;
        ZCalcNodeArray lists;
        if (ZCalcNodeHelper::FindArgumentNodes(call, lists) != n - 1)
            continue;
        ASTNode* last = lists.GetNodeCount() > 0 ? lists[lists.GetNodeCount() - 1] : call;
        ASTNode* data = last->right.node;
        if (data == nullptr)
            continue;
        ASTNode* reference = ZCalcScopedExpressionNs::FirstReference(data);
        symbol* base = reference != nullptr ? reference->left.sym : nullptr;
        if (base == nullptr || base->name == nullptr)
            continue;
        symbol* added = NewArgumentSymbol(base);
        if (added == nullptr)
            continue;
        ASTNode* list = ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeArgumentList, nullptr);
        ASTNode* newReference = ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeReference, nullptr);
        if (list == nullptr || newReference == nullptr) {
            ZCalcNodeHelper::FreeCalcNode(list);
            ZCalcNodeHelper::FreeCalcNode(newReference);
            continue;
        }
        list->left.node = data;
        list->right.node = newReference;
        last->right.node = list;
        newReference->left.sym = added;
        ClearStrings();
        baseNames << QString::fromUtf8(base->name);
        newNames << QString::fromUtf8(added->name);
        mExpression->DetermineDependencies();
        repaired = true;
    }
    return repaired;
}

// ---------------------------------------------------------------- access side

int32_t ZCalcScopedExpression::GetExpressionIndex(ZCalcParserLib::ScopeType& scope)
{
    if (mContainer == nullptr) {
        scope = ZCalcParserLib::kScopeNone;
        return -1;
    }
    scope = mContainer->GetScopeType();
    return mContainer->IndexOfScopedExpression(this);
}

QString ZCalcScopedExpression::GetExpressionName(bool delimited)
{
    QString text;
    GetExpressionName(text, delimited);
    return text;
}

QString ZCalcScopedExpression::GetExpressionString(
    bool markup, bool omitAssignmentTarget, bool showAllRuns, bool directionMarkers)
{
    return GetExpressionString(unsigned(markup) | unsigned(omitAssignmentTarget) << 1
        | unsigned(showAllRuns) << 2 | unsigned(directionMarkers) << 3);
}

QString ZCalcScopedExpression::GetExpressionMMLString(bool asTableRow, bool showValue, bool plain)
{
    return GetExpressionMMLString(
        unsigned(asTableRow) << 12 | unsigned(showValue) << 13 | unsigned(plain) << 14);
}

QString ZCalcScopedExpression::GetExpressionString(unsigned int options)
{
    QString text;
    GetExpressionString(text, options);
    return text;
}

QString ZCalcScopedExpression::GetExpressionMMLString(unsigned int options)
{
    QString text;
    GenerateMMLString(text, options, nullptr);
    return text;
}

symbol* ZCalcScopedExpression::GetExpressionAssignmentSymbol()
{
    return mExpression != nullptr ? mExpression->GetAssignmentSymbol() : nullptr;
}

ZCalcParserLib::ExpressionConfigurationInfo* ZCalcScopedExpression::GetExpressionConfigInfo()
{
    return GetConfigInfo();
}

ExperimentUID ZCalcScopedExpression::GetExpressionDataSourceID()
{
    return QueryExpressionDataSourceID();
}

int32_t ZCalcScopedExpression::GetExpressionDataGroup()
{
    return QueryExpressionDataGroup();
}

ZCalcParserLib::ResultType ZCalcScopedExpression::GetExpressionResultType()
{
    return mExpression != nullptr ? mExpression->resultInfo.resultType : ZCalcParserLib::kResultNone;
}

ZCalcParserLib::ExpressionValidity ZCalcScopedExpression::GetExpressionValidity()
{
    return mExpression != nullptr ? mExpression->resultInfo.validity : ZCalcParserLib::kValidityIncomplete;
}

double ZCalcScopedExpression::GetExpressionValue()
{
    return mExpression != nullptr ? mExpression->resultInfo.resultValue : 0.0;
}

QChar ZCalcScopedExpression::GetUnrecognizedCharacter()
{
    if (mExpression == nullptr || mExpression->resultInfo.functionText.isEmpty())
        return QChar(0);
    return mExpression->resultInfo.functionText.at(0);
}

QString ZCalcScopedExpression::GetUnrecognizedString()
{
    return mExpression != nullptr ? mExpression->resultInfo.functionText : QString();
}

bool ZCalcScopedExpression::GetFunctionTypeHint(ZCalcParserLib::FuncType& function)
{
    if (mExpression == nullptr)
        return false;
    const ZCalcParserLib::ExpressionResultInfo& info = mExpression->resultInfo;
    if (info.validity < 5 || info.validity > 15)
        return false;
    function = info.functionText.isEmpty()
        ? static_cast<ZCalcParserLib::FuncType>(0)
        : static_cast<ZCalcParserLib::FuncType>(info.functionText.at(0).unicode());
    return true;
}

void ZCalcScopedExpression::IncrementExpressionReferenceCount()
{
    ++mReferenceCount;
}

void ZCalcScopedExpression::DecrementExpressionReferenceCount()
{
    --mReferenceCount;
}

int32_t ZCalcScopedExpression::GetExpressionReferenceCount()
{
    return mReferenceCount;
}

void ZCalcScopedExpression::SetOriginIndex(int index)
{
    mOriginIndex = index;
}

int32_t ZCalcScopedExpression::GetOriginIndex() const
{
    return mOriginIndex;
}

ZCalculationSupport::ICalculationExpression* ZCalcScopedExpression::GetCalculationExpression()
{
    return this;
}

// ---------------------------------------------------------------- calculation side

bool ZCalcScopedExpression::Has(uint64_t behaviorBit) const
{
    return mExpression != nullptr && (mExpression->resultInfo.behaviorFlags & behaviorBit) != 0;
}

bool ZCalcScopedExpression::IsExpressionValid(bool)
{
    return mExpression != nullptr && ZCalcParserLib::IsValidExpression(mExpression->resultInfo.validity);
}

bool ZCalcScopedExpression::IsExpressionReferenceOnly()
{
    return Has(ZCalcParserLib::kBehaviorReferenceOnly);
}

bool ZCalcScopedExpression::IsImmediateCalculation(bool& valid, ZDataValue& value)
{
    if (mExpression == nullptr || !mExpression->IsAnImmediateCalculation(valid))
        return false;
    ASTNode* root = mExpression->root;
    if (root != nullptr && root->evalState == ZCalcParserLib::kEvalDone)
        value = ZDataValue(root->value);
    else
        value = ZDataValue();
    return true;
}

bool ZCalcScopedExpression::IsModelRange(bool& withoutStep, bool& unbounded)
{
    withoutStep = false;
    unbounded = false;
    if (mExpression == nullptr || mExpression->root == nullptr || !Has(ZCalcParserLib::kBehaviorModelRange))
        return false;
    withoutStep = Has(ZCalcParserLib::kBehaviorRangeWithoutStep);
    unbounded = Has(ZCalcParserLib::kBehaviorRangeUnbounded);
    return true;
}

bool ZCalcScopedExpression::IsModel(bool& withoutStep, bool& unbounded)
{
    withoutStep = false;
    unbounded = false;
    if (mExpression == nullptr || (mExpression->resultInfo.measurementFlags & 0x1800FF) != 0x80009)
        return false;
    withoutStep = Has(ZCalcParserLib::kBehaviorRangeWithoutStep);
    unbounded = Has(ZCalcParserLib::kBehaviorRangeUnbounded);
    return true;
}

bool ZCalcScopedExpression::IsClassifiedAsAnEquation()
{
    if (mExpression == nullptr)
        return false;
    switch (mExpression->resultInfo.resultType) {
    case ZCalcParserLib::kResultNone:
        return mExpression->resultInfo.validity == ZCalcParserLib::kValidityUndefinedSymbol
            && mExpression->OwnsDependencies();
    case ZCalcParserLib::kResultSingleValue:
    case ZCalcParserLib::kResultAssignedSingleValue:
        return mExpression->OwnsDependencies();
    default:
        return true;
    }
}

bool ZCalcScopedExpression::PrefersToBeVisible()
{
    return GetRootNode() != nullptr;
}

bool ZCalcScopedExpression::UsesSpanOfData(unsigned long& span)
{
    if (mExpression == nullptr || mExpression->resultInfo.dataSpan == 0)
        return false;
    span = static_cast<unsigned long>(mExpression->resultInfo.dataSpan);
    return true;
}

bool ZCalcScopedExpression::SomeDependenciesHaveSpecifiedRuns()
{
    return Has(ZCalcParserLib::kBehaviorSomeRunsSpecified);
}

bool ZCalcScopedExpression::AllDependenciesHaveSpecifiedRuns()
{
    return Has(ZCalcParserLib::kBehaviorAllRunsSpecified);
}

bool ZCalcScopedExpression::HasSensorMeasurementDependencies()
{
    return mExpression != nullptr && (mExpression->resultInfo.measurementFlags & (uint64_t(1) << 17)) != 0;
}

bool ZCalcScopedExpression::IsLossyCalculation(
    bool& lossy, unsigned long& leadingLoss, unsigned long& trailingLoss)
{
    using namespace ZCalcParserLib;
    if (mExpression == nullptr)
        return false;
    leadingLoss = static_cast<unsigned long>(mExpression->resultInfo.leadingLoss);
    trailingLoss = static_cast<unsigned long>(mExpression->resultInfo.trailingLoss);
    if (Has(kBehaviorPointReduction) || Has(kBehaviorSingleValuePerDataSet)) {
        lossy = true;
        return true;
    }
    if (Has(kBehaviorIntervalShift) || Has(kBehaviorLeadingLoss) || Has(kBehaviorTrailingLoss)) {
        lossy = false;
        return true;
    }
    return false;
}

bool ZCalcScopedExpression::IsSingleValuePerDataSetCalculation()
{
    return Has(ZCalcParserLib::kBehaviorSingleValuePerDataSet);
}

bool ZCalcScopedExpression::MayHaveIrregularInterval(bool& other, bool& intervalShift)
{
    other = false;
    intervalShift = false;
    if (mExpression == nullptr)
        return false;
    other = Has(uint64_t(1) << 14);
    intervalShift = Has(ZCalcParserLib::kBehaviorIntervalShift);
    return Has(ZCalcParserLib::kBehaviorPointReduction)
        || (Has(ZCalcParserLib::kBehaviorIntervalChange) && !Has(ZCalcParserLib::kBehaviorHistoryRegular));
}

bool ZCalcScopedExpression::LosslessCalculationRequiresRecalculationFromIndex(
    const ExperimentUID& dataSetId, unsigned int index, unsigned int& from)
{
    using namespace ZCalcParserLib;
    if (!Has(kBehaviorCumulative) || Has(kBehaviorLeadingLoss) || Has(kBehaviorTrailingLoss)
        || Has(kBehaviorPointReduction))
        return false;
    return mExpression->RequiresRecalculationFromIndex(dataSetId, index, from);
}

bool ZCalcScopedExpression::GetExpressionTimerMode()
{
    return mExpression != nullptr && mExpression->config.usesTimerMode;
}

bool ZCalcScopedExpression::GetExpressionModelRangeInfo(
    bool& stepForm, double& first, double& last, double& step, int& count)
{
    bool withoutStep = false;
    bool unbounded = false;
    if (!IsModelRange(withoutStep, unbounded))
        return false;
    ASTNode* node = mExpression->root;
    if (ZCalcScopedExpressionNs::IsAssignment(node))
        node = node->right.node;
    stepForm = false;
    if (node == nullptr || node->nodeType != ZCalcParserLib::kNodeModelRange)
        return true;
    const ASTNode* third = node->right.node;
    if (third != nullptr
        && (third->nodeType == ZCalcParserLib::kNodeUnaryPlus
            || third->nodeType == ZCalcParserLib::kNodeNegate
            || (third->nodeType == ZCalcParserLib::kNodeNumber && third->left.number < 0.0))) {
        stepForm = true;
        count = 0;
        ZCalcNodeHelper::GetModelRangeParameters(node, first, last, step);
        return true;
    }
    step = 0.0;
    ZCalcNodeHelper::GetModelRangeParameters(node, first, last, count);
    return true;
}

bool ZCalcScopedExpression::GetNumberFormatterHint(ZNumberFormatter& formatter)
{
    if (mExpression == nullptr)
        return false;
    bool valid = false;
    if (!mExpression->IsAModelRange() && !mExpression->IsAnImmediateCalculation(valid))
        return false;
    ZNumberFormatter hint;
    hint.SetFixedPrecision(0);
    if (!ZCalcNodeHelper::GetNumberFormatterHint(mExpression->root, hint))
        return false;
    formatter = hint;
    return true;
}

ExperimentUID ZCalcScopedExpression::QueryExpressionDataSourceID()
{
    return GetDataSourceID();
}

int32_t ZCalcScopedExpression::QueryExpressionDataGroup()
{
    return mExpression != nullptr ? mExpression->DetermineDataGroup() : 10;
}

bool ZCalcScopedExpression::QueryExpressionDataGroupUsageOrOwnership(unsigned long mask)
{
    return mExpression != nullptr && (mExpression->resultInfo.measurementFlags & mask) == mask;
}

void ZCalcScopedExpression::GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& dependencies)
{
    dependencies.clear();
    if (mExpression != nullptr)
        mExpression->GetExpressionDataDependencies(dependencies);
}

void ZCalcScopedExpression::GetExpressionDataReferencers(QList<ExperimentUID>& referencers)
{
    ZCalcParserLib::ScopeType scope = ZCalcParserLib::kScopeNone;
    const int index = GetExpressionIndex(scope);
    ASTNode* root = GetRootNode();
    if (index < 0 || root == nullptr)
        return;
    symbol* sym = GetAssignedSymbol(true);
    if (sym == nullptr)
        return;
    mContainer->IdentifyReferencersOfSymbol(sym, index, referencers);
    if (sym->counterpart != nullptr)
        mContainer->IdentifyReferencersOfSymbol(sym->counterpart, index, referencers);
}

void ZCalcScopedExpression::IndependentDataDependencyIdentified(
    int dependency, const ExperimentUID& sourceId, unsigned int input)
{
    if (mExpression != nullptr)
        mExpression->IndependentDataDependencyIdentified(dependency, sourceId, input);
}

void ZCalcScopedExpression::ClearIndependentDataDependency(
    int dependency, const ExperimentUID& sourceId, unsigned int input)
{
    if (mExpression != nullptr)
        mExpression->ClearIndependentDataDependency(dependency, sourceId, input);
}

void ZCalcScopedExpression::DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
    const ExperimentUID& oldSetId, const ExperimentUID& newSetId)
{
    if (mExpression != nullptr)
        mExpression->DataDependencyDataSetChanged(dependency, sourceId, oldSetId, newSetId);
}

void ZCalcScopedExpression::DataDependencyInputIndicesReady(
    QList<ZExpressionDataDependencyInfo>& dependencies)
{
    if (mExpression != nullptr)
        mExpression->DataDependencyInputIndicesReady(dependencies);
}

void ZCalcScopedExpression::SuspendDependentExpressionEvaluation(const ExperimentUID& sourceId, bool suspend)
{
    if (mContainer == nullptr)
        return;
    if (suspend) {
        mContainer->BeginSuspendingDependentExpressionEvaluation(sourceId);
        return;
    }
    mContainer->EndSuspendingDependentExpressionEvaluation(sourceId);
    mContainer->NotifyDirtyListeners();
}

void ZCalcScopedExpression::OnDataDependencyBaseUnitChanged(unsigned int dependency,
    const ExperimentUID& sourceId, ZData::UnitType::Enum previousUnit, ZData::UnitType::Enum referencedUnit,
    ZData::UnitType::Enum newUnit)
{
    if (mExpression == nullptr)
        return;
    ZExpressionDataDependencyInfo info;
    if (!mExpression->GetExpressionDataDependency(dependency, info) || info.sourceId != sourceId
        || info.unit != static_cast<int32_t>(referencedUnit))
        return;
    info.unit = static_cast<int32_t>(newUnit);
    ZCalcParserLib::ScopeType scope = ZCalcParserLib::kScopeNone;
    const int index = GetExpressionIndex(scope);
    if (mExpression->UpdateDataDependency(dependency, info) && index >= 0)
        mContainer->AddToDirtyList(index, true);
    if (previousUnit != referencedUnit
        && (mContainer == nullptr
            || !mContainer->IsSuspendingDependentExpressionEvaluation(mExpression->dataSourceId, true)))
        ZCalcExpressionHelper::ReevaluateMeasurementExpression(mExpression->dataSourceId, this);
}

int32_t ZCalcScopedExpression::OnEvaluate(const ExperimentUID& dataSetId, unsigned int index,
    ZData::IDataBundlenD* bundle, QVector<ZDataValue>* values, bool timerMode, ZDataPoint2D& point)
{
    if (mExpression == nullptr)
        return 3;
    return mExpression->OnEvaluate(dataSetId, index, bundle, values, timerMode, point);
}

int32_t ZCalcScopedExpression::OnEvaluate(
    ZDataValue independent, const QVector<ZData::CurveFit::Params>& params, ZDataValue& dependent)
{
    if (mExpression == nullptr)
        return 3;
    return mExpression->OnEvaluate(independent, params, dependent);
}

int32_t ZCalcScopedExpression::OnEvaluate(ZDataValue independent, ZDataValue& dependent)
{
    if (mExpression == nullptr)
        return 3;
    return mExpression->OnEvaluate(independent, dependent);
}
