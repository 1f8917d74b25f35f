#pragma once

#include "interface/doubles/FakeSensor.h"

#include <QUuid>

#include <cmath>

// A hub sensor with the sample-period limits a test gives it (seconds; a
// slowest period of 0 sets no bound), the sensors the hardware ties to its
// rate, and a switch that makes it refuse new periods. It records every
// period it is given.
class RateSensor : public FakeSensor
{
public:
    explicit RateSensor(
        const QString& name, double defaultPeriod = 0.05, double fastest = 1e-4, double slowest = 0.0)
        : mDefaultPeriod(defaultPeriod)
        , mFastest(fastest)
        , mSlowest(slowest)
    {
        mEUID = ExperimentUID(QUuid::createUuid());
        mName = name;
        mSamplePeriod = defaultPeriod;
    }

    double mDefaultPeriod;
    double mFastest;
    // The fastest period in fast monitoring, when different.
    double mFastestFastMonitor = -1.0;
    double mSlowest;
    bool mCanChangeRate = true;
    bool mRefusePeriods = false;
    bool mFirstInOrder = false;
    // Rounds a period it is given to this step (seconds), as hardware does.
    double mPeriodStep = 0.0;
    Drovek::SensorCollection mAssociated;
    QVector<double> mPeriodsGiven;
    int mZeroCount = 0;

    double GetSlowestSamplePeriod() override { return mSlowest; }
    double GetFastestSamplePeriod(bool, bool fastMonitor) override
    {
        return fastMonitor && mFastestFastMonitor > 0.0 ? mFastestFastMonitor : mFastest;
    }
    double GetDefaultSamplePeriod() override { return mDefaultPeriod; }
    int SetSamplePeriod(double period) override
    {
        mPeriodsGiven.append(period);
        if (mRefusePeriods)
            return 4;
        mSamplePeriod = mPeriodStep > 0.0 ? mPeriodStep * std::ceil(period / mPeriodStep) : period;
        return 0;
    }
    bool CanChangeSampleRate() const override { return mCanChangeRate; }
    bool IsFirstSensorInOrder() const override { return mFirstInOrder; }
    Drovek::SensorCollection GetSensorsWithAssociatedSampleRates() const override { return mAssociated; }
    bool ZeroSensor() override
    {
        ++mZeroCount;
        return true;
    }
};
