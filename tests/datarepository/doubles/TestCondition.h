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

    void SetActive(bool active) { mActive = active; }
    // Forgets the previous value, so an edge needs a new crossing.
    void ResetEdge() { mHasPrevious = false; }

    bool GetActive() const override { return mActive; }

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
