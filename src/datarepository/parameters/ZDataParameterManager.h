#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/timers/ZTimer.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IGroupParameterOwner.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class QDomElement;
class ZParameterGroup;

// The process-wide keeper of the run and trial parameter tables. It owns the
// run group and the trial group, turns their changes into the events of
// IDataParameterControl (optionally deferred, one per expiry of a zero-interval
// timer), keeps the map from trial number to the run numbers of that trial and
// formats sample rates and recording modes for display. The data repository
// starts, resets and stops it; everything runs on the main thread.
class ZDataParameterManager : public ZData::IDataParameterControl,
                              public IGroupParameterOwner,
                              public ISavable,
                              public ZEventHandlerHost
{
public:
    ZDataParameterManager();
    ~ZDataParameterManager() override;

    ZDataParameterManager(const ZDataParameterManager&) = delete;
    ZDataParameterManager& operator=(const ZDataParameterManager&) = delete;

    // Life cycle: the single manager, created (and reset) by Initialize/Start,
    // destroyed by Stop. ZData::DataParameterControl() answers it meanwhile.
    static ZDataParameterManager* Instance();
    static void Initialize();
    static void Start();
    static void Stop();
    // Empties both tables and rebuilds the built-in parameters; subscribers,
    // display names, the trial-to-runs map and pending events stay.
    void Reset();

    // IDataParameterControl
    void SetSystemParameterName(ExperimentUID parameter, const QString& name) override;
    QString GetSystemParameterName(ExperimentUID parameter) override;
    unsigned int SetDataParameterName(ExperimentUID parameter, const QString& name) override;
    unsigned int GetDataParameterName(ExperimentUID parameter, QString& name) const override;
    unsigned int GetDataParameterInfo(ExperimentUID parameter, ZData::DataParameter::DataGroup::Enum& group,
        QString& name, ZData::DataParameter::Attribute::Enum& attributes) const override;
    unsigned int GetDataParameterAttributes(
        ExperimentUID parameter, ZData::DataParameter::Attribute::Enum& attributes) const override;
    unsigned int GetDataParameterList(
        ZData::DataParameter::DataGroup::Enum group, QList<ExperimentUID>& parameters) const override;
    unsigned int GetDataParameterValue(
        ExperimentUID parameter, unsigned int number, QVariant& value) const override;
    unsigned int SetDataParameterValue(
        unsigned int number, ExperimentUID parameter, QVariant& value) override;
    unsigned int PresetDataParameterValue(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value) override;
    unsigned int RetrieveDataParameterValue(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value) const override;
    unsigned int AddRunParameter(
        ExperimentUID parameter, QString name, ZData::DataParameter::Attribute::Enum attributes) override;
    unsigned int SetRunParameterValue(
        unsigned int runNumber, ExperimentUID parameter, QVariant& value) override;
    // Formatted for display unless the value passed in reads "NoFormat".
    unsigned int GetRunParameterValue(
        QVariant& value, unsigned int runNumber, ExperimentUID parameter) const override;
    ExperimentUID GetUniqueRunGroupID(unsigned int runNumber) const override;
    unsigned int GetCorrespondingRunNumber(ExperimentUID run) const override;
    unsigned int GetNumberOfParameterSets() const override;
    bool RunParameterSetExists(unsigned int runNumber) const override;
    bool RunParameterSetExists(ExperimentUID run) const;
    QVector<unsigned int> GetListOfRunParameterIDs() const override;
    QList<unsigned int> SimpleANDQuery(const QList<ZData::QueryParameter>& query) const override;
    unsigned int AddTrialParameter(
        ExperimentUID parameter, QString name, ZData::DataParameter::Attribute::Enum attributes) override;
    unsigned int SetTrialParameterValue(
        unsigned int trialNumber, ExperimentUID parameter, QVariant& value) override;
    unsigned int GetTrialParameterValue(
        QVariant& value, unsigned int trialNumber, ExperimentUID parameter) const override;
    ExperimentUID GetTrialID(unsigned int trialNumber) const override;
    unsigned int GetCorrespondingTrialNumber(ExperimentUID trial) const override;
    unsigned int GetNextAvailableTrialNumber() const override;
    QVector<unsigned int> GetListOfTrialNumbers() const override;
    unsigned int DeleteDataParameter(ExperimentUID parameter, bool recoverable) override;
    unsigned int RecoverDataParameter(ExperimentUID parameter) override;
    unsigned int GetCorrespondingTrialNumberForRunNumber(unsigned int runNumber) const override;
    QVector<unsigned int> GetCorrespondingRunNumbersForTrialNumber(unsigned int trialNumber) const override;
    unsigned int GetCorrespondingRunCountForTrialNumber(unsigned int trialNumber) const override;
    void SetSensorSampleRateFormat(const QString& format) override;
    void SetRecordingModeName(ZData::RecordingMode::Enum mode, const QString& name) override;

    virtual unsigned int GetMaxAvailableTrialNumber() const;

    // The children of the "RunParameters" element.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // IGroupParameterOwner
    void RaiseDataGroupParameterValueChangedEvent(
        ZData::ZDataParameterValueChangedEventArgs args, bool delay) override;
    void RaiseDataGroupParameterAddedEvent(ZData::ZDataGroupParameterEventArgs args) override;

    // Definitions.
    unsigned int SetDataParameterAttribute(
        ExperimentUID parameter, ZData::DataParameter::Attribute::Enum bits);
    unsigned int ClearDataParameterAttribute(
        ExperimentUID parameter, ZData::DataParameter::Attribute::Enum bits);
    bool IsDataParameterPresent(ExperimentUID parameter) const;

    // Values; the delayed forms raise their value-changed events later, one
    // per timer expiry.
    unsigned int SetDataParameterValueWithDelay(
        unsigned int number, ExperimentUID parameter, QVariant& value);
    unsigned int PresetDataParameterValueWithDelay(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value);
    unsigned int ForceSetDataParameterValue(ExperimentUID row, ExperimentUID parameter, QVariant& value);
    unsigned int _SetRunParameterValue(
        ExperimentUID row, ExperimentUID parameter, QVariant& value, bool force, bool delay);
    unsigned int _SetTrialParameterValue(
        ExperimentUID row, ExperimentUID parameter, QVariant& value, bool force, bool delay);
    unsigned int _GetRunParameterValue(QVariant& value, ExperimentUID row, ExperimentUID parameter) const;
    unsigned int _GetTrialParameterValue(QVariant& value, ExperimentUID row, ExperimentUID parameter) const;

    // Rows of runs and trials, and trial membership.
    void CreateRunParameterSet(ExperimentUID run);
    void CreateTrialParameterSet(ExperimentUID trial);
    void DeleteRunParameterSet(ExperimentUID run, bool recoverable);
    void RecoverRunParameterSet(ExperimentUID run);
    void DeleteTrialParameterSet(ExperimentUID trial, bool recoverable);
    void RecoverTrialParameterSet(ExperimentUID trial);
    void ReconstructTrialNumberToRunNumberMap();
    // 6 unknown trial, 3 already in it, 5 unknown run, else the set's code.
    unsigned int ReassignRunToTrial(
        unsigned int runNumber, unsigned int trialNumber, unsigned int& previousTrial);
    bool GetPreviousRunNumber(unsigned int runNumber, ExperimentUID trial, unsigned int& previousRun);
    // A trial's first run takes the presets given for the trial.
    void AssignUserRunParameterValues(
        unsigned int runNumber, unsigned int previousRunNumber, ExperimentUID trial);
    void CopyUserRunParameterValues(unsigned int targetRun, unsigned int sourceRun);
    void CopyUserTrialParameterValues(unsigned int targetTrial, unsigned int sourceTrial);

    // Diagnostics.
    bool DetermineIfDataParameterIsNumeric(ExperimentUID parameter, unsigned int& offendingNumber) const;
    int DetermineMaximumPrecisionOfDataParameter(ExperimentUID parameter) const;
    void DumpParameterSet(unsigned int runNumber);
    void DumpAllParameterSets();

    void AppendToDataParameterIDListOnOpen(ZParameterGroup* group);

    static inline ZDataParameterManager* sInstance = nullptr;
    // %1 the sensor's name, %2 its rate.
    static inline QString sSensorSampleRateFormat = QStringLiteral("%1: %2");
    static inline QMap<ZData::RecordingMode::Enum, QString> sRecordingModeNames;

private:
    void InitializeDataParameterIDList();
    void CreateRunParameterGroup();
    void CreateTrialParameterGroup();
    void DeleteAllGroups();
    // The group that defines the parameter, asking the trial group first
    // (or the run group first); null when neither does.
    ZParameterGroup* TrialFirstGroupOf(const ExperimentUID& parameter) const;
    ZParameterGroup* RunFirstGroupOf(const ExperimentUID& parameter) const;
    void RaiseValueChangedNow(ZData::ZDataParameterValueChangedEventArgs& args);
    void OnPendingEventTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void _CopyUserDataParameterValues(ZParameterGroup* group, ExperimentUID target, ExperimentUID source);
    QString FormatSampleRates(const QVariant& value) const;

    std::unique_ptr<ZParameterGroup> mRunParameterGroup;
    std::unique_ptr<ZParameterGroup> mTrialParameterGroup;
    QMap<ExperimentUID, QString> mSystemParameterNames;
    QMap<unsigned int, QVector<unsigned int>> mTrialNumberToRunNumbers;
    QList<ExperimentUID> mDataParameterIDList;
    int mBuiltInIDCount = 0;
    QList<ZData::ZDataParameterValueChangedEventArgs> mPendingEvents;
    ZTimer mPendingEventTimer;
};
