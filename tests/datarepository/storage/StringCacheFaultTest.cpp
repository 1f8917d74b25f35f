#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZStringCache.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace StringCacheFaultTestNs {

QStringList TextsOf(ZStringCache& cache)
{
    QStringList out;
    for (unsigned int i = 0; i < cache.GetDataSize(); ++i) {
        ZStringValue value;
        EXPECT_EQ(cache.GetDataAtIndex(i, value), ZData::DataError::NoError);
        out << value.GetText();
    }
    return out;
}

class StringCacheFaultTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
    }

    // The texts of the records at the start of the storage's in-memory file.
    QStringList TextsInFile(ZStringCache& cache, unsigned int count)
    {
        QStringList out;
        const auto content = mFakeFiles.files.value(cache.GetAbsolutePath());
        if (!content)
            return out;
        quint64 at = 0;
        for (unsigned int i = 0; i < count && at + 8 <= content->size; ++i) {
            const qint32 length = qFromLittleEndian<qint32>(content->data + at + 4);
            if (length < 0 || at + 8 + quint64(length) > content->size)
                break;
            QString text(length / 2, Qt::Uninitialized);
            qFromLittleEndian<quint16>(content->data + at + 8, length / 2, text.data());
            out << text;
            at += 8 + quint64(length);
        }
        return out;
    }
};

TEST_F(StringCacheFaultTest, FileThatCannotGrowRefusesTheChangeAndKeepsTheValues)
{
    ZStringCache cache(false);
    ASSERT_EQ(cache.AddData(ZStringValue(QStringLiteral("first"))), ZData::DataError::NoError);
    const quint64 size = mFakeFiles.SizeOf(cache.GetAbsolutePath());
    ASSERT_GT(size, 0u);
    mFakeFiles.failResizeAbove = size;

    EXPECT_EQ(
        cache.AddData(ZStringValue(QStringLiteral("second, longer"))), ZData::DataError::FileSystemError);
    EXPECT_TRUE(cache.IsOverflowed());
    EXPECT_EQ(TextsOf(cache), QStringList { "first" });
    EXPECT_EQ(TextsInFile(cache, 1), QStringList { "first" });
    QDomElement element = NewElement();
    cache.Save(element);
    EXPECT_EQ(element.attribute("DataCacheDataSize"), "1");

    // Later growth fails at once, without touching the file again.
    const int resizes = mFakeFiles.resizesTried.size();
    QVector<ZStringValue> more { ZStringValue(QStringLiteral("x")), ZStringValue(QStringLiteral("y")) };
    EXPECT_EQ(cache.AddDataRange(more), ZData::DataError::FileSystemError);
    EXPECT_EQ(
        cache.InsertDataAtIndex(0, ZStringValue(QStringLiteral("z"))), ZData::DataError::FileSystemError);
    EXPECT_EQ(mFakeFiles.resizesTried.size(), resizes);
    EXPECT_EQ(cache.GetDataSize(), 1u);

    // Edits that need no room still work, and reach the file.
    ASSERT_EQ(cache.ModifyDataAtIndex(0, ZStringValue(QStringLiteral("FIRST"))), ZData::DataError::NoError);
    EXPECT_EQ(TextsInFile(cache, 1), QStringList { "FIRST" });

    // Clearing makes the storage usable again.
    mFakeFiles.failResizeAbove = std::numeric_limits<quint64>::max();
    cache.ClearCache();
    EXPECT_FALSE(cache.IsOverflowed());
    ASSERT_EQ(cache.AddDataRange(more), ZData::DataError::NoError);
    EXPECT_EQ(TextsInFile(cache, 2), (QStringList { "x", "y" }));
}

TEST_F(StringCacheFaultTest, MapFailureDuringGrowthAlsoFails)
{
    ZStringCache cache(true);
    ASSERT_EQ(cache.AddData(ZStringValue(QStringLiteral("a"))), ZData::DataError::NoError);
    mFakeFiles.failMapAbove = mFakeFiles.SizeOf(cache.GetAbsolutePath());
    QVector<ZStringValue> blanks(50);
    EXPECT_EQ(cache.InsertDataRangeAtIndex(0, blanks), ZData::DataError::FileSystemError);
    EXPECT_EQ(TextsOf(cache), QStringList { "a" });
    EXPECT_EQ(TextsInFile(cache, 1), QStringList { "a" });
}

TEST_F(StringCacheFaultTest, FileThatCannotBeMappedAgainKeepsItsValuesForTheNextOpen)
{
    ZStringCache cache(false);
    QVector<ZStringValue> values { ZStringValue(QStringLiteral("one")), ZStringValue(QStringLiteral("two")) };
    ASSERT_EQ(cache.AddDataRange(values), ZData::DataError::NoError);
    mFakeFiles.failAllMaps = true;
    EXPECT_EQ(cache.AddData(ZStringValue(QStringLiteral("three"))), ZData::DataError::FileSystemError);
    // The list still answers; the file is kept, not deleted.
    EXPECT_EQ(TextsOf(cache), (QStringList { "one", "two" }));
    EXPECT_TRUE(mFakeFiles.removed.isEmpty());
    EXPECT_EQ(cache.DeleteDataAtIndex(0), ZData::DataError::FileSystemError);
    EXPECT_EQ(cache.GetDataSize(), 2u);

    QDomElement element = NewElement();
    cache.Save(element);
    EXPECT_EQ(element.attribute("DataCacheDataSize"), "2");
    mFakeFiles.failAllMaps = false;
    ZStringCache reopened;
    reopened.Open(element);
    EXPECT_EQ(TextsOf(reopened), (QStringList { "one", "two" }));
}

TEST_F(StringCacheFaultTest, HostileFileNameOpensEmptyAndLeavesTheFileAlone)
{
    const QString outside = mStaging.path() + QStringLiteral("/private.txt");
    ASSERT_TRUE(WriteFile(outside, QByteArray("secret")));
    for (const QString& name :
        { QStringLiteral("../private.txt"), QStringLiteral("data/../private.txt"), outside }) {
        SCOPED_TRACE(name.toStdString());
        QDomElement element = NewElement();
        element.setAttribute("FileName", name);
        element.setAttribute("DataCacheDataSize", "3");
        ZStringCache cache;
        cache.Open(element);
        EXPECT_EQ(cache.GetDataSize(), 0u);
        ASSERT_EQ(cache.AddData(ZStringValue(QStringLiteral("new"))), ZData::DataError::NoError);
        QDomElement saved = NewElement();
        cache.Save(saved);
        EXPECT_TRUE(saved.attribute("FileName").startsWith(QStringLiteral("data/Z_")));
        EXPECT_FALSE(mFakeFiles.Exists(outside));
    }
    EXPECT_EQ(ReadFile(outside), QByteArray("secret"));
}

} // namespace StringCacheFaultTestNs
