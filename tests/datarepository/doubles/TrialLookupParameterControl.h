#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/parameters/IDataParameterControl.h"

#include <QMap>

// A parameter control that answers only what a parameter group asks of the
// process-wide manager: display names of built-in parameters, and which
// trial number a trial EUID has and how many runs that trial holds.
// Installs itself as the process-wide control while it lives.
class TrialLookupParameterControl final : public ZData::IDataParameterControl
{
public:
    TrialLookupParameterControl() { sInstance = this; }
    ~TrialLookupParameterControl() override
    {
        if (sInstance == this)
            sInstance = nullptr;
    }
    TrialLookupParameterControl(const TrialLookupParameterControl&) = delete;
    TrialLookupParameterControl& operator=(const TrialLookupParameterControl&) = delete;

    void AddTrial(const ExperimentUID& trial, unsigned int trialNumber, unsigned int runCount)
    {
        mTrialNumbers[trial] = trialNumber;
        mRunCounts[trialNumber] = runCount;
    }

    void SetSystemParameterName(ExperimentUID parameter, const QString& name) override { mNames[parameter] = name; }
    QString GetSystemParameterName(ExperimentUID parameter) override { return mNames.value(parameter); }
    unsigned int GetCorrespondingTrialNumber(ExperimentUID trial) const override { return mTrialNumbers.value(trial); }
    unsigned int GetCorrespondingRunCountForTrialNumber(unsigned int trialNumber) const override
    {
        return mRunCounts.value(trialNumber);
    }

    // Not used by a parameter group.
    unsigned int SetDataParameterName(ExperimentUID, const QString&) override { return 6; }
    unsigned int GetDataParameterName(ExperimentUID, QString&) const override { return 6; }
    unsigned int GetDataParameterInfo(ExperimentUID, ZData::DataParameter::DataGroup::Enum&, QString&,
                                      ZData::DataParameter::Attribute::Enum&) const override
    {
        return 6;
    }
    unsigned int GetDataParameterAttributes(ExperimentUID, ZData::DataParameter::Attribute::Enum&) const override
    {
        return 6;
    }
    unsigned int GetDataParameterList(ZData::DataParameter::DataGroup::Enum, QList<ExperimentUID>&) const override
    {
        return 0;
    }
    unsigned int GetDataParameterValue(ExperimentUID, unsigned int, QVariant&) const override { return 6; }
    unsigned int SetDataParameterValue(unsigned int, ExperimentUID, QVariant&) override { return 6; }
    unsigned int PresetDataParameterValue(ExperimentUID, const ExperimentUID&, QVariant&) override { return 6; }
    unsigned int RetrieveDataParameterValue(ExperimentUID, const ExperimentUID&, QVariant&) const override
    {
        return 6;
    }
    unsigned int AddRunParameter(ExperimentUID, QString, ZData::DataParameter::Attribute::Enum) override { return 1; }
    unsigned int SetRunParameterValue(unsigned int, ExperimentUID, QVariant&) override { return 5; }
    unsigned int GetRunParameterValue(QVariant&, unsigned int, ExperimentUID) const override { return 5; }
    ExperimentUID GetUniqueRunGroupID(unsigned int) const override { return ZData::NullUniqueGroupID; }
    unsigned int GetCorrespondingRunNumber(ExperimentUID) const override { return 0; }
    unsigned int GetNumberOfParameterSets() const override { return 0; }
    bool RunParameterSetExists(unsigned int) const override { return false; }
    QVector<unsigned int> GetListOfRunParameterIDs() const override { return {}; }
    QList<unsigned int> SimpleANDQuery(const QList<ZData::QueryParameter>&) const override { return {}; }
    unsigned int AddTrialParameter(ExperimentUID, QString, ZData::DataParameter::Attribute::Enum) override
    {
        return 1;
    }
    unsigned int SetTrialParameterValue(unsigned int, ExperimentUID, QVariant&) override { return 5; }
    unsigned int GetTrialParameterValue(QVariant&, unsigned int, ExperimentUID) const override { return 5; }
    ExperimentUID GetTrialID(unsigned int) const override { return ZData::NullUniqueGroupID; }
    unsigned int GetNextAvailableTrialNumber() const override { return 1; }
    QVector<unsigned int> GetListOfTrialNumbers() const override { return {}; }
    unsigned int DeleteDataParameter(ExperimentUID, bool) override { return 6; }
    unsigned int RecoverDataParameter(ExperimentUID) override { return 6; }
    unsigned int GetCorrespondingTrialNumberForRunNumber(unsigned int) const override { return 0; }
    QVector<unsigned int> GetCorrespondingRunNumbersForTrialNumber(unsigned int) const override { return {}; }
    void SetSensorSampleRateFormat(const QString&) override {}
    void SetRecordingModeName(ZData::RecordingMode::Enum, const QString&) override {}

private:
    QMap<ExperimentUID, QString> mNames;
    QMap<ExperimentUID, unsigned int> mTrialNumbers;
    QMap<unsigned int, unsigned int> mRunCounts;
};
