#include "datarepository/storage/ZAttributeExceptionList.h"

#include "datacommon/values/ZDataValue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace AttributeExceptionListTestNs {

constexpr unsigned int kExcluded = ZDataValue::Excluded;
constexpr unsigned int kPreview = ZDataValue::Preview;
constexpr unsigned int kNoIndex = ZAttributeExceptionList::NoIndex;

using Pairs = std::vector<std::pair<unsigned int, unsigned int>>;
using Runs = std::vector<std::tuple<int, unsigned int, unsigned int>>;

Pairs RecordsOf(const ZAttributeExceptionList& list)
{
    Pairs out;
    for (const ZAttributeException& r : list.GetRecords())
        out.emplace_back(r.index, r.attributes);
    return out;
}

Runs RunsOf(const QVector<IncludeExcludeRecoveryRec>& recs)
{
    Runs out;
    for (const IncludeExcludeRecoveryRec& r : recs)
        out.emplace_back(r.action, r.first, r.last);
    return out;
}

// The invariants every operation keeps: sorted, unique, no empty records,
// first/last and the preview count match the records.
void ExpectConsistent(const ZAttributeExceptionList& list)
{
    const auto& recs = list.GetRecords();
    unsigned int preview = 0;
    for (int i = 0; i < recs.size(); ++i) {
        EXPECT_NE(recs[i].attributes, 0u);
        EXPECT_EQ(recs[i].attributes & 0xFFu, 0u);
        EXPECT_NE(recs[i].index, kNoIndex);
        if (i > 0) {
            EXPECT_LT(recs[i - 1].index, recs[i].index);
        }
        if (recs[i].attributes & kPreview)
            ++preview;
    }
    EXPECT_EQ(list.GetPreviewCount(), preview);
    EXPECT_EQ(list.GetFirstIndex(), recs.isEmpty() ? kNoIndex : recs.first().index);
    EXPECT_EQ(list.GetLastIndex(), recs.isEmpty() ? kNoIndex : recs.last().index);
}

ZAttributeExceptionList OpenFrom(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml));
    QDomElement root = doc.documentElement();
    ZAttributeExceptionList list;
    list.Open(root);
    return list;
}

TEST(AttributeExceptionListTest, ExcludeAndIncludeReportRunsOfChangedIndexes)
{
    ZAttributeExceptionList list;
    QVector<IncludeExcludeRecoveryRec> recs;
    list.Exclude(3, 5, recs);
    EXPECT_EQ(RecordsOf(list), (Pairs { { 3, kExcluded }, { 4, kExcluded }, { 5, kExcluded } }));
    EXPECT_EQ(RunsOf(recs), (Runs { { 1, 3, 5 } }));

    recs.clear();
    list.Exclude(2, 6, recs);
    EXPECT_EQ(RunsOf(recs), (Runs { { 1, 2, 2 }, { 1, 6, 6 } }));
    EXPECT_EQ(list.GetFirstIndex(), 2u);
    EXPECT_EQ(list.GetLastIndex(), 6u);

    recs.clear();
    list.Include(3, 5, recs);
    EXPECT_EQ(RunsOf(recs), (Runs { { 2, 3, 5 } }));
    EXPECT_EQ(RecordsOf(list), (Pairs { { 2, kExcluded }, { 6, kExcluded } }));
    ExpectConsistent(list);
}

TEST(AttributeExceptionListTest, ExcludeBeforeAndAcrossExistingRecordsKeepsOrderAndOtherBits)
{
    ZAttributeExceptionList list;
    QVector<IncludeExcludeRecoveryRec> recs;
    list.StoreAttributes(10, 10, kPreview);
    list.Exclude(20, 21, recs);
    recs.clear();
    // Wholly before the first record: one run at the front.
    list.Exclude(1, 2, recs);
    EXPECT_EQ(RunsOf(recs), (Runs { { 1, 1, 2 } }));
    recs.clear();
    // Across a preview record and an excluded pair: the preview bit stays,
    // the already-excluded run splits the recovery records.
    list.Exclude(9, 22, recs);
    EXPECT_EQ(RunsOf(recs), (Runs { { 1, 9, 19 }, { 1, 22, 22 } }));
    EXPECT_EQ(list.GetRecords()[3].index, 10u);
    EXPECT_EQ(list.GetRecords()[3].attributes, kPreview | kExcluded);
    ExpectConsistent(list);

    recs.clear();
    // Include over a gap: runs close at index gaps and at records that were
    // not excluded.
    ZAttributeExceptionList gappy;
    gappy.Exclude(1, 2, recs);
    gappy.Exclude(5, 5, recs);
    gappy.StoreAttributes(6, 6, kPreview);
    gappy.Exclude(7, 7, recs);
    recs.clear();
    gappy.Include(0, 100, recs);
    EXPECT_EQ(RunsOf(recs), (Runs { { 2, 1, 2 }, { 2, 5, 5 }, { 2, 7, 7 } }));
    EXPECT_EQ(RecordsOf(gappy), (Pairs { { 6, kPreview } }));
    ExpectConsistent(gappy);
}

TEST(AttributeExceptionListTest, ExclusionQueries)
{
    ZAttributeExceptionList list;
    QVector<IncludeExcludeRecoveryRec> recs;
    list.Exclude(3, 4, recs);
    list.StoreAttributes(8, 8, kPreview);
    struct Case
    {
        unsigned int first, last;
        bool excluded, nonExcluded;
    };
    const Case cases[] = {
        { 0, 4, true, true },
        { 3, 4, true, false },
        { 3, 6, true, true },
        { 0, 2, false, true },
        { 8, 8, false, true }, // a record without the exclusion bit
        { 5, 2, false, false }, // last before first
        { 0, kNoIndex, false, false },
        { 9, 0xFFFFFFFEu, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        EXPECT_EQ(list.HasExcludedValue(c.first, c.last), c.excluded);
        EXPECT_EQ(list.HasNonExcludedValue(c.first, c.last), c.nonExcluded);
    }
}

TEST(AttributeExceptionListTest, StoreAttributesFormsAndPreviewRemoval)
{
    ZAttributeExceptionList list;
    // A value without bits at an index without a record changes nothing.
    list.StoreAttributes(4, ZDataValue(1.0));
    EXPECT_TRUE(list.IsEmpty());
    list.StoreAttributes(4, ZDataValue(kExcluded, 1.0));
    EXPECT_EQ(RecordsOf(list), (Pairs { { 4, kExcluded } }));
    // Without bits at an index with a record: the record goes.
    list.StoreAttributes(4, ZDataValue(1.0));
    EXPECT_TRUE(list.IsEmpty());

    list.StoreAttributes(10, 12, kPreview | 0x7Fu); // the kind byte is never stored
    EXPECT_EQ(RecordsOf(list), (Pairs { { 10, kPreview }, { 11, kPreview }, { 12, kPreview } }));
    EXPECT_EQ(list.GetPreviewCount(), 3u);

    QVector<ZDataValue> values { ZDataValue(kExcluded, 0), ZDataValue(0.0),
        ZDataValue(kExcluded | kPreview, 0) };
    list.StoreAttributes(11, values);
    EXPECT_EQ(RecordsOf(list), (Pairs { { 10, kPreview }, { 11, kExcluded }, { 13, kExcluded | kPreview } }));
    ExpectConsistent(list);

    ZDataValue v(5.0);
    list.ApplyAttributes(13, v);
    EXPECT_EQ(v.GetFlags(), ZDataValue::RealKind | kExcluded | kPreview);
    QVector<ZDataValue> range(4, ZDataValue(1.0));
    list.ApplyAttributes(9, range);
    EXPECT_EQ(range[0].GetAttributes(), 0u);
    EXPECT_EQ(range[1].GetAttributes(), kPreview);
    EXPECT_EQ(range[2].GetAttributes(), kExcluded);
    EXPECT_EQ(range[3].GetAttributes(), 0u);

    unsigned int first = 0, last = 0;
    ZAttributeExceptionList preview;
    preview.StoreAttributes(10, 12, kPreview);
    preview.RemoveAllPreviewAttributes(first, last);
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 12u);
    EXPECT_TRUE(preview.IsEmpty());
    EXPECT_EQ(preview.GetPreviewCount(), 0u);
    preview.RemoveAllPreviewAttributes(first, last);
    EXPECT_EQ(first, kNoIndex);
    EXPECT_EQ(last, kNoIndex);
}

TEST(AttributeExceptionListTest, DeleteAndInsertMoveLaterIndexes)
{
    ZAttributeExceptionList list;
    list.StoreAttributes(1, 2, kExcluded);
    list.StoreAttributes(5, 5, kPreview);
    list.DeleteDataAttributeRange(2, 3);
    EXPECT_EQ(RecordsOf(list), (Pairs { { 1, kExcluded }, { 3, kPreview } }));
    list.AdjustIndexesForDataCacheInsertion(2, 4);
    EXPECT_EQ(RecordsOf(list), (Pairs { { 1, kExcluded }, { 7, kPreview } }));
    // Records pushed past the largest index are dropped, not wrapped to 0.
    list.AdjustIndexesForDataCacheInsertion(5, 0xFFFFFFF8u);
    EXPECT_EQ(RecordsOf(list), (Pairs { { 1, kExcluded } }));
    ExpectConsistent(list);
    // Deleting to the largest index does not wrap either.
    list.StoreAttributes(0xFFFFFFFDu, 0xFFFFFFFEu, kExcluded);
    list.DeleteDataAttributeRange(2, kNoIndex);
    EXPECT_EQ(RecordsOf(list), (Pairs { { 1, kExcluded } }));
}

TEST(AttributeExceptionListTest, WalksAtTheTopOfTheIndexRangeEnd)
{
    ZAttributeExceptionList list;
    QVector<IncludeExcludeRecoveryRec> recs;
    list.Exclude(0xFFFFFFFCu, 0xFFFFFFFEu, recs);
    EXPECT_EQ(list.GetRecords().size(), 3);
    recs.clear();
    list.Include(0, 0xFFFFFFFEu, recs);
    EXPECT_EQ(RunsOf(recs), (Runs { { 2, 0xFFFFFFFCu, 0xFFFFFFFEu } }));
    EXPECT_TRUE(list.IsEmpty());
    list.Exclude(5, kNoIndex, recs); // NoIndex is never an index
    EXPECT_TRUE(list.IsEmpty());
}

TEST(AttributeExceptionListTest, SaveAndOpenRoundTrip)
{
    ZAttributeExceptionList list;
    QVector<IncludeExcludeRecoveryRec> recs;
    list.Exclude(3, 4, recs);
    list.StoreAttributes(7, 8, kPreview | ZDataValue::Selected);
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("AttributeExceptionList"));
    doc.appendChild(element);
    list.Save(element);
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("AttributeExceptionRecord")).size(), 4);
    const QDomElement firstRecord = element.firstChildElement();
    EXPECT_EQ(firstRecord.attribute(QStringLiteral("AttributeExceptionIndex")), QStringLiteral("3"));
    EXPECT_EQ(
        firstRecord.attribute(QStringLiteral("AttributeExceptionAttributes")), QString::number(kExcluded));

    ZAttributeExceptionList reopened;
    reopened.Open(element);
    EXPECT_EQ(RecordsOf(reopened), RecordsOf(list));
    EXPECT_EQ(reopened.GetPreviewCount(), 2u);
    ExpectConsistent(reopened);

    EXPECT_TRUE(OpenFrom(QStringLiteral("<AttributeExceptionList/>")).IsEmpty());
}

TEST(AttributeExceptionListTest, OpenOfHostileRecordsKeepsTheInvariants)
{
    // Out of order, repeated, negative, overflowing, NoIndex, kind-byte bits,
    // unreadable and missing attributes.
    const ZAttributeExceptionList list = OpenFrom(QStringLiteral(
        "<L>"
        "<AttributeExceptionRecord AttributeExceptionIndex='9' AttributeExceptionAttributes='1024'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='2' AttributeExceptionAttributes='131072'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='9' AttributeExceptionAttributes='131072'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='-1' AttributeExceptionAttributes='131072'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='4294967295' "
        "AttributeExceptionAttributes='131072'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='99999999999' "
        "AttributeExceptionAttributes='131072'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='5' AttributeExceptionAttributes='255'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='6' AttributeExceptionAttributes='-131072'/>"
        "<AttributeExceptionRecord AttributeExceptionIndex='x' AttributeExceptionAttributes='1024'/>"
        "<AttributeExceptionRecord AttributeExceptionAttributes='1024'/>"
        "<Other AttributeExceptionIndex='3' AttributeExceptionAttributes='1024'/>"
        "</L>"));
    // Unreadable and missing numbers read as 0: those indexes land on 0 and
    // merge there; a record whose bits read as 0 is dropped.
    EXPECT_EQ(RecordsOf(list),
        (Pairs { { 0, kPreview | kExcluded }, { 2, kExcluded }, { 9, kPreview | kExcluded } }));
    ExpectConsistent(list);
}

} // namespace AttributeExceptionListTestNs
