#include "datarepository/dataset/ZDataSegment.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "doubles/FakeSegmentStorage.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <functional>
#include <memory>

namespace DataSegmentTestNs {

using ZData::DataError;
using Op = FakeSegmentStorage::Operation;

constexpr unsigned int kNone = 0xFFFFFFFFu;

QVector<double> NumbersOf(const FakeSegmentStorage& storage)
{
    QVector<double> numbers;
    for (const ZDataValue& value : storage.Numbers())
        numbers.append(value.IsEmpty() ? -1.0 : value.GetNumber());
    return numbers;
}

QVector<ZDataValue> Values(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

// A placed segment over two fakes: dependent values 10, 11, ... and
// independent values 0, 1, ...
class DataSegmentTest : public ::testing::Test
{
protected:
    void Build(unsigned int count, unsigned int start = 0, bool textDependent = false)
    {
        mDependent = new FakeSegmentStorage(textDependent,
            textDependent ? ZData::DataStorageType::StringCache : ZData::DataStorageType::DataCache);
        mIndependent = new FakeSegmentStorage();
        mDependent->Fill(count, 10.0);
        mIndependent->Fill(count, 0.0);
        mSegment = std::make_unique<ZDataSegment>(mDependent, mIndependent, nullptr);
        mSegment->SetStartIndex(start);
    }

    // Both storages hold what they held when the snapshot was taken.
    void Snapshot()
    {
        mDependentBefore = mDependent->Texts();
        mIndependentBefore = NumbersOf(*mIndependent);
    }
    void ExpectUnchanged() const
    {
        EXPECT_EQ(mDependent->Texts(), mDependentBefore);
        EXPECT_EQ(NumbersOf(*mIndependent), mIndependentBefore);
        EXPECT_EQ(mDependent->GetDataSize(), mIndependent->GetDataSize());
    }

    FakeSegmentStorage* mDependent = nullptr;
    FakeSegmentStorage* mIndependent = nullptr;
    std::unique_ptr<ZDataSegment> mSegment;
    QVector<QString> mDependentBefore;
    QVector<double> mIndependentBefore;
};

TEST_F(DataSegmentTest, UnplacedSegmentRefusesEveryIndexedOperation)
{
    Build(5);
    mSegment->SetStartIndex(kNone);
    EXPECT_EQ(mSegment->GetEndIndex(), kNone);
    ZDataValue value;
    unsigned int count = 2;
    QVector<ZDataValue> values;
    QVector<IncludeExcludeRecoveryRec> records;
    bool empty = false;
    EXPECT_EQ(mSegment->GetDataAtIndex(0, value), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->GetDataRangeAtIndex(0, count, values), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->GetIndependentVarAtIndex(0, value), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->GetDataRangeEmptyAtIndex(0, count, empty), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->InsertDataAtIndex(0, ZDataValue(1.0), ZDataValue(2.0)), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->ModifyDataAtIndex(0, ZDataValue(1.0), ZDataValue(2.0)), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->DeleteDataAtIndex(0), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->DeleteDataRange(0, 1), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->ExcludeDataRange(0, 1, records), DataError::InvalidIndex);
    EXPECT_EQ(mDependent->GetDataSize(), 5u);
}

TEST_F(DataSegmentTest, SetIndexesMapOntoStoragePositions)
{
    Build(5, 100);
    EXPECT_EQ(mSegment->GetEndIndex(), 104u);
    struct Case
    {
        unsigned int index;
        DataError::Enum result;
        double dependent;
        double independent;
    };
    const Case cases[] = { { 99, DataError::InvalidIndex, 0, 0 }, { 105, DataError::InvalidIndex, 0, 0 },
        { 100, DataError::NoError, 10, 0 }, { 104, DataError::NoError, 14, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue dependent, independent;
        EXPECT_EQ(mSegment->GetDataAtIndex(c.index, dependent), c.result);
        EXPECT_EQ(mSegment->GetIndependentVarAtIndex(c.index, independent), c.result);
        if (c.result == DataError::NoError) {
            EXPECT_DOUBLE_EQ(dependent.GetNumber(), c.dependent);
            EXPECT_DOUBLE_EQ(independent.GetNumber(), c.independent);
        }
    }
    unsigned int count = 10;
    QVector<ZDataValue> values;
    EXPECT_EQ(mSegment->GetIndependentDataRangeAtIndex(103, count, values), DataError::NoError);
    EXPECT_EQ(count, 2u);
}

TEST_F(DataSegmentTest, MissingDependentStorageGivesNoEndIndex)
{
    ZDataSegment segment(nullptr, new FakeSegmentStorage(), nullptr);
    segment.SetStartIndex(0);
    EXPECT_EQ(segment.GetEndIndex(), kNone);
    ZDataValue value;
    EXPECT_EQ(segment.GetDataAtIndex(0, value), DataError::InvalidIndex);
    EXPECT_EQ(segment.AppendDataValue(ZDataValue(1.0), ZDataValue(2.0)), DataError::UnitializedStorage);
}

TEST_F(DataSegmentTest, SuccessfulEditsKeepBothStoragesInStep)
{
    Build(3, 10);
    EXPECT_EQ(mSegment->AppendDataValue(ZDataValue(3.0), ZDataValue(13.0)), DataError::NoError);
    QVector<ZDataValue> independents = Values({ 4, 5 });
    QVector<ZDataValue> dependents = Values({ 14, 15 });
    EXPECT_EQ(mSegment->AppendDataRange(independents, dependents), DataError::NoError);
    EXPECT_EQ(mSegment->InsertDataAtIndex(11, ZDataValue(0.5), ZDataValue(10.5)), DataError::NoError);
    EXPECT_EQ(mSegment->ModifyDataAtIndex(10, ZDataValue(-1.0), ZDataValue(9.0)), DataError::NoError);
    EXPECT_EQ(mSegment->DeleteDataRange(14, 15), DataError::NoError);
    EXPECT_EQ(mSegment->DeleteDataAtIndex(12), DataError::NoError);
    EXPECT_EQ(NumbersOf(*mDependent), (QVector<double> { 9, 10.5, 12, 15 }));
    EXPECT_EQ(NumbersOf(*mIndependent), (QVector<double> { -1, 0.5, 2, 5 }));
    EXPECT_EQ(mSegment->GetEndIndex(), 13u);
}

TEST_F(DataSegmentTest, IndexedTextAppendDerivesIndependentValuesFromTheBase)
{
    Build(0, 0, true);
    QVector<ZStringValue> texts { ZStringValue(QStringLiteral("a")), ZStringValue(QStringLiteral("b")),
        ZStringValue(QStringLiteral("c")) };
    EXPECT_EQ(mSegment->AppendDataRange(7, texts), DataError::NoError);
    EXPECT_EQ(mDependent->Texts(), (QVector<QString> { "a", "b", "c" }));
    EXPECT_EQ(NumbersOf(*mIndependent), (QVector<double> { 7, 8, 9 }));
}

TEST_F(DataSegmentTest, RangeEditsRefuseVectorsOfDifferentLengths)
{
    Build(3);
    Snapshot();
    QVector<ZDataValue> independents = Values({ 1 });
    QVector<ZDataValue> dependents = Values({ 1, 2 });
    EXPECT_EQ(mSegment->AppendDataRange(independents, dependents), DataError::InvalidOperation);
    EXPECT_EQ(mSegment->InsertDataRangeAtIndex(1, independents, dependents), DataError::InvalidOperation);
    EXPECT_EQ(mSegment->ModifyDataRangeAtIndex(1, independents, dependents), DataError::InvalidOperation);
    ExpectUnchanged();
}

// Every paired edit whose second step fails leaves both storages as they
// were, whether the failing storage changed nothing or did its work first.
TEST_F(DataSegmentTest, FailedSecondStepRollsBackBothStorages)
{
    struct Case
    {
        const char* name;
        Op failing;
        std::function<DataError::Enum(ZDataSegment&)> edit;
    };
    const Case cases[] = {
        { "append value", Op::Append,
            [](ZDataSegment& s) { return s.AppendDataValue(ZDataValue(9.0), ZDataValue(99.0)); } },
        { "append range", Op::Append,
            [](ZDataSegment& s) {
                QVector<ZDataValue> i = Values({ 8, 9 }), d = Values({ 98, 99 });
                return s.AppendDataRange(i, d);
            } },
        { "append raw", Op::Append,
            [](ZDataSegment& s) {
                double raw[] = { 8, 98, 9, 99 };
                return s.AppendRawDataRange(raw, raw + 4, 2, 2, 0x400);
            } },
        { "interval end", Op::IntervalEnd,
            [](ZDataSegment& s) { return s.SetIntervalEndValue(ZDataValue(9.0), false); } },
        { "insert inside", Op::Insert,
            [](ZDataSegment& s) { return s.InsertDataAtIndex(101, ZDataValue(0.5), ZDataValue(10.5)); } },
        { "insert past end", Op::Insert,
            [](ZDataSegment& s) { return s.InsertDataAtIndex(110, ZDataValue(9.0), ZDataValue(99.0)); } },
        { "insert range inside", Op::Insert,
            [](ZDataSegment& s) {
                QVector<ZDataValue> i = Values({ 0.2, 0.4 }), d = Values({ 10.2, 10.4 });
                return s.InsertDataRangeAtIndex(101, i, d);
            } },
        { "insert range past end", Op::Insert,
            [](ZDataSegment& s) {
                QVector<ZDataValue> i = Values({ 8, 9 }), d = Values({ 98, 99 });
                return s.InsertDataRangeAtIndex(108, i, d);
            } },
        { "modify value", Op::Modify,
            [](ZDataSegment& s) { return s.ModifyDataAtIndex(102, ZDataValue(-2.0), ZDataValue(-12.0)); } },
        { "modify range across the end", Op::Modify,
            [](ZDataSegment& s) {
                QVector<ZDataValue> i, d;
                for (int k = 0; k < 10; ++k) {
                    i.append(ZDataValue(-1.0 - k));
                    d.append(ZDataValue(-10.0 - k));
                }
                return s.ModifyDataRangeAtIndex(102, i, d);
            } },
        { "modify range past end", Op::Modify,
            [](ZDataSegment& s) {
                QVector<ZDataValue> i = Values({ 8, 9 }), d = Values({ 98, 99 });
                return s.ModifyDataRangeAtIndex(105, i, d);
            } },
        { "delete value", Op::Delete, [](ZDataSegment& s) { return s.DeleteDataAtIndex(101); } },
        { "delete range", Op::Delete, [](ZDataSegment& s) { return s.DeleteDataRange(101, 103); } },
    };
    for (bool partial : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (partial ? " (partial failure)" : ""));
            Build(5, 100);
            Snapshot();
            mIndependent->FailOperation(c.failing, DataError::FileSystemError);
            mIndependent->SetPartialFailures(partial);
            EXPECT_EQ(c.edit(*mSegment), DataError::FileSystemError);
            ExpectUnchanged();
            EXPECT_EQ(mSegment->GetEndIndex(), 104u);
        }
    }
}

TEST_F(DataSegmentTest, FailedFirstStepChangesNeitherStorage)
{
    Build(5, 100);
    Snapshot();
    mDependent->FailOperation(Op::Insert, DataError::FileSystemError);
    mDependent->SetPartialFailures(true);
    EXPECT_EQ(
        mSegment->InsertDataAtIndex(110, ZDataValue(9.0), ZDataValue(99.0)), DataError::FileSystemError);
    mDependent->FailOperation(Op::Append, DataError::FileSystemError);
    EXPECT_EQ(mSegment->AppendDataValue(ZDataValue(9.0), ZDataValue(99.0)), DataError::FileSystemError);
    mDependent->FailOperation(Op::Modify, DataError::FileSystemError);
    QVector<ZDataValue> independents = Values({ -1, -2, -3 });
    QVector<ZDataValue> dependents = Values({ -10, -20, -30 });
    EXPECT_EQ(mSegment->ModifyDataRangeAtIndex(103, independents, dependents), DataError::FileSystemError);
    ExpectUnchanged();
}

TEST_F(DataSegmentTest, TextStorageWhoseNumbersCannotBeReadModifiesIndependentFirst)
{
    Build(4, 0, true);
    Snapshot();
    // The numeric form cannot back up a text storage, so the independent
    // values are kept and written first; a failing text write puts them back.
    mDependent->FailOperation(Op::Modify, DataError::InvalidOperation);
    QVector<ZDataValue> independents = Values({ -1, -2 });
    QVector<ZDataValue> dependents = Values({ -10, -20 });
    EXPECT_EQ(mSegment->ModifyDataRangeAtIndex(1, independents, dependents), DataError::InvalidOperation);
    ExpectUnchanged();
}

TEST_F(DataSegmentTest, TextDeleteWithUnreadableValuesDeletesIndependentFirstAndRestoresIt)
{
    Build(4, 0, true);
    Snapshot();
    mDependent->FailOperation(Op::Read, DataError::StorageBufferError);
    mDependent->FailOperation(Op::Delete, DataError::FileSystemError);
    EXPECT_EQ(mSegment->DeleteDataRange(1, 2), DataError::FileSystemError);
    ExpectUnchanged();
}

TEST_F(DataSegmentTest, DependentOnlyWriteThatWouldUnpairTheStoragesIsTakenBack)
{
    Build(3);
    QVector<ZDataValue> inside = Values({ -1, -2 });
    EXPECT_EQ(mSegment->ModifyDependentDataRangeAtIndex(1, inside), DataError::NoError);
    EXPECT_EQ(NumbersOf(*mDependent), (QVector<double> { 10, -1, -2 }));
    Snapshot();
    QVector<ZDataValue> pastEnd = Values({ -3, -4, -5 });
    EXPECT_EQ(mSegment->ModifyDependentDataRangeAtIndex(1, pastEnd), DataError::InvalidOperation);
    ExpectUnchanged();
}

TEST_F(DataSegmentTest, ComputedIndependentStorageFollowsTheDependentLength)
{
    Build(3);
    mIndependent->SetHeedsDataSize(true);
    mDependent->FailOperation(Op::Delete, DataError::FileSystemError);
    mIndependent->SetDataSize(5);
    QVector<ZDataValue> none;
    EXPECT_EQ(mSegment->ModifyDataRangeAtIndex(0, none, none), DataError::NoError);
    EXPECT_EQ(mIndependent->GetDataSize(), 3u);
}

TEST_F(DataSegmentTest, RangeEmptyTestLooksAtTheKindOfEveryValue)
{
    Build(0);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(mSegment->AppendDataValue(ZDataValue(double(k)), ZDataValue()), DataError::NoError);
    ASSERT_EQ(mSegment->AppendDataValue(ZDataValue(3.0), ZDataValue(1.0)), DataError::NoError);
    unsigned int count = 4;
    bool empty = true;
    EXPECT_EQ(mSegment->GetDataRangeEmptyAtIndex(0, count, empty), DataError::NoError);
    EXPECT_FALSE(empty);
    ASSERT_EQ(mSegment->ModifyDataAtIndex(3, ZDataValue(3.0), ZDataValue()), DataError::NoError);
    EXPECT_EQ(mSegment->GetDataRangeEmptyAtIndex(0, count, empty), DataError::NoError);
    EXPECT_TRUE(empty);
    mDependent->FailOperation(Op::Read, DataError::StorageBufferError);
    empty = false;
    EXPECT_EQ(mSegment->GetDataRangeEmptyAtIndex(0, count, empty), DataError::StorageBufferError);
    EXPECT_FALSE(empty);
}

TEST_F(DataSegmentTest, ExclusionTakesAndGivesSetIndexes)
{
    Build(5, 100);
    QVector<IncludeExcludeRecoveryRec> records;
    EXPECT_EQ(mSegment->ExcludeDataRange(99, 2, records), DataError::InvalidIndex);
    EXPECT_EQ(mSegment->ExcludeDataRange(102, 2, records), DataError::NoError);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].first, 102u);
    EXPECT_EQ(records[0].last, 103u);
    EXPECT_TRUE(mDependent->HasExcludedDataInRange(2, 3));
    EXPECT_FALSE(mDependent->HasExcludedDataInRange(0, 1));
    EXPECT_TRUE(mSegment->HasExcludedData());
    EXPECT_FALSE(mSegment->HasExcludedDataInRange(0, 101));
    EXPECT_TRUE(mSegment->HasExcludedDataInRange(0, 102));
    EXPECT_FALSE(mSegment->HasNonExcludedDataInRange(102, 103));
    EXPECT_TRUE(mSegment->HasNonExcludedDataInRange(103, 500));
    EXPECT_EQ(mSegment->IncludeDataRange(103, 1, records), DataError::NoError);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].first, 103u);
}

TEST_F(DataSegmentTest, PreviewValuesAreKeptOrDeletedOnBothSides)
{
    Build(2);
    unsigned int first = 0, last = 0;
    mSegment->DeleteAllPreviewData(first, last);
    EXPECT_EQ(first, kNone);
    EXPECT_EQ(last, kNone);
    EXPECT_EQ(mSegment->GetEndIndex(), 1u);

    double raw[] = { 2, 12, 3, 13 };
    ASSERT_EQ(mSegment->AppendRawDataRange(raw, raw + 4, 2, 2, ZDataValue::Preview), DataError::NoError);
    EXPECT_EQ(NumbersOf(*mDependent), (QVector<double> { 10, 11, 12, 13 }));
    EXPECT_EQ(NumbersOf(*mIndependent), (QVector<double> { 0, 1, 2, 3 }));
    mSegment->DeleteAllPreviewData(first, last);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 3u);
    EXPECT_EQ(mSegment->GetEndIndex(), 1u);
    EXPECT_EQ(mIndependent->GetDataSize(), 2u);

    ASSERT_EQ(mSegment->AppendRawDataRange(raw, raw + 4, 2, 2, ZDataValue::Preview), DataError::NoError);
    mSegment->ConvertAllPreviewDataToKeptData(first, last);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 3u);
    EXPECT_EQ(mDependent->GetNonPreviewDataSize(), 4u);
    EXPECT_EQ(mIndependent->GetNonPreviewDataSize(), 4u);
}

TEST_F(DataSegmentTest, OwnsAndReplacesItsStorages)
{
    bool dependentGone = false, independentGone = false, replacedGone = false;
    auto* dependent = new FakeSegmentStorage();
    auto* independent = new FakeSegmentStorage();
    dependent->SetDestroyedFlag(&dependentGone);
    independent->SetDestroyedFlag(&independentGone);
    {
        ZDataSegment segment(dependent, independent, nullptr);
        auto* replacement = new FakeSegmentStorage();
        replacement->SetDestroyedFlag(&replacedGone);
        segment.ReplaceDependentStorage(replacement);
        EXPECT_TRUE(dependentGone);
        EXPECT_EQ(segment.GetDependentStorage(), replacement);
        segment.ReplaceDependentStorage(replacement); // the same storage stays alive
        EXPECT_FALSE(replacedGone);
    }
    EXPECT_TRUE(independentGone);
    EXPECT_TRUE(replacedGone);
}

TEST_F(DataSegmentTest, SavesBothStoragesWithTheirTypes)
{
    Build(3);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSegmentElement"));
    document.appendChild(element);
    mSegment->Save(element);
    const QDomElement dependent = element.firstChildElement(QStringLiteral("DependentStorageElement"));
    const QDomElement independent = element.firstChildElement(QStringLiteral("IndependentStorageElement"));
    ASSERT_FALSE(dependent.isNull());
    ASSERT_FALSE(independent.isNull());
    EXPECT_EQ(dependent.attribute(QStringLiteral("StorageType")), QStringLiteral("0"));
    EXPECT_EQ(dependent.attribute(QStringLiteral("FakeValueCount")), QStringLiteral("3"));
    EXPECT_EQ(dependent.nextSiblingElement(), independent);
}

// Log lines of the open, captured for the checks below.
QStringList gOpenMessages;
void CaptureOpenMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gOpenMessages.append(message);
}

// Storage kinds a segment never creates, on either side or on one.
TEST_F(DataSegmentTest, OpenWithAStorageTypeItCannotCreateFailsAndKeepsTheSide)
{
    struct Case
    {
        const char* dependentType;
        const char* independentType;
    };
    const Case cases[] = { { "3", "0" }, { "5", "0" }, { "6", "0" }, { "9", "0" }, { "-1", "0" },
        { "0", "5" }, { "0", "6" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dependentType) + "/" + c.independentType);
        Build(3);
        bool dependentGone = false, independentGone = false;
        mDependent->SetDestroyedFlag(&dependentGone);
        mIndependent->SetDestroyedFlag(&independentGone);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("DataSegmentElement"));
        document.appendChild(element);
        QDomElement dependent = document.createElement(QStringLiteral("DependentStorageElement"));
        dependent.setAttribute(QStringLiteral("StorageType"), QString::fromLatin1(c.dependentType));
        element.appendChild(dependent);
        QDomElement independent = document.createElement(QStringLiteral("IndependentStorageElement"));
        independent.setAttribute(QStringLiteral("StorageType"), QString::fromLatin1(c.independentType));
        element.appendChild(independent);

        gOpenMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CaptureOpenMessages);
        mSegment->Open(element);
        qInstallMessageHandler(previous);

        EXPECT_NE(mSegment->GetOpenResult(), DataError::NoError);
        EXPECT_FALSE(gOpenMessages.isEmpty());
        // A side that could not be opened still has a storage.
        EXPECT_NE(mSegment->GetDependentStorage(), nullptr);
        EXPECT_NE(mSegment->GetIndependentStorage(), nullptr);
        if (QByteArray(c.dependentType) != "0") {
            EXPECT_FALSE(dependentGone);
            EXPECT_EQ(mSegment->GetDependentStorage(), mDependent);
        }
        if (QByteArray(c.independentType) != "0") {
            EXPECT_FALSE(independentGone);
            EXPECT_EQ(mSegment->GetIndependentStorage(), mIndependent);
        }
        mSegment.reset();
    }
}

TEST_F(DataSegmentTest, OpenOfANewSegmentWithoutStorageElementsFails)
{
    ZDataSegment segment(nullptr, nullptr, nullptr);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSegmentElement"));
    document.appendChild(element);
    gOpenMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureOpenMessages);
    segment.Open(element);
    qInstallMessageHandler(previous);
    EXPECT_EQ(segment.GetOpenResult(), DataError::UnitializedStorage);
    EXPECT_FALSE(gOpenMessages.isEmpty());
}

TEST_F(DataSegmentTest, DroppingEmptySegmentsDeletesThemWithTheirStorages)
{
    struct Case
    {
        QVector<unsigned int> sizes;
        QVector<unsigned int> kept;
    };
    const Case cases[] = {
        { { 0, 3, 0, 2 }, { 3, 2 } },
        { { 0, 0, 0 }, { 0 } },
        { { 4 }, { 4 } },
    };
    for (const auto& c : cases) {
        QList<ZDataSegment*> segments;
        QVector<std::shared_ptr<bool>> gone;
        for (unsigned int size : c.sizes) {
            auto* dependent = new FakeSegmentStorage();
            auto* independent = new FakeSegmentStorage();
            dependent->Fill(size);
            independent->Fill(size);
            gone.append(std::make_shared<bool>(false));
            dependent->SetDestroyedFlag(gone.back().get());
            segments.append(new ZDataSegment(dependent, independent, nullptr));
        }
        const int removed = ZDataSegment::DeleteEmptySegments(segments);
        EXPECT_EQ(removed, c.sizes.size() - c.kept.size());
        QVector<unsigned int> kept;
        for (ZDataSegment* segment : segments)
            kept.append(segment->GetDependentStorage()->GetDataSize());
        EXPECT_EQ(kept, c.kept);
        int destroyed = 0;
        for (const auto& flag : gone)
            destroyed += *flag ? 1 : 0;
        EXPECT_EQ(destroyed, removed);
        qDeleteAll(segments);
    }
}

} // namespace DataSegmentTestNs
