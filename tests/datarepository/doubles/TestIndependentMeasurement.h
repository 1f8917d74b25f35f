#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZIndependentMeasurementFace.h"
#include "datarepository/storage/IDataStorage.h"

#include <QUuid>

// The smallest concrete independent measurement: the base's behaviour behind
// the independent-measurement face, with the answers a kind adds, a count of
// evaluations, and the own data set settable as a concrete kind sets it.
class TestIndependentMeasurement : public ZIndependentMeasurementFace<ZIndependentMeasurement>
{
    using Face = ZIndependentMeasurementFace<ZIndependentMeasurement>;

public:
    explicit TestIndependentMeasurement(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::IndependentMeasurementType::Enum type = ZData::IndependentMeasurementType::ElapsedTime,
        ZIndependentMeasurement* master = nullptr, ZDataBundle* bundle = nullptr)
        : Face(id, type, false, true, master, bundle)
    { }
    ~TestIndependentMeasurement() override
    {
        _InitialDestructorCleanup();
        RaiseFinalDeletedEvent();
    }

    ZData::DataSourceType::Enum mType = ZData::DataSourceType::Time;
    int mEvaluations = 0;
    QList<unsigned int> mCreatedNumbers;

    void SetOwnDataSet(const ExperimentUID& id, unsigned int number)
    {
        mOwnDataSetID = id;
        mOwnGroupNumber = number;
    }
    using ZIndependentMeasurement::FindOrCreateDataSetCache;

    // Counts the evaluations that run (not those a batch holds back).
    void EvaluateAssociations() override
    {
        if (!IsBatching())
            ++mEvaluations;
        ZIndependentMeasurement::EvaluateAssociations();
    }
    void CreatedNewDataSet(ZDataSet&, unsigned int number) override { mCreatedNumbers.append(number); }

    ZData::DataSourceType::Enum GetDataSourceType() override { return mType; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool IsCalculated() override { return false; }
    bool IsDiscreteData() override { return false; }
    bool IsTimerBased(bool&) override { return false; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
};

// A followed (dependent) measurement: a sensor-like measurement whose sets
// are built by the test, whose regular sets start on their grid, and whose
// sample rate and accuracy are settable.
class FollowedTestMeasurement : public TestDataMeasurement
{
public:
    using TestDataMeasurement::TestDataMeasurement;

    bool mStartOnInterval = true;
    double mIndependentAccuracy = 0.0;
    QMap<ExperimentUID, double> mSampleRatesHz;

    bool IsStartValueOnInterval(const ExperimentUID&) override { return mStartOnInterval; }
    double GetIndependentVariableDefaultAccuracy() override { return mIndependentAccuracy; }
    SamplingRate GetSampleRate(const ExperimentUID& id) override
    {
        return SamplingRate(mSampleRatesHz.value(id, 1.0), ZData::UnitType::Hertz);
    }
    void SetStateFlag(bool flag) { mMeasurementStateFlag = flag; }
};

// Builders of followed data sets: numeric dependent values 0, 1, 2 ... over
// an interval independent storage (regular) or a numeric one (irregular).
namespace IndependentTestSets {

inline IDataStorage* NewNumbers(unsigned int capacity = 100)
{
    return ZDataRepository::CreateBufferDataStorage(
        ZData::BufferStorageType::Numeric, capacity, ZData::MaxMeasurementResolution / 10.0, false, false);
}

inline ZDataSet* AddRegularSet(TestDataMeasurement& measurement, const ExperimentUID& run,
    unsigned int number, double start, double interval, int count)
{
    IDataStorage* independent = ZDataRepository::CreateIntervalDataStorage(interval);
    IDataStorage* dependent = NewNumbers();
    for (int i = 0; i < count; ++i) {
        independent->AddData(ZDataValue(start + i * interval));
        dependent->AddData(ZDataValue(double(i)));
    }
    auto* set = new ZDataSet(run, number, ZData::DataParameter::DataGroup::Run, false,
        ZData::IndependentVariableType::Time, independent, dependent, &measurement);
    measurement.AddDataSetToList(set);
    return set;
}

inline ZDataSet* AddBufferedSet(TestDataMeasurement& measurement, const ExperimentUID& run,
    unsigned int number, const QVector<double>& times,
    ZData::DataParameter::DataGroup::Enum group = ZData::DataParameter::DataGroup::Run)
{
    IDataStorage* independent = NewNumbers();
    IDataStorage* dependent = NewNumbers();
    for (int i = 0; i < times.size(); ++i) {
        independent->AddData(ZDataValue(times.at(i)));
        dependent->AddData(ZDataValue(double(i)));
    }
    auto* set = new ZDataSet(run, number, group, false, ZData::IndependentVariableType::Time, independent,
        dependent, &measurement);
    measurement.AddDataSetToList(set);
    return set;
}

// Every independent value of the set, read whole.
inline QVector<double> IndependentsOf(ZDataSet* set)
{
    QVector<double> values;
    if (!set)
        return values;
    for (unsigned int i = 0; i < set->GetDataSizeFullAccess(); ++i) {
        ZDataValue value;
        set->GetIndependentValueAtIndexFullAccess(i, value);
        values.append(value.GetNumber());
    }
    return values;
}

} // namespace IndependentTestSets
