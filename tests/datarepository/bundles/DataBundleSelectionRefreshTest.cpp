#include "BundleEditTestSupport.h"

#include "support/SpinUntil.h"

#include <gtest/gtest.h>

namespace DataBundleSelectionRefreshTestNs {

// Counts the selection refreshes the alignment asks for.
class RefreshCountingBundle : public TestDataBundle
{
public:
    void UpdateSelections() override { ++refreshes; }
    int refreshes = 0;
};

class DataBundleSelectionRefreshTest : public LvTest::BundleEditFixture
{
};

TEST_F(DataBundleSelectionRefreshTest, AFlaggedTaskRefreshesTheSelectionsOnceItIsAligned)
{
    for (ZData::ZAlignmentMode::Enum mode :
        { ZData::ZAlignmentMode::Index, ZData::ZAlignmentMode::Time_Interpolated }) {
        SCOPED_TRACE(int(mode));
        RefreshCountingBundle bundle;
        bundle.AddDataInput(AddSensor({ 1, 2, 3 })->Token());
        bundle.SetAlignmentMode(mode);
        ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.IsAlignmentComplete(); }, 10000));
        EXPECT_EQ(bundle.refreshes, 0);
        bundle.AddAligningTask(0, ZDataBundle::NoRow, ZData::BundleDataChangeAction::UserRequested,
            ZData::DataValueChangeAction::Undefined, ZDataBundle::NoRow, ZDataBundle::TaskUpdateSelections);
        ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.IsAlignmentComplete(); }, 10000));
        EXPECT_EQ(bundle.refreshes, 1);
    }
}

} // namespace DataBundleSelectionRefreshTestNs
