#include "StorageTestSupport.h"
#include "doubles/FakeDataReplayControl.h"
#include "doubles/FakeDataSetContainer.h"
#include "doubles/FakeSegmentStorage.h"
#include "support/ZEventSpy.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZStringCache.h"

#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace DataSetEditTestNs {

using Error = ZData::DataError;
using Action = ZData::DataValueChangeAction;
// Sets indexed by row number.
constexpr auto kRowIndex = static_cast<ZData::IndependentVariableType::Enum>(2);

// Everything a caller can read of a set: both values of every point with
// their attribute bits (dependent texts as texts).
struct Snapshot
{
    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;
    QVector<ZStringValue> texts;

    bool operator==(const Snapshot& other) const
    {
        if (independents.size() != other.independents.size() || dependents.size() != other.dependents.size()
            || texts.size() != other.texts.size())
            return false;
        for (int i = 0; i < independents.size(); ++i) {
            if (!(independents[i] == other.independents[i])
                || independents[i].GetAttributes() != other.independents[i].GetAttributes())
                return false;
        }
        for (int i = 0; i < dependents.size(); ++i) {
            if (!(dependents[i] == other.dependents[i])
                || dependents[i].GetAttributes() != other.dependents[i].GetAttributes())
                return false;
        }
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i].GetText() != other.texts[i].GetText()
                || texts[i].GetAttributes() != other.texts[i].GetAttributes())
                return false;
        }
        return true;
    }
};

Snapshot Read(ZDataSet& set, bool text)
{
    Snapshot snapshot;
    unsigned int count = set.GetDataSizeFullAccess();
    if (count == 0)
        return snapshot;
    unsigned int n = count;
    EXPECT_EQ(set.GetIndependentDataRangeAtIndexFullAccess(0, n, snapshot.independents), Error::NoError);
    n = count;
    if (text) {
        EXPECT_EQ(set.GetDataRangeAtIndexFullAccess(0, n, snapshot.texts), Error::NoError);
    } else {
        EXPECT_EQ(set.GetDataRangeAtIndexFullAccess(0, n, snapshot.dependents), Error::NoError);
    }
    return snapshot;
}

enum class SetKind { Numeric, Interval, Text, Index };

const char* KindName(SetKind kind)
{
    switch (kind) {
    case SetKind::Numeric:
        return "numeric";
    case SetKind::Interval:
        return "interval independent";
    case SetKind::Text:
        return "text dependent";
    case SetKind::Index:
        return "index independent";
    }
    return "";
}

QVector<ZDataValue> Numbers(unsigned int count, double first, double step)
{
    QVector<ZDataValue> values;
    for (unsigned int i = 0; i < count; ++i)
        values.append(ZDataValue(first + step * i));
    return values;
}

// A set of count points: independent 0, 0.5, 1 ... (or 0, 1, 2 ... for the
// index kind), dependent 10, 11.25, 12.5 ... or the texts "t0", "t1" ...
std::unique_ptr<ZDataSet> MakeSet(SetKind kind, unsigned int count, bool readOnly = false,
    ZData::IndependentVariableType::Enum type = ZData::IndependentVariableType::Time)
{
    IDataStorage* independent = nullptr;
    if (kind == SetKind::Interval) {
        auto* interval = new ZIntervalCache(0.5);
        if (count > 0) {
            EXPECT_EQ(interval->SetIntervalEndValue(ZDataValue(0.5 * (count - 1)), false), Error::NoError);
        }
        independent = interval;
    } else if (kind == SetKind::Index) {
        independent = new ZIndexCache(count);
    } else {
        auto* numbers = new ZDataCache(true);
        QVector<ZDataValue> xs = Numbers(count, 0.0, 0.5);
        if (count > 0) {
            EXPECT_EQ(numbers->AddDataRange(xs), Error::NoError);
        }
        independent = numbers;
    }
    IDataStorage* dependent = nullptr;
    if (kind == SetKind::Text) {
        auto* texts = new ZStringCache(true);
        QVector<ZStringValue> ys;
        for (unsigned int i = 0; i < count; ++i)
            ys.append(ZStringValue(QStringLiteral("t%1").arg(i)));
        if (count > 0) {
            EXPECT_EQ(texts->AddDataRange(ys), Error::NoError);
        }
        dependent = texts;
    } else {
        auto* numbers = new ZDataCache(true);
        QVector<ZDataValue> ys = Numbers(count, 10.0, 1.25);
        if (count > 0) {
            EXPECT_EQ(numbers->AddDataRange(ys), Error::NoError);
        }
        dependent = numbers;
    }
    return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
        ZData::DataParameter::DataGroup::NoGroup, readOnly, type, independent, dependent, nullptr);
}

class DataSetEditTest : public LvTest::StorageStagingFixture
{
};

// ---------------------------------------------------------------------------
// Undo of every kind of edit: edit, take back, compare with the original.

struct UndoCase
{
    const char* name;
    // Run before the original is read (an inclusion needs excluded points).
    std::function<void(ZDataSet&)> prepare;
    std::function<Error::Enum(ZDataSet&, ExperimentUID&, double& previousOffset)> edit;
    std::function<Error::Enum(ZDataSet&, const ExperimentUID&, double previousOffset)> takeBack;
    // Offsets of a text storage cannot be made.
    bool numericDependentOnly;
};

TEST_F(DataSetEditTest, EveryEditKindIsTakenBackToTheOriginalValues)
{
    const auto recover
        = [](ZDataSet& set, const ExperimentUID& id, double) { return set.RecoverDeletedDataBlock(id); };
    const auto reverse = [](ZDataSet& set, const ExperimentUID& id, double) {
        return set.ReverseIncludeExcludeTransaction(id);
    };
    const auto deleteKept = [](unsigned int first, unsigned int last) {
        return [first, last](ZDataSet& set, ExperimentUID& id, double&) {
            return set.DeleteDataRange(id, first, last, true);
        };
    };
    const UndoCase cases[] = {
        { "delete a middle block", nullptr, deleteKept(2, 4), recover, false },
        { "delete the first points", nullptr, deleteKept(0, 2), recover, false },
        { "delete the last points", nullptr, deleteKept(7, 9), recover, false },
        { "delete past the end", nullptr, deleteKept(8, 50), recover, false },
        { "delete excluded points",
            [](ZDataSet& set) {
                ExperimentUID id;
                ASSERT_EQ(set._ExcludeDataRange(id, 3, 4, true), Error::NoError);
            },
            deleteKept(2, 5), recover, false },
        { "exclude", nullptr,
            [](ZDataSet& set, ExperimentUID& id, double&) { return set.ExcludeDataRange(id, 1, 5); }, reverse,
            false },
        { "exclude over an exclusion",
            [](ZDataSet& set) {
                ExperimentUID id;
                ASSERT_EQ(set._ExcludeDataRange(id, 3, 4, true), Error::NoError);
            },
            [](ZDataSet& set, ExperimentUID& id, double&) { return set.ExcludeDataRange(id, 0, 6); }, reverse,
            false },
        { "include",
            [](ZDataSet& set) {
                ExperimentUID id;
                ASSERT_EQ(set._ExcludeDataRange(id, 0, 9, true), Error::NoError);
            },
            [](ZDataSet& set, ExperimentUID& id, double&) { return set.IncludeDataRange(id, 3, 6); }, reverse,
            false },
        { "offset independent values", nullptr,
            [](ZDataSet& set, ExperimentUID&, double& previous) {
                previous = set.GetCurrentIndependentValueOffset();
                return set._OffsetIndependentValues(previous + 2.5, false);
            },
            [](ZDataSet& set, const ExperimentUID&, double previous) {
                return set._OffsetIndependentValues(previous, true);
            },
            false },
        { "offset dependent values", nullptr,
            [](ZDataSet& set, ExperimentUID&, double& previous) {
                previous = set.GetCurrentDependentValueOffset();
                return set._OffsetDependentValues(-4.0, false);
            },
            [](ZDataSet& set, const ExperimentUID&, double previous) {
                return set._OffsetDependentValues(previous, true);
            },
            true },
    };
    for (SetKind kind : { SetKind::Numeric, SetKind::Interval, SetKind::Text }) {
        const bool text = kind == SetKind::Text;
        for (const UndoCase& c : cases) {
            if (c.numericDependentOnly && text)
                continue;
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
            std::unique_ptr<ZDataSet> set = MakeSet(kind, 10);
            if (c.prepare)
                c.prepare(*set);
            const Snapshot original = Read(*set, text);
            ASSERT_EQ(original.independents.size(), 10);

            ExperimentUID id;
            double previousOffset = 0.0;
            ASSERT_EQ(c.edit(*set, id, previousOffset), Error::NoError);
            EXPECT_FALSE(Read(*set, text) == original) << "the edit changed nothing";
            EXPECT_TRUE(set->HasTransaction());

            LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
            ASSERT_EQ(c.takeBack(*set, id, previousOffset), Error::NoError);
            EXPECT_TRUE(Read(*set, text) == original);
            EXPECT_FALSE(recorder.IsEmpty());
        }
    }
}

// A set whose two columns share one storage, as an independent measurement
// makes them: every edit and its undo leave the columns as a set with two
// storages would have them.
TEST_F(DataSetEditTest, ASetWithOneStorageForBothColumnsTakesEveryEditBack)
{
    struct Case
    {
        const char* name;
        std::function<Error::Enum(ZDataSet&, ExperimentUID&)> edit;
        std::function<Error::Enum(ZDataSet&, const ExperimentUID&)> takeBack;
        // The independent column after the edit, and whether the dependent
        // column still equals it.
        QVector<double> independentAfter;
        bool columnsEqualAfter;
    };
    const QVector<double> all { 0, 0.5, 1, 1.5, 2, 2.5 };
    const Case cases[] = {
        { "delete a middle block",
            [](ZDataSet& set, ExperimentUID& id) { return set.DeleteDataRange(id, 1, 3, true); },
            [](ZDataSet& set, const ExperimentUID& id) { return set.RecoverDeletedDataBlock(id); },
            { 0, 2, 2.5 }, true },
        { "exclude", [](ZDataSet& set, ExperimentUID& id) { return set.ExcludeDataRange(id, 1, 2); },
            [](ZDataSet& set, const ExperimentUID& id) { return set.ReverseIncludeExcludeTransaction(id); },
            all, false },
        { "offset independent values",
            [](ZDataSet& set, ExperimentUID&) { return set._OffsetIndependentValues(2.5, false); },
            [](ZDataSet& set, const ExperimentUID&) { return set._OffsetIndependentValues(0.0, true); },
            { 2.5, 3, 3.5, 4, 4.5, 5 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shared = new ZDataCache(true);
        QVector<ZDataValue> values = Numbers(6, 0.0, 0.5);
        ASSERT_EQ(shared->AddDataRange(values), Error::NoError);
        ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
            ZData::IndependentVariableType::Time, shared, shared, nullptr);
        const Snapshot original = Read(set, false);
        ASSERT_EQ(original.independents.size(), 6);

        ExperimentUID id;
        ASSERT_EQ(c.edit(set, id), Error::NoError);
        const Snapshot edited = Read(set, false);
        QVector<double> independents;
        for (const ZDataValue& value : edited.independents)
            independents.append(value.GetNumber());
        EXPECT_EQ(independents, c.independentAfter);
        Snapshot independentOnly = edited;
        independentOnly.dependents = edited.independents;
        EXPECT_EQ(edited == independentOnly, c.columnsEqualAfter);

        ASSERT_EQ(set.HasTransaction(), true);
        ASSERT_EQ(c.takeBack(set, id), Error::NoError);
        EXPECT_TRUE(Read(set, false) == original);
    }
}

TEST_F(DataSetEditTest, RecordsReplayedOntoFreshDataGiveTheSameResult)
{
    for (SetKind kind : { SetKind::Numeric, SetKind::Interval, SetKind::Text }) {
        SCOPED_TRACE(KindName(kind));
        const bool text = kind == SetKind::Text;
        std::unique_ptr<ZDataSet> edited = MakeSet(kind, 30);
        ExperimentUID id;
        ASSERT_EQ(edited->DeleteDataRange(id, 10, 14, true), Error::NoError);
        ASSERT_EQ(edited->ExcludeDataRange(id, 3, 20), Error::NoError);
        ASSERT_EQ(edited->IncludeDataRange(id, 6, 7), Error::NoError);
        if (!text) {
            ASSERT_EQ(edited->_OffsetDependentValues(1.5, false), Error::NoError);
        }
        const Snapshot expected = Read(*edited, text);

        ZDataSetTransactionRecord holder;
        EXPECT_TRUE(edited->AcquireDataSetTransactionRecord(holder));
        EXPECT_FALSE(edited->HasTransaction());
        // A deletion of 5 at 10 below an exclusion reaching 20: 26 points.
        EXPECT_EQ(holder.GetRequiredDataSizeToProcess(), 26u);

        std::unique_ptr<ZDataSet> fresh = MakeSet(kind, 30);
        EXPECT_TRUE(fresh->ApplyDataSetTransactionRecord(holder));
        EXPECT_TRUE(Read(*fresh, text) == expected);
        EXPECT_TRUE(fresh->HasDeletedData());
        EXPECT_EQ(fresh->HasOffsetTransaction(), !text);

        ZDataSetTransactionRecord empty;
        EXPECT_TRUE(fresh->AcquireDataSetTransactionRecord(empty));
        EXPECT_FALSE(fresh->HasTransaction());
    }
}

TEST_F(DataSetEditTest, RequiredDataCountFollowsTheRecords)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 40);
    ExperimentUID id;
    ZDataSetTransactionRecord holder;
    EXPECT_EQ(holder.GetRequiredDataSizeToProcess(), 1u);

    ASSERT_EQ(set->ExcludeDataRange(id, 30, 32), Error::NoError);
    ASSERT_EQ(set->DeleteDataRange(id, 0, 3, true), Error::NoError);
    ASSERT_EQ(set->_OffsetIndependentValues(7.0, false), Error::NoError);
    set->AcquireDataSetTransactionRecord(holder);
    // Exclusion to 32 first; then 4 deleted at 0 reach index 4.
    EXPECT_EQ(holder.GetRequiredDataSizeToProcess(), 33u);
}

TEST_F(DataSetEditTest, DeletingTheLastRowsNeedsNoRowBeyondThem)
{
    // Replayed onto data as long as the edited data were, the records apply.
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 8, 9, true), Error::NoError);
    ASSERT_EQ(set->DeleteDataRange(id, 0, 0, true), Error::NoError);
    ZDataSetTransactionRecord holder;
    set->AcquireDataSetTransactionRecord(holder);
    EXPECT_EQ(holder.GetRequiredDataSizeToProcess(), 10u);
}

// ---------------------------------------------------------------------------
// Deletions and recovery

TEST_F(DataSetEditTest, MiddleDeletionOfIntervalDataConvertsAndRecovers)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Interval, 10);
    const Snapshot original = Read(*set, false);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);

    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 2, 4, true), Error::NoError);
    EXPECT_FALSE(id == ExperimentUID());
    EXPECT_TRUE(set->HasDeletedData());
    EXPECT_EQ(set->GetDataSizeFullAccess(), 7u);
    // The points after the gap keep their own times: no longer evenly spaced.
    ZDataValue x;
    ASSERT_EQ(set->GetIndependentValueAtIndexFullAccess(2, x), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 2.5);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 2u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 4u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Deleted);

    ASSERT_EQ(set->RecoverDeletedDataBlock(id), Error::NoError);
    EXPECT_TRUE(Read(*set, false) == original);
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.At(1).args.mFirstIndex, 2u);
    EXPECT_EQ(recorder.At(1).args.mLastIndex, 4u);
    EXPECT_EQ(recorder.At(1).args.mAction, Action::Inserted);
    EXPECT_FALSE(set->HasDeletedData());

    EXPECT_EQ(set->RecoverDeletedDataBlock(id), Error::TransactionIDNotFound);
    EXPECT_EQ(recorder.Count(), 2);
}

TEST_F(DataSetEditTest, OnlyTheNewestRecordCanBeTakenBack)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    ExperimentUID older;
    ExperimentUID newer;
    ASSERT_EQ(set->DeleteDataRange(older, 0, 1, true), Error::NoError);
    ASSERT_EQ(set->ExcludeDataRange(newer, 2, 3), Error::NoError);
    const Snapshot before = Read(*set, false);

    EXPECT_EQ(set->RecoverDeletedDataBlock(older), Error::TransactionIDNotFound);
    // The top record is an exclusion: a recovery with its ID is not one.
    EXPECT_EQ(set->RecoverDeletedDataBlock(newer), Error::TransactionIDNotFound);
    EXPECT_EQ(set->ReverseIncludeExcludeTransaction(older), Error::TransactionIDNotFound);
    EXPECT_EQ(set->ReverseIncludeExcludeTransaction(ExperimentUID()), Error::TransactionIDNotFound);
    EXPECT_TRUE(Read(*set, false) == before);

    EXPECT_EQ(set->ReverseIncludeExcludeTransaction(newer), Error::NoError);
    EXPECT_EQ(set->RecoverDeletedDataBlock(older), Error::NoError);
    EXPECT_FALSE(set->HasTransaction());
    EXPECT_TRUE(Read(*set, false) == Read(*MakeSet(SetKind::Numeric, 10), false));
}

TEST_F(DataSetEditTest, DeletionWithoutKeepingMakesNoRecord)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Interval, 10);
    ExperimentUID id(QUuid::createUuid());
    ASSERT_EQ(set->DeleteDataRange(id, 3, 5, false), Error::NoError);
    EXPECT_TRUE(id == ExperimentUID());
    EXPECT_FALSE(set->HasTransaction());
    EXPECT_EQ(set->GetDataSizeFullAccess(), 7u);

    const struct
    {
        unsigned int first;
        unsigned int last;
    } bad[] = { { 4, 3 }, { 0xFFFFFFFFu, 2 }, { 2, 0xFFFFFFFFu }, { 7, 9 } };
    for (const auto& b : bad) {
        SCOPED_TRACE(testing::Message() << b.first << ".." << b.last);
        EXPECT_EQ(set->DeleteDataRange(id, b.first, b.last, true), Error::InvalidIndex);
    }
    EXPECT_EQ(set->GetDataSizeFullAccess(), 7u);
}

TEST_F(DataSetEditTest, ModelRangeDataAreNotDeleted)
{
    auto set = std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
        ZData::DataParameter::DataGroup::NoGroup, false, kRowIndex, new ZIndexCache(11),
        new ZModelRangeCache(0.0, 10.0, 10u), nullptr);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    ExperimentUID id;
    EXPECT_EQ(set->DeleteDataRange(id, 2, 4, true), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 11u);
    EXPECT_TRUE(recorder.IsEmpty());
    EXPECT_FALSE(set->HasTransaction());
}

TEST_F(DataSetEditTest, StoragesThatCannotBeKeptRefuseBeforeAnythingIsDeleted)
{
    const ZData::DataStorageType::Enum kinds[]
        = { ZData::DataStorageType::ReferenceCache, ZData::DataStorageType::EvaluationCache };
    for (ZData::DataStorageType::Enum kind : kinds) {
        for (bool onDependentSide : { true, false }) {
            // An evaluation storage on the dependent side is simply left alone.
            if (onDependentSide && kind == ZData::DataStorageType::EvaluationCache)
                continue;
            SCOPED_TRACE(testing::Message()
                << "kind " << int(kind) << (onDependentSide ? " dependent" : " independent"));
            auto* special = new FakeSegmentStorage(false, kind);
            special->Fill(10);
            auto* interval = new ZIntervalCache(1.0);
            ASSERT_EQ(interval->SetIntervalEndValue(ZDataValue(9.0), false), Error::NoError);
            IDataStorage* independent = onDependentSide ? static_cast<IDataStorage*>(interval) : special;
            IDataStorage* dependent = onDependentSide ? static_cast<IDataStorage*>(special) : interval;
            ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup,
                false, ZData::IndependentVariableType::Time, independent, dependent, nullptr);
            const Snapshot before = Read(set, false);

            ExperimentUID id;
            EXPECT_EQ(set.DeleteDataRange(id, 2, 4, true), Error::InvalidOperation);
            EXPECT_TRUE(Read(set, false) == before);
            EXPECT_FALSE(set.HasTransaction());
            // Also when replaying records, which keep nothing.
            EXPECT_EQ(set._DeleteDataRange(id, 2, 4, true, false, true), Error::InvalidOperation);
            EXPECT_TRUE(Read(set, false) == before);
        }
    }
}

TEST_F(DataSetEditTest, IndexDataRecoverToTheirOldCount)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Index, 10, false, kRowIndex);
    const Snapshot original = Read(*set, false);
    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 2, 4, true), Error::NoError);
    ASSERT_EQ(set->RecoverDeletedDataBlock(id), Error::NoError);
    EXPECT_TRUE(Read(*set, false) == original);
}

TEST_F(DataSetEditTest, FailedRecoveryKeepsTheRecordAndTheSet)
{
    auto* independent = new FakeSegmentStorage(false);
    independent->Fill(10);
    auto* dependent = new FakeSegmentStorage(false);
    dependent->Fill(10, 100.0);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, independent, dependent, nullptr);
    const Snapshot original = Read(set, false);
    ExperimentUID id;
    ASSERT_EQ(set.DeleteDataRange(id, 3, 6, true), Error::NoError);
    const Snapshot deleted = Read(set, false);

    dependent->FailOperation(FakeSegmentStorage::Operation::Insert, Error::FileSystemError);
    EXPECT_EQ(set.RecoverDeletedDataBlock(id), Error::FileSystemError);
    EXPECT_TRUE(Read(set, false) == deleted);
    EXPECT_EQ(independent->GetDataSize(), dependent->GetDataSize());
    EXPECT_TRUE(set.HasDeletedData());

    dependent->ClearFailures();
    EXPECT_EQ(set.RecoverDeletedDataBlock(id), Error::NoError);
    EXPECT_TRUE(Read(set, false) == original);
}

TEST_F(DataSetEditTest, RecordWithAShortKeptPartIsDroppedUnused)
{
    // A deletion record of 3 points whose kept dependent part holds only 1,
    // as a damaged file could give.
    auto record = std::make_unique<ZDataSet::ModifiedDataTransactionRecord>();
    record->mKind = ZDataSet::ModifiedDataTransactionRecord::Deletion;
    record->mID = ExperimentUID(QUuid::createUuid());
    record->mDeletion = std::make_unique<ZDataSet::DeletedDataTransactionRecord>();
    record->mDeletion->mFirstIndex = 2;
    record->mDeletion->mCount = 3;
    record->mDeletion->mIndependent = std::make_unique<ZDataSet::TransactionStorage>();
    record->mDeletion->mDependent = std::make_unique<ZDataSet::TransactionStorage>();
    for (ZDataSet::TransactionStorage* part :
        { record->mDeletion->mIndependent.get(), record->mDeletion->mDependent.get() }) {
        auto kept = std::make_unique<ZDataCache>(true);
        QVector<ZDataValue> values = Numbers(part == record->mDeletion->mDependent.get() ? 1 : 3, 1.0, 0.5);
        ASSERT_EQ(kept->AddDataRange(values), Error::NoError);
        part->mStorageType = ZData::DataStorageType::DataCache;
        part->mStorage = std::move(kept);
    }
    const ExperimentUID id = record->mID;
    ZDataSetTransactionRecord holder;
    ZDataSet::TransactionStack stack;
    stack.push_back(std::move(record));
    holder.SetTransactionRecord(std::move(stack));

    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    ASSERT_TRUE(set->ApplyDataSetTransactionRecord(holder));
    EXPECT_EQ(set->GetDataSizeFullAccess(), 7u);
    EXPECT_EQ(set->RecoverDeletedDataBlock(id), Error::InvalidOperation);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 7u);
    EXPECT_FALSE(set->HasTransaction());
}

TEST_F(DataSetEditTest, OffsetValuesAreKeptRawAndRecoveredOnce)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    ASSERT_EQ(set->_OffsetDependentValues(100.0, true), Error::NoError);
    const Snapshot offsetOriginal = Read(*set, false);
    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 4, 6, true), Error::NoError);
    ASSERT_EQ(set->RecoverDeletedDataBlock(id), Error::NoError);
    EXPECT_TRUE(Read(*set, false) == offsetOriginal);
}

// ---------------------------------------------------------------------------
// Offsets

TEST_F(DataSetEditTest, OffsetByTheCurrentOffsetDoesNothing)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 5);
    ASSERT_EQ(set->_OffsetDependentValues(3.0, false), Error::NoError);
    EXPECT_TRUE(set->HasOffsetTransaction());
    EXPECT_DOUBLE_EQ(set->GetCurrentDependentValueOffset(), 3.0);
    ZDataSetTransactionRecord drop;
    set->AcquireDataSetTransactionRecord(drop);

    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    EXPECT_EQ(set->_OffsetDependentValues(3.0, false), Error::NoError);
    EXPECT_FALSE(set->HasTransaction());
    EXPECT_TRUE(recorder.IsEmpty());

    EXPECT_EQ(set->_OffsetDependentValues(4.0, false), Error::NoError);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 0u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 4u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    EXPECT_TRUE(recorder.At(0).args.mDependentOnly);
    ZDataValue y;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(0, y), Error::NoError);
    EXPECT_DOUBLE_EQ(y.GetNumber(), 14.0);
}

TEST_F(DataSetEditTest, TextValuesCannotBeOffset)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Text, 5);
    EXPECT_FALSE(set->CanOffsetDependentValues());
    EXPECT_TRUE(set->CanOffsetIndependentValues());
    EXPECT_EQ(set->_OffsetDependentValues(1.0, false), Error::InvalidOperation);
    EXPECT_FALSE(set->HasTransaction());
}

// ---------------------------------------------------------------------------
// Appending, inserting, modifying, clearing

TEST_F(DataSetEditTest, AppendAddsTheTimeZeroOffsetAndInsertDoesNot)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 0);
    set->SetTimeZeroOffset(2.5);
    ASSERT_EQ(set->AppendDataValue(ZDataValue(7.0), ZDataValue(1.0)), Error::NoError);
    ASSERT_EQ(set->InsertDataAtIndex(1, ZDataValue(7.0), ZDataValue(2.0)), Error::NoError);
    ZDataValue x;
    ASSERT_EQ(set->GetIndependentValueAtIndexFullAccess(0, x), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 4.5);
    ASSERT_EQ(set->GetIndependentValueAtIndexFullAccess(1, x), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 7.0);

    ASSERT_EQ(set->AppendDataRange(Numbers(2, 10.0, 1.0), Numbers(2, 0.0, 1.0)), Error::NoError);
    ASSERT_EQ(set->GetIndependentValueAtIndexFullAccess(3, x), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 8.5);
}

TEST_F(DataSetEditTest, InsertsReportAppendedAtTheEndAndInsertedInside)
{
    const struct
    {
        unsigned int index;
        unsigned int count;
        Action::Enum action;
        unsigned int last;
    } cases[] = {
        { 10, 1, Action::Appended, 10 },
        { 3, 1, Action::Inserted, 3 },
        { 0, 1, Action::Inserted, 0 },
        { 10, 3, Action::Appended, 12 },
        { 4, 3, Action::Modified, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.index << " x" << c.count);
        std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
        LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
        const Error::Enum inserted = c.count == 1
            ? set->InsertDataAtIndex(c.index, ZDataValue(-1.0), ZDataValue(-2.0))
            : set->InsertDataRangeAtIndex(
                c.index, Numbers(c.count, -1.0, -1.0), Numbers(c.count, -5.0, -1.0));
        ASSERT_EQ(inserted, Error::NoError);
        EXPECT_EQ(set->GetDataSizeFullAccess(), 10 + c.count);
        ASSERT_EQ(recorder.Count(), 1);
        EXPECT_EQ(recorder.At(0).args.mFirstIndex, c.index);
        EXPECT_EQ(recorder.At(0).args.mLastIndex, c.last);
        EXPECT_EQ(recorder.At(0).args.mAction, c.action);
        ZDataValue y;
        ASSERT_EQ(set->GetDataAtIndexFullAccess(c.index, y), Error::NoError);
        EXPECT_DOUBLE_EQ(y.GetNumber(), c.count == 1 ? -2.0 : -5.0);
    }
}

TEST_F(DataSetEditTest, ModifyingToTheSameValuesRaisesNothing)
{
    for (SetKind kind : { SetKind::Numeric, SetKind::Text }) {
        SCOPED_TRACE(KindName(kind));
        std::unique_ptr<ZDataSet> set = MakeSet(kind, 5);
        LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
        if (kind == SetKind::Text) {
            ASSERT_EQ(set->ModifyDataAtIndex(2, ZDataValue(1.0), ZStringValue(QStringLiteral("t2"))),
                Error::NoError);
            EXPECT_TRUE(recorder.IsEmpty());
            // Texts that are no numbers still differ from each other.
            ASSERT_EQ(set->ModifyDataAtIndex(2, ZDataValue(1.0), ZStringValue(QStringLiteral("other"))),
                Error::NoError);
        } else {
            ASSERT_EQ(set->ModifyDataAtIndex(2, ZDataValue(1.0), ZDataValue(12.5)), Error::NoError);
            EXPECT_TRUE(recorder.IsEmpty());
            ASSERT_EQ(set->ModifyDataAtIndex(2, ZDataValue(1.5), ZDataValue(12.5)), Error::NoError);
        }
        ASSERT_EQ(recorder.Count(), 1);
        EXPECT_EQ(recorder.At(0).args.mFirstIndex, 2u);
        EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
        EXPECT_EQ(set->ModifyDataAtIndex(5, ZDataValue(1.0), ZDataValue(1.0)), Error::InvalidIndex);
    }
}

TEST_F(DataSetEditTest, TruncatingModifyDeletesTheRest)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    EXPECT_EQ(set->_ModifyDataRangeAtIndex(0, QVector<ZDataValue>(), Numbers(5, 0.0, 1.0), true, true),
        Error::InvalidOperation);
    ASSERT_EQ(set->_ModifyDataRangeAtIndex(0, Numbers(5, 0.0, 1.0), Numbers(5, 50.0, 1.0), true, true),
        Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 5u);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 0u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 9u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    ZDataValue y;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(4, y), Error::NoError);
    EXPECT_DOUBLE_EQ(y.GetNumber(), 54.0);
}

TEST_F(DataSetEditTest, DependentRangeModifyAndAppendingModify)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 6);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    ASSERT_EQ(set->ModifyDependentDataRangeAtIndex(1, Numbers(3, -1.0, -1.0)), Error::NoError);
    ASSERT_EQ(set->ModifyDataRangeAtIndex(6, Numbers(2, 3.0, 0.5), Numbers(2, 70.0, 1.0)), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 8u);
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    EXPECT_TRUE(recorder.At(0).args.mDependentOnly);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 3u);
    EXPECT_EQ(recorder.At(1).args.mAction, Action::Appended);
    EXPECT_EQ(recorder.At(1).args.mFirstIndex, 6u);
    EXPECT_EQ(recorder.At(1).args.mLastIndex, 7u);
    EXPECT_FALSE(recorder.At(1).args.mDependentOnly);
}

TEST_F(DataSetEditTest, ClearingALargeRangeRaisesOneEvent)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 300000);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    ASSERT_EQ(set->ClearDataRangeAtIndex(0, 249999), Error::NoError);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 0u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 249999u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 300000u);
    for (unsigned int index : { 0u, 99999u, 100000u, 249999u }) {
        ZDataValue y;
        ASSERT_EQ(set->GetDataAtIndexFullAccess(index, y), Error::NoError);
        EXPECT_TRUE(y.IsEmpty()) << index;
    }
    ZDataValue kept;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(250000, kept), Error::NoError);
    EXPECT_FALSE(kept.IsEmpty());
    EXPECT_EQ(set->ClearDataRangeAtIndex(300000, 300001), Error::InvalidIndex);
}

TEST_F(DataSetEditTest, ClearingTrailingPointsOfADroppingStorageReportsADeletion)
{
    auto* independent = new ZDataCache(false);
    auto* dependent = new ZDataCache(false);
    QVector<ZDataValue> xs = Numbers(5, 0.0, 1.0);
    QVector<ZDataValue> ys = Numbers(5, 1.0, 1.0);
    ASSERT_EQ(independent->AddDataRange(xs), Error::NoError);
    ASSERT_EQ(dependent->AddDataRange(ys), Error::NoError);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, independent, dependent, nullptr);
    LvTest::ZEventSpy recorder(set.DataSetValuesChanged);
    ASSERT_EQ(set.ClearDataAtIndex(2), Error::NoError);
    ASSERT_EQ(set.ClearDataAtIndex(4), Error::NoError);
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 2u);
    EXPECT_EQ(recorder.At(1).args.mAction, Action::Deleted);
    EXPECT_EQ(recorder.At(1).args.mFirstIndex, 4u);
    EXPECT_EQ(recorder.At(1).args.mLastIndex, 4u);
    // Clearing an empty point again changes nothing.
    ASSERT_EQ(set.ClearDataAtIndex(2), Error::NoError);
    EXPECT_EQ(recorder.Count(), 2);
}

TEST_F(DataSetEditTest, SetDataModifiesOrInserts)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 4);
    ASSERT_EQ(set->SetDataAtIndex(1, ZDataValue(0.5), ZDataValue(99.0)), Error::NoError);
    ASSERT_EQ(set->SetDataAtIndex(4, ZDataValue(2.0), ZDataValue(98.0)), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 5u);
    // Ordered by independent value: 0.75 goes between 0.5 and 1.0.
    ASSERT_EQ(set->SetDataByOrderedIndependentValue(ZDataValue(0.75), ZDataValue(97.0)), Error::NoError);
    ASSERT_EQ(set->SetDataByOrderedIndependentValue(ZDataValue(0.75), ZDataValue(96.0)), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 6u);
    ZDataValue y;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(1, y), Error::NoError);
    EXPECT_DOUBLE_EQ(y.GetNumber(), 99.0);
    ASSERT_EQ(set->GetDataAtIndexFullAccess(2, y), Error::NoError);
    EXPECT_DOUBLE_EQ(y.GetNumber(), 96.0);
}

// ---------------------------------------------------------------------------
// Read-only sets and rebuilding

TEST_F(DataSetEditTest, ReadOnlySetsRefusePublicEditsButNotInternalOnes)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 5, true);
    const Snapshot before = Read(*set, false);
    const std::function<Error::Enum(ZDataSet&)> edits[] = {
        [](ZDataSet& s) { return s.AppendDataValue(ZDataValue(9.0), ZDataValue(1.0)); },
        [](ZDataSet& s) { return s.AppendDataValue(ZDataValue(9.0), ZStringValue(QStringLiteral("a"))); },
        [](ZDataSet& s) { return s.AppendDataRange(Numbers(1, 9.0, 1.0), Numbers(1, 1.0, 1.0)); },
        [](ZDataSet& s) { return s.InsertDataAtIndex(1, ZDataValue(9.0), ZDataValue(1.0)); },
        [](ZDataSet& s) { return s.InsertDataRangeAtIndex(1, Numbers(1, 9.0, 1.0), Numbers(1, 1.0, 1.0)); },
        [](ZDataSet& s) { return s.ModifyDataAtIndex(1, ZDataValue(9.0), ZDataValue(1.0)); },
        [](ZDataSet& s) { return s.ModifyDataRangeAtIndex(1, Numbers(1, 9.0, 1.0), Numbers(1, 1.0, 1.0)); },
        [](ZDataSet& s) { return s.ModifyDependentDataRangeAtIndex(1, Numbers(1, 1.0, 1.0)); },
        [](ZDataSet& s) { return s.SetDataAtIndex(1, ZDataValue(9.0), ZDataValue(1.0)); },
        [](ZDataSet& s) { return s.SetDataByOrderedIndependentValue(ZDataValue(9.0), ZDataValue(1.0)); },
        [](ZDataSet& s) { return s.ClearDataAtIndex(1); },
        [](ZDataSet& s) { return s.ClearDataRangeAtIndex(1, 2); },
        [](ZDataSet& s) { return s.DeleteDataAtIndex(1); },
        [](ZDataSet& s) { return s.ResetDataRange(Numbers(1, 9.0, 1.0), Numbers(1, 1.0, 1.0)); },
    };
    int i = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(testing::Message() << "edit " << i++);
        EXPECT_EQ(edit(*set), Error::DataIsReadOnly);
        EXPECT_TRUE(Read(*set, false) == before);
    }
    EXPECT_EQ(set->_AppendDataValue(ZDataValue(9.0), ZDataValue(1.0), true), Error::NoError);
    EXPECT_EQ(set->_DeleteDataAtIndex(0, true), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 5u);
}

TEST_F(DataSetEditTest, ReplaceStorageReportsWhatChanged)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 4);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);

    auto* dependent = new ZDataCache(true);
    auto* independent = new ZDataCache(true);
    QVector<ZDataValue> ys = Numbers(6, 0.0, 2.0);
    QVector<ZDataValue> xs = Numbers(6, 0.0, 1.0);
    ASSERT_EQ(dependent->AddDataRange(ys), Error::NoError);
    ASSERT_EQ(independent->AddDataRange(xs), Error::NoError);
    set->ReplaceStorage(dependent, independent);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 6u);

    set->ReplaceStorage(new ZDataCache(true), new ZDataCache(true));
    EXPECT_EQ(set->GetDataSizeFullAccess(), 0u);
    set->ReplaceStorage(new ZDataCache(true), new ZDataCache(true));

    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 0u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 5u);
    EXPECT_EQ(recorder.At(1).args.mAction, Action::Deleted);
    EXPECT_EQ(recorder.At(1).args.mLastIndex, 5u);
    // The new storages take appends.
    EXPECT_EQ(set->AppendDataValue(ZDataValue(1.0), ZDataValue(2.0)), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 1u);
}

TEST_F(DataSetEditTest, ResetDataRangeReplacesTheValues)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 8);
    ASSERT_EQ(set->ResetDataRange(Numbers(3, 5.0, 1.0), Numbers(3, 7.0, 1.0)), Error::NoError);
    const Snapshot after = Read(*set, false);
    ASSERT_EQ(after.dependents.size(), 3);
    EXPECT_DOUBLE_EQ(after.independents[0].GetNumber(), 5.0);
    EXPECT_DOUBLE_EQ(after.dependents[2].GetNumber(), 9.0);
}

TEST_F(DataSetEditTest, IntervalStoragesBecomeNumeric)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Interval, 6);
    const Snapshot before = Read(*set, false);
    EXPECT_TRUE(set->IndependentDataHasRegularInterval());
    set->ConvertAllIntervalStorageToBufferedStorage();
    EXPECT_TRUE(Read(*set, false) == before);
    // A numeric storage takes a point inserted anywhere.
    EXPECT_EQ(set->InsertDataAtIndex(2, ZDataValue(0.75), ZDataValue(1.0)), Error::NoError);
}

TEST_F(DataSetEditTest, EditsAcrossSegmentsWorkOnEachShare)
{
    // Points 0-4 in the first segment, 5-9 (an interval column) in the second.
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 5);
    auto* independent = new ZIntervalCache(0.5);
    ASSERT_EQ(independent->SetIntervalEndValue(ZDataValue(2.0), false), Error::NoError);
    auto* dependent = new ZDataCache(true);
    QVector<ZDataValue> ys = Numbers(5, 20.0, 1.0);
    ASSERT_EQ(dependent->AddDataRange(ys), Error::NoError);
    set->AddNewSegment(dependent, independent);
    ASSERT_EQ(set->GetDataSizeFullAccess(), 10u);
    const Snapshot original = Read(*set, false);

    ExperimentUID id;
    ASSERT_EQ(set->ExcludeDataRange(id, 3, 6), Error::NoError);
    EXPECT_TRUE(set->HasExcludedDataInRange(6, 6));
    EXPECT_FALSE(set->HasExcludedDataInRange(7, 9));
    ASSERT_EQ(set->ReverseIncludeExcludeTransaction(id), Error::NoError);
    EXPECT_TRUE(Read(*set, false) == original);

    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    // Across segments nothing is kept, and the interval column is cut in
    // its middle.
    ASSERT_EQ(set->DeleteDataRange(id, 3, 6, true), Error::NoError);
    EXPECT_TRUE(id == ExperimentUID());
    EXPECT_FALSE(set->HasTransaction());
    const Snapshot after = Read(*set, false);
    ASSERT_EQ(after.dependents.size(), 6);
    const double expected[] = { 10.0, 11.25, 12.5, 22.0, 23.0, 24.0 };
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(after.dependents[i].GetNumber(), expected[i]) << i;
    EXPECT_DOUBLE_EQ(after.independents[3].GetNumber(), 1.0);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 3u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 6u);

    // A range modification hands each segment its part.
    ASSERT_EQ(set->ModifyDependentDataRangeAtIndex(1, Numbers(4, -1.0, -1.0)), Error::NoError);
    const Snapshot modified = Read(*set, false);
    EXPECT_DOUBLE_EQ(modified.dependents[2].GetNumber(), -2.0);
    EXPECT_DOUBLE_EQ(modified.dependents[3].GetNumber(), -3.0);
    EXPECT_DOUBLE_EQ(modified.dependents[4].GetNumber(), -4.0);
    EXPECT_DOUBLE_EQ(modified.dependents[5].GetNumber(), 24.0);
}

TEST_F(DataSetEditTest, EmptySegmentsLeaveTheSetWithTheirStorages)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 5);
    bool dependentGone = false;
    bool independentGone = false;
    auto* emptyDependent = new FakeSegmentStorage(false);
    auto* emptyIndependent = new FakeSegmentStorage(false);
    emptyDependent->SetDestroyedFlag(&dependentGone);
    emptyIndependent->SetDestroyedFlag(&independentGone);
    set->AddNewSegment(emptyDependent, emptyIndependent);

    // A range insert checks the segment list afterwards.
    ASSERT_EQ(set->InsertDataRangeAtIndex(1, Numbers(2, 0.1, 0.1), Numbers(2, 1.0, 1.0)), Error::NoError);
    EXPECT_TRUE(dependentGone);
    EXPECT_TRUE(independentGone);
    // Appends go to the remaining segment.
    ASSERT_EQ(set->AppendDataValue(ZDataValue(9.0), ZDataValue(9.0)), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 8u);
    ZDataValue y;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(7, y), Error::NoError);
    EXPECT_DOUBLE_EQ(y.GetNumber(), 9.0);
}

TEST_F(DataSetEditTest, ExclusionQueriesAndEvents)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    LvTest::ZEventSpy recorder(set->DataSetValuesChanged);
    EXPECT_FALSE(set->HasExcludedData());
    ExperimentUID id;
    ASSERT_EQ(set->ExcludeDataRange(id, 2, 40), Error::NoError);
    EXPECT_FALSE(id == ExperimentUID());
    EXPECT_TRUE(set->HasExcludedData());
    EXPECT_TRUE(set->HasExcludedDataInRange(0, 2));
    EXPECT_FALSE(set->HasExcludedDataInRange(0, 1));
    EXPECT_FALSE(set->HasNonExcludedDataInRange(2, 9));
    EXPECT_TRUE(set->HasNonExcludedDataInRange(1, 9));
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 2u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 9u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Attribute_Exclusion);

    ExperimentUID none(QUuid::createUuid());
    EXPECT_EQ(set->IncludeDataRange(none, 10, 12), Error::InvalidIndex);
    EXPECT_TRUE(none == ExperimentUID());
    EXPECT_EQ(set->ExcludeDataRange(none, 5, 4), Error::InvalidIndex);
    EXPECT_EQ(recorder.Count(), 1);
}

// ---------------------------------------------------------------------------
// The owner and replay

TEST_F(DataSetEditTest, StorageFailuresWarnTheOwnerOncePerFailure)
{
    FakeDataSetContainer container;
    auto* independent = new FakeSegmentStorage(false);
    independent->Fill(4);
    auto* dependent = new FakeSegmentStorage(false);
    dependent->Fill(4, 10.0);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, independent, dependent, &container);
    LvTest::ZEventSpy recorder(set.DataSetValuesChanged);

    dependent->FailOperation(FakeSegmentStorage::Operation::Append, Error::FileSystemError);
    EXPECT_EQ(set.AppendDataValue(ZDataValue(5.0), ZDataValue(1.0)), Error::FileSystemError);
    EXPECT_EQ(container.mOverflowCount, 1);
    EXPECT_EQ(set.AppendDataRange(Numbers(2, 5.0, 1.0), Numbers(2, 1.0, 1.0)), Error::FileSystemError);
    EXPECT_EQ(container.mOverflowCount, 2);

    dependent->ClearFailures();
    dependent->FailOperation(FakeSegmentStorage::Operation::Insert, Error::StorageBufferOverflow);
    EXPECT_EQ(set.InsertDataAtIndex(1, ZDataValue(0.5), ZDataValue(1.0)), Error::StorageBufferOverflow);
    EXPECT_EQ(set.InsertDataRangeAtIndex(1, Numbers(2, 0.1, 0.1), Numbers(2, 1.0, 1.0)),
        Error::StorageBufferOverflow);
    EXPECT_EQ(container.mOverflowCount, 4);

    dependent->ClearFailures();
    dependent->FailOperation(FakeSegmentStorage::Operation::Modify, Error::FileSystemError);
    EXPECT_EQ(
        set.ModifyDataRangeAtIndex(0, Numbers(2, 0.0, 1.0), Numbers(2, 7.0, 1.0)), Error::FileSystemError);
    EXPECT_EQ(container.mOverflowCount, 5);

    // Other failures are no overflow.
    EXPECT_EQ(set.InsertDataAtIndex(0xFFFFFFFFu, ZDataValue(0.5), ZDataValue(1.0)), Error::InvalidIndex);
    EXPECT_EQ(container.mOverflowCount, 5);
    EXPECT_TRUE(recorder.IsEmpty());
    EXPECT_EQ(set.GetDataSizeFullAccess(), 4u);
}

TEST_F(DataSetEditTest, EditEventsCarryTheOwnersSwitchingFlag)
{
    FakeDataSetContainer container;
    container.mSwitchingFromPreStart = true;
    auto* independent = new ZDataCache(true);
    auto* dependent = new ZDataCache(true);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, independent, dependent, &container);
    LvTest::ZEventSpy recorder(set.DataSetValuesChanged);
    ASSERT_EQ(set.AppendDataValue(ZDataValue(1.0), ZDataValue(2.0)), Error::NoError);
    container.mSwitchingFromPreStart = false;
    ASSERT_EQ(set.AppendDataValue(ZDataValue(2.0), ZDataValue(2.0)), Error::NoError);
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_TRUE(recorder.At(0).args.mSwitchingFromPreStart);
    EXPECT_FALSE(recorder.At(1).args.mSwitchingFromPreStart);
    EXPECT_EQ(recorder.At(1).args.mFirstIndex, 1u);
}

TEST_F(DataSetEditTest, EditsWhileReplayingMoveTheReplayWindow)
{
    std::unique_ptr<ZDataSet> set = MakeSet(SetKind::Numeric, 10);
    FakeDataReplayControl control;
    set->StartDataReplay(&control);
    control.FireTimeUpdated(2.0);
    // Times 0 to 2 in steps of 0.5: five points are visible.
    ASSERT_EQ(set->GetDataSize(), 5u);

    ASSERT_EQ(set->InsertDataAtIndex(1, ZDataValue(0.25), ZDataValue(1.0)), Error::NoError);
    EXPECT_EQ(set->GetDataSize(), 6u);
    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 0, 2, true), Error::NoError);
    EXPECT_EQ(set->GetDataSize(), 3u);
    ASSERT_EQ(set->RecoverDeletedDataBlock(id), Error::NoError);
    EXPECT_EQ(set->GetDataSize(), 6u);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 11u);
    set->StopDataReplay();
}

} // namespace DataSetEditTestNs
