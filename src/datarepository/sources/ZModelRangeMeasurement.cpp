#include "datarepository/sources/ZModelRangeMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomDocument>
#include <QDomElement>

namespace ZModelRangeMeasurementNs {

const QString kModelRangeDataGroup = QStringLiteral("DataGroup");
const QString kModelRangeDataSetAttributes = QStringLiteral("DataSetAttributes");

using ModelRangeExpressionHandler = ZTwoArgDelegate<ZModelRangeMeasurement, ZModelRangeMeasurement,
    ZCalculationSupport::ICalculationExpression&, ZExpressionChangedEventArgs&>;

} // namespace ZModelRangeMeasurementNs

QString ZModelRangeMeasurement::sRangeDataSetDefaultName = QStringLiteral("!Range!");

void ZModelRangeMeasurement::SetRangeDataSetDefaultName(const QString& name)
{
    sRangeDataSetDefaultName = name;
}

QString ZModelRangeMeasurement::GetRangeDataSetDefaultName()
{
    return sRangeDataSetDefaultName;
}

// ---- Construction ----

ZModelRangeMeasurement::ZModelRangeMeasurement(const ExperimentUID& id)
    : ZDataMeasurementFace(id)
    , mRangeDataSetID(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID())
{
    mDataGroup = ZData::DataParameter::DataGroup::NaturalIndependent;
    mNumberFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    mNumberFormatter.SetFixedPrecision(2);
}

ZModelRangeMeasurement::~ZModelRangeMeasurement()
{
    // What follows is announced now: the object will not be there to deliver a queue.
    mEventsSuspended = false;
    UnsubscribeFromExpression();
    mExpression = nullptr;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
}

// ---- Setting the range ----

IDataStorage* ZModelRangeMeasurement::NewIndexStorageFor(IDataStorage* rangeStorage)
{
    IDataStorage* index = ZDataStorageFactory::CreateIndexDataStorage();
    if (!index)
        return nullptr;
    index->InsertDataAtIndex(0, ZDataValue(0.0));
    // An index storage answers only the points it counts: it must count every
    // point of the range, or the independent values past the first could not be read.
    if (rangeStorage && rangeStorage->GetDataSize() > index->GetDataSize())
        index->SetDataSize(rangeStorage->GetDataSize());
    return index;
}

void ZModelRangeMeasurement::SetModelRange(double begin, double end, double increment)
{
    IDataStorage* range = ZDataStorageFactory::CreateRangeDataStorage(begin, end, increment);
    mUsesIncrement = true;
    SetModelRangeStorage(NewIndexStorageFor(range), range);
}

void ZModelRangeMeasurement::SetModelRange(double begin, double end, int steps)
{
    IDataStorage* range
        = ZDataStorageFactory::CreateRangeDataStorage(begin, end, static_cast<unsigned int>(steps));
    mUsesIncrement = false;
    SetModelRangeStorage(NewIndexStorageFor(range), range);
}

void ZModelRangeMeasurement::SetModelRangeBounds(double begin, double end)
{
    IDataStorage* range = ZDataStorageFactory::CreateRangeDataStorage(begin, end, 0u);
    mUsesIncrement = false;
    SetModelRangeStorage(NewIndexStorageFor(range), range);
}

void ZModelRangeMeasurement::UseAllRealValues() { }

void ZModelRangeMeasurement::SetModelRangeStorage(IDataStorage* indexStorage, IDataStorage* rangeStorage)
{
    if (!indexStorage || !rangeStorage) {
        delete indexStorage;
        delete rangeStorage;
        return;
    }
    if (ZDataSet* set = GetDataSet(mRangeDataSetID)) {
        set->ReplaceStorage(rangeStorage, indexStorage);
        return;
    }
    auto* set = new ZDataSet(mRangeDataSetID, mRangeDataSetNumber, GetDefaultDataGroup(), true,
        RangeIndependentType, indexStorage, rangeStorage, this);
    set->SetName(sRangeDataSetDefaultName);
    AddDataSetToList(set);
}

void ZModelRangeMeasurement::UpdateModelRange()
{
    if (!mExpression)
        return;
    bool boundsOnly = false;
    bool unbounded = false;
    mExpression->IsModelRange(boundsOnly, unbounded);
    bool usesIncrement = false;
    double begin = 0.0;
    double end = 0.0;
    double increment = 0.0;
    int steps = 0;
    if (!mExpression->GetExpressionModelRangeInfo(usesIncrement, begin, end, increment, steps))
        return;
    if (boundsOnly) {
        SetModelRangeBounds(begin, end);
        return;
    }
    if (usesIncrement)
        SetModelRange(begin, end, increment);
    else
        SetModelRange(begin, end, steps);
    mCurrentDataSet = GetDataSet(mRangeDataSetID);
}

// ---- The calculation face ----

void ZModelRangeMeasurement::SubscribeToExpression()
{
    if (mExpression)
        mExpression->ExpressionChangedEvent.AddDelegate(ZModelRangeMeasurementNs::ModelRangeExpressionHandler(
            this, &ZModelRangeMeasurement::OnExpressionChanged));
}

void ZModelRangeMeasurement::UnsubscribeFromExpression()
{
    if (mExpression)
        mExpression->ExpressionChangedEvent.RemoveDelegate(
            ZModelRangeMeasurementNs::ModelRangeExpressionHandler(
                this, &ZModelRangeMeasurement::OnExpressionChanged));
}

void ZModelRangeMeasurement::SetCalculationExpression(
    ZCalculationSupport::ICalculationExpression* expression, bool, bool)
{
    if (expression != mExpression) {
        UnsubscribeFromExpression();
        mExpression = expression;
        SubscribeToExpression();
    }
    // Also for the same expression: the calculator attaches it again to have the range read anew.
    UpdateModelRange();
    if (mExpression)
        mExpression->GetNumberFormatterHint(mNumberFormatter);
    if (CalculationExpressionChangedEvent.HasDelegates())
        CalculationExpressionChangedEvent.Fire(*this);
    if (ModelRangeChangedEvent.HasDelegates())
        ModelRangeChangedEvent.Fire(*this);
}

ZCalculationSupport::ICalculationExpression* ZModelRangeMeasurement::GetCalculationExpression() const
{
    return mExpression;
}

void ZModelRangeMeasurement::NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore)
{
    RaiseDataSourceTypeChangingFor(sourceID, restore);
}

void ZModelRangeMeasurement::NotifyExpressionTextChanged()
{
    if (ExpressionTextChangedEvent.HasDelegates())
        ExpressionTextChangedEvent.Fire(*this);
}

void ZModelRangeMeasurement::SetRestoringCalculation(bool restoring)
{
    mRestoringCalculation = restoring;
}

bool ZModelRangeMeasurement::GetRestoringCalculation() const
{
    return mRestoringCalculation;
}

void ZModelRangeMeasurement::OnExpressionChanged(
    ZCalculationSupport::ICalculationExpression& expression, ZExpressionChangedEventArgs& args)
{
    // Only a change of configuration can switch the form; new values of the
    // same form arrive through UpdateModelRange.
    if (args.mChangeType != ZExpressionChangedEventArgs::kChangeConfiguration)
        return;
    bool usesIncrement = false;
    double begin = 0.0;
    double end = 0.0;
    double increment = 0.0;
    int steps = 0;
    if (!expression.GetExpressionModelRangeInfo(usesIncrement, begin, end, increment, steps)
        || usesIncrement == mUsesIncrement)
        return;
    if (usesIncrement)
        SetModelRange(begin, end, increment);
    else
        SetModelRange(begin, end, steps);
}

// ---- What this kind is ----

ZData::DataSourceType::Enum ZModelRangeMeasurement::GetDataSourceType()
{
    return ZData::DataSourceType::ModelRange;
}
int ZModelRangeMeasurement::GetDataSourceCategory()
{
    return 1;
}
ZData::DataType::Enum ZModelRangeMeasurement::GetDataType()
{
    return ZData::DataType::Numbers;
}
bool ZModelRangeMeasurement::IsCalculated()
{
    return true;
}
bool ZModelRangeMeasurement::IsUserCreated()
{
    return false;
}
bool ZModelRangeMeasurement::SupportsDataSets()
{
    return true;
}
bool ZModelRangeMeasurement::SupportsRuns()
{
    return false;
}

bool ZModelRangeMeasurement::IsDiscreteData()
{
    if (!mExpression)
        return true;
    bool boundsOnly = false;
    bool unbounded = false;
    return !(mExpression->IsModelRange(boundsOnly, unbounded) && boundsOnly);
}

double ZModelRangeMeasurement::GetResolution()
{
    return ZData::MaxMeasurementResolution;
}
bool ZModelRangeMeasurement::IsTimerBased(bool&)
{
    return false;
}
bool ZModelRangeMeasurement::ExpectsOneValuePerDataSet()
{
    return false;
}
bool ZModelRangeMeasurement::DataSetsTrackRuns()
{
    return false;
}
ZModelRangeMeasurement::IndependentType ZModelRangeMeasurement::GetIndependentVariableType()
{
    return RangeIndependentType;
}
ZModelRangeMeasurement::IndependentType ZModelRangeMeasurement::GetNaturalIndependentVariableType(
    ExperimentUID&)
{
    return RangeIndependentType;
}
ZModelRangeMeasurement::IndependentType ZModelRangeMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return RangeIndependentType;
}
bool ZModelRangeMeasurement::HasRegularInterval()
{
    return true;
}
bool ZModelRangeMeasurement::IsStartValueOnInterval(const ExperimentUID&)
{
    return true;
}
double ZModelRangeMeasurement::GetRegularInterval()
{
    return 1.0;
}
double ZModelRangeMeasurement::GetIndependentVariableDefaultAccuracy()
{
    return 0.0;
}
SamplingRate ZModelRangeMeasurement::GetSampleRate(const ExperimentUID&)
{
    return SamplingRate();
}
bool ZModelRangeMeasurement::CanSetCustomUnit()
{
    return true;
}
bool ZModelRangeMeasurement::CanChangeGenericType()
{
    return true;
}
bool ZModelRangeMeasurement::CanChangeBaseUnit()
{
    return true;
}
QString ZModelRangeMeasurement::GetDataSourceNameQualifier()
{
    return QString();
}
bool ZModelRangeMeasurement::GetShowDataSourceNameQualifier()
{
    return false;
}
void ZModelRangeMeasurement::SetShowDataSourceNameQualifier(bool) { }
void ZModelRangeMeasurement::ResetDefaults() { }
ZData::BufferStorageType::Enum ZModelRangeMeasurement::GetBufferStorageType()
{
    return ZData::BufferStorageType::Numeric;
}

// ---- Requests a range ignores ----

void ZModelRangeMeasurement::StartCollectingData(
    const ExperimentUID&, DataGroup, unsigned int, ZData::RecordingMode::Enum, double, bool, double, bool)
{ }
void ZModelRangeMeasurement::ResumeCollectingData(const ExperimentUID&, ZData::RecordingMode::Enum) { }
void ZModelRangeMeasurement::StopCollectingData(double) { }
void ZModelRangeMeasurement::StartDataReplay(const ExperimentUID&, ZData::IDataReplayControl*) { }
void ZModelRangeMeasurement::StopDataReplay() { }
ZDataSet* ZModelRangeMeasurement::CreatePredictionDataSet(
    ExperimentUID&, const QString&, unsigned int, IndependentType)
{
    return nullptr;
}
void ZModelRangeMeasurement::AddCrossRunDataSetToList(ZDataSet*) { }
void ZModelRangeMeasurement::CreateCrossRunDataSet() { }

void ZModelRangeMeasurement::DeleteDataSet(const ExperimentUID& setID, bool, ZData::DeleteRunReason::Enum)
{
    DeleteDataSetFromList(setID, false);
}

// ---- Saving ----

void ZModelRangeMeasurement::Save(QDomElement& element)
{
    ZDataSource::Save(element);
    element.setAttribute(ZModelRangeMeasurementNs::kModelRangeDataGroup, qlonglong(GetDefaultDataGroup()));
    if (ZDataSet* set = GetDataSet(mRangeDataSetID)) {
        QDomElement attributes
            = element.ownerDocument().createElement(ZModelRangeMeasurementNs::kModelRangeDataSetAttributes);
        element.appendChild(attributes);
        set->SaveAttributes(attributes);
    }
}

void ZModelRangeMeasurement::Open(QDomElement& element)
{
    ZDataSource::Open(element);
    // A missing or unreadable group reads as 0.
    mDataGroup
        = DataGroup(element.attribute(ZModelRangeMeasurementNs::kModelRangeDataGroup).toInt(nullptr, 10));
    ClearDataSetList();

    QDomElement attributes
        = element.firstChildElement(ZModelRangeMeasurementNs::kModelRangeDataSetAttributes);
    if (attributes.isNull())
        return;
    // A placeholder until the expression is attached again.
    IDataStorage* range = ZDataStorageFactory::CreateRangeDataStorage(0.0, 10.0, 1.0);
    IDataStorage* index = NewIndexStorageFor(range);
    if (!range || !index) {
        delete range;
        delete index;
        return;
    }
    auto* set = new ZDataSet(mRangeDataSetID, mRangeDataSetNumber, GetDefaultDataGroup(), true,
        RangeIndependentType, index, range, this);
    set->OpenAttributes(attributes);
    // A set without a readable identifier could be neither found nor saved
    // again; the next range then makes a new set under the current identifier.
    if (set->GetDataSetID().isNull()) {
        delete set;
        return;
    }
    AddDataSetToList(set);
    mRangeDataSetID = set->GetDataSetID();
    mRangeDataSetNumber = set->GetDataGroupNumber();
}
