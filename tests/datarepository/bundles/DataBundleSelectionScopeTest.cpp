#include "BundleEditTestSupport.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZSelectionAdapter.h"
#include "doubles/FakeSelectionManager.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace BundleSelectionsTestNs {

using Error = ZData::DataError;
using LvTest::CachedBundleMeasurement;

ZSelectionAdapter* SelectionAdapterOf(ZDataInput* input)
{
    return dynamic_cast<ZSelectionAdapter*>(input->FindDataAdapter(ZData::DataAdapterType::Selection, true));
}

class BundleSelectionsTest : public LvTest::BundleEditFixture
{
protected:
    // Gives the input a selection set of its own holding one index range.
    FakeSelectionSet& GiveOwnSelection(unsigned int input, unsigned int first, unsigned int last)
    {
        const ExperimentUID id(QUuid::createUuid());
        FakeSelectionSet& set = mSelections.AddSet(id);
        set.indexRanges.append(qMakePair(first, last));
        Bundle().GetInput(input)->SetSelectionSet(id);
        return set;
    }
    ZDataToken TokenOf(unsigned int input) { return Bundle().GetInput(input)->GetDataToken(); }

    FakeSelectionManager mSelections;
    const ExperimentUID mScope { QUuid::createUuid() };
};

// ---- Scope and selection adapters ------------------------------------------------------------

TEST_F(BundleSelectionsTest, TheScopeGivesAdaptersOnlyWhereSelectionsAre)
{
    struct Case
    {
        const char* name;
        bool ownSelection;
        bool scopeSelection;
        bool force;
        bool adapter;
        bool tokenLookup;
    };
    const Case cases[] = {
        { "no selections", false, false, false, false, false },
        { "own selection", true, false, false, true, false },
        { "own selection, forced", true, false, true, true, true },
        // Selections of the scope alone need forced adapters (no set to ask).
        { "scope selection only", false, true, false, false, false },
        { "scope selection only, forced", false, true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mBundle.reset();
        AddSensorInput({ 1, 2, 3 });
        TestDataBundle& bundle = Bundle();
        bundle.SetForceSelectionAdapters(c.force);
        if (c.ownSelection)
            GiveOwnSelection(0, 0, 1);
        if (c.scopeSelection)
            mSelections.AddTokenSet(TokenOf(0), mScope).indexRanges.append(qMakePair(1u, 2u));
        bundle.SetSelectionScopeID(mScope);
        EXPECT_TRUE(mSelections.SelectionScopeExists(mScope));
        ZSelectionAdapter* adapter = SelectionAdapterOf(bundle.GetInput(0));
        EXPECT_EQ(adapter != nullptr, c.adapter);
        EXPECT_EQ(bundle.GetInput(0)->HasSelectionAdapter(), c.adapter);
        if (adapter) {
            EXPECT_EQ(adapter->GetTokenLookup(), c.tokenLookup);
            EXPECT_TRUE(adapter->GetSelectionScopeID() == mScope);
            EXPECT_TRUE(adapter->GetSelectionID() == bundle.GetInput(0)->GetSelectionSet());
        }
        EXPECT_EQ(
            bundle.GetSelectionSetFromInput(*bundle.GetInput(0)) != nullptr, c.adapter && c.ownSelection);
    }
}

TEST_F(BundleSelectionsTest, ChangingTheScopeRemovesEveryAdapterAndGivesThemBackWhereSelectionsAre)
{
    AddSensorInput({ 1, 2, 3 });
    AddSensorInput({ 4, 5, 6 });
    TestDataBundle& bundle = Bundle();
    bundle.SetForceSelectionAdapters(true);
    const ExperimentUID other(QUuid::createUuid());
    mSelections.AddTokenSet(TokenOf(0), mScope).indexRanges.append(qMakePair(0u, 0u));
    mSelections.AddTokenSet(TokenOf(1), other).indexRanges.append(qMakePair(0u, 0u));

    bundle.SetSelectionScopeID(mScope);
    EXPECT_NE(SelectionAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_EQ(SelectionAdapterOf(bundle.GetInput(1)), nullptr);

    bundle.SetSelectionScopeID(other);
    EXPECT_EQ(SelectionAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_FALSE(bundle.GetInput(0)->HasSelectionAdapter());
    ASSERT_NE(SelectionAdapterOf(bundle.GetInput(1)), nullptr);
    EXPECT_TRUE(SelectionAdapterOf(bundle.GetInput(1))->GetSelectionScopeID() == other);
    EXPECT_EQ(mSelections.scopesCreated, QVector<ExperimentUID>({ mScope, other }));

    // The same scope again changes nothing; the null scope takes every adapter away.
    ZSelectionAdapter* kept = SelectionAdapterOf(bundle.GetInput(1));
    bundle.SetSelectionScopeID(other);
    EXPECT_EQ(SelectionAdapterOf(bundle.GetInput(1)), kept);
    bundle.SetSelectionScopeID(ZData::NullSelectionScopeID);
    EXPECT_EQ(SelectionAdapterOf(bundle.GetInput(1)), nullptr);

    // Forced adapters go to every input, with or without a set of its own.
    bundle.SetSelectionScopeID(mScope);
    bundle.AddSelectionAdapterForInputs();
    EXPECT_NE(SelectionAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_NE(SelectionAdapterOf(bundle.GetInput(1)), nullptr);
    bundle.SetForceSelectionAdapters(false);
    bundle.AddSelectionAdapterForInputs();
    EXPECT_NE(SelectionAdapterOf(bundle.GetInput(1)), nullptr);
}

// ---- Selection questions -------------------------------------------------------------------------

TEST_F(BundleSelectionsTest, SelectionQuestionsPerInput)
{
    AddSensorInput({ 1, 2, 3, 4 });
    AddSensorInput({ 5, 6, 7, 8 });
    TestDataBundle& bundle = Bundle();
    EXPECT_FALSE(bundle.AnyInputHasSelections());
    FakeSelectionSet& own = GiveOwnSelection(0, 1, 2);
    bundle.SetSelectionScopeID(mScope);

    EXPECT_TRUE(bundle.AnyInputHasSelections());
    EXPECT_EQ(bundle.GetNumberOfSelections(0), 1u);
    EXPECT_EQ(bundle.GetNumberOfSelections(1), 0u);
    EXPECT_TRUE(bundle.IsDataManuallySelected(2, 0));
    EXPECT_FALSE(bundle.IsDataManuallySelected(3, 0));
    EXPECT_TRUE(bundle.IsInputUsingSelections(0));
    EXPECT_FALSE(bundle.IsInputUsingSelections(1));
    // The scope's sets of the second input's data count too.
    mSelections.AddTokenSet(TokenOf(1), mScope).indexRanges.append(qMakePair(0u, 0u));
    EXPECT_TRUE(bundle.IsInputUsingSelections(1));
    own.active = false;
    EXPECT_FALSE(bundle.IsInputUsingSelections(0));
    // Without a selection adapter nothing counts as manually selected.
    bundle.RemoveInputSelectionAdapter(*bundle.GetInput(0));
    EXPECT_FALSE(bundle.IsDataManuallySelected(2, 0));

    // Out of range: the defaults.
    EXPECT_EQ(bundle.GetNumberOfSelections(5), 0u);
    EXPECT_FALSE(bundle.IsDataManuallySelected(0, 5));
    EXPECT_FALSE(bundle.IsInputUsingSelections(5));

    const ExperimentUID gone = bundle.GetInput(0)->GetSelectionSet();
    bundle.DeleteSelection(7, gone);
    EXPECT_EQ(mSelections.deletedSelections, QVector<ExperimentUID>({ gone }));
    EXPECT_EQ(bundle.GetNumberOfSelections(0), 0u);
}

TEST_F(BundleSelectionsTest, SegmentsAreAskedBySelectionOrByTokenWhenAdaptersAreForced)
{
    AddSensorInput({ 1, 2, 3, 4, 5 });
    TestDataBundle& bundle = Bundle();
    GiveOwnSelection(0, 0, 2);
    mSelections.AddTokenSet(TokenOf(0), mScope).indexRanges.append(qMakePair(3u, 4u));
    bundle.SetSelectionScopeID(mScope);
    const ExperimentUID own = bundle.GetInput(0)->GetSelectionSet();

    EXPECT_TRUE(bundle.IsDataWithinSameSelectionSegment(TokenOf(0), own, 0, 2));
    EXPECT_FALSE(bundle.IsDataWithinSameSelectionSegment(TokenOf(0), own, 3, 4));
    bundle.SetForceSelectionAdapters(true);
    EXPECT_FALSE(bundle.IsDataWithinSameSelectionSegment(TokenOf(0), own, 0, 2));
    EXPECT_TRUE(bundle.IsDataWithinSameSelectionSegment(TokenOf(0), own, 3, 4));
}

TEST_F(BundleSelectionsTest, ReadsCarryTheSelectedAttributeAndTimeValuesFollowThem)
{
    AddSensorInput({ 1, 2, 3, 4 });
    AddSensorInput({ 5, 6, 7, 8 });
    TestDataBundle& bundle = Bundle();
    GiveOwnSelection(0, 2, 3);
    GiveOwnSelection(1, 0, 0);
    bundle.SetSelectionScopeID(mScope);

    ZDataValue value;
    ASSERT_EQ(bundle.GetDataFromInput(0, 2, value), Error::NoError);
    EXPECT_NE(value.GetFlags() & ZDataValue::Selected, 0u);
    ASSERT_EQ(bundle.GetDataFromInput(0, 1, value), Error::NoError);
    EXPECT_EQ(value.GetFlags() & ZDataValue::Selected, 0u);

    EXPECT_TRUE(bundle.TimeValueIsSelected(bundle.GetInput(0), 3));
    // Only inputs on the same data set take part: the second input's
    // selection at row 0 is not the first input's.
    EXPECT_FALSE(bundle.TimeValueIsSelected(bundle.GetInput(0), 0));
    EXPECT_TRUE(bundle.TimeValueIsSelected(bundle.GetInput(1), 0));
    EXPECT_FALSE(bundle.TimeValueIsSelected(bundle.GetInput(0), 40));
}

// ---- Exclusion and inclusion ----------------------------------------------------------------------

TEST_F(BundleSelectionsTest, ExclusionOverSeveralInputsIsOneUndoableStep)
{
    AddSensorInput({ 1, 2, 3, 4, 5 });
    AddSensorInput({ 6, 7, 8, 9, 10 });
    TestDataBundle& bundle = Bundle();
    EXPECT_FALSE(bundle.AnyInputHasExcludedData());

    QVector<ZDataSetTransactionReversalRec> records;
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(0), 1, 2, records), Error::NoError);
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(1), 4, 4, records), Error::NoError);
    // A refused range appends nothing.
    EXPECT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(1), 3, 2, records), Error::InvalidIndex);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].mSecondaryID.isNull());
    bundle.PushIncludeExcludeTransaction(records);

    EXPECT_EQ(ExcludedRows(0), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(ExcludedRows(1), QVector<unsigned int>({ 4 }));
    EXPECT_TRUE(bundle.InputHasExcludedData(0));
    EXPECT_TRUE(bundle.AnyInputHasExcludedData());
    EXPECT_TRUE(bundle.HasExcludedDataInRangeForInput(0, 0, 1));
    EXPECT_FALSE(bundle.HasExcludedDataInRangeForInput(0, 3, 4));
    EXPECT_FALSE(bundle.HasNonExcludedDataInRangeForInput(0, 1, 2));
    EXPECT_TRUE(bundle.HasNonExcludedDataInRangeForInput(0, 0, 2));
    EXPECT_FALSE(bundle.InputHasExcludedData(9));
    EXPECT_FALSE(bundle.HasExcludedDataInRangeForInput(9, 0, 1));
    EXPECT_FALSE(bundle.HasNonExcludedDataInRangeForInput(9, 0, 1));

    ASSERT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::NoError);
    EXPECT_FALSE(bundle.AnyInputHasExcludedData());
    EXPECT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::TransactionIDNotFound);
    // An empty step is not filed.
    bundle.PushIncludeExcludeTransaction({});
    EXPECT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::TransactionIDNotFound);
}

TEST_F(BundleSelectionsTest, IncludingEverythingIsTakenBackThroughTheInputsThatShowTheDataNow)
{
    AddSensorInput({ 1, 2, 3, 4 });
    CachedBundleMeasurement* second = AddSensorInput({ 5, 6, 7, 8 });
    TestDataBundle& bundle = Bundle();
    QVector<ZDataSetTransactionReversalRec> records;
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(0), 0, 0, records), Error::NoError);
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(1), 2, 3, records), Error::NoError);

    ASSERT_EQ(bundle.IncludeAllData(), Error::NoError);
    EXPECT_FALSE(bundle.AnyInputHasExcludedData());
    // The first input goes and the second moves up: the step still finds it.
    bundle.RemoveDataInput(0);
    ASSERT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::NoError);
    EXPECT_EQ(ExcludedRows(0), QVector<unsigned int>({ 2, 3 }));

    // A step whose inputs are all gone reverses to 0.
    ASSERT_EQ(bundle.IncludeAllData(), Error::NoError);
    bundle.RemoveDataInput(0);
    EXPECT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::NoError);
    ASSERT_EQ(bundle.AddDataInput(second->Token()), 0);
    EXPECT_TRUE(ExcludedRows(0).isEmpty());
}

TEST_F(BundleSelectionsTest, IncludingEverythingReportsTheFirstFailureAndKeepsTheRest)
{
    AddSensorInput({ 1, 2, 3 });
    AddSensorInput({ 4, 5, 6 });
    AddSensorInput({ 7, 8, 9 });
    TestDataBundle& bundle = Bundle();
    QVector<ZDataSetTransactionReversalRec> records;
    for (unsigned int input = 0; input < 3; ++input)
        ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(input), 1, 1, records), Error::NoError);
    ASSERT_TRUE(bundle.AddAdapter(0, new LvTest::RefusingEditAdapter(Error::FileSystemError)));
    ASSERT_TRUE(bundle.AddAdapter(2, new LvTest::RefusingEditAdapter(Error::StorageBufferError)));

    // The first input's failure is the answer, not the last input's; the
    // second input's inclusion is made and filed for reversal all the same.
    EXPECT_EQ(bundle.IncludeAllData(), Error::FileSystemError);
    EXPECT_EQ(ExcludedRows(0), QVector<unsigned int>({ 1 }));
    EXPECT_TRUE(ExcludedRows(1).isEmpty());
    EXPECT_EQ(ExcludedRows(2), QVector<unsigned int>({ 1 }));
    ASSERT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::NoError);
    EXPECT_EQ(ExcludedRows(1), QVector<unsigned int>({ 1 }));
}

} // namespace BundleSelectionsTestNs
