#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "experimentcontrol/api/ConditionBuffers.h"
#include "experimentcontrol/api/ICondition.h"
#include "experimentcontrol/conditions/IRecoverableConditionDataSourceListenerOwner.h"
#include "interface/api/HardwareCollections.h"

#include <QList>
#include <QMap>

#include <memory>
#include <vector>

class ZRecoverableConditionDataSourceListener;

class QDomElement;

namespace ZData {
class IDataSource;
class IRepository;
class ZDataBundleDeletedEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceEventArgs;
class ZUnitChangedEventArgs;
} // namespace ZData

// The shared implementation of the engine's conditions: a measurement (a
// data source of the repository), a test kind and level, framing settings,
// the bundles it tests and frames (not owned; dropped when they are
// deleted), and the hardware sensors its data depends on. Deleting the
// measurement deactivates the condition and clears its source; undoing the
// deletion restores both from a recoverable listener. Setters store, raise
// Changed when the value changed, and answer an Error code. Owned by its
// settings set or by the engine. Main thread only.
class ZCondition : public Conditions::ICondition,
                   public IRecoverableConditionDataSourceListenerOwner,
                   public ZEventHandlerHost
{
public:
    using Error = ExperimentControls::Error;

    explicit ZCondition(const ExperimentUID& dataSource);
    ~ZCondition() override;

    // ---- ICondition ----
    bool CheckIntegrity() const override;
    Error::Enum BeginTriggerUpdate() override;
    Error::Enum EndTriggerUpdate() override;
    bool GetActive() const override;
    Error::Enum SetActive(bool active) override;
    Error::Enum SetOneShot(bool oneShot) override;
    bool GetOneShot() const override;
    Error::Enum SetFrameMode(ZData::FrameMode::Enum mode) override;
    ZData::FrameMode::Enum GetFrameMode() const override;
    ZPhysicalQuantity GetValueThreshold() const override;
    Error::Enum SetValueThreshold(const ZPhysicalQuantity& threshold) override;
    ZPhysicalQuantity GetValueOffset() const override;
    Error::Enum SetValueOffset(const ZPhysicalQuantity& offset) override;
    ZData::TriggerMode::Enum GetBehavior() const override;
    Error::Enum SetBehavior(ZData::TriggerMode::Enum behavior) override;
    ExperimentUID GetDataSource() const override;
    Error::Enum SetDataSource(const ExperimentUID& source) override;
    Error::Enum AddGatedDataSource(ZData::IDataBundle* bundle) override;
    Error::Enum RemoveGatedDataSource(ZData::IDataBundle* bundle) override;
    Error::Enum SetSwitchingDataSource(ZData::IDataBundle* bundle, unsigned int input) override;
    QList<ZData::IDataBundle*> GetDataSources() override;
    Error::Enum GetSwitchingDataSource(ZData::IDataBundle*& bundle, unsigned int& input) override;
    Error::Enum SetSamplingRate(const SamplingRate& rate) override;
    SamplingRate GetSamplingRate() const override;
    bool Test(const ZDataValue& value) override;
    bool GetKeepPreTriggeredData() const override;
    Error::Enum SetKeepPreTriggeredData(bool keep) override;
    Error::Enum SetDataLength(const Conditions::ConditionBuffers& lengths) override;
    Conditions::ConditionBuffers GetDataLength() const override;
    bool GetUseHardwareConditionTriggering() const override;
    bool SetUseHardwareConditionTriggering(bool use) override;
    void Trigger(double time) override;
    QString toJSON() const override;

    // ---- The condition's own operations ----
    virtual Error::Enum UpdateParticipatingSensors();
    // Copies the other's settings and bundles; keeps its own switching
    // input number. No change event.
    virtual void Clone(const ZCondition& other);
    // The condition's attributes in the experiment file; a missing or empty
    // attribute leaves its member as it is.
    virtual void Save(QDomElement& element);
    virtual void Open(QDomElement& element);
    void OnConditionDataSourceRestored(const ExperimentUID& source, ZData::TriggerMode::Enum behavior,
        double threshold, bool keepPreData, double dataLength) override;
    // Raises Changed.
    virtual void OnChanged();
    // The measured source's unit changed; nothing here.
    virtual void OnDataUnitsChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);

    const Drovek::SensorCollection* GetParticipatingSensors() const { return &mParticipatingSensors; }
    bool GetHasCalculations() const { return mHasCalculations; }
    ZData::UnitType::Enum GetThresholdUnit() const { return mThresholdUnit; }
    // The deletions that undo may still reverse.
    int GetRecoverableListenerCount() const { return static_cast<int>(mRecoverableListeners.size()); }
    const ZRecoverableConditionDataSourceListener* GetTopRecoverableListener() const;

    // The hub's sensor (or measurement) behind a bundle input: 5 for a null
    // bundle, 3 for an input without a usable measurement, 2 for one
    // without hardware, else 0.
    static Error::Enum GetDrovekSensor(ZData::IDataBundle* bundle, int input, Drovek::ISensor*& sensor);
    static Error::Enum GetDrovekMeasurement(
        ZData::IDataBundle* bundle, int input, Drovek::IMeasurement*& measurement);
    // Whether the input's measurement is a calculated one.
    static bool HasCalculations(ZData::IDataBundle* bundle, int input);
    void UpdateHasCalculationsFlag();

    void OnDataSourceToBeDeleted(ZData::IDataBundle& bundle, ZData::ZDataBundleDeletedEventArgs& args);
    void OnRepositoryDataSourceToBeDeleted(
        ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDataSourceAdded(ZData::IRepository& repository, ZData::ZDataSourceEventArgs& args);

protected:
    // Listens to the source's deletion and unit changes.
    void WatchDataSource(ZData::IDataSource* source);
    void UnwatchDataSource(ZData::IDataSource* source);
    void WatchBundle(ZData::IDataBundle* bundle);
    void UnwatchBundle(ZData::IDataBundle* bundle);
    // Whether the bundle may be tested or framed: its input reaches a hub
    // sensor, or input 1 holds a calculated measurement.
    static bool AcceptsBundle(ZData::IDataBundle* bundle, int input);
    void AddSensorOnce(Drovek::ISensor* sensor);
    void AddCalculationSensors(ZData::IDataBundle* bundle, int input);

    ZData::IDataBundle* mSwitchingDataSource = nullptr;
    unsigned int mSwitchingInput = 1;
    QMap<ZData::IDataBundle*, ZData::IDataBundle*> mGatedDataSources;
    Drovek::SensorCollection mParticipatingSensors;
    ExperimentUID mDataSource;
    bool mKeepPreTriggeredData = false;
    Conditions::ConditionBuffers mDataLength;
    SamplingRate mSamplingRate = SamplingRate::Null;
    bool mActive = false;
    ZData::FrameMode::Enum mFrameMode = ZData::FrameMode::Off;
    bool mOneShot = false;
    ZPhysicalQuantity mThreshold { 0, ZData::UnitType::Unitless };
    ZPhysicalQuantity mOffset { 0, ZData::UnitType::Unitless };
    ZData::UnitType::Enum mThresholdUnit = ZData::UnitType::Unitless;
    ZData::TriggerMode::Enum mBehavior = ZData::TriggerMode::None;
    bool mHasCalculations = false;
    // Used as a stack: the last one is the top.
    std::vector<std::unique_ptr<ZRecoverableConditionDataSourceListener>> mRecoverableListeners;
    // The last listener taken off the stack, whose handler was still running.
    std::unique_ptr<ZRecoverableConditionDataSourceListener> mRetiredListener;
};
