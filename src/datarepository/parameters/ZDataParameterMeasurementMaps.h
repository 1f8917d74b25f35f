#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataSetEnums.h"

#include <QList>
#include <QMap>

class ZRunParameterDataInfo;
class ZTrialParameterTrialInfo;

namespace ZData {
class IDataInfo;
class IDataParameterReferenceMeasurementAccess;
class IDataRead;
class ITrialInfo;
} // namespace ZData

// A parameter source's run entries by run number, with the entries removed
// for undo kept aside until recovered. The map owns every entry it holds;
// only live entries are found, listed, counted and saved. Saving writes each
// live entry's symbol ("DataSetAttributes" with "DataSetID" and a
// "DataSymbol" child); opening gives saved symbols back to existing entries
// and makes none. Main thread only.
class ZDataParameterMeasurementRunToDataInfoMap : public ISavable
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;

    ZDataParameterMeasurementRunToDataInfoMap() = default;
    ~ZDataParameterMeasurementRunToDataInfoMap() override;
    ZDataParameterMeasurementRunToDataInfoMap(const ZDataParameterMeasurementRunToDataInfoMap&) = delete;
    ZDataParameterMeasurementRunToDataInfoMap& operator=(const ZDataParameterMeasurementRunToDataInfoMap&)
        = delete;

    bool ContainsRun(unsigned int run) const { return mLive.contains(run); }
    // Takes ownership; answers whether a live entry was there before (it is
    // destroyed).
    bool AssignDataInfo(unsigned int run, ZRunParameterDataInfo* info);
    // Takes the live entry out: kept aside when keep, else handed to the
    // caller. Without a live entry and keep false, a kept-aside entry is
    // handed over instead. Null when there is nothing.
    ZRunParameterDataInfo* RemoveDataInfo(unsigned int run, bool keepForRecovery);
    ZRunParameterDataInfo* RemoveDataInfo(const ExperimentUID& setID, bool keepForRecovery);
    // Puts a kept-aside entry back; null when there is none.
    ZRunParameterDataInfo* RecoverDataInfo(unsigned int run);

    // The largest run number with a live entry, run 0xFFFFFFFE not counted; 0 when none.
    unsigned int GetLatestContainedRunNumber() const;
    ZData::IDataRead* GetLatestData(DataGroup group) const;
    ExperimentUID GetLatestDataSetID(DataGroup group) const;

    // An entry for every run that has a value of the parameter (or whose trial has one).
    void PopulateFromExistingRunParameters(
        ZData::IDataParameterReferenceMeasurementAccess* access, const ExperimentUID& parameterID);
    // Raises the owner's singleton-value event for the run (group 1) or for
    // each run of the trial (group 0x800).
    void NotifyDataSetSingletonValueChanged(DataGroup group, unsigned int number) const;

    ZData::IDataInfo* GetDataInfo(DataGroup group, unsigned int run) const;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) const;
    ZData::IDataRead* GetData(const ExperimentUID& setID) const;
    // Append in ascending run number.
    void GetDataSetList(QList<ZData::IDataInfo*>& infos) const;
    void GetDataSetIDList(QList<ExperimentUID>& ids) const;
    unsigned int GetNumberOfDataSets() const { return unsigned(mLive.size()); }

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    QMap<unsigned int, ZRunParameterDataInfo*> mLive;
    QMap<unsigned int, ZRunParameterDataInfo*> mRemoved;
};

// The same for a trial-parameter source's trial entries by trial number
// ("TrialAttributes" with "TrialID" when saved).
class ZDataParameterMeasurementTrialNumberToInfoMap : public ISavable
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;

    ZDataParameterMeasurementTrialNumberToInfoMap() = default;
    ~ZDataParameterMeasurementTrialNumberToInfoMap() override;
    ZDataParameterMeasurementTrialNumberToInfoMap(const ZDataParameterMeasurementTrialNumberToInfoMap&)
        = delete;
    ZDataParameterMeasurementTrialNumberToInfoMap& operator=(
        const ZDataParameterMeasurementTrialNumberToInfoMap&)
        = delete;

    bool ContainsTrial(unsigned int trial) const { return mLive.contains(trial); }
    bool AssignDataInfo(unsigned int trial, ZTrialParameterTrialInfo* info);
    ZTrialParameterTrialInfo* RemoveTrialInfo(unsigned int trial, bool keepForRecovery);
    ZTrialParameterTrialInfo* RemoveTrialInfo(const ExperimentUID& trialID, bool keepForRecovery);
    ZTrialParameterTrialInfo* RecoverTrialInfo(unsigned int trial);

    unsigned int GetLatestContainedTrialNumber() const;
    ZData::IDataRead* GetLatestData(DataGroup group) const;
    ExperimentUID GetLatestTrialID() const;

    void PopulateFromExistingTrialParameters(
        ZData::IDataParameterReferenceMeasurementAccess* access, const ExperimentUID& parameterID);
    void NotifyDataSetSingletonValueChanged(DataGroup group, unsigned int number) const;

    ZData::ITrialInfo* GetTrialInfo(DataGroup group, unsigned int trial) const;
    ZData::ITrialInfo* GetTrialInfo(const ExperimentUID& trialID) const;
    ZData::IDataRead* GetData(const ExperimentUID& trialID) const;
    void GetTrialList(QList<ZData::ITrialInfo*>& infos) const;
    void GetDataSetList(QList<ZData::IDataInfo*>& infos) const;
    void GetDataSetIDList(QList<ExperimentUID>& ids) const;
    unsigned int GetNumberOfDataSets() const { return unsigned(mLive.size()); }

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    QMap<unsigned int, ZTrialParameterTrialInfo*> mLive;
    QMap<unsigned int, ZTrialParameterTrialInfo*> mRemoved;
};
