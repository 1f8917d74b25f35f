#include "datarepository/doubles/TestCalculationExpression.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZEvaluationCache.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace ZDataSetEvaluateTestNs {

// Evaluating at an independent value is the calculation's business, not the
// set's: a set answers InvalidOperation even when its dependent column is an
// evaluation cache, and does not run the expression behind it.
TEST(DataSetEvaluation, ASetDoesNotPassEvaluationToItsEvaluationCache)
{
    TestCalculationExpression expression;
    expression.mEvaluate = [](const ZDataValue& x, ZDataValue& y) {
        y = ZDataValue(2.0 * x.GetNumber());
        return 0;
    };
    auto* cache = new ZEvaluationCache(&expression);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, true,
        ZData::IndependentVariableType::None, ZDataStorageFactory::CreateIndexDataStorage(), cache, nullptr);

    ZDataValue result(-1.0);
    EXPECT_EQ(set.EvaluateAt(ZDataValue(3.0), result), ZData::DataError::InvalidOperation);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(expression.mEvaluateCalls, 0);

    // The cache itself still evaluates.
    ASSERT_EQ(cache->EvaluateAt(ZDataValue(3.0), result), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(result.GetNumber(), 6.0);
}

} // namespace ZDataSetEvaluateTestNs
