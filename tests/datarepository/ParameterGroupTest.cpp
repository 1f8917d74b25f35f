#include "doubles/RecordingGroupOwner.h"
#include "doubles/TrialLookupParameterControl.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/parameters/ZDataParameterRowAccessor.h"
#include "datarepository/parameters/ZParameterGroup.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

} // namespace ParameterGroupTestNs

using namespace ParameterGroupTestNs;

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
        {"AddColumn new", [&] { return f.group.AddColumn(OtherUserParam, "Other", Attr::UserParameter, false, 1); }, 0},
        {"AddColumn defined", [&] { return f.group.AddColumn(UserParam, "Mass", Attr::UserParameter, false, 1); }, 3},
        {"GetColumnInfo known", [&] { return f.group.GetColumnInfo(UserParam, name, attributes); }, 0},
        {"GetColumnInfo unknown", [&] { return f.group.GetColumnInfo(Unknown, name, attributes); }, 5},
        {"SetColumnName unknown", [&] { return f.group.SetColumnName(Unknown, "x"); }, 5},
        {"SetColumnAttributes unknown", [&] { return f.group.SetColumnAttributes(Unknown, Attr::Hidden); }, 5},
        {"SetParameterValue unknown row", [&] { QVariant v(3); return f.group.SetParameterValue(RunC, UserParam, v, false); }, 5},
        {"SetParameterValue unknown parameter", [&] { QVariant v(3); return f.group.SetParameterValue(RunA, Unknown, v, false); }, 6},
        {"SetParameterValue user value", [&] { QVariant v(3.5); return f.group.SetParameterValue(RunA, UserParam, v, false); }, 0},
        {"SetParameterValue same value", [&] { QVariant v(3.5); return f.group.SetParameterValue(RunA, UserParam, v, false); }, 0},
        {"RunNumber empty", [&] { QVariant v; return f.group.SetParameterValue(RunA, DP::RunNumber, v, false); }, 7},
        {"RunNumber taken", [&] { QVariant v(2u); return f.group.SetParameterValue(RunA, DP::RunNumber, v, false); }, 8},
        {"RunNumber taken, other type", [&] { QVariant v(2); return f.group.SetParameterValue(RunA, DP::RunNumber, v, false); }, 8},
        {"RunNumber own", [&] { QVariant v(1u); return f.group.SetParameterValue(RunA, DP::RunNumber, v, false); }, 0},
        {"GetParameterValue unknown row", [&] { return f.group.GetParameterValue(out, RunC, UserParam); }, 5},
        {"GetParameterValue unknown parameter", [&] { return f.group.GetParameterValue(out, RunA, Unknown); }, 6},
        {"GetParameterValue known", [&] { return f.group.GetParameterValue(out, RunB, UserParam); }, 0},
        {"Preset unknown parameter", [&] { QVariant v(1); return f.group.PresetDataParameterValue(Unknown, TrialX, v, false); }, 6},
        {"Preset known", [&] { QVariant v(7); return f.group.PresetDataParameterValue(UserParam, TrialX, v, false); }, 0},
        {"Retrieve unknown parameter", [&] { return f.group.RetrieveDataParameterValue(Unknown, TrialX, out); }, 6},
        {"Retrieve other trial", [&] { return f.group.RetrieveDataParameterValue(UserParam, TrialY, out); }, 10},
        {"Retrieve preset", [&] { return f.group.RetrieveDataParameterValue(UserParam, TrialX, out); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // The run numbers survived the refused sets.
    EXPECT_EQ(f.Value(RunA, DP::RunNumber).toUInt(), 1u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> {1, 2}));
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
    EXPECT_EQ(ids, (QList<ExperimentUID> {DP::RunNumber, UserParam, DP::RunName}));
    QList<ExperimentUID> userIds;
    EXPECT_TRUE(f.group.GetUserColumnIDs(userIds));
    EXPECT_EQ(userIds, QList<ExperimentUID> {UserParam});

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
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> {3, 7}));
    EXPECT_EQ(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 7), RunB);
    EXPECT_EQ(f.group.GetRowByAltKey(DP::RunNumber, 3)->value(DP::RunName), QVariant("a"));
    EXPECT_EQ(f.group.GetRowByAltKey(DP::RunNumber, 4), nullptr);
    EXPECT_TRUE(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 4).isNull());
    EXPECT_TRUE(f.group.GetListOfAlternateKeyValues(DP::TrialNumber).isEmpty());

    // Renumbering a run frees its old number for another run.
    QVariant nine(9u), three(3u);
    ASSERT_EQ(f.group.SetParameterValue(RunA, DP::RunNumber, nine, false), 0u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> {7, 9}));
    EXPECT_EQ(f.group.SetParameterValue(RunB, DP::RunNumber, three, false), 0u);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> {3, 9}));
    EXPECT_EQ(f.group.PrimaryKeyFromAltKey(DP::RunNumber, 3), RunB);

    // A row whose number is still empty is not in the index.
    f.group.AddRow(RunC);
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), (QList<unsigned int> {3, 9}));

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
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), QList<unsigned int> {2});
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
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), QList<unsigned int> {1});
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
    EXPECT_EQ(f.group.GetListOfAlternateKeyValues(DP::RunNumber), QList<unsigned int> {5});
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
        {"no condition", {}, {1, 2, 3}},
        {"one condition", {{DP::RunName, QString("x")}}, {1, 2}},
        {"two conditions", {{DP::RunName, QString("x")}, {UserParam, QString("heavy")}}, {2}},
        {"empty value matches an empty entry", {{UserParam, QVariant()}}, {1}},
        {"undefined parameter", {{DP::RunName, QString("x")}, {Unknown, QVariant()}}, {}},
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
    TrialLookupParameterControl control;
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

namespace ParameterGroupTestNs {
QStringList* gDumpLines = nullptr;
void CaptureDump(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (gDumpLines)
        gDumpLines->append(message);
}
} // namespace ParameterGroupTestNs

TEST(ParameterGroup, DumpWritesTheRowAndItsSampleRates)
{
    RunGroupFixture f;
    f.group.AddColumn(DP::SampleRates, "Rates", Bits(0x100), false, QVariant());
    f.AddRun(RunA, 4, "a");
    QVariant rates(QVariantMap {{"{s1}", 0.5}});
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
