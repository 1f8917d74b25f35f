#include "datarepository/BundleEditTestSupport.h"
#include "doubles/FakeCalculationServices.h"

#include "calculator/curvefit/ZUserCurveFitExpression.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/ZDataBundle2D.h"
#include "datarepository/bundles/ZDataBundleCurveFit.h"
#include "datarepository/curvefit/ZCurveFitFunctions.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUuid>

#include <cmath>
#include <memory>

namespace UserCurveFitExpressionTestNs {

namespace Calc = ZCalcParserLib;
namespace CF = ZData::CurveFit;

// Curve-fit services whose expressions read their models with a real
// parser, as the calculation manager's do.
class ParsingServices : public FakeCalculationServices
{
public:
    explicit ParsingServices(ZCalcParser& parser)
        : mParser(parser)
    { }
    ZCalculationSupport::IUserCurveFitExpression* CreateUserCurveFitExpression() override
    {
        auto* expression = new ZUserCurveFitExpression(&mParser);
        mExpressions << expression;
        return expression;
    }

private:
    ZCalcParser& mParser;
};

// A parser with its container manager and a global scope holding pi, over
// a running repository.
class UserCurveFitExpressionTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        manager = parser.PrepareContainerManager();
        ZCalcScopeContainer* global = manager->CreateCalculationContainer(Calc::kScopeGlobal, false);
        symbol* pi = global->AddNewSymbol("\u03C0");
        pi->symbolType = Calc::kSymbolValue;
        pi->value = M_PI;
        parser.SetCurrentScope(Calc::kScopeCalculator);
        parser.SetAllowData(true);
    }
    void TearDown() override
    {
        mFit.reset();
        mXy.reset();
        for (Calc::ScopeType scope : { Calc::kScopeGlobal, Calc::kScopeScratch })
            manager->FreeCalculationContainer(scope);
        LvTest::BundleEditFixture::TearDown();
    }
    QStringList Names(ZUserCurveFitExpression& model, bool includeIndependent)
    {
        QStringList names;
        model.GetVariableNames(includeIndependent, names);
        return names;
    }

    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    ZCalcContainerManager* manager = nullptr;
    std::unique_ptr<ZDataBundle2D> mXy;
    std::unique_ptr<ZDataBundleCurveFit> mFit;
};

TEST_F(UserCurveFitExpressionTest, NamesOfTheModelBecomeTheVariableAndTheParameters)
{
    ZUserCurveFitExpression model(&parser);
    ASSERT_TRUE(model.ParseExpression("A*exp(-B*x)+C"));
    QChar bad;
    // Names without a value yet count as valid.
    EXPECT_EQ(model.GetExpressionValidity(bad), Calc::kValidityUndefinedSymbol);
    // The parser is left as it was.
    EXPECT_EQ(parser.GetCurrentScope(), Calc::kScopeCalculator);
    EXPECT_TRUE(parser.GetAllowData());
    EXPECT_EQ(parser.GetCalculationScopeContainer(Calc::kScopeScratch), nullptr);

    EXPECT_EQ(model.GetVariableCount(true), 4);
    EXPECT_EQ(model.IdentifyIndependentVariable(QStringLiteral("x")), 2);
    EXPECT_EQ(model.GetVariableCount(false), 3);
    EXPECT_EQ(model.QueryVariableCount(true), 4);
    EXPECT_EQ(Names(model, false), QStringList({ "A", "B", "C" }));
    EXPECT_EQ(Names(model, true), QStringList({ "A", "B", "x", "C" }));

    // Parameters are read by their place in the list; x takes the value.
    QVector<CF::Params> params(4);
    params[0].value = 2.0;
    params[1].value = 0.5;
    params[3].value = 1.0;
    double y = 0.0;
    ASSERT_TRUE(model.EvaluateExpression(2.0, params, y));
    EXPECT_DOUBLE_EQ(y, 2.0 * std::exp(-1.0) + 1.0);

    // A name the model does not use is no variable; identifying a second
    // one makes the first a parameter again.
    EXPECT_EQ(model.IdentifyIndependentVariable(QStringLiteral("t")), -1);
    EXPECT_EQ(model.IdentifyIndependentVariable(QStringLiteral("C")), 3);
    EXPECT_EQ(model.GetVariableCount(false), 3);
    EXPECT_EQ(Names(model, false), QStringList({ "A", "B", "x" }));
    params[2].value = 4.0;
    ASSERT_TRUE(model.EvaluateExpression(1.0, params, y));
    EXPECT_DOUBLE_EQ(y, 2.0 * std::exp(-2.0) + 1.0);
}

TEST_F(UserCurveFitExpressionTest, ConstantsAreNoParametersAndTheTextNamesTheVariable)
{
    ZUserCurveFitExpression model(&parser);
    ASSERT_TRUE(model.ParseExpression("A*sin(2*pi*x)+B"));
    EXPECT_EQ(Names(model, true), QStringList({ "A", "x", "B" }));
    EXPECT_TRUE(model.GetExpressionFormatString().isEmpty());
    ASSERT_EQ(model.IdentifyIndependentVariable(QStringLiteral("x")), 1);
    EXPECT_EQ(model.GetExpressionFormatString().remove(' '), QStringLiteral("A*sin(2*\u03C0*%1)+B"));
    EXPECT_EQ(model.GetExpression(false).remove(' '), QStringLiteral("A*sin(2*\u03C0*x)+B"));

    ASSERT_TRUE(model.ParseExpression("A*x+B"));
    // A new text forgets the independent variable.
    EXPECT_EQ(model.GetVariableCount(false), 3);
    ASSERT_EQ(model.IdentifyIndependentVariable(QStringLiteral("x")), 1);
    EXPECT_EQ(model.ReplaceIndependentVariable(QStringLiteral("x"), QStringLiteral("t")), 1);
    EXPECT_EQ(model.GetExpression(false).remove(' '), "A*t+B");
    EXPECT_EQ(Names(model, true), QStringList({ "A", "t", "B" }));
    QVector<CF::Params> params(3);
    params[0].value = 3.0;
    params[2].value = 1.0;
    double y = 0.0;
    ASSERT_TRUE(model.EvaluateExpression(2.0, params, y));
    EXPECT_DOUBLE_EQ(y, 7.0);
    EXPECT_EQ(model.ReplaceIndependentVariable(QStringLiteral("q"), QStringLiteral("r")), 1);
}

TEST_F(UserCurveFitExpressionTest, ModelsWithoutAValueGiveNone)
{
    ZUserCurveFitExpression empty(&parser);
    QChar bad;
    EXPECT_EQ(empty.GetExpressionValidity(bad), Calc::kValidityIncomplete);
    double y = 5.0;
    EXPECT_FALSE(empty.EvaluateExpression(1.0, {}, y));
    EXPECT_EQ(empty.GetExpression(false), QString());

    ZUserCurveFitExpression divide(&parser);
    ASSERT_TRUE(divide.ParseExpression("A/(x-B)"));
    ASSERT_EQ(divide.IdentifyIndependentVariable(QStringLiteral("x")), 1);
    QVector<CF::Params> params(3);
    params[0].value = 1.0;
    params[2].value = 2.0;
    // 1/0 and 0/0 give no point.
    EXPECT_FALSE(divide.EvaluateExpression(2.0, params, y));
    EXPECT_EQ(y, 5.0);
    params[0].value = 0.0;
    EXPECT_FALSE(divide.EvaluateExpression(2.0, params, y));
    EXPECT_EQ(y, 5.0);
    params[0].value = 1.0;
    ASSERT_TRUE(divide.EvaluateExpression(3.0, params, y));
    EXPECT_DOUBLE_EQ(y, 1.0);

    // A text that does not read leaves a slot that says why; a measurement
    // is not allowed in a model.
    ZUserCurveFitExpression unreadable(&parser);
    ASSERT_TRUE(unreadable.ParseExpression("A*x+$"));
    EXPECT_NE(unreadable.GetExpressionValidity(bad), Calc::kValidityValid);
    EXPECT_FALSE(unreadable.EvaluateExpression(1.0, params, y));
}

TEST_F(UserCurveFitExpressionTest, ModelsFitThroughTheCurveFitBundle)
{
    // y = 3 * exp(-0.5 x) + 1, sampled without noise.
    QVector<double> xs;
    QVector<double> ys;
    for (int i = 0; i < 40; ++i) {
        const double x = i * 0.25;
        xs << x;
        ys << 3.0 * std::exp(-0.5 * x) + 1.0;
    }
    mXy = std::make_unique<ZDataBundle2D>(nullptr);
    mXy->SetAlignmentMode(ZData::ZAlignmentMode::Index);
    const ExperimentUID run { QUuid::createUuid() };
    for (unsigned int input = 0; input < 2; ++input) {
        auto* sensor = new LvTest::CachedBundleMeasurement();
        mScope.Repository().Install(sensor);
        sensor->AddCachedRunSet(input == 0 ? xs : ys, run);
        mXy->ConnectInputToData(input, sensor->Token());
    }
    ASSERT_TRUE(LvTest::SpinUntil(
        [&] { return mXy->IsAlignmentComplete() && mXy->GetAlignedDataSize() == 40u; }, 10000));

    UserCurveFitExpressionTestNs::ParsingServices services(parser);
    ZData::UserCurveFitFunction function(&services);
    auto* model = dynamic_cast<ZUserCurveFitExpression*>(function.GetUserCurveFitExpression());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->ParseExpression("A*exp(-B*x)+C"));
    ASSERT_EQ(model->IdentifyIndependentVariable(QStringLiteral("x")), 2);
    // The engine's parameter vector is indexed by list position, the
    // independent variable's place included.
    ASSERT_EQ(function.GetParameterCount(), 4u);

    mFit = std::make_unique<ZDataBundleCurveFit>(nullptr);
    ZData::IDataBundleCurveFit& fit = *mFit;
    QVector<CF::Params> params(4);
    params[0].value = 1.0;
    params[1].value = 1.0;
    params[2].isLocked = true;
    params[3].value = 0.0;
    fit.SetInputBundle(mXy.get());
    fit.SetFunction(&function);
    fit.SetParams(params);
    LvTest::ZEventSpy changed(fit.BundleDataChangedEvent);
    fit.EvaluateFit();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return changed.Count() == 1; }, 10000));
    EXPECT_LE(fit.GetLastError(), CF::SUCCESS_SUM_AND_ERROR_SMALL);
    const QVector<CF::Params> fitted = fit.GetParams();
    ASSERT_EQ(fitted.size(), 4);
    EXPECT_NEAR(fitted[0].value, 3.0, 1e-6);
    EXPECT_NEAR(fitted[1].value, 0.5, 1e-6);
    EXPECT_NEAR(fitted[3].value, 1.0, 1e-6);
    ZDataValue out;
    EXPECT_EQ(fit.EvaluateAt(ZDataValue(2.0), out), ZData::DataError::NoError);
    EXPECT_NEAR(out.GetNumber(), 3.0 * std::exp(-1.0) + 1.0, 1e-6);
}

} // namespace UserCurveFitExpressionTestNs
