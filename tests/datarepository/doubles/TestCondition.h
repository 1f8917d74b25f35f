#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/values/ZDataValue.h"
#include "experimentcontrol/api/ICondition.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"

#include <QVector>

#include <cmath>

// A condition for testing the adapters that watch values: a level test of
// one of four kinds, a settable active flag, and a record of every value
// tested and every time it fired. Trigger raises Triggered as the engine's
// conditions do; with stopOnTrigger set it first turns inactive, as a
// start/stop condition that ends its testing when it fires.
class TestCondition : public Conditions::ICondition
{
    using Error = ExperimentControls::Error::Enum;
    static Error Ignored() { return ExperimentControls::Error::Ignored; }

public:
    enum class Kind {
        Always, // every value passes
        AtOrAbove, // value >= level
        RisesAbove, // previous value <= level and value >= level
        FallsBelow // previous value >= level and value <= level
    };

    explicit TestCondition(Kind kind = Kind::Always, double level = 0.0, bool active = true)
        : mKind(kind)
        , mLevel(level)
        , mActive(active)
    { }

    bool stopOnTrigger = false;
    QVector<double> tested;
    QVector<double> triggerTimes;

    Error SetActive(bool active) override
    {
        mActive = active;
        return ExperimentControls::Error::Ok;
    }
    // Forgets the previous value, so an edge needs a new crossing.
    void ResetEdge() { mHasPrevious = false; }

    bool GetActive() const override { return mActive; }

    // The settings the adapters never ask for: stored nowhere, refused.
    bool CheckIntegrity() const override { return true; }
    Error BeginTriggerUpdate() override { return Ignored(); }
    Error EndTriggerUpdate() override { return Ignored(); }
    Error SetOneShot(bool) override { return Ignored(); }
    bool GetOneShot() const override { return false; }
    Error SetFrameMode(ZData::FrameMode::Enum) override { return Ignored(); }
    ZData::FrameMode::Enum GetFrameMode() const override { return ZData::FrameMode::Off; }
    ZPhysicalQuantity GetValueThreshold() const override
    {
        return ZPhysicalQuantity(mLevel, ZData::UnitType::Unitless);
    }
    Error SetValueThreshold(const ZPhysicalQuantity&) override { return Ignored(); }
    ZPhysicalQuantity GetValueOffset() const override
    {
        return ZPhysicalQuantity(0.0, ZData::UnitType::Unitless);
    }
    Error SetValueOffset(const ZPhysicalQuantity&) override { return Ignored(); }
    ZData::TriggerMode::Enum GetBehavior() const override { return ZData::TriggerMode::None; }
    Error SetBehavior(ZData::TriggerMode::Enum) override { return Ignored(); }
    ExperimentUID GetDataSource() const override { return ExperimentUID::Null; }
    Error SetDataSource(const ExperimentUID&) override { return Ignored(); }
    Error AddGatedDataSource(ZData::IDataBundle*) override { return Ignored(); }
    Error RemoveGatedDataSource(ZData::IDataBundle*) override { return Ignored(); }
    Error SetSwitchingDataSource(ZData::IDataBundle*, unsigned int) override { return Ignored(); }
    QList<ZData::IDataBundle*> GetDataSources() override { return {}; }
    Error GetSwitchingDataSource(ZData::IDataBundle*& bundle, unsigned int& input) override
    {
        bundle = nullptr;
        input = 0;
        return Ignored();
    }
    Error SetSamplingRate(const SamplingRate&) override { return Ignored(); }
    SamplingRate GetSamplingRate() const override { return SamplingRate::Null; }
    bool GetKeepPreTriggeredData() const override { return false; }
    Error SetKeepPreTriggeredData(bool) override { return Ignored(); }
    Error SetDataLength(const Conditions::ConditionBuffers&) override { return Ignored(); }
    Conditions::ConditionBuffers GetDataLength() const override { return {}; }
    bool GetUseHardwareConditionTriggering() const override { return false; }
    bool SetUseHardwareConditionTriggering(bool) override { return false; }
    QString toJSON() const override { return {}; }

    bool Test(const ZDataValue& value) override
    {
        const double number = value.GetNumber();
        tested.append(number);
        const bool hadPrevious = mHasPrevious;
        const double previous = mPrevious;
        mHasPrevious = true;
        mPrevious = number;
        switch (mKind) {
        case Kind::Always:
            return true;
        case Kind::AtOrAbove:
            return number >= mLevel;
        case Kind::RisesAbove:
            return hadPrevious && previous <= mLevel && number >= mLevel;
        case Kind::FallsBelow:
            return hadPrevious && previous >= mLevel && number <= mLevel;
        }
        return false;
    }

    void Trigger(double time) override
    {
        if (stopOnTrigger)
            mActive = false;
        triggerTimes.append(time);
        Conditions::ZConditionTriggeredEventArgs args(time);
        Triggered.Fire(*this, args);
    }

private:
    Kind mKind;
    double mLevel;
    bool mActive;
    bool mHasPrevious = false;
    double mPrevious = 0.0;
};
