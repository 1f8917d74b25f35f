#include "StorageTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZStringCache.h"

#include <QFileInfo>
#include <QStringList>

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

} // namespace DataSegmentStorageTestNs
