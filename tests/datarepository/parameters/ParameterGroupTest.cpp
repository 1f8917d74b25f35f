#include "doubles/FakeDataParameterControl.h"
#include "doubles/RecordingGroupOwner.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/parameters/ZDataParameterRowAccessor.h"
#include "datarepository/parameters/ZParameterGroup.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace ParameterGroupTestNs {

namespace DP = ZData::DataParameter;
using Attr = DP::Attribute;
using Group = DP::DataGroup;

const ExperimentUID RunA { QUuid("{10000000-0000-4000-8000-000000000001}") };
const ExperimentUID RunB { QUuid("{20000000-0000-4000-8000-000000000002}") };
const ExperimentUID RunC { QUuid("{30000000-0000-4000-8000-000000000003}") };
const ExperimentUID TrialX { QUuid("{40000000-0000-4000-8000-000000000004}") };
const ExperimentUID TrialY { QUuid("{50000000-0000-4000-8000-000000000005}") };
const ExperimentUID UserParam { QUuid("{60000000-0000-4000-8000-000000000006}") };
const ExperimentUID OtherUserParam { QUuid("{70000000-0000-4000-8000-000000000007}") };
const ExperimentUID Unknown { QUuid("{80000000-0000-4000-8000-000000000008}") };

Attr::Enum Bits(unsigned int bits)
{
    return static_cast<Attr::Enum>(bits);
}

// A run group with the number, name and one user parameter, and the owner it reports to.
struct RunGroupFixture
{
    RecordingGroupOwner owner;
    ZParameterGroup group { Group::Run, &owner };

    RunGroupFixture()
    {
        group.AddColumn(DP::RunNumber, "Run number", Bits(0x500), false, QVariant());
        group.AddColumn(DP::RunName, "Run name", Attr::None, false, QVariant());
        group.AddColumn(UserParam, "Mass", Attr::UserParameter, false, QVariant());
        owner.Clear();
    }

    void AddRun(const ExperimentUID& row, unsigned int number, const QString& name)
    {
        group.AddRow(row);
        QVariant numberValue(number);
        QVariant nameValue(name);
        ASSERT_EQ(group.SetParameterValue(row, DP::RunNumber, numberValue, false), 0u);
        ASSERT_EQ(group.SetParameterValue(row, DP::RunName, nameValue, false), 0u);
    }

    QVariant Value(const ExperimentUID& row, const ExperimentUID& parameter) const
    {
        QVariant value;
        group.GetParameterValue(value, row, parameter);
        return value;
    }
};

QDomElement NewRoot(QDomDocument& document, const QString& name)
{
    QDomElement root = document.createElement(name);
    document.appendChild(root);
    return root;
}

TEST(ParameterGroup, ResultCodesPerOperation)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "first");
    f.AddRun(RunB, 2, "second");

    struct Case
    {
        const char* what;
        std::function<unsigned int()> call;
        unsigned int expected;
    };
    QString name;
    Attr::Enum attributes = Attr::None;
    QVariant out;
    const Case cases[] = {
        { "AddColumn new",
            [&] { return f.group.AddColumn(OtherUserParam, "Other", Attr::UserParameter, false, 1); }, 0 },
        { "AddColumn defined",
            [&] { return f.group.AddColumn(UserParam, "Mass", Attr::UserParameter, false, 1); }, 3 },
        { "GetColumnInfo known", [&] { return f.group.GetColumnInfo(UserParam, name, attributes); }, 0 },
        { "GetColumnInfo unknown", [&] { return f.group.GetColumnInfo(Unknown, name, attributes); }, 5 },
        { "SetColumnName unknown", [&] { return f.group.SetColumnName(Unknown, "x"); }, 5 },
        { "SetColumnAttributes unknown", [&] { return f.group.SetColumnAttributes(Unknown, Attr::Hidden); },
            5 },
        { "SetParameterValue unknown row",
            [&] {
                QVariant v(3);
                return f.group.SetParameterValue(RunC, UserParam, v, false);
            },
            5 },
        { "SetParameterValue unknown parameter",
            [&] {
                QVariant v(3);
                return f.group.SetParameterValue(RunA, Unknown, v, false);
            },
            6 },
        { "SetParameterValue user value",
            [&] {
                QVariant v(3.5);
                return f.group.SetParameterValue(RunA, UserParam, v, false);
            },
            0 },
        { "SetParameterValue same value",
            [&] {
                QVariant v(3.5);
                return f.group.SetParameterValue(RunA, UserParam, v, false);
            },
            0 },
        { "RunNumber empty",
            [&] {
                QVariant v;
                return f.group.SetParameterValue(RunA, DP::RunNumber, v, false);
            },
            7 },
        { "RunNumber taken",
            [&] {
                QVariant v(2u);
                return f.group.SetParameterValue(RunA, DP::RunNumber, v, false);
            },
            8 },
        { "RunNumber taken, other type",
            [&] {
                QVariant v(2);
                return f.group.SetParameterValue(RunA, DP::RunNumber, v, false);
            },
            8 },
        { "RunNumber own",
            [&] {
                QVariant v(1u);
                return f.group.SetParameterValue(RunA, DP::RunNumber, v, false);
            },
            0 },
        { "GetParameterValue unknown row", [&] { return f.group.GetParameterValue(out, RunC, UserParam); },
            5 },
        { "GetParameterValue unknown parameter",
            [&] { return f.group.GetParameterValue(out, RunA, Unknown); }, 6 },
        { "GetParameterValue known", [&] { return f.group.GetParameterValue(out, RunB, UserParam); }, 0 },
        { "Preset unknown parameter",
            [&] {
                QVariant v(1);
                return f.group.PresetDataParameterValue(Unknown, TrialX, v, false);
            },
            6 },
        { "Preset known",
            [&] {
                QVariant v(7);
                return f.group.PresetDataParameterValue(UserParam, TrialX, v, false);
            },
            0 },
        { "Retrieve unknown parameter",
            [&] { return f.group.RetrieveDataParameterValue(Unknown, TrialX, out); }, 6 },
        { "Retrieve other trial", [&] { return f.group.RetrieveDataParameterValue(UserParam, TrialY, out); },
            10 },
        { "Retrieve preset", [&] { return f.group.RetrieveDataParameterValue(UserParam, TrialX, out); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // The run numbers survived the refused sets.
    EXPECT_EQ(f.Value(RunA, DP::RunNumber).toUInt(), 1u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 1, 2 }));
    EXPECT_EQ(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 1), RunA);
}

TEST(ParameterGroup, DefinitionLookupsAndFlags)
{
    RunGroupFixture f;
    QString name;
    Attr::Enum attributes = Attr::None;
    ASSERT_EQ(f.group.GetColumnInfo(DP::RunNumber, name, attributes), 0u);
    EXPECT_EQ(name, "Run number");
    EXPECT_EQ(attributes, 0x500u);

    // The attribute set is replaced whole, not merged.
    EXPECT_EQ(f.group.SetColumnAttributes(DP::RunNumber, Attr::Hidden), 0u);
    EXPECT_EQ(f.group.SetColumnName(DP::RunNumber, "No."), 0u);
    f.group.GetColumnInfo(DP::RunNumber, name, attributes);
    EXPECT_EQ(name, "No.");
    EXPECT_FALSE(f.group.IsColumnReadOnly(DP::RunNumber));
    EXPECT_TRUE(f.group.IsColumnHidden(DP::RunNumber));

    // Unknown parameters read as read-only and hidden, never as user parameters.
    EXPECT_TRUE(f.group.IsColumnReadOnly(Unknown));
    EXPECT_TRUE(f.group.IsColumnHidden(Unknown));
    EXPECT_FALSE(f.group.IsColumnUserParam(Unknown));
    EXPECT_TRUE(f.group.IsColumnUserParam(UserParam));
    EXPECT_FALSE(f.group.IsColumnUserParam(DP::RunName));

    QList<ExperimentUID> ids;
    EXPECT_TRUE(f.group.GetColumnIDs(ids));
    // Ascending EUID order: the user parameter {6...} sorts between RunNumber {22...} and RunName {61...}.
    EXPECT_EQ(ids, (QList<ExperimentUID> { DP::RunNumber, UserParam, DP::RunName }));
    QList<ExperimentUID> userIds;
    EXPECT_TRUE(f.group.GetUserColumnIDs(userIds));
    EXPECT_EQ(userIds, QList<ExperimentUID> { UserParam });

    ZParameterGroup empty(Group::Trial, nullptr);
    QList<ExperimentUID> none;
    EXPECT_FALSE(empty.GetUserColumnIDs(none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(ParameterGroup, AddColumnFillsRowsOnlyWhenAskedAndDefined)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");
    f.AddRun(RunB, 2, "b");

    // A new parameter gives existing rows an empty value, not the value given.
    EXPECT_EQ(f.group.AddColumn(DP::RunComment, "Comment", Attr::None, true, QString("given")), 0u);
    EXPECT_FALSE(f.Value(RunA, DP::RunComment).isValid());
    ASSERT_EQ(f.owner.mAdded.size(), 1);
    EXPECT_EQ(f.owner.mAdded[0].mDataGroup, Group::Run);
    EXPECT_EQ(f.owner.mAdded[0].mParameterID, DP::RunComment);

    // A defined parameter with the flag writes the value into every row, quietly.
    f.owner.Clear();
    EXPECT_EQ(f.group.AddColumn(DP::RunComment, "ignored", Bits(0x200), true, QString("all")), 0u);
    EXPECT_EQ(f.Value(RunA, DP::RunComment), QVariant("all"));
    EXPECT_EQ(f.Value(RunB, DP::RunComment), QVariant("all"));
    EXPECT_TRUE(f.owner.mAdded.isEmpty());
    EXPECT_TRUE(f.owner.mValueChanges.isEmpty());
    EXPECT_FALSE(f.group.IsColumnHidden(DP::RunComment)); // the definition is left as it was

    // Without rows the flag does not help.
    ZParameterGroup trials(Group::Trial, nullptr);
    trials.AddColumn(DP::TrialName, "Name", Attr::None, false, QVariant());
    EXPECT_EQ(trials.AddColumn(DP::TrialName, "Name", Attr::None, true, QString("x")), 3u);
}

TEST(ParameterGroup, OwnerHearsValueChangesAndPresets)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");
    f.owner.Clear();

    QVariant mass(2.5);
    ASSERT_EQ(f.group.SetParameterValue(RunA, UserParam, mass, true), 0u);
    ASSERT_EQ(f.owner.mValueChanges.size(), 1);
    const auto& change = f.owner.mValueChanges[0];
    EXPECT_EQ(change.mArgs.mDataGroup, Group::Run);
    EXPECT_EQ(change.mArgs.mParameterID, UserParam);
    EXPECT_EQ(change.mArgs.mRowID, RunA);
    EXPECT_EQ(change.mArgs.mGroupNumber, 0u);
    EXPECT_FALSE(change.mArgs.mOldValue.isValid());
    EXPECT_EQ(change.mArgs.mNewValue, QVariant(2.5));
    EXPECT_TRUE(change.mDelay);

    // An unchanged value and refused sets report nothing.
    f.owner.Clear();
    f.group.SetParameterValue(RunA, UserParam, mass, false);
    QVariant empty;
    f.group.SetParameterValue(RunA, DP::RunNumber, empty, false);
    EXPECT_TRUE(f.owner.mValueChanges.isEmpty());

    // A preset reports every time, with the null row, even when nothing changed.
    QVariant preset(4);
    f.group.PresetDataParameterValue(UserParam, TrialX, preset, false);
    f.group.PresetDataParameterValue(UserParam, TrialX, preset, true);
    ASSERT_EQ(f.owner.mValueChanges.size(), 2);
    EXPECT_EQ(f.owner.mValueChanges[0].mArgs.mRowID, ZData::NullSetID);
    EXPECT_FALSE(f.owner.mValueChanges[0].mArgs.mOldValue.isValid());
    EXPECT_EQ(f.owner.mValueChanges[1].mArgs.mOldValue, QVariant(4));
    EXPECT_EQ(f.owner.mValueChanges[1].mArgs.mNewValue, QVariant(4));
    EXPECT_EQ(f.owner.mValueChanges[1].mArgs.mGroupNumber, 0u);
    EXPECT_TRUE(f.owner.mValueChanges[1].mDelay);

    // A group without an owner works the same, silently.
    ZParameterGroup lonely(Group::Run, nullptr);
    lonely.AddColumn(UserParam, "Mass", Attr::UserParameter, false, QVariant());
    lonely.AddRow(RunA);
    EXPECT_EQ(lonely.SetParameterValue(RunA, UserParam, mass, false), 0u);
    EXPECT_EQ(lonely.PresetDataParameterValue(UserParam, TrialX, preset, false), 0u);
}

TEST(ParameterGroup, PresetsPerTrialBeforeTheFirstRun)
{
    RunGroupFixture f;
    QVariant x(1.25), y(QString("tall"));
    f.group.PresetDataParameterValue(UserParam, TrialX, x, false);
    f.group.PresetDataParameterValue(UserParam, TrialY, y, false);

    QVariant out;
    EXPECT_EQ(f.group.RetrieveDataParameterValue(UserParam, TrialX, out), 0u);
    EXPECT_EQ(out, QVariant(1.25));
    EXPECT_EQ(f.group.RetrieveDataParameterValue(UserParam, TrialY, out), 0u);
    EXPECT_EQ(out, QVariant(QString("tall")));

    // An invalid value takes the preset away again.
    QVariant clear;
    f.group.PresetDataParameterValue(UserParam, TrialX, clear, false);
    EXPECT_EQ(f.group.RetrieveDataParameterValue(UserParam, TrialX, out), 10u);
    EXPECT_EQ(f.owner.mValueChanges.last().mArgs.mOldValue, QVariant(1.25));
}

TEST(ParameterGroup, NumberIndexStaysUniqueAndFollowsChanges)
{
    RunGroupFixture f;
    f.AddRun(RunB, 7, "b");
    f.AddRun(RunA, 3, "a");
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 3, 7 }));
    EXPECT_EQ(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 7), RunB);
    EXPECT_EQ(f.group.GetRowByAltKey(DP::RunNumber, 3)->value(DP::RunName), QVariant("a"));
    EXPECT_EQ(f.group.GetRowByAltKey(DP::RunNumber, 4), nullptr);
    EXPECT_TRUE(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 4).isNull());
    EXPECT_TRUE(f.group.GetListOfAlternateKeyValues(DP::TrialNumber).isEmpty());

    // Renumbering a run frees its old number for another run.
    QVariant nine(9u), three(3u);
    ASSERT_EQ(f.group.SetParameterValue(RunA, DP::RunNumber, nine, false), 0u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 7, 9 }));
    EXPECT_EQ(f.group.SetParameterValue(RunB, DP::RunNumber, three, false), 0u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 3, 9 }));
    EXPECT_EQ(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 3), RunB);

    // A row whose number is still empty is not in the index.
    f.group.AddRow(RunC);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 3, 9 }));

    // The trial group keys its rows by trial number the same way.
    ZParameterGroup trials(Group::Trial, nullptr);
    trials.AddColumn(DP::TrialNumber, "Trial", Bits(0x500), false, QVariant());
    trials.AddRow(TrialX);
    trials.AddRow(TrialY);
    QVariant one(1u), oneAgain(1u);
    EXPECT_EQ(trials.SetParameterValue(TrialY, DP::TrialNumber, one, false), 0u);
    EXPECT_EQ(trials.SetParameterValue(TrialX, DP::TrialNumber, oneAgain, false), 8u);
    EXPECT_EQ(trials.PrimaryKeyFromAltKey(DP::TrialNumber, 1), TrialY);
}

TEST(ParameterGroup, DeletedRowsComeBackWithTheirNumbers)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");
    f.AddRun(RunB, 2, "b");

    EXPECT_EQ(f.group.DeleteRow(RunA, true, true), nullptr);
    EXPECT_FALSE(f.group.ContainsRow(RunA));
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), QList<unsigned int> { 2 });
    QVariant out;
    EXPECT_EQ(f.group.GetParameterValue(out, RunA, DP::RunName), 5u);

    // An accessor still reads the deleted row.
    std::unique_ptr<ZDataParameterRowAccessor> accessor(f.group.GetDataParameterRowAccessor(RunA));
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(accessor->GetDataParameterRowValue(DP::RunName, out), 0u);
    EXPECT_EQ(out, QVariant("a"));
    accessor.reset();

    EXPECT_TRUE(f.group.RecoverDeletedRow(RunA));
    EXPECT_FALSE(f.group.RecoverDeletedRow(RunA));
    EXPECT_TRUE(f.group.ContainsRow(RunA));
    EXPECT_EQ(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 1), RunA);
    EXPECT_EQ(f.Value(RunA, DP::RunName), QVariant("a"));

    // A non-recoverable delete of a deleted row forgets it for good.
    f.group.DeleteRow(RunA, true, true);
    EXPECT_EQ(f.group.DeleteRow(RunA, false, true), nullptr);
    EXPECT_FALSE(f.group.RecoverDeletedRow(RunA));
    EXPECT_EQ(f.group.GetDataParameterRowAccessor(RunA), nullptr);

    // A recoverable delete of a row that is not there changes nothing.
    EXPECT_EQ(f.group.DeleteRow(RunC, true, true), nullptr);
    EXPECT_FALSE(f.group.RecoverDeletedRow(RunC));
}

TEST(ParameterGroup, HandedOverRowBelongsToTheAccessor)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");

    ZParameterGroup::Row* row = f.group.DeleteRow(RunA, false, false);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(f.group.ContainsRow(RunA));
    EXPECT_TRUE(f.group.GetListOfAlternateKeyValues(DP::RunNumber).isEmpty());

    ZDataParameterRowAccessor accessor(row);
    accessor.SetDeleteRowOnDestroy(true);
    QVariant out;
    EXPECT_EQ(accessor.GetDataParameterRowValue(DP::RunNumber, out), 0u);
    EXPECT_EQ(out.toUInt(), 1u);
    EXPECT_EQ(accessor.GetDataParameterRowValue(Unknown, out), 6u);

    ZDataParameterRowAccessor noRow(nullptr);
    noRow.SetDeleteRowOnDestroy(true);
    EXPECT_EQ(noRow.GetDataParameterRowValue(DP::RunNumber, out), 5u);
}

TEST(ParameterGroup, AccessorPrefersTheDeletedRowAndRecoveryReplacesTheLiveOne)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "old");
    f.group.DeleteRow(RunA, true, true);
    f.AddRun(RunA, 1, "new");

    QVariant out;
    std::unique_ptr<ZDataParameterRowAccessor> accessor(f.group.GetDataParameterRowAccessor(RunA));
    ASSERT_NE(accessor, nullptr);
    accessor->GetDataParameterRowValue(DP::RunName, out);
    EXPECT_EQ(out, QVariant("old"));
    accessor.reset();

    EXPECT_TRUE(f.group.RecoverDeletedRow(RunA));
    EXPECT_EQ(f.Value(RunA, DP::RunName), QVariant("old"));
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), QList<unsigned int> { 1 });
}

TEST(ParameterGroup, DeletedUserParametersComeBackWithTheirValues)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");
    f.AddRun(RunB, 2, "b");
    QVariant massA(1.5), massB(QString("heavy"));
    f.group.SetParameterValue(RunA, UserParam, massA, false);
    f.group.SetParameterValue(RunB, UserParam, massB, false);

    // Built-in and unknown parameters cannot be deleted.
    EXPECT_FALSE(f.group.DeleteColumn(DP::RunName, true));
    EXPECT_FALSE(f.group.DeleteColumn(DP::RunNumber, false));
    EXPECT_FALSE(f.group.DeleteColumn(Unknown, true));
    EXPECT_TRUE(f.group.HasColumn(DP::RunName));

    ASSERT_TRUE(f.group.DeleteColumn(UserParam, true));
    EXPECT_FALSE(f.group.HasColumn(UserParam));
    EXPECT_TRUE(f.group.HasDeletedColumn(UserParam));
    QVariant out;
    EXPECT_EQ(f.group.GetParameterValue(out, RunA, UserParam), 6u);

    // A run recorded while the parameter was gone gets an empty value back.
    f.AddRun(RunC, 3, "c");
    ASSERT_TRUE(f.group.RecoverDeletedColumn(UserParam));
    EXPECT_FALSE(f.group.HasDeletedColumn(UserParam));
    EXPECT_TRUE(f.group.IsColumnUserParam(UserParam));
    EXPECT_EQ(f.Value(RunA, UserParam), QVariant(1.5));
    EXPECT_EQ(f.Value(RunB, UserParam), QVariant(QString("heavy")));
    EXPECT_EQ(f.group.GetParameterValue(out, RunC, UserParam), 0u);
    EXPECT_FALSE(out.isValid());
    EXPECT_FALSE(f.group.RecoverDeletedColumn(UserParam));

    // A delete that is not recoverable leaves nothing to recover.
    ASSERT_TRUE(f.group.DeleteColumn(UserParam, false));
    EXPECT_FALSE(f.group.HasColumn(UserParam));
    EXPECT_FALSE(f.group.HasDeletedColumn(UserParam));
    EXPECT_FALSE(f.group.RecoverDeletedColumn(UserParam));
}

TEST(ParameterGroup, DeleteAllRowsAndColumnsEmptyTheGroup)
{
    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");
    f.AddRun(RunB, 2, "b");
    f.group.DeleteRow(RunB, true, true);

    f.group.DeleteAllRows();
    EXPECT_FALSE(f.group.ContainsRow(RunA));
    EXPECT_TRUE(f.group.GetListOfAlternateKeyValues(DP::RunNumber).isEmpty());
    EXPECT_TRUE(f.group.RecoverDeletedRow(RunB)); // deleted rows are kept

    f.group.DeleteAllRows();
    f.group.DeleteAllColumns();
    QList<ExperimentUID> ids;
    f.group.GetColumnIDs(ids);
    EXPECT_TRUE(ids.isEmpty());

    // Defining the number again starts a fresh index.
    f.group.AddColumn(DP::RunNumber, "Run number", Bits(0x500), false, QVariant());
    f.group.AddRow(RunC);
    QVariant five(5u);
    EXPECT_EQ(f.group.SetParameterValue(RunC, DP::RunNumber, five, false), 0u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), QList<unsigned int> { 5 });
}

TEST(ParameterGroup, SimpleAndQuerySelectsRunsInNumberOrder)
{
    RunGroupFixture f;
    f.AddRun(RunC, 1, "x");
    f.AddRun(RunA, 3, "y");
    f.AddRun(RunB, 2, "x");
    QVariant heavy(QString("heavy"));
    f.group.SetParameterValue(RunA, UserParam, heavy, false);
    f.group.SetParameterValue(RunB, UserParam, heavy, false);

    struct Case
    {
        const char* what;
        QList<ZData::QueryParameter> query;
        QList<unsigned int> expected;
    };
    const Case cases[] = {
        { "no condition", {}, { 1, 2, 3 } },
        { "one condition", { { DP::RunName, QString("x") } }, { 1, 2 } },
        { "two conditions", { { DP::RunName, QString("x") }, { UserParam, QString("heavy") } }, { 2 } },
        { "empty value matches an empty entry", { { UserParam, QVariant() } }, { 1 } },
        { "undefined parameter", { { DP::RunName, QString("x") }, { Unknown, QVariant() } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.group.SimpleANDQuery(c.query), c.expected);
    }

    ZParameterGroup trials(Group::Trial, nullptr);
    trials.AddColumn(DP::TrialNumber, "Trial", Bits(0x500), false, QVariant());
    trials.AddRow(TrialX);
    QVariant one(1u);
    trials.SetParameterValue(TrialX, DP::TrialNumber, one, false);
    EXPECT_TRUE(trials.SimpleANDQuery({}).isEmpty());
}

TEST(ParameterGroup, NumericCheckAndPrecisionSkipTheAutoSetAndTrialsWithRuns)
{
    FakeDataParameterControl control;
    control.AddTrial(TrialX, 1, 2); // has runs: its preset no longer counts
    control.AddTrial(TrialY, 2, 0);

    RunGroupFixture f;
    f.AddRun(RunA, 1, "a");
    f.group.AddRow(ZData::AutoSetID);
    QVariant numberA(QString("1.25")), text(QString("not a number"));
    f.group.SetParameterValue(RunA, UserParam, numberA, false);
    f.group.SetParameterValue(ZData::AutoSetID, UserParam, text, false);
    QVariant preciseButStale(QString("2.12345")), wordy(QString("abc"));
    f.group.PresetDataParameterValue(UserParam, TrialX, preciseButStale, false);

    ExperimentUID row, trial;
    EXPECT_TRUE(f.group.DetermineIfDataParameterIsNumeric(UserParam, row, trial));
    EXPECT_EQ(f.group.DetermineMaximumPrecisionOfDataParameter(UserParam), 2);

    QVariant precise(QString("0.125"));
    f.group.PresetDataParameterValue(UserParam, TrialY, precise, false);
    EXPECT_EQ(f.group.DetermineMaximumPrecisionOfDataParameter(UserParam), 3);

    f.group.PresetDataParameterValue(UserParam, TrialY, wordy, false);
    EXPECT_FALSE(f.group.DetermineIfDataParameterIsNumeric(UserParam, row, trial));
    EXPECT_TRUE(row.isNull());
    EXPECT_EQ(trial, TrialY);

    f.group.SetParameterValue(RunA, UserParam, wordy, false);
    EXPECT_FALSE(f.group.DetermineIfDataParameterIsNumeric(UserParam, row, trial));
    EXPECT_EQ(row, RunA);
    EXPECT_TRUE(trial.isNull());
    EXPECT_EQ(f.group.DetermineMaximumPrecisionOfDataParameter(UserParam), 0);
}

QStringList* gDumpLines = nullptr;
void CaptureDump(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (gDumpLines)
        gDumpLines->append(message);
}

TEST(ParameterGroup, DumpWritesTheRowAndItsSampleRates)
{
    RunGroupFixture f;
    f.group.AddColumn(DP::SampleRates, "Rates", Bits(0x100), false, QVariant());
    f.AddRun(RunA, 4, "a");
    QVariant rates(QVariantMap { { "{s1}", 0.5 } });
    f.group.SetParameterValue(RunA, DP::SampleRates, rates, false);

    QStringList lines;
    gDumpLines = &lines;
    QtMessageHandler previous = qInstallMessageHandler(CaptureDump);
    f.group.DumpParameterSet(DP::RunNumber, 4);
    f.group.DumpParameterSet(DP::RunNumber, 5);
    qInstallMessageHandler(previous);
    gDumpLines = nullptr;

    const QStringList expected {
        "\"RunParameters for Run #4:\"",
        "\"    Run number: 4\"",
        "\"    Mass: NULL\"",
        "\"    Run name: a\"",
        "\"    Rates: \"",
        "\"        SensorID: {s1}, SamplePeriod: 0.5\"",
        "\"Altkey type or value not found for RunParameterGroup, altkey type "
        "{220b6554-b900-48d4-af7c-c26c715b1d8a}, value = 5\"",
    };
    EXPECT_EQ(lines, expected);
}

// ------------------------------------------------------------------ XML form

const ExperimentUID SensorOne { QUuid("{90000000-0000-4000-8000-000000000009}") };

// A run group holding every built-in run parameter, two user parameters,
// two runs and presets, the way a recorded experiment would.
void FillRunGroup(ZParameterGroup& group)
{
    group.AddColumn(DP::RunNumber, "Run number", Bits(0x500), false, QVariant());
    group.AddColumn(DP::RunName, "Run name", Attr::None, false, QVariant());
    group.AddColumn(DP::RunStartTime, "Start", Bits(0x100), false, QVariant());
    group.AddColumn(DP::RunStopTime, "Stop", Bits(0x100), false, QVariant());
    group.AddColumn(DP::RecordingStartTime, "Recording start", Bits(0x100), false, QVariant());
    group.AddColumn(DP::SampleRates, "Rates", Bits(0x100), false, QVariant());
    group.AddColumn(DP::RecordingMode, "Mode", Bits(0x100), false, QVariant());
    group.AddColumn(DP::TrialID, "Trial", Bits(0x200), false, QVariant());
    group.AddColumn(DP::RunComment, "Comment", Attr::None, false, QVariant());
    group.AddColumn(UserParam, "Mass", Attr::UserParameter, false, QVariant());
    group.AddColumn(OtherUserParam, "Labels", Bits(0x201), false, QVariant());

    auto set = [&group](const ExperimentUID& row, const ExperimentUID& parameter, QVariant value) {
        ASSERT_EQ(group.SetParameterValue(row, parameter, value, false), 0u);
    };
    group.AddRow(RunA);
    set(RunA, DP::RunNumber, 1u);
    set(RunA, DP::RunName, QString("Run #1 <cold> & \"dry\""));
    // Before 1970 and after 2106: both must survive as signed seconds.
    set(RunA, DP::RunStartTime, QDateTime::fromSecsSinceEpoch(-31536000, Qt::LocalTime));
    set(RunA, DP::RunStopTime, QDateTime::fromSecsSinceEpoch(Q_INT64_C(4294967296) + 1000, Qt::LocalTime));
    set(RunA, DP::RecordingStartTime, QDateTime::fromSecsSinceEpoch(1700000000, Qt::LocalTime));
    set(RunA, DP::SampleRates, QVariantMap { { SensorOne.toString(), 0.1 }, { "{other}", 1.0 / 3.0 } });
    set(RunA, DP::RecordingMode, 2);
    set(RunA, DP::TrialID, TrialX.toString());
    set(RunA, DP::RunComment, QString("line one\nline two"));
    set(RunA, UserParam, 12.75);
    set(RunA, OtherUserParam, QStringList { "a", "b" });

    group.AddRow(RunB);
    set(RunB, DP::RunNumber, 2u);
    set(RunB, UserParam, QString("heavy"));

    QVariant preset(1.5), other(QString("x"));
    group.PresetDataParameterValue(UserParam, TrialY, preset, false);
    group.PresetDataParameterValue(OtherUserParam, TrialX, other, false);
}

void FillTrialGroup(ZParameterGroup& group)
{
    group.AddColumn(DP::TrialNumber, "Trial number", Bits(0x500), false, QVariant());
    group.AddColumn(DP::TrialName, "Trial name", Attr::None, false, QVariant());
    group.AddColumn(UserParam, "Mass", Attr::UserParameter, false, QVariant());
    for (const auto& [trial, number, name] : { std::make_tuple(TrialX, 1u, QString("Trial 1")),
             std::make_tuple(TrialY, 2u, QString("Trial 2")) }) {
        group.AddRow(trial);
        QVariant n(number), t(name);
        group.SetParameterValue(trial, DP::TrialNumber, n, false);
        group.SetParameterValue(trial, DP::TrialName, t, false);
    }
    QVariant mass(3), preset(8.5);
    group.SetParameterValue(TrialX, UserParam, mass, false);
    group.PresetDataParameterValue(UserParam, TrialY, preset, false);
}

QVariant ValueOf(const ZParameterGroup& group, const ExperimentUID& row, const ExperimentUID& parameter)
{
    QVariant value;
    EXPECT_EQ(group.GetParameterValue(value, row, parameter), 0u);
    return value;
}

QDomElement ParseRoot(QDomDocument& document, const char* xml)
{
    EXPECT_TRUE(document.setContent(QString::fromUtf8(xml)));
    return document.documentElement();
}

TEST(ParameterGroupXml, RunGroupWritesTheDocumentedForm)
{
    ZParameterGroup group(Group::Run, nullptr);
    FillRunGroup(group);
    QDomDocument document;
    QDomElement root = NewRoot(document, "RunParameterGroup");
    group.Save(root);

    // Definitions first, in EUID order, then one set per run.
    QStringList childNames;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        childNames << child.tagName();
    EXPECT_EQ(childNames.count("RunParameterDefinition"), 11);
    EXPECT_EQ(childNames.mid(11), (QStringList { "RunParameterSet", "RunParameterSet" }));

    QDomElement numberDef = root.firstChildElement("RunParameterDefinition");
    while (!numberDef.isNull() && numberDef.attribute("RunParameterID") != DP::RunNumber.toString())
        numberDef = numberDef.nextSiblingElement("RunParameterDefinition");
    // {149d...} RecordingStartTime sorts first.
    EXPECT_EQ(root.firstChildElement().attribute("RunParameterID"), DP::RecordingStartTime.toString());
    EXPECT_EQ(numberDef.attribute("RunParameterID"), "{220b6554-b900-48d4-af7c-c26c715b1d8a}");
    EXPECT_EQ(numberDef.attribute("RunParameterAttributes"), "1280");
    EXPECT_EQ(numberDef.attribute("RunParameterName"), "Run number");

    QMap<QString, QDomElement> values;
    const QDomElement firstRun = root.firstChildElement("RunParameterSet");
    EXPECT_EQ(firstRun.attribute("RunParameterID"), RunA.toString());
    for (QDomElement v = firstRun.firstChildElement("ParameterValue"); !v.isNull();
         v = v.nextSiblingElement())
        values.insert(v.attribute("ID"), v);
    EXPECT_EQ(values.size(), 11);
    EXPECT_EQ(values[DP::RunNumber.toString()].attribute("RunNumber"), "1");
    EXPECT_EQ(values[DP::RunStartTime.toString()].attribute("RunStartTime"), "-31536000");
    EXPECT_EQ(values[DP::RunStopTime.toString()].attribute("RunStopTime"), "4294968296");
    EXPECT_EQ(values[DP::RecordingMode.toString()].attribute("SamplingMode"), "2");
    EXPECT_EQ(values[DP::TrialID.toString()].attribute("TrialID"), TrialX.toString());
    EXPECT_TRUE(values[UserParam.toString()].hasAttribute("Value"));
    const QDomElement rates = values[DP::SampleRates.toString()];
    EXPECT_EQ(rates.attributes().count(), 1); // only its ID
    EXPECT_EQ(rates.elementsByTagName("SampleRates").count(), 2);
}

TEST(ParameterGroupXml, RunGroupRoundTripKeepsEveryValue)
{
    FakeDataParameterControl control;
    control.SetSystemParameterName(DP::RunNumber, "Run");
    ZParameterGroup saved(Group::Run, nullptr);
    FillRunGroup(saved);
    QDomDocument document;
    QDomElement root = NewRoot(document, "RunParameterGroup");
    saved.Save(root);

    RecordingGroupOwner owner;
    ZParameterGroup opened(Group::Run, &owner);
    opened.Open(root);

    // Definitions: attributes always; a user parameter's own name, a built-in's display name.
    QList<ExperimentUID> savedIds, openedIds;
    saved.GetColumnIDs(savedIds);
    opened.GetColumnIDs(openedIds);
    EXPECT_EQ(openedIds, savedIds);
    QString name;
    Attr::Enum attributes = Attr::None;
    opened.GetColumnInfo(OtherUserParam, name, attributes);
    EXPECT_EQ(name, "Labels");
    EXPECT_EQ(attributes, 0x201u);
    opened.GetColumnInfo(DP::RunNumber, name, attributes);
    EXPECT_EQ(name, "Run");
    EXPECT_EQ(attributes, 0x500u);
    opened.GetColumnInfo(DP::RunName, name, attributes);
    EXPECT_EQ(name, "");

    // Values, with their types; times to the second, including out of the 32-bit range.
    for (const ExperimentUID& parameter : savedIds) {
        SCOPED_TRACE(parameter.toString().toStdString());
        for (const ExperimentUID& row : { RunA, RunB }) {
            const QVariant before = ValueOf(saved, row, parameter);
            const QVariant after = ValueOf(opened, row, parameter);
            if (parameter == DP::RunStartTime || parameter == DP::RunStopTime
                || parameter == DP::RecordingStartTime) {
                if (before.isValid()) {
                    EXPECT_EQ(after.toDateTime().toSecsSinceEpoch(), before.toDateTime().toSecsSinceEpoch());
                }
            } else if (before.isValid() || parameter == UserParam || parameter == OtherUserParam) {
                EXPECT_EQ(after, before);
                EXPECT_EQ(after.userType(), before.userType());
            }
        }
    }
    EXPECT_EQ(ValueOf(opened, RunA, DP::RunStopTime).toDateTime().toSecsSinceEpoch(), Q_INT64_C(4294968296));
    EXPECT_EQ(ValueOf(opened, RunA, DP::RunStartTime).toDateTime().toSecsSinceEpoch(), -31536000);
    EXPECT_EQ(ValueOf(opened, RunA, DP::SampleRates).toMap().value(SensorOne.toString()).toDouble(), 0.1);

    // Presets come back as text; the number index is rebuilt; nothing was reported.
    QVariant preset;
    EXPECT_EQ(opened.RetrieveDataParameterValue(UserParam, TrialY, preset), 0u);
    EXPECT_EQ(preset, QVariant(QString("1.5")));
    EXPECT_EQ(opened.RetrieveDataParameterValue(OtherUserParam, TrialX, preset), 0u);
    EXPECT_EQ(opened.PrimaryKeyFromAltKey(DP::RunNumber, 2), RunB);
    EXPECT_EQ(opened.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 1, 2 }));
    EXPECT_TRUE(owner.mAdded.isEmpty());
    EXPECT_TRUE(owner.mValueChanges.isEmpty());

    // Saving the opened group writes the same rows again.
    QDomDocument again;
    QDomElement againRoot = NewRoot(again, "RunParameterGroup");
    opened.Save(againRoot);
    auto rowsText = [](const QDomElement& element) {
        QString text;
        QTextStream stream(&text);
        for (QDomElement set = element.firstChildElement("RunParameterSet"); !set.isNull();
             set = set.nextSiblingElement("RunParameterSet"))
            set.save(stream, 0);
        return text;
    };
    EXPECT_EQ(rowsText(againRoot), rowsText(root));
    EXPECT_FALSE(rowsText(root).isEmpty());
}

TEST(ParameterGroupXml, TrialGroupRoundTripKeepsRowsAndPresets)
{
    ZParameterGroup saved(Group::Trial, nullptr);
    FillTrialGroup(saved);
    QDomDocument document;
    QDomElement root = NewRoot(document, "TrialParameterGroup");
    saved.SaveTrialParameters(root);

    EXPECT_EQ(root.elementsByTagName("DataParameterDefinition").count(), 3);
    EXPECT_EQ(root.elementsByTagName("DataParameterSet").count(), 2);
    EXPECT_EQ(root.elementsByTagName("ParameterPreset").count(), 1);
    const QDomElement firstDefinition = root.firstChildElement("DataParameterDefinition");
    EXPECT_EQ(firstDefinition.attribute("DataParameterAttributes"), "1");
    EXPECT_EQ(firstDefinition.attribute("DataParameterName"), "Mass");

    ZParameterGroup opened(Group::Trial, nullptr);
    opened.OpenTrialParameters(root);
    EXPECT_EQ(ValueOf(opened, TrialY, DP::TrialName), QVariant(QString("Trial 2")));
    EXPECT_EQ(ValueOf(opened, TrialX, DP::TrialNumber), QVariant(1u));
    EXPECT_EQ(ValueOf(opened, TrialX, UserParam), QVariant(3));
    EXPECT_EQ(opened.PrimaryKeyFromAltKey(DP::TrialNumber, 2), TrialY);
    EXPECT_TRUE(opened.GetListOfAlternateKeyValues(DP::RunNumber).isEmpty());
    // A trial preset given before the trial's first run is not lost on reopening.
    QVariant preset;
    EXPECT_EQ(opened.RetrieveDataParameterValue(UserParam, TrialY, preset), 0u);
    EXPECT_EQ(preset.toString(), "8.5");
}

TEST(ParameterGroupXml, OpenIsLenientWithDamagedOrPartialInput)
{
    // The group already holds its built-in parameters; the file lists no
    // definitions, so the rows are read against what the group has.
    ZParameterGroup group(Group::Run, nullptr);
    group.AddColumn(DP::RunNumber, "Run number", Bits(0x500), false, QVariant());
    group.AddColumn(DP::RunStartTime, "Start", Bits(0x100), false, QVariant());
    group.AddColumn(UserParam, "Mass", Attr::UserParameter, false, QVariant());
    group.AddRow(RunA);
    QVariant seven(7u);
    group.SetParameterValue(RunA, DP::RunNumber, seven, false);

    QDomDocument document;
    QDomElement root = ParseRoot(document, R"(<RunParameterGroup>
      <RunParameterSet RunParameterID="{10000000-0000-4000-8000-000000000001}">
        <ParameterValue ID="{220b6554-b900-48d4-af7c-c26c715b1d8a}" RunNumber="3"/>
        <ParameterValue ID="{41d3da07-5078-4629-9782-ff43029a85e3}"/>
        <ParameterValue ID="{60000000-0000-4000-8000-000000000006}" Value="%%%not base64"/>
        <ParameterValue ID="{80000000-0000-4000-8000-000000000008}" Value="AAAAAgAAAAAF"/>
      </RunParameterSet>
      <RunParameterSet RunParameterID="not an id">
        <ParameterValue ID="{220b6554-b900-48d4-af7c-c26c715b1d8a}" RunNumber="4"/>
      </RunParameterSet>
    </RunParameterGroup>)");
    group.Open(root);

    // The row of the same EUID was replaced, and the index follows its new number.
    EXPECT_EQ(ValueOf(group, RunA, DP::RunNumber), QVariant(3u));
    EXPECT_EQ(group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> { 3, 4 }));
    EXPECT_TRUE(
        group.PrimaryKeyFromAltKey(DP::RunNumber, 4).isNull()); // the unreadable ID became the null EUID
    EXPECT_TRUE(group.ContainsRow(ExperimentUID()));
    EXPECT_EQ(ValueOf(group, RunA, DP::RunStartTime).toDateTime().toSecsSinceEpoch(), 0);
    EXPECT_FALSE(ValueOf(group, RunA, UserParam).isValid());
    QVariant out;
    EXPECT_EQ(group.GetParameterValue(out, RunA, Unknown), 6u);

    // A group that ends up without parameters reads no rows.
    ZParameterGroup empty(Group::Run, nullptr);
    empty.Open(root);
    EXPECT_FALSE(empty.ContainsRow(RunA));
}

TEST(ParameterGroupXml, OpenUpdatesDefinitionsTheGroupAlreadyHas)
{
    ZParameterGroup group(Group::Trial, nullptr);
    group.AddColumn(DP::TrialName, "Trial name", Attr::None, false, QVariant());
    group.AddColumn(UserParam, "Old name", Attr::UserParameter, false, QVariant());

    QDomDocument document;
    QDomElement root = ParseRoot(document, R"(<TrialParameterGroup>
      <DataParameterDefinition DataParameterID="{e3fb4bb1-dfd8-4788-af33-fb8721665f9c}" DataParameterAttributes="512" DataParameterName="Renamed"/>
      <DataParameterDefinition DataParameterID="{60000000-0000-4000-8000-000000000006}" DataParameterAttributes="1025" DataParameterName="New name"/>
      <DataParameterDefinition DataParameterID="{70000000-0000-4000-8000-000000000007}" DataParameterName="No bits"/>
    </TrialParameterGroup>)");
    group.OpenTrialParameters(root);

    struct Case
    {
        ExperimentUID parameter;
        const char* name;
        unsigned int attributes;
    };
    const Case cases[] = {
        { DP::TrialName, "Trial name", 0x200 }, // a built-in keeps its name
        { UserParam, "New name", 0x401 },
        { OtherUserParam, "", 0 }, // no user bit: the display name, here unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString name;
        Attr::Enum attributes = Attr::None;
        ASSERT_EQ(group.GetColumnInfo(c.parameter, name, attributes), 0u);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(attributes, c.attributes);
    }
}

} // namespace ParameterGroupTestNs
