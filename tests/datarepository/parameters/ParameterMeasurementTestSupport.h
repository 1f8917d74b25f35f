#pragma once

#include "ParameterManagerTestSupport.h"
#include "StorageTestSupport.h"

#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"

#include <QStringList>
#include <QVector>

namespace ParameterMeasurementTestSupport {

// Trials 1 (runs 1 and 2), 2 (run 3) and 3 (no runs); a user run
// parameter "Mass" (run n reads n x 10) and a user trial parameter
// "Height" (trial 1 "1.5", trial 3 "2.25", trial 2 without a value).
class ParameterTablesFixture : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ZDataParameterManager::Start();
        mManager = ZDataParameterManager::Instance();
        ASSERT_NE(mManager, nullptr);
        for (unsigned int trial = 1; trial <= 3; ++trial)
            mTrials[trial] = ParameterManagerTestSupport::AddTrial(*mManager, trial);
        const unsigned int trialOfRun[] = { 0, 1, 1, 2 };
        for (unsigned int run = 1; run <= 3; ++run)
            mRuns[run] = ParameterManagerTestSupport::AddRun(*mManager, run, mTrials[trialOfRun[run]]);
        mManager->ReconstructTrialNumberToRunNumberMap();
        const auto user = ZData::DataParameter::Attribute::UserParameter;
        ASSERT_EQ(mManager->AddRunParameter(mMass, "Mass", user), 0u);
        ASSERT_EQ(mManager->AddTrialParameter(mHeight, "Height", user), 0u);
        for (unsigned int run = 1; run <= 3; ++run)
            SetRunValue(run, mMass, run * 10);
        SetTrialValue(1, mHeight, QStringLiteral("1.5"));
        SetTrialValue(3, mHeight, QStringLiteral("2.25"));
    }
    void TearDown() override
    {
        ZDataParameterManager::Stop();
        LvTest::StorageStagingFixture::TearDown();
    }

    void SetRunValue(unsigned int run, const ExperimentUID& parameter, const QVariant& value)
    {
        QVariant copy(value);
        ASSERT_EQ(mManager->SetRunParameterValue(run, parameter, copy), 0u);
    }
    void SetTrialValue(unsigned int trial, const ExperimentUID& parameter, const QVariant& value)
    {
        QVariant copy(value);
        ASSERT_EQ(mManager->SetTrialParameterValue(trial, parameter, copy), 0u);
    }

    static QVector<double> Independents(ZDataSet* set)
    {
        QVector<double> values;
        for (unsigned int i = 0; i < set->GetDataSize(); ++i) {
            ZDataValue value;
            set->GetIndependentValueAtIndex(i, value);
            values.append(value.GetNumber());
        }
        return values;
    }
    static QStringList Texts(ZDataSet* set)
    {
        QStringList texts;
        for (unsigned int i = 0; i < set->GetDataSize(); ++i) {
            ZStringValue value;
            set->GetDataAtIndex(i, value);
            texts.append(value.GetText());
        }
        return texts;
    }

    ZDataParameterManager* mManager = nullptr;
    ExperimentUID mTrials[4];
    ExperimentUID mRuns[4];
    const ExperimentUID mMass = ParameterManagerTestSupport::Id(0x500);
    const ExperimentUID mHeight = ParameterManagerTestSupport::Id(0x600);
};

} // namespace ParameterMeasurementTestSupport
