#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <gtest/gtest.h>

namespace ZDataBundleErrorInputTestNs {

using Side = ZData::ErrorUncertaintyValue;

// A measurement whose runs are its own data group, so that it has a latest run.
class RunMeasurement : public BundleMeasurement
{
public:
    RunMeasurement() { mDataGroup = ZData::DataParameter::DataGroup::Run; }
};

class ZDataBundleErrorInputTest : public LvTest::StorageStagingFixture
{
protected:
    BundleMeasurement* AddMeasurement()
    {
        auto* measurement = new RunMeasurement();
        mScope.Repository().Install(measurement);
        return measurement;
    }
    // The set the error input was asked to show (its adapters come later).
    static ExperimentUID RequestedSet(ZDataInput* input)
    {
        return input ? input->GetPendingDataSetID() : ExperimentUID(ZData::NullSetID);
    }

    RepositoryTestScope mScope;
    TestDataBundle mBundle;
};

// An input given an error token without a data set asks the bundle, which
// chooses by its generic token mode as for any of its inputs: moving the
// error input to another source takes that source's latest set; with no
// mode bits nothing is chosen.
TEST_F(ZDataBundleErrorInputTest, AnErrorTokenWithoutSetIsCompletedByTheBundle)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(sensor->Token()), 0);
    ZDataInput* input = mBundle.GetInput(0);
    ASSERT_NE(input, nullptr);
    mBundle.SetGenericTokenMode(ZDataBundle::LatestDataSetBit);
    input->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);

    BundleMeasurement* first = AddMeasurement();
    ZDataSet* firstRun = first->AddRunSet(1);
    input->SetErrorUncertaintyDataToken(first->Token(firstRun->GetDataSetID()), Side::Minimum);
    ASSERT_EQ(RequestedSet(input->GetErrorInput(Side::Minimum)), firstRun->GetDataSetID());

    BundleMeasurement* second = AddMeasurement();
    second->AddRunSet(1);
    ZDataSet* latest = second->AddRunSet(2);
    input->SetErrorUncertaintyDataToken(second->Token(), Side::Minimum);
    EXPECT_EQ(RequestedSet(input->GetErrorInput(Side::Minimum)), latest->GetDataSetID());
    EXPECT_EQ(input->GetErrorInput(Side::Minimum)->GetDataSource(), static_cast<ZData::IDataSource*>(second));

    BundleMeasurement* third = AddMeasurement();
    third->AddRunSet(1);
    mBundle.SetGenericTokenMode(0);
    input->SetErrorUncertaintyDataToken(third->Token(), Side::Minimum);
    EXPECT_EQ(RequestedSet(input->GetErrorInput(Side::Minimum)), ZData::NullSetID);
}

TEST_F(ZDataBundleErrorInputTest, AnIndexThatNamesNoInputGetsTheNullSet)
{
    BundleMeasurement* errors = AddMeasurement();
    errors->AddRunSet(1);
    for (int index : { -1, 0, 3 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(mBundle.GetErrorInputDataSet(index, Side::Maximum, errors->Token()), ZData::NullSetID);
    }
}

} // namespace ZDataBundleErrorInputTestNs
