// ZDataBundle: statistics requests and error uncertainty of its inputs.

#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/statistics/ZDataStats.h"

#include "base/log/ZAssert.h"

// ---- Statistics ------------------------------------------------------------------------

ZStatisticsInfo ZDataBundle::GetStatistics(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetStatistics() : ZStatisticsInfo();
}

void ZDataBundle::GetImmediateStats(unsigned int index, QList<ZPhysicalQuantity>& statistics) const
{
    // An input without statistics leaves the list as it was.
    ZDataInput* input = InputAt(index);
    if (!Z_EXPECTS(input))
        return;
    if (ZDataStats* stats = input->GetStats())
        stats->CalculateStatsInline(statistics);
}

void ZDataBundle::RequestStatisticsEvent(unsigned int index) const
{
    if (ZDataInput* input = InputAt(index))
        input->RequestStatisticsEvent();
}

void ZDataBundle::RecalculateStats(unsigned int index) const
{
    if (ZDataInput* input = InputAt(index))
        input->RecalculateStats();
}

void ZDataBundle::DisableBundleStatistics()
{
    if (d->mStatisticsDisabled)
        return;
    d->mStatisticsDisabled = true;
    for (ZDataInput* input : d->mInputs)
        input->DeleteStats();
}

void ZDataBundle::DoNotCalculateStats(unsigned int index, bool doNot)
{
    if (ZDataInput* input = InputAt(index))
        input->DoNotCalculateStats(doNot);
}

// ---- Error uncertainty -----------------------------------------------------------------

void ZDataBundle::InitializeUncertainty(unsigned int index)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return;
    input->InitializeUncertainty();
    // The tokens the source gave name no data set: the bundle chooses one.
    for (ZData::ErrorUncertaintyValue::Enum side :
        { ZData::ErrorUncertaintyValue::Maximum, ZData::ErrorUncertaintyValue::Minimum })
        SetErrorUncertaintyDataToken(index, side, input->GetErrorUncertaintyDataToken(side));
    input->SetUsingGlobalDefaultAccuracy(true);
}

void ZDataBundle::SetErrorUncertaintyDataToken(
    unsigned int index, ZData::ErrorUncertaintyValue::Enum side, ZDataToken token)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return;
    if (token.GetDataSetID() == ZData::NullSetID)
        token.SetDataSetID(GetDataSetForErrorInput(index, side, token));
    input->SetErrorUncertaintyDataToken(token, side);
}

ExperimentUID ZDataBundle::GetDataSetForErrorInput(
    unsigned int index, ZData::ErrorUncertaintyValue::Enum side, const ZDataToken& token) const
{
    ZDataInput* input = InputAt(index);
    ZData::IRepository* repository = ZData::Repository();
    if (!input || !repository)
        return ZData::NullSetID;
    ZData::IDataSource* source = repository->GetDataSource(token.GetDataSourceID());
    // Choosing only reads the bundle's and the inputs' state.
    return const_cast<ZDataBundle*>(this)->ChooseDataSetID(
        input->GetErrorInput(side), source, token.GetDataSetID(), true);
}

ExperimentUID ZDataBundle::GetErrorInputDataSet(
    int inputIndex, ZData::ErrorUncertaintyValue::Enum side, const ZDataToken& token)
{
    if (inputIndex < 0)
        return ZData::NullSetID;
    return GetDataSetForErrorInput(unsigned(inputIndex), side, token);
}

ZDataToken ZDataBundle::GetDefaultErrorUncertaintyDataToken(
    unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDefaultErrorUncertaintyDataToken(side) : ZDataToken();
}

ZData::ErrorUncertaintyType::Enum ZDataBundle::GetDefaultErrorUncertaintyType(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDefaultErrorUncertaintyType() : ZData::ErrorUncertaintyType::Default;
}

double ZDataBundle::GetDefaultErrorUncertainty(
    unsigned int index, ZData::ErrorUncertaintyType::Enum type, ZData::ErrorUncertaintyValue::Enum side) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDefaultErrorUncertainty(type, side) : 0.0;
}

double ZDataBundle::GetErrorUncertainty(unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetErrorUncertainty(side) : 0.0;
}

void ZDataBundle::SetErrorUncertainty(
    unsigned int index, ZData::ErrorUncertaintyValue::Enum side, double amount)
{
    if (ZDataInput* input = InputAt(index))
        input->SetErrorUncertainty(side, amount);
}

ZDataToken ZDataBundle::GetErrorUncertaintyDataToken(
    unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetErrorUncertaintyDataToken(side) : ZDataToken();
}

ZData::ErrorUncertaintyType::Enum ZDataBundle::GetErrorUncertaintyType(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetErrorUncertaintyType() : ZData::ErrorUncertaintyType::Default;
}

void ZDataBundle::SetErrorUncertaintyType(unsigned int index, ZData::ErrorUncertaintyType::Enum type)
{
    if (ZDataInput* input = InputAt(index))
        input->SetErrorUncertaintyType(type);
}

double ZDataBundle::GetErrorUncertaintyValueAtIndexFromInput(
    unsigned int index, unsigned int row, ZData::ErrorUncertaintyValue::Enum side) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetErrorValueAtIndex(row, side) : 0.0;
}

ZNumberFormatter ZDataBundle::GetNumberFormatterForInputError(unsigned int index) const
{
    return GetNumberFormatterForInputError(index, ZData::ErrorUncertaintyValue::Maximum);
}

ZNumberFormatter ZDataBundle::GetNumberFormatterForInputError(
    unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetNumberFormatterForError(side) : ZNumberFormatter();
}

void ZDataBundle::SetNumberFormatterForInputError(unsigned int index, ZNumberFormatter formatter)
{
    if (ZDataInput* input = InputAt(index))
        input->SetNumberFormatterForError(formatter);
}

void ZDataBundle::SetErrorVisibility(unsigned int index, bool visible)
{
    if (ZDataInput* input = InputAt(index))
        input->SetErrorVisibility(visible);
}

bool ZDataBundle::GetErrorVisibility(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetErrorVisibility() : false;
}
