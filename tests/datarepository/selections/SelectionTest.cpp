#include "datarepository/selections/ZSelection.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "doubles/FakeRepository.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <cmath>

namespace ZSelectionTestNs {

constexpr unsigned int kNone = 0xFFFFFFFFu;

ZDataToken MakeSelToken()
{
    return ZDataToken(ExperimentUID(QUuid::createUuid()), ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum(1), ZData::UnitType::NoUnit);
}

ZSelection MakeSel()
{
    return ZSelection(ExperimentUID(QUuid::createUuid()), MakeSelToken());
}

void ExpectIndexes(const ZSelection& s, unsigned int b, unsigned int e, unsigned int ob, unsigned int oe)
{
    unsigned int gb = 0, ge = 0, gob = 0, goe = 0;
    s.GetIndexRange(gb, ge);
    s.GetOrderedIndexRange(gob, goe);
    EXPECT_EQ(gb, b);
    EXPECT_EQ(ge, e);
    EXPECT_EQ(gob, ob);
    EXPECT_EQ(goe, oe);
}

// Exactly the same flags and number (infinities included).
bool SameSelValue(const ZDataValue& a, const ZDataValue& b)
{
    return a.GetFlags() == b.GetFlags() && a.GetNumber() == b.GetNumber();
}

// Compares the source and data set of two tokens.
class SelTokenRepository : public FakeRepository
{
public:
    ZData::MatchCriteria::Enum criteriaAsked = ZData::MatchCriteria::MatchNothing;
    bool CompareTokens(
        const ZDataToken& a, const ZDataToken& b, ZData::MatchCriteria::Enum criteria) const override
    {
        const_cast<SelTokenRepository*>(this)->criteriaAsked = criteria;
        return a.GetDataSourceID() == b.GetDataSourceID() && a.GetDataSetID() == b.GetDataSetID();
    }
};

TEST(ZSelectionTest, ConstructionGivesTheDocumentedDefaults)
{
    const ZSelection plain;
    EXPECT_TRUE(plain.GetID().isNull());
    EXPECT_FALSE(plain.IsActive());
    EXPECT_EQ(plain.GetSelectionType(), ZSelection::NoRange);
    EXPECT_TRUE(plain.IsEmpty());
    ExpectIndexes(plain, kNone, kNone, kNone, kNone);
    EXPECT_EQ(plain.GetOwnerBundle(), nullptr);

    const ZDataToken token = MakeSelToken();
    const ExperimentUID id(QUuid::createUuid());
    const ZSelection made(id, token);
    EXPECT_TRUE(made.GetID() == id);
    EXPECT_TRUE(made.GetDataToken().GetDataSourceID() == token.GetDataSourceID());
    EXPECT_TRUE(made.IsActive());
    EXPECT_FALSE(made.IsInternal());
    EXPECT_EQ(made.GetSelectionType(), ZSelection::NoRange);

    EXPECT_TRUE(ZSelection::EMPTY_SELECTION.IsEmpty());
    EXPECT_TRUE(ZSelection::EMPTY_SELECTION.GetID().isNull());
    const ZSelectionResult& empty = ZSelectionResult::EMPTY_SELECTION_RESULT;
    EXPECT_EQ(empty.mCount, 0);
    EXPECT_EQ(empty.mFirstIndex, 0);
    EXPECT_EQ(empty.mMidpointIndex, 0);
    EXPECT_TRUE(empty.mFirstX.IsEmpty());
    EXPECT_TRUE(empty.mMidpointY.IsEmpty());
}

TEST(ZSelectionTest, DataRangeKeepsTheGivenOrderAndSortsTheOrderedPair)
{
    ZSelection s = MakeSel();
    s.SetIndexRange(1, 4);
    s.SetDataRange(ZDataValue(5.0), ZDataValue(2.0));
    EXPECT_EQ(s.GetSelectionType(), ZSelection::DataRange);
    ZDataValue b, e;
    s.GetDataRange(b, e);
    EXPECT_DOUBLE_EQ(b.GetNumber(), 5.0);
    EXPECT_DOUBLE_EQ(e.GetNumber(), 2.0);
    s.GetOrderedDataRange(b, e);
    EXPECT_DOUBLE_EQ(b.GetNumber(), 2.0);
    EXPECT_DOUBLE_EQ(e.GetNumber(), 5.0);
    ExpectIndexes(s, kNone, kNone, kNone, kNone);
    EXPECT_FALSE(s.IsEmpty());

    // Unusable bounds leave the range as it was.
    ZDataValue imaginary(3.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    struct Case
    {
        const char* name;
        ZDataValue value;
    };
    const Case unusable[] = {
        { "NaN", ZDataValue(std::nan("")) },
        { "empty", ZDataValue() },
        { "imaginary", imaginary },
        { "top attribute bit", ZDataValue(0x10000000u, 3.0) },
    };
    for (const Case& c : unusable) {
        SCOPED_TRACE(c.name);
        ZSelection copy = s;
        copy.SetDataRange(c.value, ZDataValue(9.0));
        copy.SetDataRange(ZDataValue(9.0), c.value);
        copy.GetOrderedDataRange(b, e);
        EXPECT_DOUBLE_EQ(b.GetNumber(), 2.0);
        EXPECT_DOUBLE_EQ(e.GetNumber(), 5.0);
        EXPECT_EQ(copy.GetSelectionType(), ZSelection::DataRange);
    }
    // A value with ordinary attributes (selected, excluded) still bounds a range.
    ZSelection marked = MakeSel();
    marked.SetDataRange(ZDataValue(ZDataValue::Excluded, 1.0), ZDataValue(ZDataValue::Selected, 2.0));
    EXPECT_EQ(marked.GetSelectionType(), ZSelection::DataRange);
}

TEST(ZSelectionTest, IndexRangeSortsClearsValuesAndTheConvertedFlag)
{
    ZSelection s = MakeSel();
    s.SetDataRange(ZDataValue(1.0), ZDataValue(2.0));
    s.SetIndexesConverted(true);
    s.SetIndexRange(9, 3);
    EXPECT_EQ(s.GetSelectionType(), ZSelection::IndexRange);
    ExpectIndexes(s, 9, 3, 3, 9);
    ZDataValue b, e;
    s.GetOrderedDataRange(b, e);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_FALSE(s.GetIndexesConverted());

    // The same pair again changes nothing, not even the converted flag.
    s.SetIndexesConverted(true);
    s.SetIndexRange(9, 3);
    EXPECT_TRUE(s.GetIndexesConverted());

    ZSelection half = MakeSel();
    half.SetIndexRange(4, kNone);
    EXPECT_TRUE(half.IsEmpty());
}

TEST(ZSelectionTest, InfiniteRangeCoversEverythingButOnlyDataRangesEncloseValues)
{
    ZSelection infinite = MakeSel();
    infinite.SetActive(false);
    infinite.SetIndexRange(2, 7);
    infinite.SetInfiniteRange();
    EXPECT_EQ(infinite.GetSelectionType(), ZSelection::InfiniteRange);
    EXPECT_FALSE(infinite.IsActive());
    EXPECT_FALSE(infinite.IsEmpty());
    ExpectIndexes(infinite, kNone, kNone, kNone, kNone);
    ZDataValue b, e;
    infinite.GetOrderedDataRange(b, e);
    EXPECT_EQ(b.GetNumber(), -ZDoubleHelper::Infinity);
    EXPECT_EQ(e.GetNumber(), ZDoubleHelper::Infinity);
    EXPECT_FALSE(infinite.IsDataWithinSelectedDataRange(ZDataValue(1.0)));

    ZSelection indexes = MakeSel();
    indexes.SetIndexRange(2, 5);
    EXPECT_FALSE(indexes.IsDataWithinSelectedDataRange(ZDataValue(3.0)));

    ZSelection values = MakeSel();
    values.SetDataRange(ZDataValue(5.0), ZDataValue(2.0));
    const struct
    {
        double value;
        bool within;
    } cases[] = { { 2.0, true }, { 3.5, true }, { 5.0, true }, { 5.0 + 5e-10, true }, { 5.1, false },
        { 1.9, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(values.IsDataWithinSelectedDataRange(ZDataValue(c.value)), c.within);
    }
}

TEST(ZSelectionTest, EqualityLooksAtIdTypeAndOrderedRangeOnly)
{
    const ExperimentUID id(QUuid::createUuid());
    auto indexSel = [&](unsigned int b, unsigned int e, bool converted) {
        ZSelection s(id, MakeSelToken());
        s.SetIndexRange(b, e);
        s.SetIndexesConverted(converted);
        return s;
    };
    auto valueSel = [&](double b, double e) {
        ZSelection s(id, MakeSelToken());
        s.SetDataRange(ZDataValue(b), ZDataValue(e));
        return s;
    };
    ZSelection flagged = indexSel(1, 4, false);
    flagged.SetActive(false);
    flagged.SetInternal(true);
    flagged.SetExcluded(true);
    ZSelection otherID = indexSel(1, 4, false);
    otherID.SetID(ExperimentUID(QUuid::createUuid()));
    ZSelection infinite(id, MakeSelToken());
    infinite.SetInfiniteRange();
    ZSelection infinite2(id, MakeSelToken());
    infinite2.SetInfiniteRange();

    const struct
    {
        const char* name;
        ZSelection a;
        ZSelection b;
        bool equal;
    } cases[] = {
        { "same indexes, reversed order", indexSel(1, 4, false), indexSel(4, 1, false), true },
        { "different indexes", indexSel(1, 4, false), indexSel(1, 5, false), false },
        { "different indexes, one converted", indexSel(1, 4, true), indexSel(1, 5, false), true },
        { "different indexes, both converted", indexSel(1, 4, true), indexSel(1, 5, true), false },
        { "flags, token and owner take no part", indexSel(1, 4, false), flagged, true },
        { "different EUID", indexSel(1, 4, false), otherID, false },
        { "same values, reversed order", valueSel(2, 5), valueSel(5, 2 + 1e-10), true },
        { "different values", valueSel(2, 5), valueSel(2, 6), false },
        { "different types", indexSel(1, 4, false), valueSel(1, 4), false },
        { "infinite", infinite, infinite2, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }

    // A copy carries every field.
    ZSelection original = indexSel(3, 8, true);
    original.SetInternal(true);
    original.SetExcluded(true);
    original.SetParentSelectionID(ExperimentUID(QUuid::createUuid()));
    original.SetOwnerBundle(reinterpret_cast<ZDataBundle*>(&original));
    ZSelection copy;
    copy = original;
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(copy.GetIndexesConverted());
    EXPECT_TRUE(copy.IsInternal());
    EXPECT_TRUE(copy.IsExcluded());
    EXPECT_TRUE(copy.GetParentSelectionID() == original.GetParentSelectionID());
    EXPECT_EQ(copy.GetOwnerBundle(), original.GetOwnerBundle());
    EXPECT_TRUE(copy.GetDataToken().GetDataSetID() == original.GetDataToken().GetDataSetID());
    ExpectIndexes(ZSelection(original), 3, 8, 3, 8);
}

TEST(ZSelectionTest, SaveAndOpenRoundTrip)
{
    ZSelection indexes = MakeSel();
    indexes.SetIndexRange(7, 2);
    indexes.SetInternal(true);
    ZSelection values = MakeSel();
    values.SetDataRange(ZDataValue(8.5), ZDataValue(-1.25));
    values.SetActive(false);
    ZSelection infinite = MakeSel();
    infinite.SetInfiniteRange();
    ZSelection unset = MakeSel();
    unset.SetIndexRange(kNone, kNone);

    const struct
    {
        const char* name;
        ZSelection selection;
    } cases[] = {
        { "index range", indexes },
        { "data range, inactive", values },
        { "infinite", infinite },
        { "no indexes", unset },
        { "default", ZSelection() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZSelection saved = c.selection;
        saved.SetExcluded(true);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Selection"));
        document.appendChild(element);
        saved.Save(element);

        ZSelection read;
        read.Open(element);
        EXPECT_TRUE(read.GetID() == saved.GetID());
        EXPECT_TRUE(read.GetDataToken().GetDataSourceID() == saved.GetDataToken().GetDataSourceID());
        EXPECT_TRUE(read.GetDataToken().GetDataSetID() == saved.GetDataToken().GetDataSetID());
        EXPECT_EQ(read.IsActive(), saved.IsActive());
        EXPECT_EQ(read.IsInternal(), saved.IsInternal());
        EXPECT_EQ(read.GetSelectionType(), saved.GetSelectionType());
        EXPECT_FALSE(read.IsExcluded());
        EXPECT_TRUE(read.GetIndexesConverted());
        unsigned int b = 0, e = 0;
        saved.GetIndexRange(b, e);
        unsigned int ob = 0, oe = 0;
        saved.GetOrderedIndexRange(ob, oe);
        ExpectIndexes(read, b, e, ob, oe);
        ZDataValue sb, se, rb, re;
        saved.GetOrderedDataRange(sb, se);
        read.GetOrderedDataRange(rb, re);
        EXPECT_TRUE(SameSelValue(sb, rb));
        EXPECT_TRUE(SameSelValue(se, re));
        saved.GetDataRange(sb, se);
        read.GetDataRange(rb, re);
        EXPECT_TRUE(SameSelValue(sb, rb));
        EXPECT_TRUE(SameSelValue(se, re));
    }
}

TEST(ZSelectionTest, SavedFormUsesItsOwnNamesAndOpenFillsDefaults)
{
    ZSelection s = MakeSel();
    s.SetIndexRange(kNone, 4);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Selection"));
    document.appendChild(element);
    s.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionBeginIndex")), QStringLiteral("4294967295"));
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionEndIndex")), QStringLiteral("4"));
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionActive")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionInternal")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionType")), QStringLiteral("2"));
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionID")), s.GetID().toString());
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("SelectionBeginValue")).isNull());
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("SelectionEndValue")).isNull());

    // A bare element: null EUID, type 0, indexes 0, not internal, the active
    // flag left as it was, indexes converted.
    QDomElement bare = document.createElement(QStringLiteral("Selection"));
    bare.setAttribute(QStringLiteral("SelectionType"), QStringLiteral("two"));
    ZSelection read = MakeSel();
    read.SetInternal(true);
    read.Open(bare);
    EXPECT_TRUE(read.GetID().isNull());
    EXPECT_TRUE(read.IsActive());
    EXPECT_FALSE(read.IsInternal());
    EXPECT_EQ(read.GetSelectionType(), ZSelection::NoRange);
    ExpectIndexes(read, 0, 0, 0, 0);
    EXPECT_TRUE(read.GetIndexesConverted());
}

TEST(ZSelectionTest, ListFindsByEuidAndByToken)
{
    ZSelectionList list;
    EXPECT_EQ(list.FindIndexOfItem(ExperimentUID(QUuid::createUuid())), -1);
    EXPECT_EQ(list.FindIndexOfItem(MakeSelToken()), -1);

    const ZSelection first = MakeSel();
    const ZSelection second = MakeSel();
    ZSelection sameToken(ExperimentUID(QUuid::createUuid()), second.GetDataToken());
    list << first << second << sameToken;
    EXPECT_EQ(list.FindIndexOfItem(second.GetID()), 1);
    EXPECT_EQ(list.FindIndexOfItem(sameToken.GetID()), 2);
    // Without a repository no token matches.
    EXPECT_EQ(list.FindIndexOfItem(second.GetDataToken()), -1);

    SelTokenRepository repository;
    EXPECT_EQ(list.FindIndexOfItem(second.GetDataToken()), 1);
    EXPECT_EQ(
        repository.criteriaAsked, ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);
    EXPECT_EQ(list.FindIndexOfItem(MakeSelToken()), -1);

    // Shared copies detach on change.
    ZSelectionList copy = list;
    copy.removeFirst();
    EXPECT_EQ(list.size(), 3);
}

TEST(ZSelectionTest, EventArgumentsCarryCopies)
{
    ZSelection selection = MakeSel();
    selection.SetIndexRange(1, 2);
    ZSelectionResult result;
    result.mCount = 2;
    result.mLastX = ZDataValue(4.0);
    ZData::ZSelectionUpdatedEventArgs args(selection, ZSelection::EMPTY_SELECTION, result);
    selection.SetIndexRange(5, 6);
    ExpectIndexes(args.mSelection, 1, 2, 1, 2);
    EXPECT_TRUE(args.mPreviousSelection.IsEmpty());
    EXPECT_EQ(args.mResult.mCount, 2);
    EXPECT_DOUBLE_EQ(args.mResult.mLastX.GetNumber(), 4.0);
    ZData::ZSelectionEventArgs& base = args;
    EXPECT_TRUE(base.mSelection == args.mSelection);
}

} // namespace ZSelectionTestNs
