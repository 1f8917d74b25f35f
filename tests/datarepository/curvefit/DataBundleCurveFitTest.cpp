#include "BundleEditTestSupport.h"

#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/ZDataBundle2D.h"
#include "datarepository/bundles/ZDataBundleCurveFit.h"
#include "datarepository/curvefit/ZCurveFitFunctions.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QUuid>

#include <cmath>
#include <memory>

namespace DataBundleCurveFitTestNs {

namespace CF = ZData::CurveFit;

class DataBundleCurveFitTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mFit.reset();
        mXy.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    ZDataBundle2D& Aligned(const QVector<double>& xs, const QVector<double>& ys)
    {
        mXy = std::make_unique<ZDataBundle2D>(nullptr);
        mXy->SetAlignmentMode(ZData::ZAlignmentMode::Index);
        for (unsigned int input = 0; input < 2; ++input) {
            auto* sensor = new LvTest::CachedBundleMeasurement();
            mScope.Repository().Install(sensor);
            sensor->AddCachedRunSet(input == 0 ? xs : ys, mRun);
            mXy->ConnectInputToData(input, sensor->Token());
        }
        const unsigned int rows = unsigned(std::min(xs.size(), ys.size()));
        EXPECT_TRUE(LvTest::SpinUntil(
            [&] { return mXy->IsAlignmentComplete() && mXy->GetAlignedDataSize() == rows; }, 10000));
        return *mXy;
    }
    ZDataBundleCurveFit& Fit()
    {
        if (!mFit)
            mFit = std::make_unique<ZDataBundleCurveFit>(nullptr);
        return *mFit;
    }

    std::unique_ptr<ZDataBundle2D> mXy;
    std::unique_ptr<ZDataBundleCurveFit> mFit;
    const ExperimentUID mRun { QUuid::createUuid() };
};

TEST_F(DataBundleCurveFitTest, HasNoDataOfItsOwn)
{
    ZData::IDataBundleCurveFit& face = Fit();
    EXPECT_EQ(face.GetBundleType(), unsigned(ZData::BundleType::CurveFit));
    EXPECT_EQ(face.GetNumberOfInputs(), 0u);
    EXPECT_TRUE(face.GetParams().isEmpty());
    ZDataValue x(1.0), y(2.0);
    EXPECT_EQ(face.GetDataPoint(0, x, y), ZData::DataError::InvalidOperation);
    EXPECT_EQ(x.GetNumber(), 1.0);
    EXPECT_EQ(y.GetNumber(), 2.0);
    EXPECT_FALSE(face.AnyInputHasSelections());
    EXPECT_EQ(face.ConnectToNaturalIndependent(), 0xFFFFFFFFu);
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("Bundle"));
    face.Save(element);
    EXPECT_FALSE(element.hasChildNodes());
    EXPECT_TRUE(element.attributes().isEmpty());

    QVector<CF::Params> params(2);
    params[0].value = 3.0;
    face.SetParams(params);
    ASSERT_EQ(face.GetParams().size(), 2);
    EXPECT_EQ(face.GetParams()[0].value, 3.0);
}

TEST_F(DataBundleCurveFitTest, AFitReportsProgressOnceThenTheDataChange)
{
    ZDataBundle2D& xy = Aligned({ 0, 1, 2, 3, 4, 5 }, { 2.0, 3.1, 3.9, 5.2, 5.9, 7.1 });
    ZData::IDataBundleCurveFit& face = Fit();
    ZData::ExponentialNaturalFunc model;
    QVector<CF::Params> params(3);
    params[0].value = 10.0;
    params[1].value = -8.0;
    params[2].value = 0.1;
    face.SetInputBundle(&xy);
    face.SetFunction(&model);
    face.SetParams(params);
    EXPECT_EQ(face.GetFitParameterCount(), 3u);
    EXPECT_EQ(face.GetFitFunctionType(), CF::EXPONENTIAL_NATURAL);
    EXPECT_EQ(face.GetInputBundleID(), xy.GetBundleID());

    LvTest::ZEventSpy progress(face.CurveFitProgressEvent);
    LvTest::ZEventSpy changed(face.BundleDataChangedEvent);
    face.EvaluateFit();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return changed.Count() == 1; }));
    ASSERT_EQ(progress.Count(), 1);
    EXPECT_EQ(progress.Last().args.mStatus, face.GetLastError());
    EXPECT_GT(progress.Last().args.mValue, 0u);
    EXPECT_EQ(changed.Last().args.mBundleAction, ZData::BundleDataChangeAction::CurveFitComplete);
    EXPECT_EQ(changed.Last().args.mRowMark, 0xFFFFFFFFu);
    EXPECT_LE(face.GetLastError(), CF::SUCCESS_SUM_AND_ERROR_SMALL);
    EXPECT_FALSE(face.IsFitting());
}

TEST_F(DataBundleCurveFitTest, TheCurveIsEmptyWhereTheModelHasNoValue)
{
    ZData::IDataBundleCurveFit& face = Fit();
    ZDataValue out(5.0);
    EXPECT_EQ(face.EvaluateAt(ZDataValue(1.0), out), ZData::DataError::NoError);
    EXPECT_EQ(out.GetNumber(), std::numeric_limits<double>::max());

    ZData::LogNaturalFunc log;
    QVector<CF::Params> params(4);
    params[0].value = 1.0;
    params[1].value = 1.0;
    face.SetFunction(&log);
    face.SetParams(params);
    EXPECT_EQ(face.EvaluateAt(ZDataValue(-2.0), out), ZData::DataError::NoError);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(face.EvaluateAt(ZDataValue(std::exp(2.0)), out), ZData::DataError::NoError);
    EXPECT_NEAR(out.GetNumber(), 2.0, 1e-12);
}

} // namespace DataBundleCurveFitTestNs
