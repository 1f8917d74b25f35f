#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "calculator/engine/CalcEnumerations.h"
#include "doubles/FakeCalculationExpression.h"
#include "doubles/FakeCalculationServices.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <type_traits>

namespace CalculationInterfacesTestNs {

using ZCalcParserLib::ICalculationExpressionAccess;
using ZCalculationSupport::ICalculationExpression;

// The engine's vocabulary and the interfaces share one definition of each
// enumeration they both use.
static_assert(std::is_same_v<decltype(ZCalcParserLib::ExpressionResultInfo::validity),
                  ZCalcParserLib::ExpressionValidity>,
    "one validity enumeration");
static_assert(std::is_same_v<decltype(ZCalcParserLib::ExpressionResultInfo::resultType),
                  decltype(std::declval<ICalculationExpressionAccess&>().GetExpressionResultType())>,
    "one result-type enumeration");
// Saved with calculations and undo records.
static_assert(ZExpressionChangedEventArgs::kChangeExpressionReplaced == 0
        && ZExpressionChangedEventArgs::kChangeAssignedSymbol == 1
        && ZExpressionChangedEventArgs::kChangeInvalidated == 2
        && ZExpressionChangedEventArgs::kChangeValidityRestored == 3
        && ZExpressionChangedEventArgs::kChangeConfiguration == 4,
    "change kinds");

// One event raised on a calculation's two sides: its line, the sender it was
// given and the identifiers it carried.
struct CalculationEvent
{
    QString change;
    ICalculationExpression* expressionSender = nullptr;
    ICalculationExpressionAccess* accessSender = nullptr;
    QList<ExperimentUID> morphed;
    QList<ExperimentUID> removed;
};

// Records every event raised on a calculation's two sides, with the sender
// it was given.
class EventLog : public LvTest::ZEventJournal<CalculationEvent>
{
public:
    void Subscribe(FakeCalculationExpression& expression)
    {
        Watch(expression.ExpressionChangedEvent,
            [](ICalculationExpression& sender, ZExpressionChangedEventArgs& args) {
                return FromExpression(sender,
                    QStringLiteral("changed %1 %2 %3")
                        .arg(args.mChangeType)
                        .arg(args.mRequiresReevaluation)
                        .arg(args.mIsReversal));
            });
        Watch(expression.ImmediateValueChangedEvent,
            [](ICalculationExpression& sender, ZImmediateCalculationValueChangedEventArgs& args) {
                return FromExpression(sender,
                    QStringLiteral("value %1>%2")
                        .arg(args.mPreviousValue.GetNumber())
                        .arg(args.mNewValue.GetNumber()));
            });
        Watch(expression.ExpressionMorphedEvent,
            [](ICalculationExpressionAccess& sender, ZExpressionMorphedEventArgs& args) {
                CalculationEvent entry = FromAccess(sender, QStringLiteral("morphed %1").arg(args.mIsUndo));
                entry.morphed = { args.mPreviousSourceId, args.mNewSourceId };
                return entry;
            });
        Watch(expression.ExpressionRemovedEvent,
            [](ICalculationExpressionAccess& sender, ZExpressionRemovedEventArgs& args) {
                CalculationEvent entry = FromAccess(
                    sender, QStringLiteral("removed %1 %2").arg(args.mScope).arg(args.mDataSourceKept));
                entry.removed = { args.mDataSourceId };
                return entry;
            });
    }

    QStringList Changes() const
    {
        QStringList changes;
        for (const CalculationEvent& entry : *this)
            changes << entry.change;
        return changes;
    }
    QList<ICalculationExpression*> ExpressionSenders() const
    {
        QList<ICalculationExpression*> senders;
        for (const CalculationEvent& entry : *this)
            if (entry.expressionSender)
                senders << entry.expressionSender;
        return senders;
    }
    QList<ICalculationExpressionAccess*> AccessSenders() const
    {
        QList<ICalculationExpressionAccess*> senders;
        for (const CalculationEvent& entry : *this)
            if (entry.accessSender)
                senders << entry.accessSender;
        return senders;
    }
    QList<ExperimentUID> Morphed() const
    {
        QList<ExperimentUID> ids;
        for (const CalculationEvent& entry : *this)
            ids << entry.morphed;
        return ids;
    }
    QList<ExperimentUID> Removed() const
    {
        QList<ExperimentUID> ids;
        for (const CalculationEvent& entry : *this)
            ids << entry.removed;
        return ids;
    }

private:
    static CalculationEvent FromExpression(ICalculationExpression& sender, const QString& change)
    {
        CalculationEvent entry;
        entry.change = change;
        entry.expressionSender = &sender;
        return entry;
    }
    static CalculationEvent FromAccess(ICalculationExpressionAccess& sender, const QString& change)
    {
        CalculationEvent entry;
        entry.change = change;
        entry.accessSender = &sender;
        return entry;
    }
};

// A subscriber that leaves the changed event while handling it.
class LeavingListener : public ZEventHandlerHost
{
public:
    using Self = LeavingListener;
    using Delegate = ZTwoArgDelegate<Self, Self, ICalculationExpression&, ZExpressionChangedEventArgs&>;

    void OnChanged(ICalculationExpression& sender, ZExpressionChangedEventArgs&)
    {
        ++calls;
        sender.ExpressionChangedEvent.RemoveDelegate(Delegate(this, &Self::OnChanged));
    }
    int calls = 0;
};

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

// Each event carries its arguments and, as sender, the interface part that
// holds it: the two parts of one object sit at different addresses.
TEST(CalculationInterfacesTest, EventsCarryTheirArgumentsAndTheirOwnPartAsSender)
{
    FakeCalculationExpression expression;
    EventLog log;
    log.Subscribe(expression);
    const ExperimentUID before = NewID();
    const ExperimentUID after = NewID();

    expression.RaiseChanged(ZExpressionChangedEventArgs::kChangeConfiguration, true, false);
    expression.RaiseChanged(ZExpressionChangedEventArgs::kChangeValidityRestored, false, true);
    expression.RaiseImmediateValueChanged(ZDataValue(1.5), ZDataValue(4.0));
    expression.RaiseMorphed(before, after, true);
    expression.RaiseRemoved(after, ZCalcParserLib::kScopeGlobal, true);

    EXPECT_EQ(log.Changes(),
        QStringList({ "changed 4 1 0", "changed 3 0 1", "value 1.5>4", "morphed 1", "removed 2 1" }));
    auto* expressionPart = static_cast<ICalculationExpression*>(&expression);
    auto* accessPart = static_cast<ICalculationExpressionAccess*>(&expression);
    EXPECT_EQ(log.ExpressionSenders(),
        QList<ICalculationExpression*>({ expressionPart, expressionPart, expressionPart }));
    EXPECT_EQ(log.AccessSenders(), QList<ICalculationExpressionAccess*>({ accessPart, accessPart }));
    EXPECT_EQ(log.Morphed(), QList<ExperimentUID>({ before, after }));
    EXPECT_EQ(log.Removed(), QList<ExperimentUID>({ after }));
}

TEST(CalculationInterfacesTest, SubscriberLeavingDuringRaiseDoesNotStopTheOthers)
{
    FakeCalculationExpression expression;
    LeavingListener leaving;
    EventLog log;
    expression.ExpressionChangedEvent.AddDelegate(
        LeavingListener::Delegate(&leaving, &LeavingListener::OnChanged));
    log.Subscribe(expression);

    expression.RaiseChanged(ZExpressionChangedEventArgs::kChangeInvalidated, false, false);
    expression.RaiseChanged(ZExpressionChangedEventArgs::kChangeInvalidated, false, false);

    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(log.Changes().size(), 2);
    EXPECT_EQ(expression.ExpressionChangedEvent.GetDelegateCount(), 1);
}

// The calculation manager reaches one side from the other by a type-safe
// cast; deleting through either side destroys the whole object once.
TEST(CalculationInterfacesTest, EachSideReachesTheOtherAndDeletesTheWhole)
{
    int destructions = 0;
    auto* expression = new FakeCalculationExpression(&destructions);
    ICalculationExpressionAccess* access = expression;
    ICalculationExpression* calculation = access->GetCalculationExpression();

    EXPECT_EQ(calculation, static_cast<ICalculationExpression*>(expression));
    EXPECT_EQ(dynamic_cast<ICalculationExpressionAccess*>(calculation), access);
    bool valid = false;
    ZDataValue value;
    ASSERT_TRUE(calculation->IsImmediateCalculation(valid, value));
    EXPECT_TRUE(valid);
    EXPECT_DOUBLE_EQ(value.GetNumber(), access->GetExpressionValue());
    EXPECT_FALSE(calculation->RevalidateExpression(ZCalculationSupport::kReasonSymbolChanged));
    EXPECT_EQ(expression->mReasons,
        QList<ZCalculationSupport::ValidationReason>({ ZCalculationSupport::kReasonSymbolChanged }));

    delete access;
    EXPECT_EQ(destructions, 1);
}

// A holder of either side's events is dropped with the object: destroying
// the calculation while subscribed is safe for the subscriber.
TEST(CalculationInterfacesTest, DestroyedCalculationLeavesItsSubscribersUsable)
{
    EventLog log;
    {
        FakeCalculationExpression expression;
        log.Subscribe(expression);
    }
    FakeCalculationExpression other;
    log.Subscribe(other);
    other.RaiseRemoved(ExperimentUID(), ZCalcParserLib::kScopeCalculator, false);
    EXPECT_EQ(log.Changes(), QStringList({ "removed 1 0" }));
}

TEST(CalculationInterfacesTest, DependencyRecordStartsUnassigned)
{
    const ZExpressionDataDependencyInfo info;
    EXPECT_TRUE(info.sourceId.isNull());
    EXPECT_EQ(info.unit, -1);
    EXPECT_EQ(info.dataSetId, ZData::NullSetID);
    EXPECT_EQ(info.inputIndex, -1);
    EXPECT_EQ(info.isIndependent, 0);
}

// The path the curve-fit engine takes: services, then the expression
// service, then an expression it asks and gives back. (Evaluation needs the
// curve-fit engine's parameter record, which this suite does not link.)
TEST(CalculationInterfacesTest, CurveFitExpressionsComeFromTheServicesAndGoBack)
{
    FakeCalculationServices services;
    ZCalculationSupport::ICalculationServices* calculation = &services;
    ZCalculationSupport::IUserCurveFitExpressionService* fitService
        = calculation->GetUserCurveFitExpressionService();
    ASSERT_NE(fitService, nullptr);

    ZCalculationSupport::IUserCurveFitExpression* model = fitService->CreateUserCurveFitExpression();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->QueryVariableCount(false), 1);
    EXPECT_EQ(model->QueryVariableCount(true), 2);

    FakeUserCurveFitExpression stranger(&services.mDestructions);
    fitService->ReleaseUserCurveFitExpression(&stranger);
    fitService->ReleaseUserCurveFitExpression(nullptr);
    EXPECT_EQ(services.mDestructions, 0);
    fitService->ReleaseUserCurveFitExpression(model);
    EXPECT_EQ(services.mDestructions, 1);
    EXPECT_TRUE(services.mExpressions.isEmpty());
}

} // namespace CalculationInterfacesTestNs
