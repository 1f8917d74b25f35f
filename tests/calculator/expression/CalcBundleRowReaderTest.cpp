#include "datarepository/BundleEditTestSupport.h"

#include "calculator/expression/ZCalcBaseExpression.h"
#include "datarepository/bundles/ZDataBundlenD.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CalcBundleRowReaderTestNs {

// The row reader over a real n-input bundle: a block read gives what the
// rows give one at a time, also past the end of a shorter input.
class CalcBundleRowReaderTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mN.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    ZDataBundlenD& N()
    {
        if (!mN)
            mN = std::make_unique<ZDataBundlenD>(nullptr);
        return *mN;
    }
    std::unique_ptr<ZDataBundlenD> mN;
};

TEST_F(CalcBundleRowReaderTest, BlockReadsGiveTheRowReadsValues)
{
    QVector<double> longer, shorter;
    for (int i = 0; i < 300; ++i)
        longer.append(0.5 * i - 7.0);
    for (int i = 0; i < 120; ++i)
        shorter.append(i * i);
    ASSERT_GE(N().AddDataInput(AddSensor(longer)->Token()), 0);
    ASSERT_GE(N().AddDataInput(AddSensor(shorter)->Token()), 0);
    const ZCalcBundleRowReader reader(&N());
    for (unsigned int input : { 0u, 1u, 5u }) {
        for (unsigned int first : { 0u, 100u, 299u }) {
            SCOPED_TRACE(testing::Message() << "input " << input << " from " << first);
            const unsigned int count = 64;
            std::vector<ZDataValue> values(count);
            std::vector<int32_t> statuses(count, -1);
            const int32_t all
                = reader.GetDataBlockFromInput(input, first, count, values.data(), statuses.data());
            bool anyFailed = false;
            for (unsigned int i = 0; i < count; ++i) {
                ZDataValue one;
                const int32_t status = reader.GetDataFromInput(input, first + i, one);
                EXPECT_EQ(statuses[i], status) << "row " << first + i;
                if (status == 0) {
                    EXPECT_EQ(values[i].GetNumber(), one.GetNumber()) << "row " << first + i;
                }
                anyFailed = anyFailed || status != 0;
            }
            EXPECT_EQ(all != 0, anyFailed);
        }
    }
    // Without a bundle every row fails.
    const ZCalcBundleRowReader none(nullptr);
    ZDataValue value;
    int32_t status = 0;
    EXPECT_NE(none.GetDataBlockFromInput(0, 0, 1, &value, &status), 0);
    EXPECT_EQ(status, 8);
}

} // namespace CalcBundleRowReaderTestNs
