#pragma once

#include "datarepository/calculations/ZCalculationMeasurement.h"

#include <QVector>

#include <memory>

class ZCrossRunCalculationExpression;

// An internal calculation (type 1018) that computes, for a chosen set of a
// source measurement's runs, their mean (data group 14) or their sample
// standard deviation (data group 15) row by row. The results go into the
// source measurement's own cross-run data set of that group, so they show
// with the source's runs; this measurement holds no data set of its own and
// takes no part in recording.
class ZCrossRunMeasurement : public ZCalculationMeasurement
{
public:
    ZCrossRunMeasurement(const ExperimentUID& id, const ExperimentUID& source, DataGroup group);
    ~ZCrossRunMeasurement() override;

    // The runs that take part; a new expression over them is attached and computed.
    void SetIncludedRuns(const QVector<int>& runs);
    // Edits the list only; the change counts from the next computation.
    void UpdateIncludedRun(int run, bool include);
    QVector<int> GetIncludedRuns() const { return mIncludedRuns; }
    ExperimentUID GetSourceMeasurementID() const { return mSourceMeasurementID; }
    // 14 (mean) or 15 (standard deviation).
    DataGroup GetCrossRunGroup() const { return mCrossRunGroup; }
    // The source measurement, or null.
    ZDataMeasurement* GetSourceMeasurement() const;
    // Stops computing and forgets its dependencies before it is deleted.
    void CleanUpCrossRunForDeletion();

    // The source measurement's data set with that identifier: the computed
    // values are written there.
    ZDataSet* GetDataSet(const ExperimentUID& setID) override;
    using ZCalculationMeasurement::GetDataSet;

    ZData::DataSourceType::Enum GetDataSourceType() override;
    // No data set per run: recording passes it by.
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    void StartKeepingData(
        double start, double lead, ZData::RecordingMode::Enum mode, double stopTime) override;
    void StopCollectingData(double stopTime) override;
    void StartCollectingRemoteData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode) override;
    void StopCollectinRemoteData() override;
    void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason) override;
    void RecoverDataSet(const ExperimentUID& setID) override;
    ExperimentUID AddSpecialDataSet(DataGroup group, unsigned int number, const ExperimentUID& setID,
        const QString& name, ZData::IndependentVariableType::Enum type, bool readOnly,
        IDataStorage* independent, IDataStorage* dependent, double zeroOffset) override;
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID& setID, const QString& pattern, unsigned int number, IndependentType type) override;

    // True: the mean (group 14); false: the standard deviation (group 15).
    bool mComputeMean = true;

protected:
    // The source's cross-run data set of this measurement's group, once the
    // source has made it.
    void IdentifyOldDataSetsToCompute(QList<DataSetInfo>& sets) override;

private:
    QVector<int> mIncludedRuns;
    ExperimentUID mSourceMeasurementID;
    DataGroup mCrossRunGroup;
    // The attached expression (the calculation does not own it).
    std::unique_ptr<ZCrossRunCalculationExpression> mExpressionOwned;
};
