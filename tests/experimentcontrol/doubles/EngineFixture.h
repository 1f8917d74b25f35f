#pragma once

#include "doubles/RateSensor.h"

#include "datacommon/naming/ZNumberedObjectID.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/doubles/FakeHub.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The engine with starts that a test scripts: while mScripted is set,
// asking for Recording, Monitoring or Playback succeeds at once (or fails
// with mStartResult) instead of reporting that the start is not built, so a
// test reaches every state. Installed in place of the engine Instance()
// would build.
class TestEngine : public ZExperimentControl
{
public:
    bool mScripted = false;
    Error::Enum mStartResult = Error::Ok;

    using ZExperimentControl::WriteState;

protected:
    Error::Enum Idle2Recording(State::Enum& state) override
    {
        return mScripted ? Start(state, State::Recording) : ZExperimentControl::Idle2Recording(state);
    }
    Error::Enum Idle2Monitoring(State::Enum& state) override
    {
        return mScripted ? Start(state, State::Monitoring) : ZExperimentControl::Idle2Monitoring(state);
    }
    Error::Enum Idle2Playback(State::Enum& state) override
    {
        return mScripted ? Start(state, State::Playback) : ZExperimentControl::Idle2Playback(state);
    }

private:
    Error::Enum Start(State::Enum& state, State::Enum reached)
    {
        state = mStartResult == Error::Ok ? reached : State::Idle;
        return mStartResult;
    }
};

// A started engine on a fake hub that the test fills with sensors. The
// engine is shut down (which destroys it and the default settings set) and
// the run numbers are forgotten after each test.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mHub.Install();
        mEngine = new TestEngine();
        mEngine->Startup();
    }
    void TearDown() override
    {
        if (ZExperimentControl::Exists())
            ZExperimentControl::Instance()->Shutdown();
        Namespaces::ZNumberedObjectID::Reset();
    }

    TestEngine& Engine() { return *mEngine; }

    // A connected sensor on the hub, not yet announced.
    RateSensor& AddSensor(
        const QString& name, double defaultPeriod = 0.05, double fastest = 1e-4, double slowest = 0.0)
    {
        mSensors.push_back(std::make_unique<RateSensor>(name, defaultPeriod, fastest, slowest));
        mHub.mSensors.append(mSensors.back().get());
        return *mSensors.back();
    }
    // Tells the engine as the hub does.
    void Announce(RateSensor& sensor) { mHub.RaiseSensor(mHub.SensorAdded, &sensor); }
    RateSensor& Plug(
        const QString& name, double defaultPeriod = 0.05, double fastest = 1e-4, double slowest = 0.0)
    {
        RateSensor& sensor = AddSensor(name, defaultPeriod, fastest, slowest);
        Announce(sensor);
        return sensor;
    }
    ZExperimentSettings* Settings(unsigned int id) { return Engine().FindSettings(id); }
    ZExperimentSettings* MakeCurrentSet(unsigned int id)
    {
        Engine().CreateSettings(id, false);
        Engine().SetCurrentSettings(id);
        return Settings(id);
    }

    std::vector<std::unique_ptr<RateSensor>> mSensors;
    FakeHub mHub;
    TestEngine* mEngine = nullptr;
};
