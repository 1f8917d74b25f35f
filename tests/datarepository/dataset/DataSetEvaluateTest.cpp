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

// A set answers a value between its points only through the evaluation
// storage of a calculated model; a set of stored values answers
// InvalidOperation and leaves the result empty.
TEST(DataSetEvaluation, OnlyAnEvaluationCacheEvaluatesThroughTheSet)
{
    TestCalculationExpression expression;
    expression.mEvaluate = [](const ZDataValue& x, ZDataValue& y) {
        y = ZDataValue(2.0 * x.GetNumber());
        return 0;
    };
    auto* cache = new ZEvaluationCache(&expression);
    ZDataSet model(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, true,
        ZData::IndependentVariableType::None, ZDataStorageFactory::CreateIndexDataStorage(), cache, nullptr);

    ZDataValue result(-1.0);
    ASSERT_EQ(model.EvaluateAt(ZDataValue(3.0), result), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(result.GetNumber(), 6.0);
    EXPECT_EQ(expression.mEvaluateCalls, 1);

    // The expression cannot answer: InvalidValue, nothing written.
    expression.mEvaluate = [](const ZDataValue&, ZDataValue&) { return 3; };
    EXPECT_EQ(model.EvaluateAt(ZDataValue(3.0), result), ZData::DataError::InvalidValue);
    EXPECT_TRUE(result.IsEmpty());

    ZDataSet stored(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::Run, false,
        ZData::IndependentVariableType::Time,
        ZDataStorageFactory::CreateBufferDataStorage(ZData::BufferStorageType::Enum(1), 0, 1e-9, true, false),
        ZDataStorageFactory::CreateBufferDataStorage(ZData::BufferStorageType::Enum(1), 0, 1e-9, true, false),
        nullptr);
    result = ZDataValue(-1.0);
    EXPECT_EQ(stored.EvaluateAt(ZDataValue(0.0), result), ZData::DataError::InvalidOperation);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(expression.mEvaluateCalls, 2);
}

} // namespace ZDataSetEvaluateTestNs
