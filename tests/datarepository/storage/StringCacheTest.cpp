#include "base/application/ZModuleInstance.h"
#include "base/application/ZStagingFolder.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZStringCache.h"
#include "support/EnglishTexts.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace StringCacheTestNs {

constexpr quint32 kPreview = ZDataValue::Preview;
constexpr quint32 kExcluded = ZDataValue::Excluded;
constexpr quint32 kText = ZDataValue::TextKind;

struct Record
{
    quint32 flags;
    QString text;
};

ZStringValue Text(const QString& text, quint32 attributes = 0)
{
    ZStringValue value(text);
    value.SetFlags(value.GetFlags() | attributes);
    return value;
}

// Texts and flags as the storage answers them.
QVector<Record> StoredValues(ZStringCache& cache)
{
    QVector<Record> out;
    for (unsigned int i = 0; i < cache.GetDataSize(); ++i) {
        ZStringValue value;
        EXPECT_EQ(cache.GetDataAtIndex(i, value), ZData::DataError::NoError);
        out.append({ value.GetFlags(), value.GetText() });
    }
    return out;
}

QVector<QString> Texts(ZStringCache& cache)
{
    QVector<QString> out;
    for (const Record& r : StoredValues(cache))
        out.append(r.text);
    return out;
}

// Decodes count records from the raw file, independently of the storage.
QVector<Record> FileRecords(const QByteArray& bytes, unsigned int count)
{
    QVector<Record> out;
    int at = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (at + 8 > bytes.size())
            break;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
        const quint32 flags = qFromLittleEndian<quint32>(p);
        const qint32 length = qFromLittleEndian<qint32>(p + 4);
        if (length < 0 || at + 8 + length > bytes.size())
            break;
        QString text(length / 2, Qt::Uninitialized);
        qFromLittleEndian<quint16>(p + 8, length / 2, text.data());
        out.append({ flags, text });
        at += 8 + length;
    }
    return out;
}

bool SameRecords(const QVector<Record>& a, const QVector<Record>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].flags != b[i].flags || a[i].text != b[i].text)
            return false;
    }
    return true;
}

class StringCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Numbers turn into texts and back with the English separators.
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        ASSERT_TRUE(mStaging.IsValid());
        ZModuleInstance::CreateStagingSubDirectories();
        mHardReset = ZModuleInstance::GetModuleRequiresHardReset();
        ZModuleInstance::SetModuleRequiresHardReset(false);
    }
    void TearDown() override { ZModuleInstance::SetModuleRequiresHardReset(mHardReset); }

    QDomElement SaveOf(ZStringCache& cache)
    {
        QDomElement element = mDocument.createElement(QStringLiteral("Storage"));
        cache.Save(element);
        return element;
    }

    QByteArray FileBytes(ZStringCache& cache)
    {
        const QDomElement element = SaveOf(cache);
        QFile file(
            ZModuleInstance::GetAbsoluteStagingFilePath(element.attribute(QStringLiteral("FileName"))));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The records in the file agree with what the storage answers.
    void ExpectFileMirrorsValues(ZStringCache& cache)
    {
        const QVector<Record> stored = StoredValues(cache);
        const QVector<Record> inFile = FileRecords(FileBytes(cache), cache.GetDataSize());
        EXPECT_TRUE(SameRecords(stored, inFile)) << "file holds " << inFile.size() << " of " << stored.size();
    }

    std::unique_ptr<ZStringCache> Reopen(ZStringCache& cache)
    {
        QDomElement element = SaveOf(cache);
        auto reopened = std::make_unique<ZStringCache>();
        reopened->Open(element);
        return reopened;
    }

    // Writes raw bytes as a storage file in the data folder and opens an
    // element naming it with the given count.
    std::unique_ptr<ZStringCache> OpenCrafted(const QByteArray& bytes, unsigned int count)
    {
        const QString name = QStringLiteral("Z_00c0ffee_%1.tmp").arg(++mCraftedCounter + 9000);
        const QString relative
            = ZModuleInstance::GetRelativeStagingFilePath(ZModuleInstance::StagingData, name);
        QFile file(ZModuleInstance::GetAbsoluteStagingFilePath(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QDomElement element = mDocument.createElement(QStringLiteral("Storage"));
        element.setAttribute(QStringLiteral("FileName"), relative);
        element.setAttribute(QStringLiteral("DataCacheDataSize"), QString::number(count));
        auto cache = std::make_unique<ZStringCache>();
        cache->Open(element);
        return cache;
    }

    ZStagingFolder mStaging;
    QDomDocument mDocument;
    bool mHardReset = true;
    int mCraftedCounter = 0;
};

QByteArray RawRecord(quint32 flags, qint32 length, const QByteArray& payload)
{
    QByteArray out(8, '\0');
    qToLittleEndian<quint32>(flags, out.data());
    qToLittleEndian<qint32>(length, out.data() + 4);
    return out + payload;
}

QByteArray Utf16(const QString& text)
{
    QByteArray out(text.size() * 2, '\0');
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data());
    return out;
}

TEST_F(StringCacheTest, TwoCharacterTextIsOneTwelveByteRecord)
{
    ZStringCache cache(false);
    ASSERT_EQ(cache.AddData(Text("ab")), ZData::DataError::NoError);
    const QByteArray bytes = FileBytes(cache);
    ASSERT_GE(bytes.size(), 12);
    QByteArray expected(12, '\0');
    qToLittleEndian<quint32>(kText, expected.data());
    qToLittleEndian<qint32>(4, expected.data() + 4);
    qToLittleEndian<quint16>('a', expected.data() + 8);
    qToLittleEndian<quint16>('b', expected.data() + 10);
    EXPECT_EQ(bytes.left(12), expected);
    EXPECT_EQ(cache.GetStorageType(), ZData::DataStorageType::StringCache);
    EXPECT_TRUE(cache.IsStringStorage());
    EXPECT_FALSE(cache.HasFixedValueSize());
}

TEST_F(StringCacheTest, FileFollowsEveryChange)
{
    ZStringCache cache(false);
    QVector<IncludeExcludeRecoveryRec> recovery;
    QVector<ZStringValue> pair { Text("p"), Text("q", kPreview) };
    QVector<ZStringValue> replacement { Text("longer text to force growth"), Text("") };
    QVector<ZDataValue> numbers { ZDataValue(1.5), ZDataValue(-2.0) };
    struct Step
    {
        const char* what;
        std::function<ZData::DataError::Enum()> run;
        QVector<QString> texts;
    };
    const Step steps[] = {
        { "append", [&] { return cache.AddData(Text("alpha")); }, { "alpha" } },
        { "append range", [&] { return cache.AddDataRange(pair); }, { "alpha", "p", "q" } },
        { "insert", [&] { return cache.InsertDataAtIndex(1, Text("ins")); }, { "alpha", "ins", "p", "q" } },
        { "modify", [&] { return cache.ModifyDataAtIndex(0, Text("A")); }, { "A", "ins", "p", "q" } },
        { "modify range", [&] { return cache.ModifyDataRangeAtIndex(2, replacement); },
            { "A", "ins", "longer text to force growth" } },
        { "exclude", [&] { return cache.ExcludeDataRange(0, 2, recovery); },
            { "A", "ins", "longer text to force growth" } },
        { "delete", [&] { return cache.DeleteDataAtIndex(1); }, { "A", "longer text to force growth" } },
        { "insert numbers", [&] { return cache.InsertDataRangeAtIndex(0, numbers); },
            { "1.5", "-2", "A", "longer text to force growth" } },
        { "delete range", [&] { return cache.DeleteDataRange(1, 2); },
            { "1.5", "longer text to force growth" } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.run(), ZData::DataError::NoError);
        QVector<QString> texts = Texts(cache);
        for (QString& t : texts) {
            bool ok = false;
            const double number = t.toDouble(&ok);
            if (ok)
                t = QString::number(number);
        }
        EXPECT_EQ(texts, step.texts);
        ExpectFileMirrorsValues(cache);
        EXPECT_TRUE(SameRecords(StoredValues(*Reopen(cache)), StoredValues(cache)));
    }
}

TEST_F(StringCacheTest, AttributesAndEmptyTextsSurviveSaveAndOpen)
{
    ZStringCache cache(true);
    QVector<ZStringValue> values { Text("kept"), Text("shown", kPreview), Text("dropped", kExcluded),
        ZStringValue() };
    ASSERT_EQ(cache.AddDataRange(values), ZData::DataError::NoError);
    auto reopened = Reopen(cache);
    ASSERT_EQ(reopened->GetDataSize(), 4u);
    EXPECT_TRUE(SameRecords(StoredValues(*reopened), StoredValues(cache)));
    EXPECT_NE(StoredValues(*reopened)[1].flags & kPreview, 0u);
    EXPECT_NE(StoredValues(*reopened)[2].flags & kExcluded, 0u);

    ZStringCache empties(true);
    QVector<ZStringValue> blank(2000);
    ASSERT_EQ(empties.AddDataRange(blank), ZData::DataError::NoError);
    EXPECT_EQ(Reopen(empties)->GetDataSize(), 2000u);
}

TEST_F(StringCacheTest, InsertPastEndFillsWithEmptiesThatTrimmingRemoves)
{
    for (bool keep : { false, true }) {
        SCOPED_TRACE(keep ? "keep trailing empty" : "trim trailing empty");
        ZStringCache cache(keep);
        ASSERT_EQ(cache.InsertDataAtIndex(3, Text("x")), ZData::DataError::NoError);
        EXPECT_EQ(Texts(cache), (QVector<QString> { "", "", "", "x" }));
        ASSERT_EQ(cache.DeleteDataAtIndex(3), ZData::DataError::NoError);
        EXPECT_EQ(cache.GetDataSize(), keep ? 3u : 0u);
        ExpectFileMirrorsValues(cache);
    }
}

TEST_F(StringCacheTest, ModifyingTheLastTextToEmptyTrims)
{
    ZStringCache cache(false);
    QVector<ZStringValue> values { Text("a"), ZStringValue(), Text("c") };
    ASSERT_EQ(cache.AddDataRange(values), ZData::DataError::NoError);
    ASSERT_EQ(cache.ModifyDataAtIndex(2, ZStringValue()), ZData::DataError::NoError);
    EXPECT_EQ(Texts(cache), (QVector<QString> { "a" }));
    EXPECT_EQ(cache.ModifyDataAtIndex(1, Text("b")), ZData::DataError::InvalidIndex);
}

TEST_F(StringCacheTest, ModifyRangePastEndAppendsWithoutFillers)
{
    ZStringCache cache(false);
    QVector<ZStringValue> two { Text("a"), Text("b") };
    QVector<ZStringValue> more { Text("c"), Text("d") };
    ASSERT_EQ(cache.AddDataRange(two), ZData::DataError::NoError);
    ASSERT_EQ(cache.ModifyDataRangeAtIndex(10, more), ZData::DataError::NoError);
    EXPECT_EQ(Texts(cache), (QVector<QString> { "a", "b", "c", "d" }));
}

TEST_F(StringCacheTest, IndexErrorsAndUnsupportedOperations)
{
    ZStringCache cache(false);
    QVector<ZStringValue> three { Text("a"), Text("b"), Text("c") };
    ASSERT_EQ(cache.AddDataRange(three), ZData::DataError::NoError);
    ZStringValue text = Text("stale");
    EXPECT_EQ(cache.GetDataAtIndex(3, text), ZData::DataError::InvalidIndex);
    EXPECT_TRUE(text.IsEmpty());
    unsigned int count = 5;
    QVector<ZStringValue> range;
    ASSERT_EQ(cache.GetDataRangeAtIndex(1, count, range), ZData::DataError::NoError);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(range.size(), 2);
    EXPECT_EQ(range[1].GetText(), "c");
    EXPECT_EQ(cache.GetDataRangeAtIndex(3, count, range), ZData::DataError::InvalidIndex);
    EXPECT_EQ(cache.DeleteDataAtIndex(3), ZData::DataError::InvalidIndex);
    EXPECT_EQ(cache.DeleteDataRange(2, 1), ZData::DataError::InvalidIndex);
    EXPECT_EQ(cache.DeleteDataRange(3, 9), ZData::DataError::InvalidIndex);
    EXPECT_EQ(cache.SetIntervalEndValue(ZDataValue(1.0), false), ZData::DataError::InvalidOperation);
    ZDataValue result(1.0);
    EXPECT_EQ(cache.EvaluateAt(ZDataValue(1.0), result), ZData::DataError::InvalidOperation);
    bool found = true;
    EXPECT_EQ(cache.FindIndexForValue(ZDataValue(1.0), found), IDataStorage::NoIndex);
    EXPECT_FALSE(found);
    EXPECT_EQ(cache.GetNearestIndexOfAnyData(ZDataValue(1.0), true, false), IDataStorage::NoIndex);
    EXPECT_EQ(cache.DeleteDataRange(1, 99), ZData::DataError::NoError);
    EXPECT_EQ(Texts(cache), (QVector<QString> { "a" }));
}

TEST_F(StringCacheTest, SearchIsExactAndNumbersParse)
{
    ZStringCache cache(false);
    QVector<ZStringValue> values { Text("Label"), Text("3.5", kPreview), Text("abc") };
    ASSERT_EQ(cache.AddDataRange(values), ZData::DataError::NoError);
    EXPECT_EQ(cache.GetIndexOfData(Text("Label", kExcluded)), 0u);
    EXPECT_EQ(cache.GetIndexOfData(Text("label")), IDataStorage::NoIndex);
    EXPECT_EQ(cache.GetIndexOfAnyData(Text("abc")), 2u);
    EXPECT_EQ(cache.GetIndexOfData(ZDataValue(3.5)), IDataStorage::NoIndex);

    ZDataValue number;
    ASSERT_EQ(cache.GetDataAtIndex(1, number), ZData::DataError::NoError);
    EXPECT_EQ(number.GetKind(), ZDataValue::RealKind);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 3.5);
    EXPECT_NE(number.GetFlags() & kPreview, 0u);
    ASSERT_EQ(cache.GetDataAtIndex(2, number), ZData::DataError::NoError);
    EXPECT_TRUE(number.IsEmpty());
}

TEST_F(StringCacheTest, RawNumbersBecomeTextsWithTheirAttributes)
{
    ZStringCache cache(false);
    double pairs[] = { 0.0, 1.25, 0.1, 2.5, 0.2, 3.75 };
    ASSERT_EQ(cache.AddRawDataRange(pairs + 1, pairs + 6, 3, 2, kPreview), ZData::DataError::NoError);
    ASSERT_EQ(cache.GetDataSize(), 3u);
    QVector<ZDataValue> numbers;
    unsigned int count = 3;
    ASSERT_EQ(cache.GetDataRangeAtIndex(0, count, numbers), ZData::DataError::NoError);
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_DOUBLE_EQ(numbers[0].GetNumber(), 1.25);
    EXPECT_DOUBLE_EQ(numbers[2].GetNumber(), 3.75);
    for (const Record& r : StoredValues(cache)) {
        EXPECT_EQ(r.flags & ZDataValue::KindMask, kText);
        EXPECT_NE(r.flags & kPreview, 0u);
    }
    ExpectFileMirrorsValues(cache);
}

TEST_F(StringCacheTest, ExclusionRunsAndRecoveryRecords)
{
    ZStringCache cache(false);
    QVector<ZStringValue> values;
    for (int i = 0; i < 6; ++i)
        values.append(Text(QString::number(i), (i == 2 || i == 3) ? kExcluded : 0));
    ASSERT_EQ(cache.AddDataRange(values), ZData::DataError::NoError);

    QVector<IncludeExcludeRecoveryRec> recovery;
    ASSERT_EQ(cache.ExcludeDataRange(0, 6, recovery), ZData::DataError::NoError);
    ASSERT_EQ(recovery.size(), 2);
    EXPECT_EQ(recovery[0].action, IncludeExcludeRecoveryRec::NewlyExcluded);
    EXPECT_EQ(recovery[0].first, 0u);
    EXPECT_EQ(recovery[0].last, 1u);
    EXPECT_EQ(recovery[1].first, 4u);
    EXPECT_EQ(recovery[1].last, 5u);
    EXPECT_FALSE(cache.HasNonExcludedDataInRange(0, 5));
    ExpectFileMirrorsValues(cache);
    EXPECT_TRUE(Reopen(cache)->HasExcludedDataInRange(5, 5));

    recovery.clear();
    ASSERT_EQ(cache.IncludeDataRange(1, 2, recovery), ZData::DataError::NoError);
    ASSERT_EQ(recovery.size(), 1);
    EXPECT_EQ(recovery[0].action, IncludeExcludeRecoveryRec::NewlyIncluded);
    EXPECT_EQ(recovery[0].first, 1u);
    EXPECT_EQ(recovery[0].last, 2u);
    EXPECT_TRUE(cache.HasNonExcludedDataInRange(0, 99));
    EXPECT_FALSE(cache.HasNonExcludedDataInRange(3, 5));
    EXPECT_TRUE(cache.HasExcludedData());

    // A start past the end: exclude changes nothing, include is an index error.
    recovery.clear();
    ZStringCache small(false);
    QVector<ZStringValue> three { Text("a"), Text("b"), Text("c") };
    ASSERT_EQ(small.AddDataRange(three), ZData::DataError::NoError);
    EXPECT_EQ(small.ExcludeDataRange(5, 2, recovery), ZData::DataError::NoError);
    EXPECT_EQ(small.IncludeDataRange(5, 2, recovery), ZData::DataError::InvalidIndex);
    EXPECT_TRUE(recovery.isEmpty());
    EXPECT_FALSE(small.HasExcludedData());
    EXPECT_FALSE(small.HasExcludedDataInRange(2, 1));
    EXPECT_FALSE(small.HasNonExcludedDataInRange(0, IDataStorage::NoIndex));
}

TEST_F(StringCacheTest, CloneIsAnIndependentCopyInItsOwnFile)
{
    ZStringCache cache(true);
    QVector<ZStringValue> values { Text("one"), ZStringValue(), Text("three", kExcluded) };
    ASSERT_EQ(cache.AddDataRange(values), ZData::DataError::NoError);
    std::unique_ptr<IDataStorage> clone(cache.Clone());
    ASSERT_NE(clone, nullptr);
    auto* copy = dynamic_cast<ZStringCache*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameRecords(StoredValues(*copy), StoredValues(cache)));
    EXPECT_NE(SaveOf(*copy).attribute("FileName"), SaveOf(cache).attribute("FileName"));
    ExpectFileMirrorsValues(*copy);
    ASSERT_EQ(copy->ModifyDataAtIndex(0, Text("changed")), ZData::DataError::NoError);
    EXPECT_EQ(Texts(cache)[0], "one");
}

TEST_F(StringCacheTest, ClearCacheEmptiesTheStorage)
{
    ZStringCache cache(false);
    ASSERT_EQ(cache.AddData(Text("a")), ZData::DataError::NoError);
    cache.ClearCache();
    EXPECT_EQ(cache.GetDataSize(), 0u);
    EXPECT_EQ(Reopen(cache)->GetDataSize(), 0u);
    ASSERT_EQ(cache.AddData(Text("b")), ZData::DataError::NoError);
    EXPECT_EQ(Texts(*Reopen(cache)), (QVector<QString> { "b" }));
}

TEST_F(StringCacheTest, DamagedRecordsEndTheOpenAtTheLastIntactValue)
{
    const QByteArray good = RawRecord(kText, 4, Utf16("ok"));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        unsigned int savedCount;
        unsigned int expectedCount;
    };
    const Case cases[] = {
        { "intact", good + good, 2, 2 },
        { "saved count larger than the records", good + good, 1000000, 2 },
        { "count near the top of 32 bits", good, 0xFFFFFFFFu, 1 },
        { "negative length", good + RawRecord(kText, -8, QByteArray(16, 'x')), 2, 1 },
        { "odd length", good + RawRecord(kText, 3, QByteArray(4, 'x')), 2, 1 },
        { "length past the end of the file", good + RawRecord(kText, 64, Utf16("short")), 2, 1 },
        { "largest length", good + RawRecord(kText, 0x7FFFFFFE, Utf16("xy")), 2, 1 },
        { "record header cut short", good + QByteArray(5, '\0'), 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cache = OpenCrafted(c.bytes, c.savedCount);
        ASSERT_EQ(cache->GetDataSize(), c.expectedCount);
        for (const QString& t : Texts(*cache))
            EXPECT_EQ(t, "ok");
        // Saving again states the count that was really read.
        EXPECT_EQ(SaveOf(*cache).attribute("DataCacheDataSize").toUInt(), c.expectedCount);
        // And the storage keeps working after the damage.
        EXPECT_EQ(cache->AddData(Text("new")), ZData::DataError::NoError);
        EXPECT_EQ(Texts(*Reopen(*cache)).constLast(), "new");
    }
}

} // namespace StringCacheTestNs
