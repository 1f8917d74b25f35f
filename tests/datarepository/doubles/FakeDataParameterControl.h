#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IDataParameterControl.h"

#include <QMap>

// A run-parameter table in memory: run number -> row ID and parameter
// values. Installs itself as the process-wide parameter control while it
// lives. Reads give the raw value when asked with "NoFormat", else the
// value as text; writes raise the value-changed event, and for "RunName" the
// run-name event too. Built-in display names and a trial table (trial EUID
// -> number -> run count) are settable, for parameter groups; the other
// trial and parameter-definition operations answer trivially.
class FakeDataParameterControl final : public ZData::IDataParameterControl
{
public:
    static constexpr unsigned int NoSuchRow = 5;
    static constexpr unsigned int NoSuchParameter = 6;

    FakeDataParameterControl() { sInstance = this; }
    ~FakeDataParameterControl() override
    {
        if (sInstance == this)
            sInstance = nullptr;
    }
    FakeDataParameterControl(const FakeDataParameterControl&) = delete;
    FakeDataParameterControl& operator=(const FakeDataParameterControl&) = delete;

    // Test set-up: a run row, and values stored without events.
    void AddRun(unsigned int runNumber, const ExperimentUID& rowID)
    {
        mRows[runNumber] = rowID;
        mValues[runNumber];
    }
    void AddTrial(const ExperimentUID& trial, unsigned int trialNumber, unsigned int runCount)
    {
        mTrialNumbers[trial] = trialNumber;
        mRunCounts[trialNumber] = runCount;
    }
    void PutValue(unsigned int runNumber, const ExperimentUID& parameter, const QVariant& value)
    {
        mValues[runNumber][parameter] = value;
    }
    QVariant RawValue(unsigned int runNumber, const ExperimentUID& parameter) const
    {
        return mValues.value(runNumber).value(parameter);
    }

    // Run parameters.
    unsigned int SetRunParameterValue(
        unsigned int runNumber, ExperimentUID parameter, QVariant& value) override
    {
        ++mSetRunParameterCalls;
        if (!mRows.contains(runNumber))
            return NoSuchRow;
        const QVariant old = mValues[runNumber].value(parameter);
        mValues[runNumber][parameter] = value;
        ZData::ZDataParameterValueChangedEventArgs args(
            ZData::DataParameter::DataGroup::Run, parameter, mRows.value(runNumber), runNumber, old, value);
        if (parameter == ZData::DataParameter::RunName)
            RunNameChangedEvent.Fire(*this, args);
        RunParameterValueChangedEvent.Fire(*this, args);
        return 0;
    }
    unsigned int GetRunParameterValue(
        QVariant& value, unsigned int runNumber, ExperimentUID parameter) const override
    {
        const bool raw = value.type() == QVariant::String && value.toString() == QLatin1String("NoFormat");
        value = QVariant();
        if (!mValues.contains(runNumber))
            return NoSuchRow;
        const QMap<ExperimentUID, QVariant>& row = mValues[runNumber];
        if (!row.contains(parameter))
            return NoSuchParameter;
        value = raw ? row.value(parameter) : QVariant(row.value(parameter).toString());
        return 0;
    }
    ExperimentUID GetUniqueRunGroupID(unsigned int runNumber) const override
    {
        return mRows.value(runNumber, ZData::NullUniqueGroupID);
    }
    unsigned int GetCorrespondingRunNumber(ExperimentUID run) const override
    {
        for (auto it = mRows.cbegin(); it != mRows.cend(); ++it) {
            if (it.value() == run)
                return it.key();
        }
        return 0xFFFFFFFFu;
    }
    unsigned int GetNumberOfParameterSets() const override { return static_cast<unsigned int>(mRows.size()); }
    bool RunParameterSetExists(unsigned int runNumber) const override { return mRows.contains(runNumber); }
    QVector<unsigned int> GetListOfRunParameterIDs() const override
    {
        QVector<unsigned int> numbers;
        for (unsigned int number : mRows.keys())
            numbers.append(number);
        return numbers;
    }

    // Everything else answers trivially.
    void SetSystemParameterName(ExperimentUID parameter, const QString& name) override
    {
        mNames[parameter] = name;
    }
    QString GetSystemParameterName(ExperimentUID parameter) override { return mNames.value(parameter); }
    unsigned int SetDataParameterName(ExperimentUID, const QString&) override { return NoSuchParameter; }
    unsigned int GetDataParameterName(ExperimentUID, QString&) const override { return NoSuchParameter; }
    unsigned int GetDataParameterInfo(ExperimentUID, ZData::DataParameter::DataGroup::Enum&, QString&,
        ZData::DataParameter::Attribute::Enum&) const override
    {
        return NoSuchParameter;
    }
    unsigned int GetDataParameterAttributes(
        ExperimentUID, ZData::DataParameter::Attribute::Enum&) const override
    {
        return NoSuchParameter;
    }
    unsigned int GetDataParameterList(
        ZData::DataParameter::DataGroup::Enum, QList<ExperimentUID>&) const override
    {
        return 0;
    }
    unsigned int GetDataParameterValue(ExperimentUID, unsigned int, QVariant&) const override
    {
        return NoSuchParameter;
    }
    unsigned int SetDataParameterValue(unsigned int, ExperimentUID, QVariant&) override
    {
        return NoSuchParameter;
    }
    unsigned int PresetDataParameterValue(ExperimentUID, const ExperimentUID&, QVariant&) override
    {
        return 10;
    }
    unsigned int RetrieveDataParameterValue(ExperimentUID, const ExperimentUID&, QVariant&) const override
    {
        return 10;
    }
    unsigned int AddRunParameter(ExperimentUID, QString, ZData::DataParameter::Attribute::Enum) override
    {
        return 0;
    }
    QList<unsigned int> SimpleANDQuery(const QList<ZData::QueryParameter>&) const override { return {}; }
    unsigned int AddTrialParameter(ExperimentUID, QString, ZData::DataParameter::Attribute::Enum) override
    {
        return 0;
    }
    unsigned int SetTrialParameterValue(unsigned int, ExperimentUID, QVariant&) override { return NoSuchRow; }
    unsigned int GetTrialParameterValue(QVariant& value, unsigned int, ExperimentUID) const override
    {
        value = QVariant();
        return NoSuchRow;
    }
    ExperimentUID GetTrialID(unsigned int) const override { return ZData::NullUniqueGroupID; }
    unsigned int GetCorrespondingTrialNumber(ExperimentUID trial) const override
    {
        return mTrialNumbers.value(trial, 0xFFFFFFFFu);
    }
    unsigned int GetNextAvailableTrialNumber() const override { return 1; }
    QVector<unsigned int> GetListOfTrialNumbers() const override { return {}; }
    unsigned int DeleteDataParameter(ExperimentUID, bool) override { return NoSuchParameter; }
    unsigned int RecoverDataParameter(ExperimentUID) override { return NoSuchParameter; }
    unsigned int GetCorrespondingTrialNumberForRunNumber(unsigned int) const override { return 0xFFFFFFFFu; }
    QVector<unsigned int> GetCorrespondingRunNumbersForTrialNumber(unsigned int) const override { return {}; }
    unsigned int GetCorrespondingRunCountForTrialNumber(unsigned int trialNumber) const override
    {
        return mRunCounts.value(trialNumber);
    }
    void SetSensorSampleRateFormat(const QString&) override { }
    void SetRecordingModeName(ZData::RecordingMode::Enum, const QString&) override { }

    int mSetRunParameterCalls = 0;

private:
    QMap<unsigned int, ExperimentUID> mRows;
    QMap<unsigned int, QMap<ExperimentUID, QVariant>> mValues;
    QMap<ExperimentUID, QString> mNames;
    QMap<ExperimentUID, unsigned int> mTrialNumbers;
    QMap<unsigned int, unsigned int> mRunCounts;
};
