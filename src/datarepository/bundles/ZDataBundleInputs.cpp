#include "base/log/ZAssert.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/interfaces/ICalculationMeasurement.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/interfaces/IUserEnteredDataMeasurement.h"

#include <algorithm>

namespace ZDataBundleInputsNs {

// The bundle's own measurement standing for an independent-variable source,
// or the source itself for any other kind. Null when the bundle has none
// and cannot get one.
ZData::IDataSource* OwnSourceFor(ZDataBundle& bundle, ZData::IDataSource* source)
{
    if (!source || !ZData::DataSourceType::IsIndependentMeasurementType(source->GetDataSourceType()))
        return source;
    auto* independent = dynamic_cast<ZData::IIndependentMeasurement*>(source);
    if (!independent)
        return nullptr;
    return bundle.CreateIndependentMeasurement(independent->GetIndependentMeasurementType());
}

ZData::IDataSource* RepositorySource(const ExperimentUID& id)
{
    ZData::IRepository* repository = ZData::Repository();
    return repository ? repository->GetDataSource(id) : nullptr;
}

} // namespace ZDataBundleInputsNs

ZDataInput* ZDataBundle::InputAt(unsigned int index) const
{
    return index < unsigned(d->mInputs.size()) ? d->mInputs.at(int(index)) : nullptr;
}

ZDataInput* ZDataBundle::GetInput(unsigned int index) const
{
    return InputAt(index);
}

std::unique_ptr<ZDataInput> ZDataBundle::CreateInput(unsigned int index)
{
    auto input = std::make_unique<ZDataInput>(this);
    input->SetInputIndex(int(index));
    input->SetTrackingMode(d->mAllInputsTrackingMode);
    if (d->mInformationOnly)
        input->SetInfoOnly(true);
    if (d->mStatisticsDisabled)
        input->DeleteStats();
    return input;
}

// ---- Adding and removing ----------------------------------------------------------------

int ZDataBundle::AddDataInput(const ZDataToken& token)
{
    Z_ASSERT(ZAssert::IsMainThread());
    const int index = d->mInputs.size();
    ZDataInput* input = nullptr;
    if (token.GetDataSourceID() == ZData::NullDataSourceID) {
        std::unique_ptr<ZDataInput> created = CreateInput(unsigned(index));
        input = created.get();
        d->mInputs.append(std::move(created));
    } else {
        ZData::IDataSource* source = ZDataBundleInputsNs::RepositorySource(token.GetDataSourceID());
        if (!source)
            return -1;
        source = ZDataBundleInputsNs::OwnSourceFor(*this, source);
        if (!source || ZData::DataSourceType::IsMedia(source->GetDataSourceType()))
            return -1;
        std::unique_ptr<ZDataInput> created = CreateInput(unsigned(index));
        input = created.get();
        d->mInputs.append(std::move(created));
        ConnectInputToData(input, source, token.GetDataSetID(), false, true, false, false);
        if (token.GetUnitType() != ZData::UnitType::NoUnit)
            SetUnitForInput(*input, token.GetUnitType());
        if (!d->mRemovingAllInputs && GetNumberOfTimeAlignedInputs() >= 2 && !HasTimeIndependentMeasurement())
            CreateIndependentMeasurement(ZData::IndependentMeasurementType::ElapsedTime);
    }
    if (!d->mStatisticsDisabled) {
        input->SetInputForStats(nullptr);
        input->SetBundleForStats(GetIDataBundleInterface());
    }
    return index;
}

void ZDataBundle::RemoveDataInput(unsigned int index)
{
    _RemoveDataInput(index);
    ResetAlignment(
        ZData::BundleDataChangeAction::InputAddedRemoved, ZData::DataValueChangeAction::Undefined, true);
}

void ZDataBundle::_RemoveDataInput(unsigned int index)
{
    Z_ASSERT(ZAssert::IsMainThread());
    ZDataInput* input = InputAt(index);
    if (!input)
        return;
    for (int later = int(index) + 1; later < d->mInputs.size(); ++later) {
        ZDataInput* next = d->mInputs.at(later);
        next->SetInputIndex(std::max(0, next->GetInputIndex() - 1));
    }
    input->KillStats();
    CancelInterpolationForInput(input);
    ConnectInputToData(input, nullptr, ZData::NullSetID, true, true, false, false);
    d->mInputs.takeAt(int(index)).reset();
}

void ZDataBundle::EndBatchAdd(bool alignmentOnlyReset)
{
    d->mBatchAddInProgress = false;
    if (!AtLeastOneInputConnectedToData())
        return;
    ResetAlignment(alignmentOnlyReset ? ZData::BundleDataChangeAction::Undefined
                                      : ZData::BundleDataChangeAction::InputAddedRemoved,
        ZData::DataValueChangeAction::Undefined, false);
}

// ---- Connecting ----------------------------------------------------------------------------

void ZDataBundle::ConnectInputToData(ZDataInput* input, ZData::IDataSource* source,
    const ExperimentUID& dataSetID, bool useDataSetAsGiven, bool raiseEvents, bool connectFlag,
    bool changeFlag)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (!input)
        return;
    ZData::IDataSource* target = ZDataBundleInputsNs::OwnSourceFor(*this, source);
    // Without a measurement of its own the bundle leaves the input as it is
    // rather than connect it to nothing.
    if (source && !target)
        return;
    const ExperimentUID setID
        = useDataSetAsGiven ? dataSetID : ChooseDataSetID(input, target, dataSetID, false);

    ZData::IDataSource* oldSource = input->GetDataSource();
    ZData::IDataInfo* oldSet = input->GetDataInfo();
    input->StopCalculatingStats();
    // An interpolation pass reading this input lets go before it is rewired.
    CancelInterpolationForInput(input);

    // Restored, not cleared: Open keeps the flag set around every connection.
    const bool wasConnecting = d->mConnecting;
    d->mConnecting = true;
    input->ConnectToData(target, setID, connectFlag);
    d->mConnecting = wasConnecting;

    ZData::IDataSource* newSource = input->GetDataSource();
    ZData::IDataInfo* newSet = input->GetDataInfo();
    if (newSet || (newSource && ZData::DataSourceType::IsConstant(newSource->GetDataSourceType())))
        input->RestartStats();

    const bool sourceChanged = newSource != oldSource;
    const bool setChanged = newSet != oldSet;
    if (sourceChanged || setChanged) {
        // Readers of the time measurement cache rows that belonged to the old data.
        if (d->mTimeInput)
            d->mTimeInput->ClearReadCacheBuffers();
        for (ZDataInput* other : qAsConst(d->mInputs)) {
            ZData::IDataSource* otherSource = other->GetDataSource();
            if (otherSource && otherSource->GetDataSourceType() == ZData::DataSourceType::Time)
                other->ClearReadCacheBuffers();
        }
        if (sourceChanged)
            NotifyDataSourceChanged(*input, oldSource, connectFlag, changeFlag);
        if (setChanged)
            NotifyDataSetChanged(*input, oldSet);
    }

    if (raiseEvents) {
        const auto index = std::uint32_t(input->GetInputIndex());
        ZData::ZInputDataSourceChangedEventArgs sourceArgs(index, newSource, oldSource);
        if (newSource && newSource != oldSource)
            RaiseInputConnectedToDataSourceEvent(sourceArgs);
        else if (!newSource && oldSource)
            RaiseInputDisconnectedFromDataSourceEvent(sourceArgs);
        ZData::ZInputDataSetChangedEventArgs setArgs(
            index, newSet ? newSet->GetDataSetID() : ExperimentUID(ZData::NullSetID), newSet, oldSet);
        if (newSet && newSet != oldSet)
            RaiseInputConnectedToDataSetEvent(setArgs);
        else if (!newSet && oldSet)
            RaiseInputDisconnectedFromDataSetEvent(setArgs);
    }

    CheckDateTimeOffsetAdapter(*input);
    InsertInputDefaultUnitConverter(*input);
    input->SetDataAccessMode(GetCurrentDataAccessMode());
    if (!d->mRemovingAllInputs && GetNumberOfTimeAlignedInputs() >= 2 && !HasTimeIndependentMeasurement())
        CreateIndependentMeasurement(ZData::IndependentMeasurementType::ElapsedTime);
    if ((sourceChanged || setChanged) && AtLeastOneInputConnectedToData())
        ResetAlignment(ZData::BundleDataChangeAction::InputChangedDataConnection,
            ZData::DataValueChangeAction::Undefined, false);
}

void ZDataBundle::ConnectInputToData(unsigned int index, const ZDataToken& token)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return;
    ZData::IDataSource* source = token.GetDataSourceID() == ZData::UseCurrentSourceID
        ? input->GetDataSource()
        : ZDataBundleInputsNs::RepositorySource(token.GetDataSourceID());
    ConnectInputToData(input, source, token.GetDataSetID(), false, true, false, false);
    if (token.GetUnitType() != ZData::UnitType::NoUnit)
        SetUnitForInput(*input, token.GetUnitType());
}

void ZDataBundle::DisconnectInputFromData(unsigned int index)
{
    if (ZDataInput* input = InputAt(index))
        ConnectInputToData(input, nullptr, ZData::NullSetID, true, true, false, false);
}

void ZDataBundle::ChangeInputMeasurementConnection(unsigned int index, const ExperimentUID& sourceID)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return;
    ZData::IDataInfo* current = input->GetDataInfo();
    ConnectInputToData(input, ZDataBundleInputsNs::RepositorySource(sourceID),
        current ? current->GetDataSetID() : ExperimentUID(ZData::NullSetID), false, true, false, false);
}

void ZDataBundle::ChangeInputDataConnection(unsigned int index, const ExperimentUID& dataSetID)
{
    if (ZDataInput* input = InputAt(index))
        ConnectInputToData(input, input->GetDataSource(), dataSetID, true, true, false, false);
}

bool ZDataBundle::AddAdapter(unsigned int index, ZDataAdapter* adapter)
{
    ZDataInput* input = InputAt(index);
    if (!input || !adapter)
        return false;
    input->AddUpstreamAdapter(adapter);
    return true;
}

// ---- Queries ---------------------------------------------------------------------------------

bool ZDataBundle::IsInputEmpty(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return !input || !input->GetDataSource();
}

bool ZDataBundle::IsInputDiscreteData(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return !input || input->IsDiscreteData();
}

bool ZDataBundle::IsInputARunTrackedMeasurement(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->GetDataSource() && input->GetDataSource()->DataSetsTrackRuns();
}

bool ZDataBundle::IsInputConnectedToDataSource(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->GetDataSource();
}

bool ZDataBundle::IsInputConnectedToData(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->IsConnectedToData();
}

bool ZDataBundle::AtLeastOneInputConnectedToData() const
{
    return std::any_of(
        d->mInputs.cbegin(), d->mInputs.cend(), [](ZDataInput* input) { return input->IsConnectedToData(); });
}

ZData::DataSourceType::Enum ZDataBundle::GetSourceTypeOfInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->GetDataSource() ? input->GetDataSource()->GetDataSourceType()
                                           : ZData::DataSourceType::Enum(0);
}

ZData::ISensorMeasurement* ZDataBundle::GetSensorMeasurementAccess(unsigned int index) const
{
    if (GetSourceTypeOfInput(index) != ZData::DataSourceType::SensorMeasurement)
        return nullptr;
    return dynamic_cast<ZData::ISensorMeasurement*>(InputAt(index)->GetDataSource());
}

ZData::IUserEnteredDataMeasurement* ZDataBundle::GetUserEnteredDataMeasurementAccess(unsigned int index) const
{
    if (GetSourceTypeOfInput(index) != ZData::DataSourceType::UserEnteredData)
        return nullptr;
    return dynamic_cast<ZData::IUserEnteredDataMeasurement*>(InputAt(index)->GetDataSource());
}

ZData::ICalculationMeasurement* ZDataBundle::GetCalculationMeasurementAccess(unsigned int index) const
{
    if (GetSourceTypeOfInput(index) != ZData::DataSourceType::Calculation)
        return nullptr;
    return dynamic_cast<ZData::ICalculationMeasurement*>(InputAt(index)->GetDataSource());
}

ZData::ISingleValueDataSource* ZDataBundle::GetSingleValueAccess(unsigned int index) const
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository || !ZData::DataSourceType::IsConstant(GetSourceTypeOfInput(index)))
        return nullptr;
    return repository->GetSingleValueDataSource(InputAt(index)->GetDataSource()->GetDataSourceEUID());
}

ZData::IDataMeasurement* ZDataBundle::GetDataMeasurementAccess(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ZData::IRepository* repository = ZData::Repository();
    if (!input || !input->GetDataSource() || !repository)
        return nullptr;
    return repository->GetDataMeasurement(input->GetDataSource()->GetDataSourceEUID());
}

ZData::IDataSource* ZDataBundle::GetDataSourceAccess(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataSource() : nullptr;
}

ZData::IDataInfo* ZDataBundle::GetInputDataInfo(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataInfo() : nullptr;
}

ZDataInput* ZDataBundle::FindMatchingInput(const ZDataToken& token, ZData::MatchCriteria::Enum criteria) const
{
    ZData::IRepository* repository = ZData::Repository();
    if (token.GetDataSourceID() == ZData::NullDataSourceID || !repository)
        return nullptr;
    for (ZDataInput* input : d->mInputs)
        if (repository->CompareTokens(token, input->GetDataToken(), criteria))
            return input;
    return nullptr;
}

bool ZDataBundle::ContainsMatch(const ZDataToken& token, ZData::MatchCriteria::Enum criteria) const
{
    return FindMatchingInput(token, criteria) != nullptr;
}

void ZDataBundle::SyncTokenUnit(ZDataToken& token) const
{
    const ZData::MatchCriteria::Enum order[] = {
        ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet),
        ZData::MatchCriteria::MatchSource,
        ZData::MatchCriteria::MatchGenericType,
    };
    for (ZData::MatchCriteria::Enum criteria : order) {
        if (ZDataInput* input = FindMatchingInput(token, criteria)) {
            token.SetUnitType(input->GetCurrentUnit());
            return;
        }
    }
}

// ---- Number formatters ---------------------------------------------------------------------

void ZDataBundle::SetNumberFormatterForInput(unsigned int index, const ZNumberFormatter& formatter)
{
    if (ZDataInput* input = InputAt(index))
        input->SetNumberFormatter(formatter, false);
}

ZNumberFormatter ZDataBundle::GetCurrentNumberFormatterForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetNumberFormatter() : ZNumberFormatter();
}

ZNumberFormatter ZDataBundle::GetDefaultNumberFormatterForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->GetDataSource() ? input->GetDataSource()->GetNumberFormatter()
                                           : ZNumberFormatter();
}

void ZDataBundle::SetDefaultNumberFormatterForInput(unsigned int index)
{
    if (ZDataInput* input = InputAt(index))
        input->SetDefaultNumberFormatter();
}

bool ZDataBundle::IsInputUsingDefaultFormatter(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->UsesDefaultNumberFormatter();
}

// ---- Source replacement --------------------------------------------------------------------

void ZDataBundle::ReplaceDataSource(const ExperimentUID& oldID, const ExperimentUID& replacementID, bool flag)
{
    if (!d->mOwner || !d->mOwner->CanDoDataSourceReplacement())
        return;
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* replacement = repository ? repository->GetDataSource(replacementID) : nullptr;
    if (!replacement)
        return;
    // The connection may change the list's contents but not its length.
    for (int i = 0; i < d->mInputs.size(); ++i) {
        ZDataInput* input = d->mInputs.at(i);
        ZData::IDataSource* source = input->GetDataSource();
        if (!source || source == replacement || source->GetDataSourceEUID() != oldID)
            continue;
        if (source->GetGenericMeasurementType() != replacement->GetGenericMeasurementType())
            continue;
        ConnectInputToData(input, replacement, ZData::NullSetID, false, false, true, flag);
    }
}
