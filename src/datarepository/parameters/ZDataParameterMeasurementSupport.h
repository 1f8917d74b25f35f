#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/parameters/ZParameterReferenceCache.h"

#include <QList>

class QDomElement;
class ZAggregateDataSet;
class ZDataMeasurement;
class ZDataSet;

// Shared operations of the parameter sources and of measurements whose data
// sets follow runs: building and refilling reference data sets (one point per
// run or trial, each a reference that the set's reference storage resolves
// when read), and the aggregate data-set operations found by the aggregate's
// EUID among a measurement's data sets. Keeps no state; every data set it
// makes belongs to the measurement from the moment it is returned. Main
// thread only.
//
// The aggregate operations answer DataError codes: 0, 15 for a data group
// without data sets, 16 for a missing aggregate, 17 for an empty removal
// list; other codes come unchanged from the aggregate.
class ZDataParameterMeasurementSupport
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    using CacheType = ZData::DataParameterCacheType::Enum;

    static constexpr unsigned int NoSuchAggregate = 16;
    static constexpr unsigned int EmptyGroup = 15;
    static constexpr unsigned int EmptyRemovalList = 17;

    // ---- Reference data sets ---------------------------------------------------
    // One reference per run of the measurement's runs (its run reference storage).
    static ZDataSet* CreateReferenceDataSet(
        ZDataMeasurement* measurement, DataGroup group, unsigned int number, const ExperimentUID& setID);
    // Group 2049, number 1, ordered by run (or by trial when byRun is false).
    static ZDataSet* CreateDataParameterReferenceDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, bool byRun, CacheType cacheType);
    // The same under the fixed run or trial reference EUID.
    static ZDataSet* CreateDataParameterReferenceDataSet(
        ZDataMeasurement* measurement, bool byRun, CacheType cacheType);
    // The values of one trial's runs (group 0x800, number the trial), named
    // after the trial; null unless the measurement is a run-parameter source.
    static ZDataSet* CreateRunParameterTrialDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, unsigned int trial, CacheType cacheType);
    static void RefreshDataParameterReferenceDataSet(ZDataMeasurement* measurement, ZDataSet* set);
    static void RefreshRunReferenceDataSet(ZDataMeasurement* measurement, ZDataSet* set);
    static void RefreshRunParameterTrialDataSet(
        ZDataMeasurement* measurement, ZDataSet* set, unsigned int trial);

    // ---- Aggregate data sets ------------------------------------------------------
    // A null setID draws a fresh EUID; a hidden set is not visible.
    static ZAggregateDataSet* CreateAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, unsigned int number, bool hidden);
    static unsigned int SetAggregateDataSetUsesRunMappingForTrialData(
        ZDataMeasurement* measurement, const ExperimentUID& setID, bool use);
    static unsigned int AddDataSetToAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID);
    // An empty list answers 0 at once; else the last failure, or 0.
    static unsigned int AddDataSetsToAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, const QList<ExperimentUID>& dataSetIDs);
    static unsigned int AddGroupDataSetsToAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, DataGroup group);
    static unsigned int RemoveDataSetFromAggregateDataSet(ZDataMeasurement* measurement,
        const ExperimentUID& setID, const ExperimentUID& dataSetID, bool keepForRecovery);
    // Answers 17 unless a removal failed (then the last failure).
    static unsigned int RemoveDataSetsFromAggregateDataSet(ZDataMeasurement* measurement,
        const ExperimentUID& setID, const QList<ExperimentUID>& dataSetIDs, bool keepForRecovery);
    static unsigned int RemoveAllDataSetsFromAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID);
    static unsigned int RecoverDataSetFromAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID);
    static unsigned int UpdateDataSetOfAggregateDataSet(
        ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID);
    static unsigned int SetAggregateDataSetRemoved(
        ZDataMeasurement* measurement, const ExperimentUID& setID, bool removed);
    // 0 when the aggregate holds the data set, else 16.
    static unsigned int AggregateDataSetContainsDataSet(
        const ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID);
    static unsigned int GetAggregateDataSetList(
        const ZDataMeasurement* measurement, const ExperimentUID& setID, QList<ExperimentUID>& dataSetIDs);
    // One "DataSet" child per saved aggregate, in ascending group number.
    static void SaveAggregateDataSets(ZDataMeasurement* measurement, QDomElement& element);

private:
    static ZAggregateDataSet* FindAggregate(const ZDataMeasurement* measurement, const ExperimentUID& setID);
};
