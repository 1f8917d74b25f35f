#include "datarepository/adapters/ZDataInput.h"

#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "doubles/ScriptedMeasurement.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace DataInputDefaultRangeTestNs {

using namespace LvTest::ShippedUnits;
using Error = ZData::DataError;

// A sensor whose default display range is 0 to 100 °C and whose latest run
// is a known set.
class RangedMeasurement : public ScriptedMeasurement
{
public:
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& low, ZDataValue& high) override
    {
        low = ZDataValue(0.0);
        high = ZDataValue(100.0);
        return Error::NoError;
    }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum group) override
    {
        return group == ZData::DataParameter::DataGroup::Run ? mLatestRun : ZData::NullSetID;
    }
    const ExperimentUID mLatestRun { QUuid::createUuid() };
};

class DataInputDefaultRangeTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        mMeasurement.mBaseUnit = DegC;
        mMeasurement.mDefaultUnit = DegF;
    }

    RangedMeasurement mMeasurement;
};

TEST_F(DataInputDefaultRangeTest, TheDefaultRangeIsShownInTheInputsUnit)
{
    ZDataInput input(nullptr);
    ZDataValue low(5.0);
    ZDataValue high(6.0);
    EXPECT_EQ(input.GetDefaultDataRange(low, high), Error::NoDataConnection);
    EXPECT_EQ(input.GetIDOfLatestRunSet(), ZData::NullSetID);

    input.ConnectToData(&mMeasurement, ZData::NullSetID, false);
    auto* converter = new ZUnitConverterAdapter();
    converter->mUnitConverter.SetInUnit(DegC);
    converter->mUnitConverter.SetOutUnit(DegF);
    input.AddUpstreamAdapter(converter);
    ASSERT_EQ(input.GetDefaultDataRange(low, high), Error::NoError);
    EXPECT_NEAR(low.GetNumber(), 32.0, 1e-9);
    EXPECT_NEAR(high.GetNumber(), 212.0, 1e-9);
    EXPECT_EQ(input.GetIDOfLatestRunSet(), mMeasurement.mLatestRun);
    input.DisconnectFromData();
}

} // namespace DataInputDefaultRangeTestNs
