#include "doubles/FakeMeasurement.h"
#include "hub/HubTestScope.h"

#include "datarepository/repository/ZDataRepository.h"
#include "interface/hub/DrovekLifecycle.h"

#include <gtest/gtest.h>

namespace HubRepositoryIntegrationTestNs {

// Asks the hub whether an unused measurement may go; the preset answer is
// "no" and the repository, when it follows the hub, answers "yes".
bool AskCanRemoveUnusedMeasurement(Drovek::IDrovek& hub)
{
    FakeMeasurement measurement;
    measurement.mEUID = ExperimentUID(QUuid::createUuid());
    Drovek::MeasurementQueryEventArgs query(&measurement, false);
    hub.CanRemoveMeasurement.Fire(hub, query);
    return query.mAnswer;
}

} // namespace HubRepositoryIntegrationTestNs

using HubRepositoryIntegrationTestNs::AskCanRemoveUnusedMeasurement;

TEST(HubRepositoryIntegration, RepositoryFollowsTheRunningHubUntilItStops)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    EXPECT_FALSE(AskCanRemoveUnusedMeasurement(hub));
    ZData::StartRepository();
    EXPECT_EQ(hub.SensorAdded.GetDelegateCount(), 1);
    EXPECT_EQ(hub.CanRemoveMeasurement.GetDelegateCount(), 1);
    EXPECT_TRUE(AskCanRemoveUnusedMeasurement(hub));
    ZData::StopRepository();
    EXPECT_EQ(hub.SensorAdded.GetDelegateCount(), 0);
    EXPECT_FALSE(AskCanRemoveUnusedMeasurement(hub));
}

TEST(HubRepositoryIntegration, HubMayStopBeforeTheRepository)
{
    {
        HubTestScope scope;
        ZData::StartRepository();
        ASSERT_EQ(scope.Hub().SensorAdded.GetDelegateCount(), 1);
    } // the hub goes first; its events drop the repository's handlers
    EXPECT_EQ(Drovek::Hardware(), nullptr);
    ZData::StopRepository();
    EXPECT_EQ(ZDataRepository::Instance(), nullptr);
}
