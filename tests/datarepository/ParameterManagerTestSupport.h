#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/parameters/ZDataParameterManager.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

namespace ParameterManagerTestSupport {

// Fixed EUIDs, so that saved tables compare as text.
inline ExperimentUID Id(unsigned int n)
{
    return QUuid(n, 0x1111, 0x4222, 0x83, 0x33, 0, 0, 0, 0, 0, 0x01);
}

// A run row as the repository writes it when a run starts.
inline ExperimentUID AddRun(ZDataParameterManager& manager, unsigned int runNumber,
    const ExperimentUID& trial, const QString& name = QString())
{
    const ExperimentUID run = Id(0x1000 + runNumber);
    manager.CreateRunParameterSet(run);
    QVariant trialText(trial.toString());
    manager.ForceSetDataParameterValue(run, ZData::DataParameter::TrialID, trialText);
    QVariant number(runNumber);
    manager.ForceSetDataParameterValue(run, ZData::DataParameter::RunNumber, number);
    QVariant runName(name.isEmpty() ? QStringLiteral("Run %1").arg(runNumber) : name);
    manager.ForceSetDataParameterValue(run, ZData::DataParameter::RunName, runName);
    return run;
}

// A trial row as the repository writes it when it adds a trial.
inline ExperimentUID AddTrial(ZDataParameterManager& manager, unsigned int trialNumber)
{
    const ExperimentUID trial = Id(0x2000 + trialNumber);
    manager.CreateTrialParameterSet(trial);
    QVariant number(trialNumber);
    manager.ForceSetDataParameterValue(trial, ZData::DataParameter::TrialNumber, number);
    QVariant name(QStringLiteral("Trial %1").arg(trialNumber));
    manager.ForceSetDataParameterValue(trial, ZData::DataParameter::TrialName, name);
    return trial;
}

// Starts the process-wide manager for one test and stops it afterwards.
class ManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZDataParameterManager::Start();
        mManager = ZDataParameterManager::Instance();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override { ZDataParameterManager::Stop(); }

    ZDataParameterManager* mManager = nullptr;
};

} // namespace ParameterManagerTestSupport
