#include "StorageTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZMappedFile.h"
#include "support/OwnProcess.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace StorageCacheBaseTestNs {

using LvTest::StorageStagingFixture;

QByteArray Records(std::initializer_list<double> numbers)
{
    QByteArray bytes;
    for (double number : numbers) {
        unsigned char record[12];
        ZDataValue::StoreValueInBuffer(record, number, 0);
        bytes.append(reinterpret_cast<const char*>(record), 12);
    }
    return bytes;
}

double ValueAt(ZDataCache& cache, unsigned int index)
{
    ZDataValue value;
    EXPECT_EQ(cache.GetDataAtIndex(index, value), ZData::DataError::NoError);
    return value.GetNumber();
}

void Fill(ZDataCache& cache, unsigned int count)
{
    for (unsigned int index = 0; index < count; ++index)
        ASSERT_EQ(cache.AddData(ZDataValue(double(index))), ZData::DataError::NoError);
}

class StorageCacheBaseTest : public StorageStagingFixture
{
};

// The counter starts with the process: the test runs in a process of its own.
TEST_F(StorageCacheBaseTest, FileNamesCarryAddressAndProcessCounter)
{
    if (LvTest::RunInOwnProcess())
        return;
    ZDataCache first(false);
    ZDataCache second(true);
    ASSERT_TRUE(first.Initialize(0));
    ASSERT_TRUE(second.Initialize(0));
    const QRegularExpression pattern(QStringLiteral("^Z_([0-9a-f]{8,})_(\\d+)\\.tmp$"));
    const auto firstMatch = pattern.match(first.GetFileName());
    const auto secondMatch = pattern.match(second.GetFileName());
    ASSERT_TRUE(firstMatch.hasMatch()) << first.GetFileName().toStdString();
    ASSERT_TRUE(secondMatch.hasMatch()) << second.GetFileName().toStdString();
    EXPECT_EQ(firstMatch.captured(2), QStringLiteral("1"));
    EXPECT_EQ(secondMatch.captured(2), QStringLiteral("2"));
    EXPECT_EQ(firstMatch.captured(1).toULongLong(nullptr, 16), reinterpret_cast<quintptr>(&first));
    EXPECT_EQ(first.GetRelativePath(), QStringLiteral("data/") + first.GetFileName());
    EXPECT_TRUE(QFileInfo::exists(DataFolder() + QLatin1Char('/') + first.GetFileName()));
}

TEST_F(StorageCacheBaseTest, GeneratedNameSkipsAFileAlreadyInPlace)
{
    ZDataCache probe(false);
    ASSERT_TRUE(probe.Initialize(0));
    const unsigned int used
        = probe.GetFileName().section(QLatin1Char('_'), 2).section(QLatin1Char('.'), 0, 0).toUInt();
    ZDataCache cache(false);
    // A file of an opened experiment that happens to carry the next name.
    const QString taken = QStringLiteral("Z_%1_%2.tmp")
                              .arg(reinterpret_cast<quintptr>(&cache), 8, 16, QLatin1Char('0'))
                              .arg(used + 1);
    ASSERT_TRUE(WriteFile(DataFolder() + QLatin1Char('/') + taken, Records({ 7.0 })));
    ASSERT_TRUE(cache.Initialize(0));
    EXPECT_NE(cache.GetFileName(), taken);
    EXPECT_EQ(ReadFile(DataFolder() + QLatin1Char('/') + taken), Records({ 7.0 }));
}

TEST_F(StorageCacheBaseTest, InitializeKeepsBetweenOneThousandAndFiftyMillionRecords)
{
    UseFakeFiles();
    const struct
    {
        unsigned int count;
        unsigned int bytes;
    } cases[] = { { 0, 12000 }, { 10, 12000 }, { 5000, 60000 }, { 60000000, 600000000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ZDataCache cache(false);
        ASSERT_TRUE(cache.Initialize(c.count));
        EXPECT_EQ(cache.GetMappedSize(), c.bytes);
    }
    // Without a record width (read back from XML later) nothing is mapped.
    ZDataCache unopened;
    EXPECT_TRUE(unopened.Initialize(10));
    EXPECT_FALSE(unopened.IsMapped());
}

TEST_F(StorageCacheBaseTest, RequestNotAboveTheMappedSizeChangesNothing)
{
    UseFakeFiles();
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(0));
    const int resizes = mFakeFiles.resizesTried.size();
    EXPECT_TRUE(cache.IncreaseStorageBytes(12000, 12000));
    EXPECT_TRUE(cache.IncreaseStorageBytes(0, 0));
    EXPECT_EQ(mFakeFiles.resizesTried.size(), resizes);
    EXPECT_EQ(cache.GetMappedSize(), 12000u);
}

TEST_F(StorageCacheBaseTest, AppendingPastTheMappingDoublesTheFile)
{
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(1000));
    Fill(cache, 1001);
    EXPECT_EQ(cache.GetMappedSize(), 24000u);
    EXPECT_EQ(QFileInfo(cache.GetAbsolutePath()).size(), 24000);
    EXPECT_DOUBLE_EQ(ValueAt(cache, 1000), 1000.0);
    EXPECT_DOUBLE_EQ(ValueAt(cache, 0), 0.0);
}

// Large copies go into the file with a write and small ones through the
// mapping; either way the mapping, the file and a reopened storage hold the
// same records. The in-memory files take the mapping path throughout.
TEST_F(StorageCacheBaseTest, LargeCopiesGoThroughTheFileAndReadBackThroughTheMapping)
{
    for (bool fakeFiles : { false, true }) {
        SCOPED_TRACE(fakeFiles ? "in-memory files" : "real files");
        if (fakeFiles)
            UseFakeFiles();
        ZDataCache cache(false);
        ASSERT_TRUE(cache.Initialize(1000));
        QVector<ZDataValue> first;
        for (int i = 0; i < 3000; ++i)
            first.append(ZDataValue(0.5 * i));
        ASSERT_EQ(cache.AddDataRange(first), ZData::DataError::NoError);
        // Overwrites the last 1,000 and appends 2,000 past the end.
        QVector<ZDataValue> second;
        for (int i = 0; i < 3000; ++i)
            second.append(ZDataValue(-1.0 - i));
        ASSERT_EQ(cache.ModifyDataRangeAtIndex(2000, second), ZData::DataError::NoError);
        // A small append goes through the mapping.
        QVector<ZDataValue> small { ZDataValue(7.0) };
        ASSERT_EQ(cache.AddDataRange(small), ZData::DataError::NoError);

        ASSERT_EQ(cache.GetDataSize(), 5001u);
        EXPECT_DOUBLE_EQ(ValueAt(cache, 0), 0.0);
        EXPECT_DOUBLE_EQ(ValueAt(cache, 1999), 999.5);
        EXPECT_DOUBLE_EQ(ValueAt(cache, 2000), -1.0);
        EXPECT_DOUBLE_EQ(ValueAt(cache, 4999), -3000.0);
        EXPECT_DOUBLE_EQ(ValueAt(cache, 5000), 7.0);
        if (fakeFiles)
            continue;
        const QByteArray bytes = ReadFile(cache.GetAbsolutePath());
        ASSERT_GE(bytes.size(), 5001 * 12);
        EXPECT_EQ(bytes.mid(1999 * 12, 24), Records({ 999.5, -1.0 }));
        EXPECT_EQ(bytes.mid(4999 * 12, 24), Records({ -3000.0, 7.0 }));
    }
}

TEST_F(StorageCacheBaseTest, FileWritesStayInsideTheFileAndShowInItsMapping)
{
    ZMappedFile file;
    file.SetFileName(DataFolder() + QStringLiteral("/Z_1_1.tmp"));
    ASSERT_TRUE(file.OpenReadWrite());
    ASSERT_TRUE(file.Resize(8192));
    uchar* mapped = file.Map(8192);
    ASSERT_NE(mapped, nullptr);
    const QByteArray bytes(5000, 'x');
    ASSERT_TRUE(file.WriteAt(3000, bytes.constData(), quint64(bytes.size())));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapped) + 3000, bytes.size()), bytes);
    EXPECT_EQ(mapped[2999], 0);
    // Past the end, or a file not open: refused, and the file keeps its size.
    EXPECT_FALSE(file.WriteAt(4000, bytes.constData(), quint64(bytes.size())));
    EXPECT_FALSE(file.WriteAt(9000, bytes.constData(), 1));
    EXPECT_EQ(file.Size(), 8192u);
    file.Close();
    EXPECT_FALSE(file.WriteAt(0, bytes.constData(), 1));
}

TEST_F(StorageCacheBaseTest, GrowthRetriesWithSmallerSteps)
{
    UseFakeFiles();
    mFakeFiles.failResizeAbove = 14000;
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(1000));
    Fill(cache, 1001);
    EXPECT_EQ(mFakeFiles.resizesTried, (QVector<quint64> { 12000, 24000, 18000, 15000, 13500 }));
    EXPECT_EQ(cache.GetMappedSize(), 13500u);
    EXPECT_FALSE(cache.IsOverflowed());
    EXPECT_DOUBLE_EQ(ValueAt(cache, 1000), 1000.0);
}

TEST_F(StorageCacheBaseTest, FailedGrowthRestoresTheOldSizeAndOverflowsUntilCleared)
{
    UseFakeFiles();
    mFakeFiles.failResizeAbove = 12000;
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(1000));
    Fill(cache, 1000);
    EXPECT_EQ(cache.AddData(ZDataValue(5.0)), ZData::DataError::FileSystemError);
    // 2b, 1.5b, 1.25b, 1.125b, then back to the old size.
    EXPECT_EQ(mFakeFiles.resizesTried, (QVector<quint64> { 12000, 24000, 18000, 15000, 13500, 12000 }));
    EXPECT_TRUE(cache.IsOverflowed());
    EXPECT_EQ(cache.GetDataSize(), 1000u);
    EXPECT_DOUBLE_EQ(ValueAt(cache, 999), 999.0);

    // Later growths fail at once, without touching the file.
    const int tried = mFakeFiles.resizesTried.size();
    EXPECT_EQ(cache.AddData(ZDataValue(5.0)), ZData::DataError::FileSystemError);
    EXPECT_EQ(mFakeFiles.resizesTried.size(), tried);

    cache.ClearCache();
    EXPECT_FALSE(cache.IsOverflowed());
    EXPECT_EQ(cache.AddData(ZDataValue(5.0)), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(ValueAt(cache, 0), 5.0);
    EXPECT_TRUE(mFakeFiles.removed.isEmpty());
}

TEST_F(StorageCacheBaseTest, FileThatCannotBeMappedAgainIsKeptWithItsValues)
{
    UseFakeFiles();
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(1000));
    Fill(cache, 1000);
    mFakeFiles.failAllMaps = true;
    EXPECT_EQ(cache.AddData(ZDataValue(5.0)), ZData::DataError::FileSystemError);
    EXPECT_TRUE(cache.IsOverflowed());
    EXPECT_FALSE(cache.IsMapped());
    EXPECT_TRUE(mFakeFiles.removed.isEmpty());
    EXPECT_EQ(mFakeFiles.SizeOf(cache.GetAbsolutePath()), 12000u);
    ZDataValue value;
    EXPECT_EQ(cache.GetDataAtIndex(0, value), ZData::DataError::InvalidIndex);
    EXPECT_EQ(cache.AddData(ZDataValue(5.0)), ZData::DataError::FileSystemError);

    // The experiment still names the file with its count, so the values
    // come back once the file maps again.
    QDomElement element = NewElement();
    cache.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("DataCacheDataSize")), QStringLiteral("1000"));
    mFakeFiles.failAllMaps = false;
    ZDataCache reopened;
    reopened.Open(element);
    ASSERT_EQ(reopened.GetDataSize(), 1000u);
    EXPECT_DOUBLE_EQ(ValueAt(reopened, 999), 999.0);
}

TEST_F(StorageCacheBaseTest, SizesBeyondThirtyTwoBitsFailCleanly)
{
    UseFakeFiles();
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(1000));
    Fill(cache, 3);
    const int tried = mFakeFiles.resizesTried.size();
    // Index 200,000,000: 2.4e9 bytes fit, twice that does not. Index
    // 400,000,000: not even its own offset fits.
    for (unsigned int index : { 200000000u, 400000000u }) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(cache.EnsureStorageForIndex(index));
        EXPECT_EQ(cache.InsertDataAtIndex(index, ZDataValue(1.0)), ZData::DataError::FileSystemError);
    }
    EXPECT_EQ(mFakeFiles.resizesTried.size(), tried);
    EXPECT_EQ(cache.GetDataSize(), 3u);
    EXPECT_DOUBLE_EQ(ValueAt(cache, 2), 2.0);
    EXPECT_EQ(cache.AddData(ZDataValue(3.0)), ZData::DataError::NoError);
}

TEST_F(StorageCacheBaseTest, SaveAndOpenFindTheSameFile)
{
    QDomElement element = NewElement();
    QString relative;
    {
        ZDataCache cache(false);
        cache.SetEpsilon(1e-6);
        ASSERT_TRUE(cache.Initialize(0));
        Fill(cache, 5);
        cache.Save(element);
        relative = cache.GetRelativePath();
    }
    EXPECT_EQ(element.attribute(QStringLiteral("FileName")), relative);
    EXPECT_EQ(element.attribute(QStringLiteral("DataCacheDataSize")), QStringLiteral("5"));

    // Written on another system with backslashes.
    element.setAttribute(
        QStringLiteral("FileName"), QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')));
    ZDataCache reopened;
    reopened.Open(element);
    ASSERT_EQ(reopened.GetDataSize(), 5u);
    EXPECT_DOUBLE_EQ(ValueAt(reopened, 4), 4.0);
    EXPECT_DOUBLE_EQ(reopened.GetEpsilon(), 1e-6);
    EXPECT_EQ(reopened.GetRelativePath(), relative);
    QDomElement saved = NewElement();
    reopened.Save(saved);
    EXPECT_EQ(saved.attribute(QStringLiteral("FileName")), relative);
}

TEST_F(StorageCacheBaseTest, OpenedCountsAreCheckedAgainstTheFile)
{
    const QString name = QStringLiteral("Z_0000abcd_7.tmp");
    const struct
    {
        QByteArray file;
        const char* count;
        unsigned int expected;
        unsigned int mappedBytes;
    } cases[] = {
        { Records({ 1, 2, 3 }), "3", 3, 36 },
        { Records({ 1, 2, 3 }), "10", 3, 36 }, // short file cuts the count
        { Records({ 1, 2, 3 }), "4294967295", 3, 36 }, // no overflow in the check
        { Records({ 1, 2, 3 }), "357913942", 3, 36 }, // wraps 32-bit width x count
        { Records({ 1, 2, 3 }), "-5", 0, 36 },
        { Records({ 1, 2, 3 }), "many", 0, 36 },
        { QByteArray(), "5", 5, 12000 }, // zero length: 1,000 records
        { QByteArray(), "5000", 1000, 12000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ASSERT_TRUE(WriteFile(DataFolder() + QLatin1Char('/') + name, c.file));
        QDomElement element = NewElement();
        element.setAttribute(QStringLiteral("FileName"), QStringLiteral("data/") + name);
        element.setAttribute(QStringLiteral("DataCacheDataSize"), QLatin1String(c.count));
        ZDataCache cache;
        cache.Open(element);
        EXPECT_EQ(cache.GetDataSize(), c.expected);
        EXPECT_EQ(cache.GetMappedSize(), c.mappedBytes);
        EXPECT_EQ(cache.GetRelativePath(), QStringLiteral("data/") + name);
        if (c.expected > 0 && !c.file.isEmpty()) {
            EXPECT_DOUBLE_EQ(ValueAt(cache, c.expected - 1), 3.0);
        }
        ZDataValue value;
        EXPECT_EQ(cache.GetDataAtIndex(c.expected, value), ZData::DataError::InvalidIndex);
    }
}

TEST_F(StorageCacheBaseTest, EpsilonDefaultsWhenNotSaved)
{
    ASSERT_TRUE(WriteFile(DataFolder() + QStringLiteral("/Z_0000abcd_7.tmp"), Records({ 1 })));
    const struct
    {
        const char* text;
        double expected;
    } cases[] = { { nullptr, 1e-9 }, { "0.001", 0.001 }, { "", 1e-9 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        QDomElement element = NewElement();
        element.setAttribute(QStringLiteral("FileName"), QStringLiteral("data/Z_0000abcd_7.tmp"));
        element.setAttribute(QStringLiteral("DataCacheDataSize"), 1);
        if (c.text)
            element.setAttribute(QStringLiteral("CacheEpsilon"), QLatin1String(c.text));
        ZDataCache cache;
        cache.Open(element);
        EXPECT_DOUBLE_EQ(cache.GetEpsilon(), c.expected);
    }
}

TEST_F(StorageCacheBaseTest, HostileFileNamesAreNeverTouched)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = outside.path() + QStringLiteral("/Z_0000abcd_1.tmp");
    const QByteArray victimBytes = Records({ 42, 43 });
    ASSERT_TRUE(WriteFile(victim, victimBytes));
    // A link inside the data folder that leads out of it.
    ASSERT_TRUE(QFile::link(victim, DataFolder() + QStringLiteral("/Z_0000abcd_2.tmp")));
    ASSERT_TRUE(QDir(DataFolder()).mkdir(QStringLiteral("a")));
    ASSERT_TRUE(QDir(mStaging.path()).mkdir(QStringLiteral("Z_0000abcd_3.tmp")));

    const char* const names[] = {
        "../x",
        "/etc/passwd",
        "data/../../x",
        "data/a/b",
        "data\\..\\x",
        "data/Z_0000abcd_2.tmp", // the link
        "",
        "data/",
        "data/..",
        "data/notastorage.txt",
        "images/Z_0000abcd_1.tmp",
        "data/a/../Z_0000abcd_1.tmp",
    };
    const QString outsideRelative = QDir(mStaging.path()).relativeFilePath(victim);
    QStringList hostile;
    for (const char* name : names)
        hostile << QString::fromUtf8(name);
    hostile << victim << outsideRelative << (QStringLiteral("data/../") + outsideRelative);

    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        QDomElement element = NewElement();
        element.setAttribute(QStringLiteral("FileName"), name);
        element.setAttribute(QStringLiteral("DataCacheDataSize"), 2);
        {
            ZDataCache cache;
            cache.Open(element);
            EXPECT_EQ(cache.GetDataSize(), 0u);
            EXPECT_TRUE(cache.IsMapped());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^data/Z_[0-9a-f]{8,}_\\d+\\.tmp$"))
                            .match(cache.GetRelativePath())
                            .hasMatch())
                << cache.GetRelativePath().toStdString();
            // Appends go to the storage's own new file, and Save names it.
            EXPECT_EQ(cache.AddData(ZDataValue(1.0)), ZData::DataError::NoError);
            QDomElement saved = NewElement();
            cache.Save(saved);
            EXPECT_EQ(saved.attribute(QStringLiteral("FileName")), cache.GetRelativePath());
            cache.SetDeleteFileOnDelete(true);
        }
        EXPECT_EQ(ReadFile(victim), victimBytes);
    }
    EXPECT_TRUE(QFileInfo(DataFolder() + QStringLiteral("/Z_0000abcd_2.tmp")).isSymLink());
}

TEST_F(StorageCacheBaseTest, FailedOpenDeletesOnlyAFileItMade)
{
    UseFakeFiles();
    const QString existing = DataFolder() + QStringLiteral("/Z_0000abcd_1.tmp");
    {
        // Put a file in place, as an unpacked experiment would.
        LvTest::FakeMappedFile file(mFakeFiles);
        file.SetFileName(existing);
        ASSERT_TRUE(file.OpenReadWrite());
        ASSERT_TRUE(file.Resize(36));
    }
    mFakeFiles.failAllMaps = true;
    const struct
    {
        const char* name;
        bool existed;
    } cases[] = { { "data/Z_0000abcd_1.tmp", true }, { "data/Z_0000abcd_9.tmp", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDomElement element = NewElement();
        element.setAttribute(QStringLiteral("FileName"), QLatin1String(c.name));
        element.setAttribute(QStringLiteral("DataCacheDataSize"), 3);
        ZDataCache cache;
        cache.Open(element);
        EXPECT_FALSE(cache.IsMapped());
        EXPECT_EQ(cache.GetDataSize(), 0u);
        const QString path = AbsolutePath(QLatin1String(c.name));
        EXPECT_EQ(mFakeFiles.Exists(path), c.existed);
        EXPECT_EQ(mFakeFiles.removed.contains(path), !c.existed);
    }
    EXPECT_EQ(mFakeFiles.SizeOf(existing), 36u);
}

TEST_F(StorageCacheBaseTest, DestructionDeletesTheFileOnlyWhenAsked)
{
    const struct
    {
        bool hardReset;
        bool deleteOnDelete;
        bool remains;
    } cases[] = { { false, false, true }, { false, true, false }, { true, false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hardReset * 2 + c.deleteOnDelete);
        ZModuleInstance::SetModuleRequiresHardReset(c.hardReset);
        QString path;
        {
            ZDataCache cache(false);
            ASSERT_TRUE(cache.Initialize(0));
            cache.SetDeleteFileOnDelete(c.deleteOnDelete);
            path = cache.GetAbsolutePath();
            ASSERT_TRUE(QFileInfo::exists(path));
        }
        EXPECT_EQ(QFileInfo::exists(path), c.remains);
    }
}

TEST_F(StorageCacheBaseTest, CloneCopiesValuesIntoANewFile)
{
    ZDataCache cache(false);
    ASSERT_TRUE(cache.Initialize(0));
    Fill(cache, 3);
    std::unique_ptr<IDataStorage> copy(cache.Clone());
    ASSERT_TRUE(copy);
    auto& clone = static_cast<ZDataCache&>(*copy);
    EXPECT_NE(clone.GetAbsolutePath(), cache.GetAbsolutePath());
    ASSERT_EQ(clone.GetDataSize(), 3u);
    EXPECT_DOUBLE_EQ(ValueAt(clone, 2), 2.0);
    EXPECT_EQ(clone.AddData(ZDataValue(9.0)), ZData::DataError::NoError);
    EXPECT_EQ(cache.GetDataSize(), 3u);
}

TEST_F(StorageCacheBaseTest, CloneLargerThanTheInitialCapGrowsOrFails)
{
    UseFakeFiles();
    // A storage of 50,000,001 values, opened from a file of that many records.
    const QString path = DataFolder() + QStringLiteral("/Z_0000abcd_1.tmp");
    {
        LvTest::FakeMappedFile file(mFakeFiles);
        file.SetFileName(path);
        ASSERT_TRUE(file.OpenReadWrite());
        ASSERT_TRUE(file.Resize(600000012));
    }
    QDomElement element = NewElement();
    element.setAttribute(QStringLiteral("FileName"), QStringLiteral("data/Z_0000abcd_1.tmp"));
    element.setAttribute(QStringLiteral("DataCacheDataSize"), 50000001);
    ZDataCache cache;
    cache.Open(element);
    ASSERT_EQ(cache.GetDataSize(), 50000001u);

    // The clone's file cannot pass the initial cap: no copy, and no file left.
    mFakeFiles.failResizeAbove = 600000000;
    const int removedBefore = mFakeFiles.removed.size();
    std::unique_ptr<IDataStorage> copy(cache.Clone());
    EXPECT_FALSE(copy);
    EXPECT_EQ(mFakeFiles.removed.size(), removedBefore + 1);
    EXPECT_EQ(cache.GetDataSize(), 50000001u);
}

} // namespace StorageCacheBaseTestNs
