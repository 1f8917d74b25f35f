#pragma once

#include "datarepository/api/IRepository.h"
#include "experimentcontrol/api/IExperimentControl.h"

#include <QSet>
#include <QStringList>

// An experiment engine that only keeps settings-set ids and a journal of the
// settings calls ("create 3 copy", "current 3", "delete 3"); every other
// operation answers a default value. Installed() is the engine made last
// that still lives, so a caller can ask for it through a plain function.
class FakeExperimentEngine final : public ExperimentControls::IExperimentControl
{
public:
    using IExperimentSettings = ExperimentControls::IExperimentSettings;
    using Error = ExperimentControls::Error;
    using State = ExperimentControls::State;
    using TriggerBehavior = ExperimentControls::TriggerBehavior;
    using Playback = ExperimentControls::Playback;

    FakeExperimentEngine() { Slot() = this; }
    ~FakeExperimentEngine() override
    {
        if (Slot() == this)
            Slot() = nullptr;
    }

    static ExperimentControls::IExperimentControl* Installed() { return Slot(); }

    QSet<unsigned int> mSets;
    unsigned int mCurrent = 0;
    QStringList mCalls;

    IExperimentSettings* CreateSettings(unsigned int id, bool copyCurrent) override
    {
        mCalls << QStringLiteral("create %1%2").arg(id).arg(copyCurrent ? " copy" : "");
        mSets.insert(id);
        return nullptr;
    }
    bool HasSettings(unsigned int id) override { return mSets.contains(id); }
    void DeleteSettings(unsigned int id, bool) override
    {
        mCalls << QStringLiteral("delete %1").arg(id);
        mSets.remove(id);
        if (mCurrent == id)
            mCurrent = 0;
    }
    void SetCurrentSettings(unsigned int id) override
    {
        mCalls << QStringLiteral("current %1").arg(id);
        mCurrent = id;
    }
    IExperimentSettings* GetSettingIDs(unsigned int) override { return nullptr; }
    IExperimentSettings* GetCurrentSettings() override { return nullptr; }
    IExperimentSettings* GetSettings(unsigned int) override { return nullptr; }

    void Startup() override { }
    void Reset() override { }
    void Shutdown() override { }
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    ZPhysicalQuantity GetExperimentTime() const override { return {}; }
    void DeleteAllSettings(bool) override { }
    void RestoreSettings(unsigned int) override { }
    void CopySettings(unsigned int, unsigned int) override { }
    IExperimentSettings* GetActiveSettings() override { return {}; }
    QList<unsigned int> GetTrials() const override { return {}; }
    ExperimentUID GetUniqueRunGroupID(Namespaces::ZNumberedObjectID) override { return {}; }
    void OnDataSetAdded(ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs&) override { }
    void OnDataSetRemoved(ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs&) override { }
    QList<unsigned int> GetRunIDs() const override { return {}; }
    QMap<unsigned int, Namespaces::ZNumberedObjectID> GetRuns() const override { return {}; }
    Namespaces::ZNumberedObjectID GetCurrentRunID() const override { return {}; }
    void SetCurrentRun(Namespaces::ZNumberedObjectID) override { }
    unsigned int CreateEmptyRun() override { return {}; }
    void DeleteRun(
        Namespaces::ZNumberedObjectID, bool, ZData::DeleteRunReason::Enum, const ExperimentUID&) override
    { }
    void DeleteRun(ExperimentUID, bool, ZData::DeleteRunReason::Enum, const ExperimentUID&) override { }
    void DeleteAllRuns(bool, ZData::DeleteRunReason::Enum) override { }
    void DeleteLastRun(bool, ZData::DeleteRunReason::Enum) override { }
    void RestoreRun(unsigned int, ExperimentUID, const ExperimentUID&) override { }
    QString GetRunName(unsigned int) const override { return {}; }
    QString GetRunName(const Namespaces::ZNumberedObjectID&) const override { return {}; }
    bool StartRecording(Namespaces::ZNumberedObjectID&) override { return {}; }
    bool ResumeRecording(Namespaces::ZNumberedObjectID&) override { return {}; }
    bool GetCanStartRecording() const override { return {}; }
    void SetDefaultManualSamplingTarget(const ZDataAddress&) override { }
    void SetManualSamplingTarget(const ZDataAddress&) override { }
    void SetManualSamplingTargets(const QVector<ZDataAddress>&) override { }
    QVector<ZDataAddress> GetManualSamplingTargets() const override { return {}; }
    void KeepSample() override { }
    bool StartMonitoring() override { return {}; }
    bool GetCanMonitor() const override { return {}; }
    void PlaybackStart() override { }
    void PlaybackStop() override { }
    void PlaybackPause() override { }
    void PlaybackPlay() override { }
    bool PlaybackCanPlay() const override { return {}; }
    bool PlaybackIsPlaying() const override { return {}; }
    void PlaybackSetSpeed(int) override { }
    int PlaybackGetSpeed() const override { return {}; }
    void PlaybackGetSpeedRange(int&, int&) const override { }
    void PlaybackIncreaseSpeed() override { }
    void PlaybackDecreaseSpeed() override { }
    bool PlaybackCanIncreaseSpeed() const override { return {}; }
    bool PlaybackCanDecreaseSpeed() const override { return {}; }
    void PlaybackSetPosition(double) override { }
    double PlaybackGetPosition() const override { return {}; }
    void PlaybackGetTimeSpan(double&, double&) const override { }
    void PlaybackSkip(Playback::Enum) override { }
    void PlaybackSetVolume(double) override { }
    void PlaybackMute(bool) override { }
    bool PlaybackGetIsMuted() const override { return {}; }
    void PlaybackSetLoop(bool) override { }
    bool PlaybackAtStart() const override { return {}; }
    bool PlaybackAtEnd() const override { return {}; }
    bool GetCanPlayback() const override { return {}; }
    Error::Enum CreateTrigger(Conditions::ICondition*&, TriggerBehavior::Enum) override { return {}; }
    Error::Enum ReleaseTrigger(Conditions::ICondition*, bool) override { return {}; }
    Error::Enum RestoreTrigger(Conditions::ICondition*) override { return {}; }
    SamplingRate GetFastestSamplingRate() const override { return {}; }
    SamplingRate GetSamplingRate(const ExperimentUID&) const override { return {}; }
    Error::Enum GetLastSamplingRate(const ExperimentUID&, SamplingRate&) const override { return {}; }
    Error::Enum SetSamplingRate(const ExperimentUID&, SamplingRate&, void*) override { return {}; }
    Error::Enum SetSamplingRate(SamplingRate&, void*) override { return {}; }
    bool GetIsIdle() override { return {}; }
    State::Enum GetState() override { return {}; }
    bool GetIsSampling() override { return {}; }
    Conditions::ICondition* GetRemoteLoggingStartCondition() override { return {}; }
    Conditions::ICondition* GetRemoteLoggingStopCondition() override { return {}; }
    void StopActivity() override { }
    void SetInVideoSyncMode(bool) override { }
    bool GetInVideoSyncMode() override { return {}; }
    void SetAllowSamplingWithoutSensors(bool) override { }
    bool GetAllowSamplingWithoutSensors() override { return {}; }
    bool GetSensorsConnected() const override { return {}; }
    int GetLastHardwareError() override { return {}; }
    void SetDisableCommonSamplingRateForSingleSensor(bool) override { }
    bool GetDisableCommonSamplingRateForSingleSensor() const override { return {}; }
    void SetKeepEmptyRuns(bool) override { }
    bool GetKeepEmptyRuns() override { return {}; }
    bool AnySensorsConnected() const override { return {}; }
    bool AnyVideoSensorsConnected() const override { return {}; }
    bool AnyInterfacesConnected() const override { return {}; }
    bool HasDisconnectedSensors() const override { return {}; }

private:
    static FakeExperimentEngine*& Slot()
    {
        static FakeExperimentEngine* engine = nullptr;
        return engine;
    }
};
