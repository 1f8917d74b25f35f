#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZStringCache.h"
#include "doubles/FakeDataSetContainer.h"
#include "support/ZEventSpy.h"

#include <QByteArray>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace DataSetRawTransferTestNs {

using ZData::DataError;
using Action = ZData::DataValueChangeAction;

ZDataCache* Ramp(double first, double step, unsigned int count, quint32 attributes = 0)
{
    auto* cache = new ZDataCache(false);
    cache->SetEpsilon(1e-9);
    cache->SetDeleteFileOnDelete(true);
    QVector<ZDataValue> values;
    for (unsigned int k = 0; k < count; ++k)
        values.append(ZDataValue(attributes, first + step * k));
    if (!values.isEmpty())
        cache->AddDataRange(values);
    return cache;
}

ZIntervalCache* Interval(double start, double interval, unsigned int count)
{
    auto* cache = new ZIntervalCache(interval);
    cache->SetEpsilon(1e-9);
    if (count != 0) {
        cache->AddData(ZDataValue(start));
        cache->SetDataSize(count);
    }
    return cache;
}

// Owns a text made by the data set.
struct Text
{
    char* data = nullptr;
    ~Text() { delete[] data; }
    QByteArray Bytes() const { return data ? QByteArray(data) : QByteArray(); }
};

class DataSetRawTransferTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
    }

    std::unique_ptr<ZDataSet> NewSet(IDataStorage* independent, IDataStorage* dependent)
    {
        return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
            ZData::DataParameter::DataGroup::Run, false, ZData::IndependentVariableType::Time, independent,
            dependent, &mContainer);
    }
    static QVector<double> Values(ZDataSet& set, bool independent)
    {
        QVector<double> values;
        for (unsigned int i = 0; i < set.GetDataSizeFullAccess(); ++i) {
            ZDataValue value;
            if (independent)
                set.GetIndependentValueAtIndexFullAccess(i, value);
            else
                set.GetDataAtIndexFullAccess(i, value);
            values.append(value.IsEmpty() ? -1.0 : value.GetNumber());
        }
        return values;
    }

    FakeDataSetContainer mContainer;
};

TEST_F(DataSetRawTransferTest, RecordsEncodeTo16CharactersEach)
{
    auto set = NewSet(Ramp(0.0, 0.5, 6), Ramp(10.0, 1.0, 6));
    Text dependent;
    ASSERT_EQ(set->GetBase64EncodedDataRange(1, 3, 0, false, &dependent.data), DataError::NoError);
    EXPECT_EQ(dependent.Bytes().size(), 48);
    Text both;
    ASSERT_EQ(set->GetBase64EncodedDataRange(1, 3, 0, true, &both.data), DataError::NoError);
    EXPECT_EQ(both.Bytes().size(), 96);
    // The dependent half is the same text.
    EXPECT_EQ(both.Bytes().mid(48), dependent.Bytes());
    Text none;
    EXPECT_EQ(set->GetBase64EncodedDataRange(1, 0, 0, false, &none.data), DataError::NoError);
    EXPECT_EQ(none.data, nullptr);
}

TEST_F(DataSetRawTransferTest, RangesOutsideTheDataOrOverTextAreRefused)
{
    auto set = NewSet(Ramp(0.0, 0.5, 6), Ramp(10.0, 1.0, 6));
    Text text;
    EXPECT_EQ(set->GetBase64EncodedDataRange(6, 1, 0, false, &text.data), DataError::InvalidIndex);
    EXPECT_EQ(text.data, nullptr);
    // A range running past the end would read records that do not exist.
    EXPECT_EQ(set->GetBase64EncodedDataRange(4, 5, 0, false, &text.data), DataError::InvalidIndex);
    EXPECT_EQ(text.data, nullptr);

    auto* texts = new ZStringCache(false);
    texts->SetDeleteFileOnDelete(true);
    texts->AddData(ZStringValue(QStringLiteral("a")));
    auto textSet = NewSet(Ramp(0.0, 1.0, 1), texts);
    EXPECT_EQ(textSet->GetBase64EncodedDataRange(0, 1, 0, false, &text.data), DataError::InvalidIndex);
}

TEST_F(DataSetRawTransferTest, ARoundTripCopiesValuesAndAttributes)
{
    auto source = NewSet(Ramp(0.0, 0.5, 4), Ramp(1.0, 2.0, 4, 0x20000u));
    auto target = NewSet(Ramp(0.0, 0.0, 0), Ramp(0.0, 0.0, 0));
    Text text;
    ASSERT_EQ(source->GetBase64EncodedDataRange(0, 4, 0, true, &text.data), DataError::NoError);
    ASSERT_EQ(target->SetBase64DecodedDataRange(0, 4, true, text.data), DataError::NoError);
    EXPECT_EQ(Values(*target, true), QVector<double>({ 0.0, 0.5, 1.0, 1.5 }));
    EXPECT_EQ(Values(*target, false), QVector<double>({ 1.0, 3.0, 5.0, 7.0 }));
    ZDataValue excluded;
    target->GetDataAtIndexFullAccess(2, excluded);
    EXPECT_EQ(excluded.GetAttributes() & 0x20000u, 0x20000u);
}

TEST_F(DataSetRawTransferTest, DecodingOverwritesThenAppends)
{
    auto source = NewSet(Ramp(100.0, 1.0, 5), Ramp(500.0, 1.0, 5));
    Text text;
    ASSERT_EQ(source->GetBase64EncodedDataRange(0, 5, 0, true, &text.data), DataError::NoError);

    auto target = NewSet(Ramp(0.0, 1.0, 12), Ramp(0.0, 10.0, 12));
    LvTest::ZEventSpy changes(
        target->DataSetValuesChanged, [](ZDataSet&, ZData::ZDataChangedEventArgs& args) {
            return QStringLiteral("%1-%2 %3")
                .arg(args.mFirstIndex)
                .arg(args.mLastIndex)
                .arg(int(args.mAction));
        });
    ASSERT_EQ(target->SetBase64DecodedDataRange(10, 5, true, text.data), DataError::NoError);
    ASSERT_EQ(target->GetDataSizeFullAccess(), 15u);
    EXPECT_EQ(Values(*target, false).mid(9), QVector<double>({ 90.0, 500.0, 501.0, 502.0, 503.0, 504.0 }));
    EXPECT_EQ(changes.Records(), QList<QString>({ QStringLiteral("10-14 %1").arg(int(Action::Modified)) }));
}

TEST_F(DataSetRawTransferTest, DecodingPastTheEndFillsTheGapWithEmptyPoints)
{
    auto source = NewSet(Ramp(100.0, 1.0, 2), Ramp(500.0, 1.0, 2));
    Text text;
    ASSERT_EQ(source->GetBase64EncodedDataRange(0, 2, 0, true, &text.data), DataError::NoError);

    auto target = NewSet(Ramp(0.0, 1.0, 12), Ramp(0.0, 10.0, 12));
    LvTest::ZEventSpy changes(
        target->DataSetValuesChanged, [](ZDataSet&, ZData::ZDataChangedEventArgs& args) {
            return QStringLiteral("%1-%2 %3")
                .arg(args.mFirstIndex)
                .arg(args.mLastIndex)
                .arg(int(args.mAction));
        });
    ASSERT_EQ(target->SetBase64DecodedDataRange(15, 2, true, text.data), DataError::NoError);
    ASSERT_EQ(target->GetDataSizeFullAccess(), 17u);
    EXPECT_EQ(Values(*target, false).mid(11), QVector<double>({ 110.0, -1.0, -1.0, -1.0, 500.0, 501.0 }));
    EXPECT_EQ(changes.Records(), QList<QString>({ QStringLiteral("15-16 %1").arg(int(Action::Appended)) }));
}

TEST_F(DataSetRawTransferTest, DependentRecordsExtendARegularTimeAxis)
{
    auto source = NewSet(Interval(0.0, 0.5, 3), Ramp(7.0, 1.0, 3));
    Text text;
    ASSERT_EQ(source->GetBase64EncodedDataRange(0, 3, 0, false, &text.data), DataError::NoError);
    auto target = NewSet(Interval(2.0, 0.5, 1), Ramp(1.0, 0.0, 1));
    ASSERT_EQ(target->SetBase64DecodedDataRange(1, 3, false, text.data), DataError::NoError);
    EXPECT_EQ(Values(*target, true), QVector<double>({ 2.0, 2.5, 3.0, 3.5 }));
    EXPECT_EQ(Values(*target, false), QVector<double>({ 1.0, 7.0, 8.0, 9.0 }));
}

TEST_F(DataSetRawTransferTest, PreviewRecordsFollowTheRange)
{
    // 4 kept values, then 3 previews.
    auto* dependent = Ramp(0.0, 1.0, 4);
    QVector<ZDataValue> previews { ZDataValue(0x400u, 40.0), ZDataValue(0x400u, 50.0),
        ZDataValue(0x400u, 60.0) };
    dependent->AddDataRange(previews);
    auto set = NewSet(Ramp(0.0, 1.0, 7), dependent);
    unsigned int start = 0;
    EXPECT_EQ(set->ValidateNumPreviewPoints(5, start), 3u);
    EXPECT_EQ(start, 4u);
    Text text;
    ASSERT_EQ(set->GetBase64EncodedDataRange(2, 2, 5, false, &text.data), DataError::NoError);
    EXPECT_EQ(text.Bytes().size(), 16 * 5);
    Text plain;
    ASSERT_EQ(set->GetBase64EncodedDataRange(2, 2, 0, false, &plain.data), DataError::NoError);
    EXPECT_EQ(text.Bytes().left(32), plain.Bytes());
}

TEST_F(DataSetRawTransferTest, TextsFromOutsideAreCheckedBeforeAnyWrite)
{
    auto source = NewSet(Ramp(100.0, 1.0, 2), Ramp(500.0, 1.0, 2));
    Text text;
    ASSERT_EQ(source->GetBase64EncodedDataRange(0, 2, 0, true, &text.data), DataError::NoError);
    const QByteArray good = text.Bytes();
    struct Case
    {
        const char* what;
        QByteArray text;
        unsigned int count;
    };
    QByteArray padded = good;
    padded[63] = '=';
    QByteArray foreign = good;
    foreign[5] = '*';
    const Case cases[] = {
        { "short", good.left(good.size() - 4), 2 },
        { "long", good + "AAAA", 2 },
        { "one character more", good + "A", 2 },
        { "count larger than the text", good, 3 },
        { "padding inside", padded, 2 },
        { "not Base64", foreign, 2 },
        { "empty", QByteArray(), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = NewSet(Ramp(0.0, 1.0, 3), Ramp(0.0, 10.0, 3));
        LvTest::ZEventSpy changes(target->DataSetValuesChanged);
        EXPECT_EQ(
            target->SetBase64DecodedDataRange(1, c.count, true, c.text.constData()), DataError::InvalidValue);
        EXPECT_EQ(Values(*target, false), QVector<double>({ 0.0, 10.0, 20.0 }));
        EXPECT_EQ(changes.Count(), 0);
    }
    auto target = NewSet(Ramp(0.0, 1.0, 3), Ramp(0.0, 10.0, 3));
    EXPECT_EQ(target->SetBase64DecodedDataRange(0, 2, true, nullptr), DataError::StorageBufferError);
    // A start so far out that the last index would wrap around.
    EXPECT_EQ(
        target->SetBase64DecodedDataRange(0xFFFFFFFFu, 2, true, good.constData()), DataError::InvalidValue);
}

} // namespace DataSetRawTransferTestNs
