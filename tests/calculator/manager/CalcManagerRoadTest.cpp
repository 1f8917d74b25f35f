#include "datarepository/BundleEditTestSupport.h"
#include "datarepository/ParameterManagerTestSupport.h"
#include "support/SpinUntil.h"

#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/manager/ZCalcManager.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/parameters/ZDataParameterManager.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <functional>
#include <limits>

namespace CalcManagerRoadTestNs {

namespace Calc = ZCalcParserLib;

// The calculation manager over a started repository holding recorded sensor
// runs: the user's texts are parsed, stored into the calculator scope and
// computed into real calculated measurements.
class CalcManagerRoadTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mScope.Repository().Startup();
        ZCalcManager::Start();
        manager = ZCalcManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->Reset();
        parser = manager->GetCalcParserObject();
    }
    void TearDown() override
    {
        ZCalcManager::Stop();
        LvTest::BundleEditFixture::TearDown();
    }

    // A sensor named name with one recorded run of the numbers, added to
    // the repository as the application adds it.
    LvTest::CachedBundleMeasurement* Sensor(const char* name, const QVector<double>& numbers)
    {
        auto* sensor = new LvTest::CachedBundleMeasurement();
        // A user-entered column: the kind of measurement users may delete.
        sensor->mType = ZData::DataSourceType::UserEnteredData;
        sensor->SetLongName(QString::fromUtf8(name));
        sensor->AddCachedRunSet(numbers, run);
        EXPECT_TRUE(mScope.Repository().AddDataSource(sensor));
        return sensor;
    }
    // Stores the text as the calculator page does: its slot, or -1.
    // A source identifier stores it as the text of that existing source.
    int Define(const QString& text, int index = -1, const ExperimentUID& source = ExperimentUID())
    {
        parser->ClearParseState(true);
        parser->ParseFromString(text, false);
        return parser->SaveExpressionToContainer(Calc::kScopeCalculator, index, false, source, nullptr);
    }
    ZCalcScopeContainer* Calculator() { return parser->GetCalculationScopeContainer(Calc::kScopeCalculator); }
    // The slot's text without blanks (the writer keeps the typed spacing).
    QString Text(int index)
    {
        return Calculator()->GetExpressionAccess(index)->GetExpressionString(0u).remove(QLatin1Char(' '));
    }
    bool Valid(int index)
    {
        return Calc::IsValidExpression(Calculator()->GetExpressionAccess(index)->GetExpressionValidity());
    }
    ZCalculationMeasurement* Column(int index)
    {
        const ExperimentUID id = Calculator()->GetExpressionAccess(index)->GetExpressionDataSourceID();
        return dynamic_cast<ZCalculationMeasurement*>(mScope.Repository().GetDataSource(id));
    }
    QVector<double> Values(int index)
    {
        QVector<double> numbers;
        ZCalculationMeasurement* column = Column(index);
        ZDataSet* set = column != nullptr ? column->GetDataSet(run) : nullptr;
        for (unsigned int i = 0; set != nullptr && i < set->GetDataSize(); ++i) {
            ZDataValue value;
            set->GetDataAtIndex(i, value);
            numbers.append(value.IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber());
        }
        return numbers;
    }
    bool ValuesBecome(int index, const QVector<double>& expected)
    {
        return LvTest::SpinUntil([&] { return Values(index) == expected; });
    }

    ZCalcManager* manager = nullptr;
    ZCalcParser* parser = nullptr;
    const ExperimentUID run { QUuid::createUuid() };
};

TEST_F(CalcManagerRoadTest, ACalculatedColumnFollowsItsSourceThroughDataRenamesAndDeletion)
{
    struct Case
    {
        const char* text; // over the measurement x
        const char* renamedText; // after x became "speed"
        std::function<double(double)> f;
    };
    const Case cases[] = {
        { "y = 2*x + 1", "y=2*[speed]+1", [](double x) { return 2 * x + 1; } },
        { "y = x*x - [x]", "y=[speed]*[speed]-[speed]", [](double x) { return x * x - x; } },
        { "y = sqrt(x) + 2", "y=sqrt([speed])+2", [](double x) { return std::sqrt(x) + 2; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        manager->Reset();
        parser = manager->GetCalcParserObject();
        const QVector<double> xs { 1, 4, 9, 16 };
        LvTest::CachedBundleMeasurement* x = Sensor("x", xs);
        const auto expected = [&](const QVector<double>& in) {
            QVector<double> out;
            for (double v : in)
                out.append(c.f(v));
            return out;
        };

        // Define: the text becomes a calculation with its own column.
        const int slot = Define(QString::fromUtf8(c.text));
        ASSERT_EQ(slot, 0);
        ASSERT_TRUE(Valid(slot)) << Text(slot).toStdString();
        ASSERT_NE(Column(slot), nullptr);
        EXPECT_TRUE(ValuesBecome(slot, expected(xs)));
        symbol* y = Calculator()->LookupSymbol("y");
        ASSERT_NE(y, nullptr);
        ASSERT_NE(y->counterpart, nullptr);
        EXPECT_EQ(y->counterpart->dataSourceId, Column(slot)->GetDataSourceEUID());

        // New data: the column follows.
        ZDataSet* recorded = x->GetDataSet(run);
        ASSERT_NE(recorded, nullptr);
        recorded->AppendDataValue(ZDataValue(4.0), ZDataValue(25.0));
        EXPECT_TRUE(ValuesBecome(slot, expected({ 1, 4, 9, 16, 25 })));

        // Rename: the text follows, the values stay.
        x->SetLongName(QStringLiteral("speed"));
        EXPECT_EQ(Text(slot), QString::fromUtf8(c.renamedText));
        EXPECT_TRUE(Valid(slot));
        EXPECT_NE(parser->FindDataMeasurement(QStringLiteral("speed")), nullptr);
        EXPECT_EQ(parser->FindDataMeasurement(QStringLiteral("x")), nullptr);
        EXPECT_TRUE(ValuesBecome(slot, expected({ 1, 4, 9, 16, 25 })));

        // Deleting the source (undoably) invalidates the calculation; undoing
        // brings the same symbol back and the column is computed again.
        const ExperimentUID xId = x->GetDataSourceEUID();
        symbol* before = parser->FindDataMeasurement(QStringLiteral("speed"));
        ASSERT_TRUE(mScope.Repository().RemoveDataSource(xId, true));
        EXPECT_FALSE(Valid(slot));
        EXPECT_EQ(parser->FindDataMeasurement(QStringLiteral("speed")), nullptr);
        ASSERT_TRUE(mScope.Repository().RecoverDataSource(xId));
        EXPECT_EQ(parser->FindDataMeasurement(QStringLiteral("speed")), before);
        EXPECT_TRUE(Valid(slot));
        EXPECT_EQ(Text(slot), QString::fromUtf8(c.renamedText));
        EXPECT_TRUE(ValuesBecome(slot, expected({ 1, 4, 9, 16, 25 })));

        // Deleting it for good leaves the calculation invalid and unlinked.
        ASSERT_TRUE(mScope.Repository().RemoveDataSource(xId, false));
        EXPECT_FALSE(Valid(slot));
        EXPECT_EQ(parser->FindDataMeasurement(QStringLiteral("speed")), nullptr);
    }
}

} // namespace CalcManagerRoadTestNs

namespace CalcManagerRoadTestNs {

TEST_F(CalcManagerRoadTest, SandboxEditsAreDroppedOrCommitted)
{
    Sensor("x", { 1, 2, 3 });
    ASSERT_EQ(Define(QStringLiteral("y = 2*x + 1")), 0);
    ASSERT_TRUE(ValuesBecome(0, { 3, 5, 7 }));
    const ExperimentUID column = Column(0)->GetDataSourceEUID();

    const auto editInSandbox = [&](const char* text) {
        EXPECT_TRUE(manager->EditContainerExpressionsViaSandboxScope(Calc::kScopeCalculator, true, false));
        EXPECT_EQ(parser->GetCurrentScope(), Calc::kScopeSandbox);
        // One sandbox at a time.
        EXPECT_FALSE(manager->EditContainerExpressionsViaSandboxScope(Calc::kScopeCalculator, true, false));
        EXPECT_EQ(parser->GetCurrentScope(), Calc::kScopeSandbox);
        parser->ClearParseState(true);
        parser->ParseFromString(QString::fromUtf8(text), false);
        EXPECT_EQ(
            parser->SaveExpressionToContainer(Calc::kScopeSandbox, 0, false, ExperimentUID(), nullptr), 0);
    };

    // Dropped: the calculator scope never saw the edit.
    editInSandbox("y = 3*x + 1");
    EXPECT_TRUE(manager->CancelSandboxModifications());
    EXPECT_FALSE(manager->CancelSandboxModifications());
    EXPECT_EQ(parser->GetCurrentScope(), Calc::kScopeCalculator);
    EXPECT_EQ(parser->GetCalculationScopeContainer(Calc::kScopeSandbox), nullptr);
    EXPECT_EQ(Text(0), QStringLiteral("y=2*[x]+1"));
    EXPECT_TRUE(ValuesBecome(0, { 3, 5, 7 }));

    // Committed: the calculation changes in place and keeps its column.
    editInSandbox("y = 3*x + 1");
    QMap<int, ExperimentUID> newIds;
    EXPECT_TRUE(manager->ApplySandboxModifications({}, newIds));
    EXPECT_FALSE(manager->ApplySandboxModifications({}, newIds));
    EXPECT_EQ(parser->GetCurrentScope(), Calc::kScopeCalculator);
    EXPECT_EQ(Text(0), QStringLiteral("y=3*[x]+1"));
    ASSERT_NE(Column(0), nullptr);
    EXPECT_EQ(Column(0)->GetDataSourceEUID(), column);
    EXPECT_TRUE(ValuesBecome(0, { 4, 7, 10 }));
}

TEST_F(CalcManagerRoadTest, TheCalculatorSectionSavesAndReopens)
{
    Sensor("x", { 1, 2, 3 });
    ASSERT_EQ(Define(QStringLiteral("y = 2*x + 1")), 0);
    ASSERT_EQ(Define(QStringLiteral("z = y*[x]")), 1);
    ASSERT_TRUE(ValuesBecome(0, { 3, 5, 7 }));
    ASSERT_TRUE(ValuesBecome(1, { 3, 10, 21 }));
    const QStringList texts { Text(0), Text(1) };
    const QList<ExperimentUID> columns { Column(0)->GetDataSourceEUID(), Column(1)->GetDataSourceEUID() };

    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("CalculationManager"));
    document.appendChild(section);
    manager->Save(section);
    // Global and calculator scopes (no local one exists), in that order.
    QStringList scopes;
    for (QDomElement c = section.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        scopes << c.tagName() + c.attribute(QStringLiteral("Scope"));
    EXPECT_EQ(scopes, QStringList({ QStringLiteral("Container2"), QStringLiteral("Container1") }));

    // A repeated scope in the file (here an empty one) is skipped.
    QDomElement repeated = document.createElement(QStringLiteral("Container"));
    repeated.setAttribute(QStringLiteral("Scope"), 1);
    section.appendChild(repeated);

    // A new experiment over the same data. As when a file opens, the
    // repository holds the calculations' columns (under their saved
    // identities) before the calculator section is read.
    manager->Reset();
    parser = manager->GetCalcParserObject();
    EXPECT_EQ(Calculator()->NumExpressions(), 0);
    for (const ExperimentUID& id : columns)
        ASSERT_TRUE(mScope.Repository().RecoverDataSource(id));
    manager->Open(section);
    ASSERT_EQ(Calculator()->NumExpressions(), 2);
    EXPECT_EQ(QStringList({ Text(0), Text(1) }), texts);
    EXPECT_TRUE(Valid(0));
    EXPECT_TRUE(Valid(1));
    ASSERT_NE(Column(0), nullptr);
    EXPECT_EQ(Column(0)->GetDataSourceEUID(), columns[0]);
    EXPECT_TRUE(ValuesBecome(0, { 3, 5, 7 }));
    EXPECT_TRUE(ValuesBecome(1, { 3, 10, 21 }));
    // The global scope got its constants back.
    symbol* pi = parser->GetCalculationScopeContainer(Calc::kScopeGlobal)->LookupSymbol("\xCF\x80");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->value, 3.141592653589793);

    // An empty section and a section of an unknown scope open to nothing.
    QDomElement empty = document.createElement(QStringLiteral("CalculationManager"));
    QDomElement unknown = document.createElement(QStringLiteral("Container"));
    unknown.setAttribute(QStringLiteral("Scope"), 7);
    empty.appendChild(unknown);
    manager->Reset();
    parser = manager->GetCalcParserObject();
    manager->Open(empty);
    EXPECT_EQ(Calculator()->NumExpressions(), 0);
}

} // namespace CalcManagerRoadTestNs

namespace CalcManagerRoadTestNs {

TEST_F(CalcManagerRoadTest, RenamingACalculationOntoAnUndefinedNameIsUndoneByRenamingBack)
{
    Sensor("x", { 1, 2, 3 });
    ASSERT_EQ(Define(QStringLiteral("y = 10*X")), 0);
    ASSERT_EQ(Define(QStringLiteral("a = 2*x")), 1);
    ASSERT_TRUE(ValuesBecome(1, { 2, 4, 6 }));
    EXPECT_EQ(Column(0), nullptr);
    ZCalculationMeasurement* column = Column(1);
    ASSERT_NE(column, nullptr);

    // The calculation a takes the name X that y used while undefined.
    column->SetLongName(QStringLiteral("X"));
    EXPECT_EQ(Text(1), QStringLiteral("X=2*[x]"));
    EXPECT_EQ(Text(0), QStringLiteral("y=10*X"));
    EXPECT_EQ(Calculator()->NumMementos(), 1);
    ASSERT_NE(Column(0), nullptr);
    EXPECT_TRUE(ValuesBecome(0, { 20, 40, 60 }));

    // Renamed back: y refers to the undefined X again, a is a again.
    column->SetLongName(QStringLiteral("a"));
    EXPECT_EQ(Calculator()->NumMementos(), 0);
    EXPECT_EQ(Text(1), QStringLiteral("a=2*[x]"));
    EXPECT_EQ(Text(0), QStringLiteral("y=10*X"));
    symbol* x = Calculator()->LookupSymbol("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->symbolType, Calc::kSymbolUndefined);
    EXPECT_TRUE(ValuesBecome(1, { 2, 4, 6 }));
}

} // namespace CalcManagerRoadTestNs

namespace CalcManagerRoadTestNs {

TEST_F(CalcManagerRoadTest, ImportedColumnsAreStoredAsAssignmentsOrFunctionCalls)
{
    LvTest::CachedBundleMeasurement* x = Sensor("x", { 1, 4, 9 });
    LvTest::CachedBundleMeasurement* t = Sensor("t", { 0, 0, 0 });

    // A column whose defining text is not kept: a bad assignment standing
    // for it, linked with the source's symbol.
    EXPECT_EQ(
        parser->SaveAssignmentExpression(ExperimentUID(QUuid::createUuid()), Calc::kScopeCalculator, true),
        -1);
    const int kept = parser->SaveAssignmentExpression(x->GetDataSourceEUID(), Calc::kScopeCalculator, true);
    ASSERT_EQ(kept, 0);
    EXPECT_EQ(Calculator()->GetScopedExpression(kept)->GetRootNode()->nodeType, Calc::kNodeBadAssignment);
    symbol* scoped = Calculator()->LookupSymbol("x");
    ASSERT_NE(scoped, nullptr);
    EXPECT_EQ(Calculator()->GetScopedExpression(kept)->GetAssignedSymbol(true), scoped);
    EXPECT_EQ(scoped->counterpart, parser->FindDataMeasurement(QStringLiteral("x")));

    // target = function(argument) between two columns.
    const int call = parser->SaveFunctionExpression(
        t->Token(), x->Token(), Calc::kFuncSqrt, Calc::kScopeCalculator, false);
    ASSERT_GE(call, 0);
    EXPECT_EQ(Text(call), QStringLiteral("[t]=sqrt([x])"));
    // Without such a function it is stored as an assignment.
    EXPECT_GE(parser->SaveFunctionExpression(
                  t->Token(), x->Token(), Calc::FuncType(999), Calc::kScopeCalculator, true),
        0);
    EXPECT_NE(Calculator()->LookupSymbol("t"), nullptr);
}

// A reset (a new experiment) frees calculations whose trees name the
// data-source symbols: a column assigned from another, and one reading a
// source deleted for undelete. The manager then works as new.
TEST_F(CalcManagerRoadTest, AResetFreesCalculationsOverColumnsAndDeletedSources)
{
    LvTest::CachedBundleMeasurement* x = Sensor("x", { 1, 4, 9 });
    LvTest::CachedBundleMeasurement* t = Sensor("t", { 0, 0, 0 });
    LvTest::CachedBundleMeasurement* d = Sensor("d", { 5, 6, 7 });
    ASSERT_GE(parser->SaveFunctionExpression(
                  t->Token(), x->Token(), Calc::kFuncSqrt, Calc::kScopeCalculator, false),
        0);
    const int reader = Define(QStringLiteral("y = 2*d"));
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(ValuesBecome(reader, { 10, 12, 14 }));
    ASSERT_TRUE(mScope.Repository().RemoveDataSource(d->GetDataSourceEUID(), true));

    manager->Reset();
    parser = manager->GetCalcParserObject();
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(Calculator()->NumExpressions(), 0);
    const int fresh = Define(QStringLiteral("z = 3*x"));
    ASSERT_GE(fresh, 0);
    EXPECT_TRUE(ValuesBecome(fresh, { 3, 12, 27 }));
}

} // namespace CalcManagerRoadTestNs

namespace CalcManagerRoadTestNs {

TEST_F(CalcManagerRoadTest, AReplacedSourceIsSwitchedInTheCalculationsThatReadIt)
{
    LvTest::CachedBundleMeasurement* x = Sensor("x", { 1, 2, 3 });
    LvTest::CachedBundleMeasurement* r = Sensor("r", { 10, 20, 30 });
    ASSERT_EQ(Define(QStringLiteral("y = 2*x")), 0);
    ASSERT_TRUE(ValuesBecome(0, { 2, 4, 6 }));
    ZCalcDataSourceManager* symbols = parser->GetDataSourceManager();
    const int mapped = symbols->NumMappedSymbols();

    // Identities without symbols change nothing.
    mScope.Repository().ReplaceDataSource(ExperimentUID(QUuid::createUuid()), r->GetDataSourceEUID(), false);
    EXPECT_EQ(symbols->NumMappedSymbols(), mapped);
    EXPECT_TRUE(ValuesBecome(0, { 2, 4, 6 }));

    // The replacement takes x's name and y reads it from now on.
    mScope.Repository().ReplaceDataSource(x->GetDataSourceEUID(), r->GetDataSourceEUID(), false);
    symbol* replacing = symbols->FindDataSource(r->GetDataSourceEUID());
    ASSERT_NE(replacing, nullptr);
    EXPECT_TRUE(Valid(0));
    EXPECT_EQ(Text(0), QStringLiteral("y=2*[x]"));
    ZCalcScopedExpression* slot = Calculator()->GetScopedExpression(0);
    QList<ZExpressionDataDependencyInfo> inputs;
    slot->GetExpressionDataDependencies(inputs);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs.first().sourceId, r->GetDataSourceEUID());
    EXPECT_TRUE(ValuesBecome(0, { 20, 40, 60 }));
}

} // namespace CalcManagerRoadTestNs

namespace CalcManagerRoadTestNs {

TEST_F(CalcManagerRoadTest, RenamingACalculationsColumnRenamesItInEveryCalculation)
{
    Sensor("x", { 1, 2, 3 });
    ASSERT_EQ(Define(QStringLiteral("y = 2*x")), 0);
    ASSERT_EQ(Define(QStringLiteral("z = y + 1")), 1);
    ASSERT_TRUE(ValuesBecome(1, { 3, 5, 7 }));
    const ExperimentUID yColumn = Column(0)->GetDataSourceEUID();

    Column(0)->SetLongName(QStringLiteral("w"));
    EXPECT_EQ(Text(0), QStringLiteral("w=2*[x]"));
    EXPECT_EQ(Text(1), QStringLiteral("z=w+1"));
    symbol* w = Calculator()->LookupSymbol("w");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->counterpart, nullptr);
    EXPECT_EQ(w->counterpart, parser->FindDataMeasurement(QStringLiteral("w")));
    EXPECT_EQ(Column(0)->GetDataSourceEUID(), yColumn);
    EXPECT_EQ(parser->FindDataMeasurement(QStringLiteral("y")), nullptr);
    EXPECT_EQ(Calculator()->NumMementos(), 0);

    // The renamed calculation still drives its users.
    ASSERT_EQ(Define(QStringLiteral("w = 3*x"), 0), 0);
    EXPECT_TRUE(ValuesBecome(1, { 4, 7, 10 }));
}

TEST_F(CalcManagerRoadTest, ASingleValueBecomesACalculatedConstantThatFollowsItsText)
{
    const auto value = [&](int slot) {
        const ExperimentUID id = Calculator()->GetExpressionAccess(slot)->GetExpressionDataSourceID();
        auto* constant = dynamic_cast<ZData::ISingleValueDataSource*>(mScope.Repository().GetDataSource(id));
        EXPECT_NE(constant, nullptr);
        if (constant == nullptr
            || constant->GetDataSourceType() != ZData::DataSourceType::ImmediateCalculation)
            return std::numeric_limits<double>::quiet_NaN();
        ZDataValue held;
        return constant->GetDataValue(held) == ZData::DataError::NoError
            ? held.GetNumber()
            : std::numeric_limits<double>::quiet_NaN();
    };
    const int slot = Define(QStringLiteral("k = 3"));
    ASSERT_EQ(slot, 0);
    ASSERT_TRUE(Valid(slot));
    EXPECT_EQ(value(slot), 3.0);
    const ExperimentUID id = Calculator()->GetExpressionAccess(slot)->GetExpressionDataSourceID();
    ASSERT_EQ(Define(QStringLiteral("k = 2*4"), slot), slot);
    EXPECT_EQ(Calculator()->GetExpressionAccess(slot)->GetExpressionDataSourceID(), id);
    EXPECT_EQ(value(slot), 8.0);
}

// A run-parameter calculation is a column of the run table: the table makes
// its parameter and its calculation; what the user types for it in the
// calculator is computed run by run into that parameter.
TEST_F(CalcManagerRoadTest, AParameterCalculationTypedInTheCalculatorWritesIntoTheParameterTable)
{
    ZDataParameterManager* tables = ZDataParameterManager::Instance();
    ASSERT_NE(tables, nullptr);
    const ExperimentUID trial = ParameterManagerTestSupport::AddTrial(*tables, 1);
    for (unsigned int n = 1; n <= 2; ++n)
        ParameterManagerTestSupport::AddRun(*tables, n, trial);
    tables->ReconstructTrialNumberToRunNumberMap();
    const ExperimentUID mass(QUuid::createUuid());
    ASSERT_EQ(
        tables->AddRunParameter(mass, QStringLiteral("Mass"), ZData::DataParameter::Attribute::UserParameter),
        0u);
    const auto setMass = [&](unsigned int n, double value) {
        QVariant text(value);
        ASSERT_EQ(tables->SetRunParameterValue(n, mass, text), 0u);
    };
    setMass(1, 10.0);
    setMass(2, 20.0);
    ASSERT_FALSE(mScope.Repository().AddParameterReferenceMeasurement(mass).GetDataSourceID().isNull());

    const ExperimentUID doubled(QUuid::createUuid());
    ASSERT_EQ(tables->AddRunParameter(doubled, QStringLiteral("Doubled"),
                  ZData::DataParameter::Attribute::Enum(ZData::DataParameter::Attribute::UserParameter
                      | ZData::DataParameter::Attribute::ReadOnly)),
        0u);
    ZData::IDataMeasurement* column = mScope.Repository().CreateCalculationMeasurement(
        QStringLiteral("Doubled"), ZData::DataSourceType::RunParameterCalculation, doubled);
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(mScope.Repository().AddDataSource(column));

    // Typed in the calculator for the table's column.
    const int slot = Define(QStringLiteral("Doubled = 2*[Mass]"), -1, doubled);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(Valid(slot)) << Text(slot).toStdString();
    EXPECT_EQ(Calculator()->GetExpressionAccess(slot)->GetExpressionDataSourceID(), doubled);
    const auto table = [&] {
        QVector<double> values;
        for (unsigned int n = 1; n <= 2; ++n) {
            QVariant value;
            tables->GetRunParameterValue(value, n, doubled);
            values.append(value.isValid() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN());
        }
        return values;
    };
    EXPECT_TRUE(LvTest::SpinUntil([&] { return table() == QVector<double> { 20.0, 40.0 }; }));

    // A new value of the input is computed into the table too.
    setMass(2, 25.0);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return table() == QVector<double> { 20.0, 50.0 }; }));
}

} // namespace CalcManagerRoadTestNs
