#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/dataset/ZDataSet.h"

#include <QList>

namespace ZData {
class IDataInfo;
class IDataMeasurement;
} // namespace ZData

// The data set of a run or trial parameter measurement: one point per run
// or per trial, the run or trial number against the same number marked as a
// reference, which the set's parameter reference cache answers with the
// parameter's value. It keeps the ordered list of its members (the
// measurement's per-trial data sets, or the trials themselves) and rebuilds
// its points from it; saving stores only the members. Each member owns one
// block of points; the blocks follow each other in member order, and the
// members are kept in ascending order of their run or trial number.
// Everything else (segments, reads, edits, events) is the base's. Main
// thread only; the owning measurement is reached through the container.
class ZAggregateDataSet : public ZDataSet
{
public:
    ZAggregateDataSet(const ExperimentUID& id, const unsigned int& groupNumber,
        ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IndependentVariableType::Enum type,
        IDataStorage* independent, IDataStorage* dependent, IDataSetContainer* container);
    // An empty set for Open.
    explicit ZAggregateDataSet(IDataSetContainer* container);
    ~ZAggregateDataSet() override;

    // A new set for a parameter measurement: data group 13, numbers for the
    // independent values, a parameter reference cache on the measurement's
    // parameter for the dependent ones; a null id draws a fresh one.
    static ZAggregateDataSet* CreateForParameterMeasurement(
        const ExperimentUID& id, IDataSetContainer* container);

    bool IsDataSetVisible() override { return mVisible; }
    void SetDataSetIsVisible(bool visible) { mVisible = visible; }
    bool IsDataSetRemoved() const { return mRemoved; }
    void SetDataSetIsRemoved(bool removed) { mRemoved = removed; }
    bool GetUsesRunMappingForTrialData() const { return mUsesRunMapping; }
    // A change rebuilds every block with the new rule.
    void SetUsesRunMappingForTrialData(bool use);
    // Not for a removed set, the automatic set or a calibration run.
    bool IsSaved() override;
    ZDataSet* GetAggregateDataSet() override { return this; }

    bool ContainsDataSet(const ExperimentUID& member) const { return mMembers.contains(member); }
    void GetAggregateDataSetList(QList<ExperimentUID>& members) const { members = mMembers; }
    // The position before the first member with a greater run or trial
    // number (after equal ones); 0 without the owning measurement.
    int FindInsertIndex(unsigned int number) const;
    // The same for that set's number; -1 when it cannot be reached.
    int FindInsertIndex(const ExperimentUID& member) const;
    // Points in the blocks before (after) the member at that position.
    unsigned int GetDataCountForIndex(int position) const;
    unsigned int GetDataCountAfterIndex(int position) const;

    // DataError codes: 0 success, 8 without the owning measurement, 15 for a
    // member or data that cannot be found; the codes of the edits otherwise.
    // A member whose block could not be written or deleted stays as it was.
    ZData::DataError::Enum AddDataSet(const ExperimentUID& member);
    ZData::DataError::Enum RemoveDataSet(const ExperimentUID& member, bool keepForRecovery);
    ZData::DataError::Enum RecoverDataSet(const ExperimentUID& member);
    // After the member's trial gained or lost runs (run mapping only).
    ZData::DataError::Enum UpdateDataSet(const ExperimentUID& member);
    ZData::DataError::Enum RemoveAllDataSets();
    // One member per trial of the parameter control, in its order.
    ZData::DataError::Enum AddTrialData();

    // The base's attributes and one "ContainedDataSetID" per member; no points.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    static constexpr ZData::DataError::Enum NotFound = ZData::DataError::Enum(15);

private:
    unsigned int PointCount();
    ZData::IDataMeasurement* OwningMeasurement() const;
    ZData::DataSourceType::Enum OwnerType() const;
    ZData::IDataInfo* MemberInfo(const ExperimentUID& member) const;
    unsigned int BlockSize(const ExperimentUID& member) const;
    // The block of a member with number n for the owner's kind.
    void BuildBlock(
        unsigned int number, QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents) const;
    ZData::DataError::Enum DeletePoints(unsigned int first, unsigned int last);
    // Rewrites count points from start with the numbers, then inserts the rest.
    ZData::DataError::Enum RewriteBlock(
        unsigned int start, unsigned int old, const QVector<unsigned int>& numbers);
    void PrepareStorageForOpen();

    bool mVisible = false;
    bool mRemoved = false;
    bool mUsesRunMapping = true;
    QList<ExperimentUID> mMembers;
    QList<ExperimentUID> mRecoverableMembers;
};
