#include "doubles/CalcParseFixture.h"
#include "support/ZEventSpy.h"

#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QStringList>
#include <QUuid>
#include <QVector>

namespace CalcScopeContainerTestNs {

namespace Calc = ZCalcParserLib;

class CalcScopeContainerTest : public LvTest::CalcParseFixture
{
protected:
    void SetUp() override
    {
        CalcParseFixture::SetUp();
        container.SetOwner(&parser);
    }
    // Appends a slot holding the text's expression ("" for an empty slot).
    ZCalcScopedExpression* Append(const char* text)
    {
        ZCalcScopedExpression* slot
            = container.GetScopedExpression(container.VerifyExpressionIndex(-1, false));
        if (*text != '\0') {
            auto* expression = new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
                ZCalcNodeHelper::CloneCalcNode(Parse(text)), Calc::kValidityIncomplete);
            ZCalcValidator validator;
            expression->ValidateExpression(validator, nullptr, false);
            slot->SetExpression(expression, false);
        }
        return slot;
    }
    // The slots' plain texts ("" for an empty one).
    QStringList Texts()
    {
        QStringList texts;
        for (int i = 0; i < container.NumExpressions(); ++i)
            texts << container.GetExpressionAccess(i)->GetExpressionString(0u);
        return texts;
    }
    // Records the dirty list of every delivery.
    static QVector<int> Modified(Calc::ICalculationScopeContainer* scope)
    {
        QVector<int> indexes;
        for (int k = 0; k < scope->NumModifiedExpressions(); ++k)
            indexes << scope->GetModifiedExpressionIndex(k);
        return indexes;
    }

    ZCalcScopeContainer container { Calc::kScopeCalculator, false };
};

TEST_F(CalcScopeContainerTest, SlotsAreMovedWithinTheList)
{
    for (const char* text : { "1", "2", "3", "4", "5" })
        Append(text);
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);

    struct Case
    {
        int from;
        int to;
        int result;
        QStringList after;
    };
    const Case cases[] = {
        { 1, 1, -1, { "1", "2", "3", "4", "5" } },
        { 0, 6, -1, { "1", "2", "3", "4", "5" } },
        { 5, 0, -1, { "1", "2", "3", "4", "5" } },
        { -1, 0, -1, { "1", "2", "3", "4", "5" } },
        { 2, 5, 4, { "1", "2", "4", "5", "3" } },
        { 4, 0, 0, { "3", "1", "2", "4", "5" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        EXPECT_EQ(container.MoveExpression(c.from, c.to), c.result);
        EXPECT_EQ(Texts(), c.after);
    }
    // Each move delivered the slots between its two places.
    ASSERT_EQ(delivered.Count(), 2);
    EXPECT_EQ(delivered.At(0), QVector<int>({ 2, 3, 4 }));
    EXPECT_EQ(delivered.At(1), QVector<int>({ 0, 1, 2, 3, 4 }));
    Calc::ScopeType scope = Calc::kScopeNone;
    EXPECT_EQ(container.GetScopedExpression(0)->GetExpressionIndex(scope), 0);
    EXPECT_EQ(container.GetScopedExpression(0)->GetExpressionString(0u), QStringLiteral("3"));
}

TEST_F(CalcScopeContainerTest, TheDirtyListIsDeliveredOnce)
{
    Append("1");
    Append("2");
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);
    EXPECT_FALSE(container.NotifyDirtyListeners());
    container.AddToDirtyList(1, false);
    container.AddToDirtyList(1, false);
    container.AddToDirtyList(5, false);
    EXPECT_EQ(container.NumModifiedExpressions(), 1);
    EXPECT_EQ(container.GetModifiedExpressionIndex(1), -1);
    container.AddToDirtyList(0, true);
    ASSERT_EQ(delivered.Count(), 1);
    EXPECT_EQ(delivered.First(), QVector<int>({ 1, 0 }));
    EXPECT_EQ(container.NumModifiedExpressions(), 0);

    // Without subscribers the list is still emptied.
    delivered.Unsubscribe();
    container.AddIndicesToDirtyList(0);
    EXPECT_EQ(container.NumModifiedExpressions(), 2);
    EXPECT_TRUE(container.NotifyDirtyListeners());
    EXPECT_EQ(container.NumModifiedExpressions(), 0);
}

TEST_F(CalcScopeContainerTest, InsertingRemovingAndTrimmingSlots)
{
    // A negative index appends a plain empty slot, silently.
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);
    EXPECT_EQ(container.InsertEmptyExpression(-1), 0);
    EXPECT_EQ(container.NumExpressions(), 1);
    EXPECT_EQ(container.InsertEmptyExpression(1), 1);
    EXPECT_TRUE(delivered.IsEmpty());

    // The only slot is emptied, never removed.
    container.GetScopedExpression(0)->SetExpression(
        new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
            ZCalcNodeHelper::CloneCalcNode(Parse("1 + 1")), Calc::kValidityIncomplete),
        false);
    EXPECT_FALSE(container.IsExpressionEmpty(0));
    EXPECT_TRUE(container.RemoveExpression(0, false, nullptr));
    EXPECT_EQ(container.NumExpressions(), 1);
    EXPECT_TRUE(container.IsExpressionEmpty(0));
    EXPECT_FALSE(container.RemoveExpression(3, false, nullptr));

    // Insertion before a slot shifts the rest down and marks them.
    Append("2");
    delivered.Clear();
    EXPECT_EQ(container.InsertEmptyExpression(1), 0);
    EXPECT_EQ(Texts(), QStringList({ "", "", "2" }));
    ASSERT_EQ(delivered.Count(), 1);
    EXPECT_EQ(delivered.First(), QVector<int>({ 1, 2 }));
    // The emptied first slot holds no expression object at all.
    EXPECT_EQ(container.GetEmptyExpressionIndex(), 1);
    EXPECT_TRUE(container.RemoveExpression(0, false, nullptr));
    EXPECT_EQ(Texts(), QStringList({ "", "2" }));

    struct Case
    {
        QStringList before;
        bool interior;
        bool trailing;
        bool keepLast;
        QStringList after;
    };
    const Case cases[] = {
        { { "a", "", "", "" }, false, true, true, { "a", "" } },
        { { "", "" }, false, true, true, { "" } },
        { { "a", "", "b", "" }, true, false, true, { "a", "b", "" } },
        { { "a", "", "b", "" }, true, true, false, { "a", "b" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.join(QLatin1Char('|')).toStdString());
        container.ClearExpressions(false);
        for (const QString& text : c.before)
            Append(text.toUtf8().constData());
        container.TrimEmptyExpressions(c.interior, c.trailing, c.keepLast);
        EXPECT_EQ(Texts(), c.after);
    }
}

TEST_F(CalcScopeContainerTest, SlotsAreFoundBySymbolSourceAndOrigin)
{
    ZCalcScopedExpression* total = Append("total = 2 + 3");
    Append("4 * 5");
    symbol* sym = total->GetAssignedSymbol(false);
    ASSERT_NE(sym, nullptr);
    bool isDefinition = false;
    // The symbol's definition is searched first; no slot holds a foreign
    // tree, even when a bad assignment would match.
    ASTNode* foreign = ZCalcNodeHelper::CloneCalcNode(Parse("total = 9"));
    sym->definition = foreign;
    EXPECT_EQ(container.GetAssignmentExpressionIndex(sym, true, isDefinition), -1);
    sym->definition = total->GetRootNode();
    EXPECT_EQ(container.GetAssignmentExpressionIndex(sym, false, isDefinition), 0);
    EXPECT_TRUE(isDefinition);
    sym->definition = nullptr;
    ZCalcNodeHelper::DestroyCalcNode(foreign, true);
    EXPECT_EQ(container.GetAssignmentExpressionIndex(nullptr, true, isDefinition), -1);

    container.GetScopedExpression(1)->SetOriginIndex(7);
    EXPECT_EQ(container.GetOriginExpressionIndex(7), 1);
    EXPECT_EQ(container.GetOriginExpressionIndex(8), -1);
    EXPECT_EQ(container.GetDataSourceExpressionIndex(ExperimentUID(QUuid::createUuid())), -1);

    // The scope's own symbols.
    symbol* made = container.AddNewSymbol("k");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->scope, Calc::kScopeCalculator);
    EXPECT_EQ(container.AddNewSymbol("k"), made);
    EXPECT_EQ(container.LookupSymbol("k"), made);
    EXPECT_EQ(container.NumSymbols(), 1);
    QStringList names;
    EXPECT_TRUE(container.EnumerateSymbols(names));
    EXPECT_EQ(names, QStringList({ "k" }));
    EXPECT_FALSE(container.IsEmpty());
}

TEST_F(CalcScopeContainerTest, TheDecimalCommaOfASlotNeverChanges)
{
    Append("sin(30)");
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);
    Calc::ExpressionConfigurationInfo info;
    info.usesDecimalComma = true;
    info.usesDegrees = true;
    EXPECT_FALSE(container.SetExpressionConfiguration(0, info, false));
    EXPECT_FALSE(container.GetScopedExpression(0)->GetConfigInfo()->usesDegrees);
    EXPECT_FALSE(container.SetExpressionConfiguration(4, info, false));
    info.usesDecimalComma = false;
    EXPECT_TRUE(container.SetExpressionConfiguration(0, info, false));
    EXPECT_TRUE(container.GetScopedExpression(0)->GetConfigInfo()->usesDegrees);
}

} // namespace CalcScopeContainerTestNs

namespace CalcScopeContainerTestNs {

TEST(CalcScopeContainerMorph, TypeChangesCountAcrossKindsOfResult)
{
    struct Case
    {
        Calc::ResultType from;
        Calc::ResultType to;
        bool changed;
        bool becameNone;
    };
    const Case cases[] = {
        { Calc::kResultSingleValue, Calc::kResultAssignedSingleValue, false, false },
        { Calc::kResultSingleValue, Calc::kResultDataSet, true, false },
        { Calc::kResultDataSet, Calc::kResultNone, false, true },
        { Calc::kResultNone, Calc::kResultSingleValue, true, false },
        { Calc::kResultRunParameter, Calc::kResultTrialParameter, true, false },
        { Calc::kResultModelRange, Calc::kResultModelRange, false, false },
        { Calc::kResultAssignedModelRange, Calc::kResultDataSet, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        bool becameNone = !c.becameNone;
        EXPECT_EQ(ZCalcScopeContainer::ExpressionTypeHasChanged(c.from, c.to, becameNone), c.changed);
        EXPECT_EQ(becameNone, c.becameNone);
    }

    Calc::ExpressionResultInfo a;
    a.resultValue = std::nan("");
    EXPECT_FALSE(ZCalcScopeContainer::ResultInfoMatches(a, a));
    a.resultValue = 2.0;
    Calc::ExpressionResultInfo b = a;
    EXPECT_TRUE(ZCalcScopeContainer::ResultInfoMatches(a, b));
    b.validity = Calc::kValidityUndefinedSymbol;
    EXPECT_FALSE(ZCalcScopeContainer::ResultInfoMatches(a, b));
}

TEST(CalcScopeContainerMorph, TripletsMergeAndAnswerTheEarlierIdentity)
{
    ZCalcScopeContainer container(Calc::kScopeCalculator, false);
    const ExperimentUID none;
    const ExperimentUID a(QUuid::createUuid());
    const ExperimentUID b(QUuid::createUuid());
    const ExperimentUID c(QUuid::createUuid());
    ExperimentUID found = a;
    EXPECT_FALSE(
        container.QueryMorphedSourceID(Calc::kResultDataSet, Calc::kResultSingleValue, found, found));
    EXPECT_EQ(found, a);

    EXPECT_TRUE(container.AddMorphedDataSourceIDTriplet(a, none, none));
    EXPECT_FALSE(container.AddMorphedDataSourceIDTriplet(a, b, none));
    EXPECT_FALSE(container.AddMorphedDataSourceIDTriplet(none, b, c));
    ASSERT_EQ(container.NumMorphedIDTriplets(), 1);
    const ZCalcScopeContainer::MorphedIDTriplet& triplet = container.GetMorphedIDTriplet(0);
    EXPECT_EQ(triplet.singleValueSourceId, a);
    EXPECT_EQ(triplet.multiValueSourceId, b);
    EXPECT_EQ(triplet.modelRangeSourceId, c);

    // Back from the data set to a single value, and on to a model range.
    ExperimentUID oldId = b;
    ExperimentUID newId;
    EXPECT_TRUE(container.QueryMorphedSourceID(Calc::kResultDataSet, Calc::kResultSingleValue, oldId, newId));
    EXPECT_EQ(newId, a);
    oldId = a;
    EXPECT_TRUE(
        container.QueryMorphedSourceID(Calc::kResultSingleValue, Calc::kResultModelRange, oldId, newId));
    EXPECT_EQ(newId, c);
    // A type outside the three kinds is never searched.
    newId = none;
    EXPECT_FALSE(container.QueryMorphedSourceID(Calc::kResultNone, Calc::kResultSingleValue, oldId, newId));
    EXPECT_TRUE(newId.isNull());

    // An unrelated calculation gets its own triplet; a null identity is
    // never written over a known one.
    const ExperimentUID d(QUuid::createUuid());
    EXPECT_TRUE(container.AddMorphedDataSourceIDTriplet(none, d, none));
    EXPECT_FALSE(container.AddMorphedDataSourceIDTriplet(a, none, none));
    EXPECT_EQ(container.GetMorphedIDTriplet(0).multiValueSourceId, b);
    container.FreeScopedResources(false);
    EXPECT_EQ(container.NumMorphedIDTriplets(), 0);
}

} // namespace CalcScopeContainerTestNs

namespace CalcScopeContainerTestNs {

// The container manager's part for one scope: the parser finds and makes the
// calculator scope's names in the container under test.
class ScopeLookup : public LvTest::FakeCalcSymbolLookup
{
public:
    symbol* FindSymbol(const char* name, Calc::ScopeType scope) override
    {
        if (scope == Calc::kScopeCalculator && container != nullptr)
            return container->LookupSymbol(name);
        return FakeCalcSymbolLookup::FindSymbol(name, scope);
    }
    symbol* AddSymbol(const char* name, Calc::ScopeType scope) override
    {
        if (scope == Calc::kScopeCalculator && container != nullptr)
            return container->AddNewSymbol(name);
        return FakeCalcSymbolLookup::AddSymbol(name, scope);
    }
    ZCalcScopeContainer* container = nullptr;
};

// Calculations defined in the container's slots, each its symbol's
// definition, with their dependencies recorded.
class CalcScopePropagationTest : public CalcScopeContainerTest
{
protected:
    void SetUp() override
    {
        CalcScopeContainerTest::SetUp();
        scopeLookup.container = &container;
        temperatureSymbol = scopeLookup.AddMeasurement("Temperature").sym;
        positionSymbol = scopeLookup.AddMeasurement("Position").sym;
        parser.SetSymbolLookup(&scopeLookup);
    }
    void TearDown() override { container.FreeScopedResources(false); }

    ZCalcScopedExpression* Define(const char* text)
    {
        ZCalcScopedExpression* slot
            = container.GetScopedExpression(container.VerifyExpressionIndex(-1, false));
        auto* expression = new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
            ZCalcNodeHelper::CloneCalcNode(Parse(text)), Calc::kValidityIncomplete);
        ZCalcValidator validator;
        expression->ValidateExpression(validator, nullptr, true);
        expression->DetermineDependencies();
        slot->SetExpression(expression, false);
        if (symbol* sym = slot->GetAssignedSymbol(false); sym != nullptr && slot->IsExpressionValid(true))
            sym->definition = slot->GetRootNode();
        return slot;
    }
    // The names of the slots' immediate values as they were re-evaluated.
    void Watch(ZCalcScopedExpression* slot, const QString& name)
    {
        journal.Watch(slot->ImmediateValueChangedEvent,
            [name](ZCalculationSupport::ICalculationExpression&,
                ZImmediateCalculationValueChangedEventArgs& args) {
                return QStringLiteral("%1=%2").arg(name).arg(args.mNewValue.ToDouble());
            });
    }

    ScopeLookup scopeLookup;
    LvTest::ZEventJournal<QString> journal;
};

TEST_F(CalcScopePropagationTest, DependantsAreEvaluatedAfterWhatTheyRead)
{
    ZCalcScopedExpression* a = Define("a = 3");
    // c is defined before b but reads it.
    Define("b = 1");
    ZCalcScopedExpression* c = Define("c = b + a");
    ZCalcScopedExpression* b = Define("b = 2 * a");
    ASSERT_TRUE(b->IsExpressionValid(true));
    ASSERT_TRUE(c->IsExpressionValid(true));
    Watch(b, "b");
    Watch(c, "c");
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);

    symbol* symbolA = a->GetAssignedSymbol(false);
    symbolA->value = 5.0;
    container.SymbolModified(symbolA, ZCalcScopeContainer::kModificationRedefined, nullptr);
    EXPECT_EQ(journal.Entries(), QStringList({ "b=10", "c=15" }));
    ASSERT_EQ(delivered.Count(), 1);
    EXPECT_EQ(delivered.First(), QVector<int>({ 3, 2 }));
}

TEST_F(CalcScopePropagationTest, ALaterChangeRaisesTheSameEventsInTheSameOrder)
{
    // The first change finds the order, later ones reuse it: each raises
    // one value event per dependant, in order, and one delivery.
    ZCalcScopedExpression* a = Define("a = 3");
    ZCalcScopedExpression* e = Define("e = 5");
    ZCalcScopedExpression* b = Define("b = 2 * a");
    ZCalcScopedExpression* c = Define("c = b + a");
    ZCalcScopedExpression* d = Define("d = c * b");
    for (ZCalcScopedExpression* slot : { b, c, d, e })
        ASSERT_TRUE(slot->IsExpressionValid(true));
    Watch(b, "b");
    Watch(c, "c");
    Watch(d, "d");
    Watch(e, "e");
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);
    symbol* symbolA = a->GetAssignedSymbol(false);
    const double values[] = { 5.0, 7.0, 7.0 };
    for (double value : values) {
        symbolA->value = value;
        container.SymbolModified(symbolA, ZCalcScopeContainer::kModificationRedefined, nullptr);
    }
    EXPECT_EQ(journal.Entries(),
        QStringList({ "b=10", "c=15", "d=150", "b=14", "c=21", "d=294", "b=14", "c=21", "d=294" }));
    EXPECT_EQ(delivered.Records(),
        QList<QVector<int>>(
            { QVector<int>({ 2, 3, 4 }), QVector<int>({ 2, 3, 4 }), QVector<int>({ 2, 3, 4 }) }));
}

TEST_F(CalcScopePropagationTest, CircularDefinitionsAreRefusedAndNeverPropagated)
{
    ZCalcScopedExpression* x = Define("x = y + 1");
    ZCalcScopedExpression* y = Define("y = x + 1");
    EXPECT_EQ(y->GetExpressionValidity(), Calc::kValidityCircularReference);
    EXPECT_FALSE(y->IsExpressionValid(true));
    // Even when the cycle is forced into the symbols, a change reaches
    // nothing in a loop.
    symbol* symbolY = y->GetAssignedSymbol(true);
    ASSERT_NE(symbolY, nullptr);
    ZCalcNodeHelper::AddSymbolDependency(symbolY, x->GetAssignedSymbol(false));
    Watch(x, "x");
    container.SymbolModified(symbolY, ZCalcScopeContainer::kModificationRedefined, nullptr);
    EXPECT_TRUE(journal.Entries().isEmpty());
}

TEST_F(CalcScopePropagationTest, InvalidationReachesDependantsAndUnassignedUsers)
{
    ZCalcScopedExpression* a = Define("a = 3");
    ZCalcScopedExpression* b = Define("b = 2 * a");
    ZCalcScopedExpression* text = Define("a + 1");
    ASSERT_TRUE(text->OwnsUnassignedDependencies());
    LvTest::ZEventSpy changes(b->ExpressionChangedEvent,
        [](ZCalculationSupport::ICalculationExpression&, ZExpressionChangedEventArgs& args) {
            return args.mChangeType;
        });
    symbol* symbolA = a->GetAssignedSymbol(false);
    EXPECT_EQ(container.SymbolInvalidated(symbolA, nullptr), 2);
    EXPECT_EQ(changes.Records(), QList<int>({ ZExpressionChangedEventArgs::kChangeInvalidated }));
    EXPECT_EQ(b->GetAssignedSymbol(false)->symbolType, Calc::kSymbolParameter);
}

TEST_F(CalcScopePropagationTest, SuspensionHoldsBackDeliveryWhileASourceIsRecomputed)
{
    ZCalcScopedExpression* t = Define("t = 2 * [Temperature]");
    ASSERT_TRUE(t->IsExpressionValid(true));
    Define("u = t * 2");
    // t's calculation feeds the data source "[t]".
    symbol* symbolT = t->GetAssignedSymbol(false);
    ASSERT_NE(symbolT, nullptr);
    symbol* source = scopeLookup.AddMeasurement("t").sym;
    source->symbolType = Calc::kSymbolCalculation;
    source->counterpart = symbolT;
    symbolT->counterpart = source;

    // Nothing of this scope reads the position.
    EXPECT_FALSE(container.BeginSuspendingDependentExpressionEvaluation(positionSymbol->dataSourceId));
    EXPECT_FALSE(container.IsSuspendingDependentExpressionEvaluation());
    ASSERT_TRUE(container.BeginSuspendingDependentExpressionEvaluation(source->dataSourceId));
    EXPECT_TRUE(container.IsSuspendingDependentExpressionEvaluation());
    EXPECT_TRUE(container.IsSuspendingDependentExpressionEvaluation(source->dataSourceId, false));
    EXPECT_FALSE(container.BeginSuspendingDependentExpressionEvaluation(source->dataSourceId));

    // Marks are made but not delivered while suspended.
    LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);
    container.AddToDirtyList(1, true);
    EXPECT_TRUE(delivered.IsEmpty());
    EXPECT_FALSE(container.EndSuspendingDependentExpressionEvaluation(positionSymbol->dataSourceId));
    EXPECT_TRUE(container.IsSuspendingDependentExpressionEvaluation());
    // The calculation's own end of the suspension catches up and delivers.
    t->SuspendDependentExpressionEvaluation(source->dataSourceId, false);
    EXPECT_FALSE(container.IsSuspendingDependentExpressionEvaluation());
    ASSERT_EQ(delivered.Count(), 1);
    EXPECT_EQ(delivered.First(), QVector<int>({ 1 }));
    symbolT->counterpart = nullptr;
    source->counterpart = nullptr;
}

} // namespace CalcScopeContainerTestNs

namespace CalcScopeContainerTestNs {

// Parsed expressions handed to the container as the parser driver stages
// them.
class CalcScopeAssignTest : public CalcScopePropagationTest
{
protected:
    ZCalcExpression* Staged(const char* text)
    {
        auto* expression = new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
            ZCalcNodeHelper::CloneCalcNode(Parse(text)), Calc::kValidityIncomplete);
        ZCalcValidator validator;
        expression->ValidateExpression(validator, nullptr, true);
        return expression;
    }
    // Assigns and reports the result; a refused expression is freed.
    int Assign(int index, const char* text, int& stored, bool allowMove = false)
    {
        ZCalcExpression* expression = Staged(text);
        const int result = container.AssignExpression(
            index, expression, nullptr, allowMove, ExperimentUID(), nullptr, stored);
        if (result != 0)
            delete expression;
        return result;
    }
};

TEST_F(CalcScopeAssignTest, AssignmentsAreStoredOrRefusedByIndex)
{
    int stored = -1;
    EXPECT_EQ(Assign(-1, "1 + 1", stored), 0);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(Assign(-1, "w = 2", stored), 0);
    EXPECT_EQ(stored, 1);
    // A new assignment beyond the slots is refused; a plain expression
    // appends one slot.
    stored = -1;
    EXPECT_EQ(Assign(5, "y = 3", stored), 1);
    EXPECT_EQ(container.NumExpressions(), 2);
    EXPECT_EQ(Assign(5, "3*4", stored), 0);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(Texts(), QStringList({ "1+1", "w=2", "3*4" }));
    symbol* w = container.LookupSymbol("w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->definition, container.GetScopedExpression(1)->GetRootNode());
    EXPECT_EQ(w->value, 2.0);

    // SetNewExpression never takes a second assignment of a symbol.
    ZCalcExpression* again = Staged("w = 7");
    EXPECT_EQ(container.SetNewExpression(again, stored), 1);
    delete again;
    ZCalcExpression* plain = Staged("5");
    EXPECT_EQ(container.SetNewExpression(plain, stored), 0);
    EXPECT_EQ(stored, 3);

    // Inserting at a negative index appends an empty slot and inserts
    // before it.
    ZCalcExpression* inserted = Staged("6");
    EXPECT_EQ(container.InsertExpression(-1, inserted, nullptr, false, ExperimentUID(), nullptr, stored), 0);
    EXPECT_EQ(container.NumExpressions(), 6);
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(Texts().mid(4), QStringList({ "6", "" }));
}

TEST_F(CalcScopeAssignTest, RedefinitionsUpdateDependants)
{
    int stored = -1;
    ASSERT_EQ(Assign(-1, "a = 1", stored), 0);
    ASSERT_EQ(Assign(-1, "c = a * 2", stored), 0);
    ZCalcScopedExpression* c = container.GetScopedExpression(1);
    EXPECT_EQ(c->GetExpressionValue(), 2.0);
    // The slot that assigns a: a redefinition.
    ASSERT_EQ(Assign(0, "a = 4", stored), 0);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(c->GetExpressionValue(), 8.0);
    EXPECT_EQ(container.LookupSymbol("c")->value, 8.0);
    // The symbol keeps its definition: the new tree.
    EXPECT_EQ(container.LookupSymbol("a")->definition, container.GetScopedExpression(0)->GetRootNode());
    bool isDefinition = false;
    EXPECT_EQ(container.GetAssignmentExpressionIndex(container.LookupSymbol("a"), false, isDefinition), 0);

    // Renaming in place leaves a undefined and c invalid.
    ASSERT_EQ(Assign(0, "b = 4", stored), 0);
    EXPECT_EQ(container.LookupSymbol("a")->symbolType, Calc::kSymbolUndefined);
    EXPECT_FALSE(c->IsExpressionValid(true) && c->GetExpressionValidity() == Calc::kValidityValid);
}

TEST_F(CalcScopeAssignTest, ChangesFollowTheDependenciesAsTheyAreNow)
{
    // Each change is spread through the dependencies the scope has at that
    // moment, whatever was defined, renamed, deleted or tied in a cycle
    // since the last one; the answer is the dirty list, in evaluation order.
    auto change = [this](const char* name, double value) {
        symbol* sym = container.LookupSymbol(name);
        EXPECT_NE(sym, nullptr) << name;
        if (sym == nullptr)
            return QVector<int>({ -1 });
        sym->value = value;
        LvTest::ZEventSpy delivered(container.mExpressionsModifiedEvent, &CalcScopeContainerTest::Modified);
        container.SymbolModified(sym, ZCalcScopeContainer::kModificationRedefined, nullptr);
        return delivered.IsEmpty() ? QVector<int>() : delivered.First();
    };
    auto value = [this](const char* name) { return container.LookupSymbol(name)->value; };
    int stored = -1;
    for (const char* text : { "a = 1", "b = a * 2", "c = 5", "d = c + 1" })
        ASSERT_EQ(Assign(-1, text, stored), 0) << text;
    EXPECT_EQ(change("a", 10), QVector<int>({ 1 }));
    EXPECT_EQ(value("b"), 20.0);

    // d now reads b instead of c.
    ASSERT_EQ(Assign(3, "d = b + 1", stored), 0);
    EXPECT_EQ(change("a", 3), QVector<int>({ 1, 3 }));
    EXPECT_EQ(value("d"), 7.0);
    EXPECT_EQ(change("c", 9), QVector<int>());

    // Renamed in place: b is gone, so d is no longer valid and not reached.
    ASSERT_EQ(Assign(1, "e = a * 2", stored), 0);
    EXPECT_EQ(change("a", 4), QVector<int>({ 1 }));
    EXPECT_EQ(value("e"), 8.0);
    EXPECT_EQ(value("d"), 7.0);

    // Deleted, then defined again in its place.
    ASSERT_TRUE(container.RemoveExpression(1, false, nullptr));
    ASSERT_EQ(Texts().mid(0, 3), QStringList({ "a=1", "c=5", "d=b+1" }));
    EXPECT_EQ(change("a", 5), QVector<int>());
    ZCalcExpression* again = Staged("e = a * 2");
    ASSERT_EQ(container.InsertExpression(1, again, nullptr, false, ExperimentUID(), nullptr, stored), 0);
    ASSERT_EQ(Assign(3, "d = e + 1", stored), 0);
    EXPECT_EQ(change("a", 6), QVector<int>({ 1, 3 }));
    EXPECT_EQ(value("e"), 12.0);
    EXPECT_EQ(value("d"), 13.0);

    // A cycle forced between a and e leaves both out; d, which reads e,
    // is still reached. Broken again, everything is.
    symbol* symbolA = container.LookupSymbol("a");
    symbol* symbolE = container.LookupSymbol("e");
    ZCalcNodeHelper::AddSymbolDependency(symbolA, symbolE);
    EXPECT_EQ(change("a", 7), QVector<int>({ 3 }));
    EXPECT_EQ(value("e"), 12.0);
    ZCalcNodeHelper::RemoveSymbolDependency(symbolA, symbolE);
    EXPECT_EQ(change("a", 8), QVector<int>({ 1, 3 }));
    EXPECT_EQ(value("e"), 16.0);
    EXPECT_EQ(value("d"), 17.0);
}

TEST_F(CalcScopeAssignTest, ASecondAssignmentMovesOnlyWhenTheUserAgrees)
{
    int stored = -1;
    ASSERT_EQ(Assign(-1, "x = 1", stored), 0);
    ASSERT_EQ(Assign(-1, "2", stored), 0);

    struct Answer : ZEventHandlerHost
    {
        void OnQuery(Calc::ICalculationScopeContainer*, ZCalcDuplicateAssignmentQueryEventArgs* args)
        {
            names << QString::fromUtf8(args->symbolName);
            args->allowMove = allow;
            args->declined = !allow;
        }
        bool allow = false;
        QStringList names;
    } answer;
    container.mDuplicateAssignmentQueryEvent.AddDelegate(
        ZTwoArgDelegate<Answer, Answer, Calc::ICalculationScopeContainer*,
            ZCalcDuplicateAssignmentQueryEventArgs*>(&answer, &Answer::OnQuery));

    EXPECT_EQ(Assign(1, "x = 5", stored), 2);
    EXPECT_EQ(Texts(), QStringList({ "x=1", "2" }));
    answer.allow = true;
    EXPECT_EQ(Assign(1, "x = 5", stored), 0);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(Texts(), QStringList({ "", "x=5" }));
    EXPECT_EQ(answer.names, QStringList({ "x", "x" }));
    EXPECT_EQ(container.LookupSymbol("x")->definition, container.GetScopedExpression(1)->GetRootNode());
    ASSERT_NE(container.GetScopedExpression(0)->GetCalcExpression(), nullptr);

    // Inserting before the assigning slot, with the move allowed.
    ZCalcExpression* inserted = Staged("x = 9");
    EXPECT_EQ(container.InsertExpression(0, inserted, nullptr, true, ExperimentUID(), nullptr, stored), 0);
    EXPECT_EQ(Texts(), QStringList({ "x=9", "", "" }));
}

} // namespace CalcScopeContainerTestNs
