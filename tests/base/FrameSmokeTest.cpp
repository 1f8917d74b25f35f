#include "base/application/ZModuleInstance.h"

#include <gtest/gtest.h>

TEST(ModuleInstanceTest, StagingPathsFollowTheKindTable)
{
    ZModuleInstance::SetExperimentStagingPath(QDir(QStringLiteral("/stage")));
    EXPECT_EQ(ZModuleInstance::GetRelativeStagingFilePath(ZModuleInstance::StagingData, QStringLiteral("x.tmp")),
              QStringLiteral("data/x.tmp"));
    EXPECT_EQ(ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("data/x.tmp")),
              QStringLiteral("/stage/data/x.tmp"));
    EXPECT_TRUE(ZModuleInstance::GetStagingSubDirectoryName(7).isEmpty());
    EXPECT_TRUE(ZModuleInstance::GetModuleRequiresHardReset());
}
