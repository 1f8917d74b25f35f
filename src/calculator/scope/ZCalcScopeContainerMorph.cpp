#include "calculator/scope/ZCalcScopeContainer.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ICalculationTransactionInfo.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcExpressionInfoFlags.h"

namespace ZCalcScopeContainerMorphNs {

// 1 single value, 2 data set, 3 model range, 0 none of them.
int Category(ZCalcParserLib::ResultType type)
{
    if (ZCalcParserLib::IsSingleValueData(type))
        return 1;
    if (ZCalcParserLib::IsMultiValueData(type))
        return 2;
    if (ZCalcParserLib::IsModelRangeData(type))
        return 3;
    return 0;
}

} // namespace ZCalcScopeContainerMorphNs

bool ZCalcScopeContainer::ExpressionTypeHasChanged(
    ZCalcParserLib::ResultType oldType, ZCalcParserLib::ResultType newType, bool& becameNone)
{
    becameNone = false;
    if (oldType == newType)
        return false;
    const int oldCategory = ZCalcScopeContainerMorphNs::Category(oldType);
    if (oldCategory != 0 && oldCategory == ZCalcScopeContainerMorphNs::Category(newType))
        return false;
    if (newType == ZCalcParserLib::kResultNone) {
        becameNone = true;
        return false;
    }
    return true;
}

bool ZCalcScopeContainer::ExpressionTypeHasChanged(ZCalcExpression* oldExpression,
    ZCalcExpression* newExpression, const ExperimentUID& sourceId, ZCalcParserLib::ResultType& oldType,
    ZCalcParserLib::ResultType& newType, bool& becameNone)
{
    becameNone = false;
    if (oldExpression == nullptr || newExpression == nullptr)
        return false;
    oldType = oldExpression->GetExpressionType(true);
    newType = newExpression->GetExpressionType(true);
    if (newType == ZCalcParserLib::kResultNone) {
        if (ZCalcExpressionInfoFlags::UsesAnyMeasurement(newExpression->resultInfo.measurementFlags))
            newType = ZCalcParserLib::kResultDataSet;
        else if (!sourceId.isNull())
            newType = ZCalcExpressionHelper::GetResultType(
                sourceId, newExpression->GetAssignmentSymbol() != nullptr);
    }
    return ExpressionTypeHasChanged(oldType, newType, becameNone);
}

bool ZCalcScopeContainer::ExpressionTypeHasChanged(ZCalcExpression* expression,
    ZCalcParserLib::ResultType newType, ZCalcParserLib::ICalculationTransactionInfo* transaction,
    bool& becameNone, bool& hasCorrespondingSource)
{
    becameNone = false;
    if (expression == nullptr)
        return false;
    const ZCalcParserLib::ResultType type = expression->GetExpressionType(true);
    const bool changed = ExpressionTypeHasChanged(type, newType, becameNone);
    if (changed || !becameNone)
        return changed;
    if (!ZCalcParserLib::IsMultiValueData(type) || transaction == nullptr)
        return false;
    if (transaction->GetCorrespondingDataSourceID(expression->dataSourceId).isNull())
        return false;
    hasCorrespondingSource = true;
    return true;
}

bool ZCalcScopeContainer::ResultInfoMatches(
    const ZCalcParserLib::ExpressionResultInfo& a, const ZCalcParserLib::ExpressionResultInfo& b)
{
    return a.resultType == b.resultType && a.validity == b.validity && a.resultValue == b.resultValue;
}

bool ZCalcScopeContainer::UpdateMorphedIDTripletMember(ExperimentUID& member, const ExperimentUID& id)
{
    if (id.isNull())
        return false;
    member = id;
    return true;
}

bool ZCalcScopeContainer::AddMorphedDataSourceIDTriplet(
    const ExperimentUID& sv, const ExperimentUID& mv, const ExperimentUID& mr)
{
    for (MorphedIDTriplet& triplet : mMorphedIDTriplets) {
        if (!triplet.singleValueSourceId.isNull() && triplet.singleValueSourceId == sv) {
            UpdateMorphedIDTripletMember(triplet.multiValueSourceId, mv);
            UpdateMorphedIDTripletMember(triplet.modelRangeSourceId, mr);
            return false;
        }
        if (!triplet.multiValueSourceId.isNull() && triplet.multiValueSourceId == mv) {
            UpdateMorphedIDTripletMember(triplet.singleValueSourceId, sv);
            UpdateMorphedIDTripletMember(triplet.modelRangeSourceId, mr);
            return false;
        }
        if (!triplet.modelRangeSourceId.isNull() && triplet.modelRangeSourceId == mr) {
            UpdateMorphedIDTripletMember(triplet.singleValueSourceId, sv);
            UpdateMorphedIDTripletMember(triplet.multiValueSourceId, mv);
            return false;
        }
    }
    mMorphedIDTriplets.append({ sv, mv, mr });
    return true;
}

bool ZCalcScopeContainer::AddMorphedDataSourceIDTriplet(
    ZCalcParserLib::ResultType oldType, const ExperimentUID& oldId, ZCalcExpression* expression)
{
    if (expression == nullptr)
        return false;
    const ExperimentUID none = ZData::NullDataSourceID;
    const ExperimentUID newId = expression->dataSourceId;
    bool valid = false;
    if (expression->IsAnImmediateCalculation(valid)) {
        if (ZCalcParserLib::IsMultiValueData(oldType))
            return AddMorphedDataSourceIDTriplet(newId, oldId, none);
        return AddMorphedDataSourceIDTriplet(newId, none, oldId);
    }
    if (expression->IsAModelRange()) {
        if (ZCalcParserLib::IsSingleValueData(oldType))
            return AddMorphedDataSourceIDTriplet(oldId, none, newId);
        return AddMorphedDataSourceIDTriplet(none, oldId, newId);
    }
    if (ZCalcParserLib::IsSingleValueData(oldType))
        return AddMorphedDataSourceIDTriplet(oldId, newId, none);
    return AddMorphedDataSourceIDTriplet(none, newId, oldId);
}

bool ZCalcScopeContainer::QueryMorphedSVSourceID(
    const ExperimentUID& sv, ExperimentUID& mv, ExperimentUID& mr) const
{
    for (const MorphedIDTriplet& triplet : mMorphedIDTriplets) {
        if (triplet.singleValueSourceId == sv) {
            mv = triplet.multiValueSourceId;
            mr = triplet.modelRangeSourceId;
            return true;
        }
    }
    return false;
}

bool ZCalcScopeContainer::QueryMorphedMVSourceID(
    const ExperimentUID& mv, ExperimentUID& sv, ExperimentUID& mr) const
{
    for (const MorphedIDTriplet& triplet : mMorphedIDTriplets) {
        if (triplet.multiValueSourceId == mv) {
            sv = triplet.singleValueSourceId;
            mr = triplet.modelRangeSourceId;
            return true;
        }
    }
    return false;
}

bool ZCalcScopeContainer::QueryMorphedMRSourceID(
    const ExperimentUID& mr, ExperimentUID& sv, ExperimentUID& mv) const
{
    for (const MorphedIDTriplet& triplet : mMorphedIDTriplets) {
        if (triplet.modelRangeSourceId == mr) {
            sv = triplet.singleValueSourceId;
            mv = triplet.multiValueSourceId;
            return true;
        }
    }
    return false;
}

bool ZCalcScopeContainer::QueryMorphedSourceID(ZCalcParserLib::ResultType oldType,
    ZCalcParserLib::ResultType newType, ExperimentUID& oldId, ExperimentUID& newId) const
{
    ExperimentUID a;
    ExperimentUID b;
    switch (ZCalcScopeContainerMorphNs::Category(oldType)) {
    case 1:
        if (!QueryMorphedSVSourceID(oldId, a, b))
            return false;
        newId = ZCalcParserLib::IsMultiValueData(newType) ? a : b;
        break;
    case 2:
        if (!QueryMorphedMVSourceID(oldId, a, b))
            return false;
        newId = ZCalcParserLib::IsSingleValueData(newType) ? a : b;
        break;
    case 3:
        if (!QueryMorphedMRSourceID(oldId, a, b))
            return false;
        newId = ZCalcParserLib::IsSingleValueData(newType) ? a : b;
        break;
    default:
        return false;
    }
    return !newId.isNull();
}

bool ZCalcScopeContainer::HandleSourceTypeChanged(int index, ZCalcExpression* expression,
    ZCalcParserLib::ResultType oldType, const ExperimentUID& oldId, bool created, bool suppressNotice,
    ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (slot == nullptr || expression == nullptr)
        return false;
    expression->SetCalculationMeasurementExpression(slot);
    if (created) {
        if (!expression->CommitCalcDataSource())
            return true;
        expression->PrepareForMorphing(oldId);
        AddMorphedDataSourceIDTriplet(oldType, oldId, expression);
    }
    const ZCalcParserLib::PreferredSourceBehavior behavior
        = transaction != nullptr ? transaction->GetBehavior() : ZCalcParserLib::kSourceBehaviorDefault;
    const bool renamePending = transaction != nullptr && transaction->GetRenameIsPending();
    expression->NotifyMorphedDataSource(oldId, behavior, !suppressNotice, renamePending);
    slot->NotifyMorphedExpression(oldId, behavior, !suppressNotice);
    return false;
}
