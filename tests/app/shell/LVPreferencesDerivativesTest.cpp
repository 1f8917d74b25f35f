#include "app/shell/LVPreferencesDerivatives.h"

#include "app/shell/LorvantaApp.h"
#include "base/application/ZModuleInstance.h"
#include "interface/api/IDrovek.h"
#include "interface/hub/DrovekLifecycle.h"
#include "support/FreshSettings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

class LVPreferencesDerivativesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("TALVO Scientific"));
        ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    }

    // Each test starts with an empty store and leaves the process's store as it was.
    LvTest::FreshSettings mSettings;
};

TEST_F(LVPreferencesDerivativesTest, EmptyStoreReadsDefaultsAndRestoreRemovesTheKeys)
{
    LVPreferencesDerivatives preferences;
    EXPECT_EQ(preferences.GetAlgorithm(), 0);
    EXPECT_EQ(preferences.GetSpan(), 5);
    EXPECT_FALSE(preferences.GetIsAdaptive());

    preferences.SetAlgorithm(2);
    preferences.SetSpan(4);
    preferences.SetIsAdaptive(true);
    // A second instance sees the stored values at once: nothing is cached.
    const LVPreferencesDerivatives other;
    EXPECT_EQ(other.GetAlgorithm(), 2);
    EXPECT_EQ(other.GetSpan(), 4);
    EXPECT_TRUE(other.GetIsAdaptive());

    LVPreferencesDerivatives::RestoreDefaults();
    EXPECT_EQ(other.GetAlgorithm(), 0);
    EXPECT_EQ(other.GetSpan(), 5);
    EXPECT_FALSE(other.GetIsAdaptive());
}

TEST_F(LVPreferencesDerivativesTest, StoredOptionsReachTheHub)
{
    LVPreferencesDerivatives preferences;
    preferences.SetAlgorithm(1);
    preferences.SetSpan(9);
    preferences.SetIsAdaptive(true);

    Drovek::StartDrovek(true);
    ASSERT_NE(Drovek::Hardware(), nullptr);
    LorvantaApp::ApplyDerivativePreferences();
    const IDerivativeSettings& hub = Drovek::Hardware()->GetDerivativeSettings();
    EXPECT_EQ(hub.GetAlgorithm(), 1);
    EXPECT_EQ(hub.GetSpan(), 9);
    EXPECT_TRUE(hub.GetIsAdaptive());
    Drovek::StopDrovek();
}
