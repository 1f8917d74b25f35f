#include "datarepository/timing/ZClockTimerMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomElement>

namespace ZClockTimerMeasurementNs {

const QString kTracksRuns = QStringLiteral("TracksRuns");
const QString kUseFixedLengthDataSets = QStringLiteral("UseFixedLengthDataSets");
const QString kNextGroupNumber = QStringLiteral("NextGroupNumber");
constexpr ZData::DataSetFilter::Enum kAllSets = ZData::DataSetFilter::All;

} // namespace ZClockTimerMeasurementNs

ZClockTimerMeasurement::ZClockTimerMeasurement()
    : ZDataMeasurementFace(ZData::NullDataSourceID)
{ }

ZClockTimerMeasurement::ZClockTimerMeasurement(
    const ExperimentUID& id, bool tracksRuns, bool useFixedLengthDataSets)
    : ZDataMeasurementFace(id)
    , mTracksRuns(tracksRuns)
    , mUseFixedLengthDataSets(useFixedLengthDataSets)
    , mNextGroupNumber(1)
{
    mDataGroup = ZData::DataParameter::DataGroup::NaturalIndependent;
    mSamplePeriod = 0.1;
}

ZClockTimerMeasurement::~ZClockTimerMeasurement()
{
    // Every set goes with its event while the whole object still answers.
    mEventsSuspended = false;
    StopTickTimer();
    mCurrentDataSet = nullptr;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
}

// ---- Data sets ----

void ZClockTimerMeasurement::CreateDataSet(ExperimentUID& setID, const QString& pattern)
{
    if (!mTracksRuns)
        MakeDataSet(setID, pattern, 0.0);
}

void ZClockTimerMeasurement::CreateDataSet(ExperimentUID& setID, const QString& pattern, double endTime)
{
    if (!mTracksRuns)
        MakeDataSet(setID, pattern, endTime);
}

void ZClockTimerMeasurement::MakeDataSet(ExperimentUID& setID, const QString& pattern, double endTime)
{
    const QString name = pattern.isEmpty()
        ? QString()
        : QString(pattern).replace(QStringLiteral("%1"), QString::number(mNextGroupNumber));
    IDataStorage* independent = ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod);
    IDataStorage* dependent = ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod);
    if (mUseFixedLengthDataSets) {
        independent->SetIntervalEndValue(ZDataValue(endTime), false);
        dependent->SetIntervalEndValue(ZDataValue(endTime), false);
    }
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    const auto number = static_cast<unsigned int>(mNextGroupNumber++);
    auto* set = new ZDataSet(id, number, ZData::DataParameter::DataGroup::UserEnteredData, false,
        ZData::IndependentVariableType::Enum(1), independent, dependent, this);
    AddDataSetToList(set); // the list owns it
    if (!name.isEmpty())
        if (ZDataSet* added = GetDataSet(id))
            added->SetName(name);
    setID = id;
}

bool ZClockTimerMeasurement::SetSamplePeriod(double period)
{
    if (period == mSamplePeriod)
        return true;
    ZClockTimerBase::SetSamplePeriod(period);
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, ZClockTimerMeasurementNs::kAllSets);
    for (const ExperimentUID& id : ids) {
        ZDataSet* set = GetDataSet(id);
        if (!set)
            continue;
        IDataStorage* independent = ZDataStorageFactory::CreateIntervalDataStorage(period);
        IDataStorage* dependent = ZDataStorageFactory::CreateIntervalDataStorage(period);
        const unsigned int size = set->GetDataSizeFullAccess();
        // A fixed-length set keeps its extent; its points move closer or apart.
        if (mUseFixedLengthDataSets && size > 0) {
            ZDataValue last;
            if (set->GetIndependentValueAtIndex(size - 1, last) == ZData::DataError::NoError) {
                independent->SetIntervalEndValue(last, false);
                dependent->SetIntervalEndValue(last, false);
            }
        }
        set->ReplaceStorage(dependent, independent);
    }
    return true;
}

// ---- Collecting ----

void ZClockTimerMeasurement::StartCollectingData(const ExperimentUID& setID, DataGroup group,
    unsigned int number, ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
    bool live)
{
    if (!mTracksRuns)
        return;
    ZClockTimerBase::StartCollectingData(setID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    if (mCurrentDataSet && ZData::RecordingMode::IsPreviewMode(mRecordingMode))
        mCurrentDataSet->SetPreviewMode(true);
}

void ZClockTimerMeasurement::StopCollectingData(double stopTime)
{
    if (mTracksRuns)
        ZClockTimerBase::StopCollectingData(stopTime);
}

void ZClockTimerMeasurement::StartKeepingData(
    double startTime, double lead, ZData::RecordingMode::Enum mode, double stopTime)
{
    mRecordingMode = mode;
    mSwitchingFromPreStart = true;
    if (mCurrentDataSet) {
        const double interval = mCurrentDataSet->GetDependentDataInterval();
        if (interval != 0.0)
            startTime = double(static_cast<unsigned int>(startTime / interval + 0.5)) * interval;
        mCurrentDataSet->StartKeepingAllData(startTime, lead);
        if (!mUseFixedLengthDataSets) {
            mCurrentDataSet->SetStopTime(stopTime);
            mHasStopTime = true;
        }
    }
    mSwitchingFromPreStart = false;
}

bool ZClockTimerMeasurement::_IsCollectingManually()
{
    return mTracksRuns && mCurrentDataSet && ZData::RecordingMode::IsPreviewMode(mRecordingMode);
}

// ---- Answers ----

double ZClockTimerMeasurement::GetResolution()
{
    double result = mSamplePeriod;
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, ZClockTimerMeasurementNs::kAllSets);
    if (ids.isEmpty())
        return result;
    result = ZData::MaxMeasurementResolution;
    for (const ExperimentUID& id : ids) {
        ZDataSet* set = GetDataSet(id);
        if (!set || !set->IndependentDataHasRegularInterval())
            continue;
        const double interval = set->GetIndependentDataInterval();
        if (ZDoubleHelper::Compare(interval, result, 2.220446049250313e-16) < 0)
            result = interval;
    }
    return result;
}

SamplingRate ZClockTimerMeasurement::GetSampleRate(const ExperimentUID&)
{
    return SamplingRate(mSamplePeriod, ZData::UnitType::Seconds);
}

// ---- XML ----

void ZClockTimerMeasurement::Save(QDomElement& element)
{
    using namespace ZClockTimerMeasurementNs;
    DomUtils::WriteBool(element, kTracksRuns, mTracksRuns);
    DomUtils::WriteBool(element, kUseFixedLengthDataSets, mUseFixedLengthDataSets);
    element.setAttribute(kNextGroupNumber, QString::number(static_cast<unsigned int>(mNextGroupNumber)));
    ZClockTimerBase::Save(element);
}

void ZClockTimerMeasurement::Open(QDomElement& element)
{
    using namespace ZClockTimerMeasurementNs;
    ZClockTimerBase::Open(element);
    DomUtils::ReadBool(element, kTracksRuns, mTracksRuns);
    DomUtils::ReadBool(element, kUseFixedLengthDataSets, mUseFixedLengthDataSets);
    bool ok = false;
    const int next = element.attribute(kNextGroupNumber).toInt(&ok);
    mNextGroupNumber = ok ? next : 0;
}
