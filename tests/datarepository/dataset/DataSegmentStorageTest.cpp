#include "StorageTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/storage/IncludeExcludeRecoveryRec.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZStringCache.h"

#include <QDomElement>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

// Segments over the real storages: creation by saved type code, the saved
// form, rollback against a storage that refuses the second step, and the
// staging files of dropped segments.
namespace DataSegmentStorageTestNs {

using ZData::DataError;

class DataSegmentStorageTest : public LvTest::StorageStagingFixture
{
protected:
    static ZDataCache* NewNumbers(unsigned int count, double first)
    {
        auto* cache = new ZDataCache(false);
        EXPECT_TRUE(cache->Initialize(10));
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ(cache->AddData(ZDataValue(first + i)), DataError::NoError);
        return cache;
    }

    QDomElement SegmentElement(
        const QString& dependentType, const QString& independentType, const QString& oldTextMark = QString())
    {
        QDomElement element = NewElement();
        QDomElement dependent = mDocument.createElement(QStringLiteral("DependentStorageElement"));
        dependent.setAttribute(QStringLiteral("StorageType"), dependentType);
        if (!oldTextMark.isNull())
            dependent.setAttribute(QStringLiteral("DataCacheStorageType"), oldTextMark);
        element.appendChild(dependent);
        QDomElement independent = mDocument.createElement(QStringLiteral("IndependentStorageElement"));
        independent.setAttribute(QStringLiteral("StorageType"), independentType);
        element.appendChild(independent);
        return element;
    }
};

TEST_F(DataSegmentStorageTest, OpenCreatesEachStorageKindByItsCode)
{
    struct Case
    {
        const char* type;
        const char* oldTextMark;
        int expectedType;
        bool text;
    };
    const Case cases[] = {
        { "0", nullptr, 0, false },
        { "0", "-1", 7, true },
        { "0", "1", 0, false },
        { "", nullptr, 0, false },
        { "1", nullptr, 1, false },
        { "2", nullptr, 2, false },
        { "4", nullptr, 4, false },
        { "7", nullptr, 7, true },
    };
    for (const auto& c : cases) {
        for (bool dependentSide : { true, false }) {
            SCOPED_TRACE(std::string(c.type) + (c.oldTextMark ? "/old text mark " : "")
                + (dependentSide ? " dependent" : " independent"));
            const QString mark = c.oldTextMark ? QString::fromLatin1(c.oldTextMark) : QString();
            QDomElement element = dependentSide
                ? SegmentElement(QString::fromLatin1(c.type), QStringLiteral("4"), mark)
                : SegmentElement(QStringLiteral("4"), QString::fromLatin1(c.type));
            if (!dependentSide && c.oldTextMark) {
                element.firstChildElement(QStringLiteral("IndependentStorageElement"))
                    .setAttribute(QStringLiteral("DataCacheStorageType"), mark);
            }
            ZDataSegment segment(nullptr, nullptr, nullptr);
            segment.Open(element);
            ASSERT_EQ(segment.GetOpenResult(), DataError::NoError);
            IDataStorage* storage
                = dependentSide ? segment.GetDependentStorage() : segment.GetIndependentStorage();
            ASSERT_NE(storage, nullptr);
            EXPECT_EQ(static_cast<int>(storage->GetStorageType()), c.expectedType);
            EXPECT_EQ(storage->IsStringStorage(), c.text);
        }
    }
}

TEST_F(DataSegmentStorageTest, SavedSegmentOpensBackWithItsValues)
{
    QDomElement element = NewElement();
    {
        ZDataSegment segment(NewNumbers(0, 0.0), new ZIntervalCache(0.5), nullptr);
        segment.SetStartIndex(0);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(
                segment.AppendDataValue(ZDataValue(2.0 + 0.5 * k), ZDataValue(10.0 + k)), DataError::NoError);
        segment.Save(element);
    }
    ZDataSegment reopened(nullptr, nullptr, nullptr);
    reopened.Open(element);
    ASSERT_EQ(reopened.GetOpenResult(), DataError::NoError);
    reopened.SetStartIndex(0);
    EXPECT_EQ(reopened.GetEndIndex(), 2u);
    ZDataValue dependent, independent;
    ASSERT_EQ(reopened.GetDataAtIndex(2, dependent), DataError::NoError);
    ASSERT_EQ(reopened.GetIndependentVarAtIndex(2, independent), DataError::NoError);
    EXPECT_DOUBLE_EQ(dependent.GetNumber(), 12.0);
    EXPECT_DOUBLE_EQ(independent.GetNumber(), 3.0);
}

// An interval storage deletes only at its ends: the middle deletion fails
// there after the numbers were deleted, and the numbers come back.
TEST_F(DataSegmentStorageTest, IntervalStorageRefusingAMiddleDeletionLeavesThePairAsItWas)
{
    auto* interval = new ZIntervalCache(1.0);
    QVector<ZDataValue> starts { ZDataValue(0.0), ZDataValue(1.0), ZDataValue(2.0), ZDataValue(3.0) };
    ASSERT_EQ(interval->AddDataRange(starts), DataError::NoError);
    ZDataSegment segment(NewNumbers(4, 10.0), interval, nullptr);
    segment.SetStartIndex(0);
    EXPECT_NE(segment.DeleteDataRange(1, 2), DataError::NoError);
    EXPECT_EQ(segment.GetDependentStorage()->GetDataSize(), 4u);
    EXPECT_EQ(segment.GetIndependentStorage()->GetDataSize(), 4u);
    for (unsigned int i = 0; i < 4; ++i) {
        ZDataValue value;
        ASSERT_EQ(segment.GetDataAtIndex(i, value), DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0 + i);
    }
}

// Texts keep their order through a failed deletion (the interval storage
// refuses a middle deletion) and through saving and opening.
TEST_F(DataSegmentStorageTest, TextSegmentRestoresTextsAndReopens)
{
    QDomElement element = NewElement();
    {
        auto* interval = new ZIntervalCache(1.0);
        ZDataSegment segment(new ZStringCache(false), interval, nullptr);
        segment.SetStartIndex(0);
        QVector<ZStringValue> texts { ZStringValue(QStringLiteral("red")),
            ZStringValue(QStringLiteral("green")), ZStringValue(QStringLiteral("blue")),
            ZStringValue(QStringLiteral("grey")) };
        ASSERT_EQ(segment.AppendDataRange(0, texts), DataError::NoError);
        EXPECT_EQ(interval->GetDataSize(), 4u);
        EXPECT_NE(segment.DeleteDataRange(1, 2), DataError::NoError);
        EXPECT_EQ(segment.GetDependentStorage()->GetDataSize(), 4u);
        EXPECT_EQ(segment.GetIndependentStorage()->GetDataSize(), 4u);
        segment.Save(element);
    }
    ZDataSegment reopened(nullptr, nullptr, nullptr);
    reopened.Open(element);
    ASSERT_EQ(reopened.GetOpenResult(), DataError::NoError);
    reopened.SetStartIndex(0);
    ASSERT_TRUE(reopened.GetDependentStorage()->IsStringStorage());
    QStringList read;
    for (unsigned int i = 0; i < 4; ++i) {
        ZStringValue text;
        ASSERT_EQ(reopened.GetDataAtIndex(i, text), DataError::NoError);
        read.append(text.GetText());
    }
    EXPECT_EQ(read, (QStringList { "red", "green", "blue", "grey" }));
}

TEST_F(DataSegmentStorageTest, DroppedEmptySegmentsTakeTheirStorageFilesWithThem)
{
    ZDataCache* emptyDependent = NewNumbers(0, 0.0);
    ZDataCache* emptyIndependent = NewNumbers(0, 0.0);
    ZDataCache* keptDependent = NewNumbers(2, 0.0);
    const QString emptyFiles[] = { emptyDependent->GetAbsolutePath(), emptyIndependent->GetAbsolutePath() };
    const QString keptFile = keptDependent->GetAbsolutePath();
    for (const QString& path : emptyFiles)
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    QList<ZDataSegment*> segments { new ZDataSegment(emptyDependent, emptyIndependent, nullptr),
        new ZDataSegment(keptDependent, NewNumbers(2, 5.0), nullptr) };
    EXPECT_EQ(ZDataSegment::DeleteEmptySegments(segments), 1);
    ASSERT_EQ(segments.size(), 1);
    for (const QString& path : emptyFiles)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(keptFile));
    qDeleteAll(segments);
    // An ordinary deletion leaves the file for the saved experiment.
    EXPECT_TRUE(QFileInfo::exists(keptFile));
}

// ---------------------------------------------------------------------------
// One storage for both sides

// The numbers a side reads, -1 for an empty value.
QVector<double> SideNumbers(ZDataSegment& segment, bool dependentSide)
{
    QVector<double> numbers;
    const unsigned int size = segment.GetDependentStorage()->GetDataSize();
    for (unsigned int i = 0; i < size; ++i) {
        ZDataValue value;
        const DataError::Enum error
            = dependentSide ? segment.GetDataAtIndex(i, value) : segment.GetIndependentVarAtIndex(i, value);
        EXPECT_EQ(error, DataError::NoError);
        numbers.append(value.IsEmpty() ? -1.0 : value.GetNumber());
    }
    return numbers;
}

QVector<ZDataValue> ValuesOf(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

TEST_F(DataSegmentStorageTest, ASharedStorageServesBothSidesWhileBothGetTheSameValues)
{
    ZDataCache* cache = NewNumbers(0, 0.0);
    ZDataSegment segment(cache, cache, nullptr);
    segment.SetStartIndex(0);
    ASSERT_TRUE(segment.SharesStorage());
    EXPECT_EQ(segment.GetIndependentStorageForReading(), cache);

    QVector<ZDataValue> appended = ValuesOf({ 0.0, 1.0, 2.0 });
    ASSERT_EQ(segment.AppendDataRange(appended, appended), DataError::NoError);
    // Two vectors with equal values, past the end.
    QVector<ZDataValue> independents = ValuesOf({ 1.5, 2.5, 3.5 });
    QVector<ZDataValue> dependents = ValuesOf({ 1.5, 2.5, 3.5 });
    ASSERT_EQ(segment.ModifyDataRangeAtIndex(1, independents, dependents), DataError::NoError);
    EXPECT_TRUE(segment.SharesStorage());
    const QVector<double> expected { 0.0, 1.5, 2.5, 3.5 };
    EXPECT_EQ(SideNumbers(segment, true), expected);
    EXPECT_EQ(SideNumbers(segment, false), expected);
    EXPECT_EQ(segment.GetEndIndex(), 3u);

    segment.ClearAllData();
    EXPECT_TRUE(segment.SharesStorage());
    EXPECT_EQ(cache->GetDataSize(), 0u);
}

// Every edit that may treat the sides differently first gives the
// independent side a copy: afterwards each side holds its own values.
TEST_F(DataSegmentStorageTest, AnEditOfOneSideGivesTheIndependentSideACopyOfItsOwn)
{
    struct Case
    {
        const char* name;
        std::function<DataError::Enum(ZDataSegment&)> edit;
        QVector<double> dependent;
        QVector<double> independent;
    };
    const Case cases[] = {
        { "append a pair",
            [](ZDataSegment& s) { return s.AppendDataValue(ZDataValue(5.0), ZDataValue(50.0)); },
            { 0, 1, 2, 3, 4, 50 }, { 0, 1, 2, 3, 4, 5 } },
        { "append different ranges",
            [](ZDataSegment& s) {
                QVector<ZDataValue> x = ValuesOf({ 5.0, 6.0 });
                QVector<ZDataValue> y = ValuesOf({ 50.0, 60.0 });
                return s.AppendDataRange(x, y);
            },
            { 0, 1, 2, 3, 4, 50, 60 }, { 0, 1, 2, 3, 4, 5, 6 } },
        { "modify a pair",
            [](ZDataSegment& s) { return s.ModifyDataAtIndex(2, ZDataValue(2.0), ZDataValue(20.0)); },
            { 0, 1, 20, 3, 4 }, { 0, 1, 2, 3, 4 } },
        { "modify different ranges",
            [](ZDataSegment& s) {
                QVector<ZDataValue> x = ValuesOf({ 1.0, 2.0 });
                QVector<ZDataValue> y = ValuesOf({ 10.0, 20.0 });
                return s.ModifyDataRangeAtIndex(1, x, y);
            },
            { 0, 10, 20, 3, 4 }, { 0, 1, 2, 3, 4 } },
        { "modify dependent values only",
            [](ZDataSegment& s) {
                QVector<ZDataValue> y = ValuesOf({ 7.0 });
                return s.ModifyDependentDataRangeAtIndex(0, y);
            },
            { 7, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } },
        { "insert", [](ZDataSegment& s) { return s.InsertDataAtIndex(1, ZDataValue(0.5), ZDataValue(0.5)); },
            { 0, 0.5, 1, 2, 3, 4 }, { 0, 0.5, 1, 2, 3, 4 } },
        { "delete", [](ZDataSegment& s) { return s.DeleteDataRange(1, 2); }, { 0, 3, 4 }, { 0, 3, 4 } },
        { "offset dependent values", [](ZDataSegment& s) { return s.OffsetDependentValues(100.0); },
            { 100, 101, 102, 103, 104 }, { 0, 1, 2, 3, 4 } },
        { "offset independent values", [](ZDataSegment& s) { return s.OffsetIndependentValues(-1.0); },
            { 0, 1, 2, 3, 4 }, { -1, 0, 1, 2, 3 } },
        { "exclude",
            [](ZDataSegment& s) {
                QVector<IncludeExcludeRecoveryRec> records;
                return s.ExcludeDataRange(1, 2, records);
            },
            { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } },
        { "ask for the independent storage",
            [](ZDataSegment& s) {
                return s.GetIndependentStorage() ? DataError::NoError : DataError::UnitializedStorage;
            },
            { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDataCache* cache = NewNumbers(5, 0.0);
        cache->SetEpsilon(1e-7);
        cache->SetDeleteFileOnDelete(true);
        ZDataSegment segment(cache, cache, nullptr);
        segment.SetStartIndex(0);
        ASSERT_EQ(c.edit(segment), DataError::NoError);
        EXPECT_FALSE(segment.SharesStorage());
        ASSERT_NE(segment.GetIndependentStorageForReading(), nullptr);
        EXPECT_NE(segment.GetIndependentStorageForReading(), segment.GetDependentStorage());
        EXPECT_EQ(segment.GetDependentStorage(), cache);
        EXPECT_EQ(SideNumbers(segment, true), c.dependent);
        EXPECT_EQ(SideNumbers(segment, false), c.independent);
        auto* copy = dynamic_cast<ZDataCache*>(segment.GetIndependentStorageForReading());
        ASSERT_NE(copy, nullptr);
        EXPECT_DOUBLE_EQ(copy->GetEpsilon(), 1e-7);
        EXPECT_TRUE(copy->GetDeleteFileOnDelete());
        EXPECT_NE(copy->GetAbsolutePath(), cache->GetAbsolutePath());
        EXPECT_EQ(copy->HasExcludedData(), false) << "exclusion marks the dependent side only";
    }
}

TEST_F(DataSegmentStorageTest, ASharedSegmentSavesEachSideWithAFileOfItsOwnAndOpensBack)
{
    QDomElement element = NewElement();
    QString files[2];
    {
        ZDataCache* cache = NewNumbers(0, 0.0);
        ZDataSegment segment(cache, cache, nullptr);
        segment.SetStartIndex(0);
        // Over 16 KiB, so the values go into the file in one write.
        QVector<ZDataValue> values;
        for (int i = 0; i < 3000; ++i)
            values.append(ZDataValue(0.25 * i));
        ASSERT_EQ(segment.AppendDataRange(values, values), DataError::NoError);
        segment.Save(element);
        EXPECT_FALSE(segment.SharesStorage());
        const QDomElement dependent = element.firstChildElement(QStringLiteral("DependentStorageElement"));
        const QDomElement independent
            = element.firstChildElement(QStringLiteral("IndependentStorageElement"));
        ASSERT_FALSE(dependent.isNull());
        ASSERT_FALSE(independent.isNull());
        for (const QDomElement& side : { dependent, independent }) {
            EXPECT_EQ(side.attribute(QStringLiteral("StorageType")), QStringLiteral("0"));
            EXPECT_EQ(side.attribute(QStringLiteral("DataCacheDataSize")), QStringLiteral("3000"));
        }
        files[0] = dependent.attribute(QStringLiteral("FileName"));
        files[1] = independent.attribute(QStringLiteral("FileName"));
        EXPECT_NE(files[0], files[1]);
        const QByteArray dependentBytes = ReadFile(AbsolutePath(files[0])).left(3000 * 12);
        EXPECT_EQ(dependentBytes.size(), 3000 * 12);
        EXPECT_EQ(ReadFile(AbsolutePath(files[1])).left(3000 * 12), dependentBytes);
    }
    ZDataSegment reopened(nullptr, nullptr, nullptr);
    reopened.Open(element);
    ASSERT_EQ(reopened.GetOpenResult(), DataError::NoError);
    reopened.SetStartIndex(0);
    EXPECT_FALSE(reopened.SharesStorage());
    const QVector<double> dependent = SideNumbers(reopened, true);
    ASSERT_EQ(dependent.size(), 3000);
    EXPECT_EQ(SideNumbers(reopened, false), dependent);
    EXPECT_DOUBLE_EQ(dependent.last(), 0.25 * 2999);
}

TEST_F(DataSegmentStorageTest, ReplacingASideOfASharedSegmentLeavesTheOldStorageToTheOther)
{
    {
        ZDataCache* shared = NewNumbers(2, 0.0);
        ZDataSegment segment(shared, shared, nullptr);
        segment.SetStartIndex(0);
        segment.ReplaceDependentStorage(NewNumbers(2, 10.0));
        EXPECT_FALSE(segment.SharesStorage());
        EXPECT_EQ(segment.GetIndependentStorageForReading(), shared);
        EXPECT_EQ(SideNumbers(segment, true), (QVector<double> { 10, 11 }));
        EXPECT_EQ(SideNumbers(segment, false), (QVector<double> { 0, 1 }));
    }
    {
        ZDataCache* shared = NewNumbers(2, 0.0);
        ZDataSegment segment(shared, shared, nullptr);
        segment.SetStartIndex(0);
        segment.ReplaceIndependentStorage(NewNumbers(2, 5.0));
        EXPECT_FALSE(segment.SharesStorage());
        EXPECT_EQ(segment.GetDependentStorage(), shared);
        EXPECT_EQ(SideNumbers(segment, false), (QVector<double> { 5, 6 }));
        // Handing a side the other side's storage shares it.
        segment.ReplaceIndependentStorage(shared);
        EXPECT_TRUE(segment.SharesStorage());
        EXPECT_EQ(SideNumbers(segment, false), (QVector<double> { 0, 1 }));
    }
}

} // namespace DataSegmentStorageTestNs
