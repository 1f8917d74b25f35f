#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>

namespace EventSpyTestNs {

class LevelEventArgs : public ZEventArgs
{
public:
    LevelEventArgs(int level, QString unit)
        : mLevel(level)
        , mUnit(std::move(unit))
    { }
    int mLevel;
    QString mUnit;
};

class Meter
{
public:
    ZEvent<Meter&, LevelEventArgs&> LevelChanged;
    ZEvent<int, ZNullTypelist> Ticked;
    ZEvent<Meter&, ZNullTypelist> Reset;
    int mGain = 1;

    void Raise(int level, const QString& unit)
    {
        LevelEventArgs args(level, unit);
        LevelChanged.Fire(*this, args);
        // Handlers see the arguments as fired; later changes must not reach a record.
        args.mLevel = -1;
    }
};

TEST(EventSpyTest, RecordsSenderAndACopyOfTheArgumentsInFiringOrder)
{
    Meter meter;
    Meter other;
    LvTest::ZEventSpy spy(meter.LevelChanged);
    static_assert(std::is_same_v<decltype(spy), LvTest::ZEventSpy<Meter&, LevelEventArgs&>>);

    meter.Raise(3, QStringLiteral("V"));
    meter.Raise(5, QStringLiteral("mV"));
    other.Raise(7, QStringLiteral("A"));

    ASSERT_EQ(spy.Count(), 2);
    EXPECT_EQ(spy.At(0).sender, &meter);
    EXPECT_EQ(spy.At(0).args.mLevel, 3);
    EXPECT_EQ(spy.At(0).args.mUnit, QStringLiteral("V"));
    EXPECT_EQ(spy.At(1).args.mLevel, 5);
    EXPECT_EQ(spy.Last().args.mUnit, QStringLiteral("mV"));
}

TEST(EventSpyTest, AProjectionKeepsWhatItTakesDuringTheFiring)
{
    Meter meter;
    LvTest::ZEventSpy spy(
        meter.LevelChanged, [](Meter& sender, LevelEventArgs& args) { return args.mLevel * sender.mGain; });
    static_assert(std::is_same_v<decltype(spy), LvTest::ZEventSpy<Meter&, LevelEventArgs&, int>>);

    meter.Raise(2, QString());
    meter.mGain = 10;
    meter.Raise(3, QString());

    EXPECT_EQ(spy.Records(), (QList<int> { 2, 30 }));
}

TEST(EventSpyTest, OneArgumentEventsRecordTheArgument)
{
    Meter meter;
    LvTest::ZEventSpy ticks(meter.Ticked);
    LvTest::ZEventSpy resets(meter.Reset);
    LvTest::ZEventSpy doubled(meter.Ticked, [](int tick) { return QString::number(2 * tick); });

    meter.Ticked.Fire(4);
    meter.Ticked.Fire(9);
    meter.Reset.Fire(meter);

    EXPECT_EQ(ticks.Records(), (QList<int> { 4, 9 }));
    ASSERT_EQ(resets.Count(), 1);
    EXPECT_EQ(resets.First(), &meter);
    EXPECT_EQ(doubled.Records(), (QList<QString> { QStringLiteral("8"), QStringLiteral("18") }));
}

TEST(EventSpyTest, ClearingAndTakingKeepTheSubscriptionWhileDestroyingEndsIt)
{
    Meter meter;
    {
        LvTest::ZEventSpy spy(meter.Ticked);
        meter.Ticked.Fire(1);
        spy.Clear();
        meter.Ticked.Fire(2);
        EXPECT_EQ(spy.TakeAll(), (QList<int> { 2 }));
        EXPECT_TRUE(spy.IsEmpty());
        meter.Ticked.Fire(3);
        EXPECT_EQ(spy.Count(), 1);
        spy.Unsubscribe();
        meter.Ticked.Fire(4);
        EXPECT_EQ(spy.Count(), 1);
        EXPECT_EQ(meter.Ticked.GetDelegateCount(), 0);
    }
    {
        LvTest::ZEventSpy spy(meter.LevelChanged);
        EXPECT_EQ(meter.LevelChanged.GetDelegateCount(), 1);
    }
    EXPECT_EQ(meter.LevelChanged.GetDelegateCount(), 0);
    meter.Raise(1, QString()); // nobody is left to call

    // An event that goes first leaves the spy with its records.
    auto shortLived = std::make_unique<Meter>();
    LvTest::ZEventSpy spy(shortLived->Ticked);
    shortLived->Ticked.Fire(6);
    shortLived.reset();
    EXPECT_EQ(spy.Records(), (QList<int> { 6 }));
}

TEST(EventSpyTest, AJournalKeepsTheOrderAcrossEvents)
{
    Meter meter;
    auto journal = std::make_unique<LvTest::ZEventJournal<QString>>();
    journal->Watch(meter.LevelChanged,
        [](Meter&, LevelEventArgs& args) { return QStringLiteral("level:%1").arg(args.mLevel); });
    journal->Watch(meter.Ticked, [](int tick) { return QStringLiteral("tick:%1").arg(tick); });

    meter.Ticked.Fire(1);
    meter.Raise(4, QString());
    journal->Append(QStringLiteral("note"));
    meter.Ticked.Fire(2);

    EXPECT_EQ(journal->Entries(),
        (QStringList { QStringLiteral("tick:1"), QStringLiteral("level:4"), QStringLiteral("note"),
            QStringLiteral("tick:2") }));
    journal.reset();
    EXPECT_FALSE(meter.Ticked.HasDelegates());
    EXPECT_FALSE(meter.LevelChanged.HasDelegates());
}

} // namespace EventSpyTestNs
