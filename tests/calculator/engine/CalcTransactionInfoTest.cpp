#include "calculator/engine/ZCalcTransactionInfo.h"

#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "datacommon/enums/ZDataConstants.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CalcTransactionInfoTestNs {

using namespace ZCalcParserLib;

ExperimentUID TransactionUid(int n)
{
    return ExperimentUID(QUuid(static_cast<uint>(n), 4, 4, 4, 4, 4, 4, 4, 4, 4, 4));
}

TEST(CalcTransactionInfo, NewRecordKnowsOnlyItsBehavior)
{
    const std::unique_ptr<ICalculationTransactionInfo> record
        = std::make_unique<ZCalcTransactionInfo>(kSourceBehaviorEdit);
    EXPECT_EQ(record->GetBehavior(), kSourceBehaviorEdit);
    EXPECT_EQ(record->GetNameChangeBehavior(), kNameChangeDefault);
    EXPECT_EQ(record->GetScope(), kScopeNone);
    EXPECT_FALSE(record->GetDeferSourceCreation());
    EXPECT_EQ(record->GetScopeExpressionIndex(), -1);
    EXPECT_FALSE(record->GetRecylingDeletedSymbol());
    EXPECT_FALSE(record->GetUsesPreviouslyMorphedID());
    EXPECT_FALSE(record->GetRenameIsPending());
    EXPECT_FALSE(record->GetDependentExpressionChanged());
    EXPECT_FALSE(record->IsAReversalTransaction());
    EXPECT_EQ(record->NumSourcesChanged(), 0);
    EXPECT_EQ(record->NumInvalidatedSources(), 0);
    EXPECT_EQ(record->NumPendingDataSources(), 0);
    EXPECT_EQ(record->GetOldDataSourceID(0), ZData::NullDataSourceID);
    EXPECT_EQ(record->GetCorrespondingDataSourceID(TransactionUid(1)), ZData::NullDataSourceID);
}

TEST(CalcTransactionInfo, SettersStoreTheirArgument)
{
    ZCalcTransactionInfo record(kSourceBehaviorDefault);
    record.SetBehavior(kSourceBehaviorUndo);
    record.SetNameChangeBehavior(kNameChangeReplaceSymbol);
    record.SetScope(kScopeSandbox);
    record.SetDeferSourceCreation(true);
    record.SetScopeExpressionIndex(7);
    record.SetRecylingDeletedSymbol(true);
    record.SetUsesPreviouslyMorphedID(true);
    record.SetRenameIsPending(true);
    record.SetDependentExpressionChanged(true);
    EXPECT_EQ(record.GetBehavior(), kSourceBehaviorUndo);
    EXPECT_TRUE(record.IsAReversalTransaction());
    EXPECT_EQ(record.GetNameChangeBehavior(), kNameChangeReplaceSymbol);
    EXPECT_EQ(record.GetScope(), kScopeSandbox);
    EXPECT_TRUE(record.GetDeferSourceCreation());
    EXPECT_EQ(record.GetScopeExpressionIndex(), 7);
    EXPECT_TRUE(record.GetRecylingDeletedSymbol());
    EXPECT_TRUE(record.GetUsesPreviouslyMorphedID());
    EXPECT_TRUE(record.GetRenameIsPending());
    EXPECT_TRUE(record.GetDependentExpressionChanged());

    for (PreferredSourceBehavior behavior :
        { kSourceBehaviorDefault, kSourceBehaviorRedo, kSourceBehaviorEdit, kSourceBehaviorKeepSource }) {
        record.SetBehavior(behavior);
        EXPECT_FALSE(record.IsAReversalTransaction()) << behavior;
    }
}

TEST(CalcTransactionInfo, SourceChangesMapForwardAndUndoMapsBack)
{
    // 1 became 2, then 2 became 3, and 4 became 1.
    ZCalcTransactionInfo record(kSourceBehaviorEdit);
    EXPECT_EQ(record.AddSourceChange(TransactionUid(1), TransactionUid(2)), 0);
    EXPECT_EQ(record.AddSourceChange(TransactionUid(2), TransactionUid(3)), 1);
    EXPECT_EQ(record.AddSourceChange(TransactionUid(4), TransactionUid(1)), 2);
    ASSERT_EQ(record.NumSourcesChanged(), 3);
    EXPECT_EQ(record.GetOldDataSourceID(1), TransactionUid(2));
    EXPECT_EQ(record.GetNewDataSourceID(1), TransactionUid(3));
    for (int index : { -1, 3 }) {
        EXPECT_EQ(record.GetOldDataSourceID(index), ZData::NullDataSourceID) << index;
        EXPECT_EQ(record.GetNewDataSourceID(index), ZData::NullDataSourceID) << index;
    }

    struct Case
    {
        PreferredSourceBehavior behavior;
        int asked;
        int answer; // 0: the null identity
    };
    const Case cases[] = {
        { kSourceBehaviorEdit, 1, 2 },
        { kSourceBehaviorEdit, 2, 3 },
        { kSourceBehaviorEdit, 3, 0 },
        { kSourceBehaviorEdit, 4, 1 },
        { kSourceBehaviorUndo, 1, 4 },
        { kSourceBehaviorUndo, 2, 1 },
        { kSourceBehaviorUndo, 3, 2 },
        { kSourceBehaviorUndo, 4, 0 },
        { kSourceBehaviorRedo, 5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.behavior) + ": " + std::to_string(c.asked));
        record.SetBehavior(c.behavior);
        const ExperimentUID expected = c.answer == 0 ? ZData::NullDataSourceID : TransactionUid(c.answer);
        EXPECT_EQ(record.GetCorrespondingDataSourceID(TransactionUid(c.asked)), expected);
    }
}

TEST(CalcTransactionInfo, InvalidatedSymbolsAndPendingSources)
{
    std::unique_ptr<symbol, void (*)(symbol*)> first(
        ZCalcSymbolContainer::CreateSymbol("first"), &ZCalcSymbolContainer::DestroySymbol);
    std::unique_ptr<symbol, void (*)(symbol*)> second(
        ZCalcSymbolContainer::CreateSymbol("second"), &ZCalcSymbolContainer::DestroySymbol);
    ZCalcTransactionInfo record(kSourceBehaviorDefault);
    EXPECT_EQ(record.AddInvalidatedSymbol(first.get(), TransactionUid(10)), 0);
    EXPECT_EQ(record.AddInvalidatedSymbol(first.get(), TransactionUid(11)), 1);
    EXPECT_EQ(record.NumInvalidatedSources(), 2);
    EXPECT_EQ(record.GetInvalidatedDataSourceID(first.get()), TransactionUid(10)); // the first entry
    EXPECT_EQ(record.GetInvalidatedDataSourceID(second.get()), ZData::NullDataSourceID);
    EXPECT_EQ(record.GetInvalidatedDataSourceID(nullptr), ZData::NullDataSourceID);

    EXPECT_EQ(record.AddPendingDataSourceID(TransactionUid(20)), 0);
    EXPECT_EQ(record.AddPendingDataSourceID(TransactionUid(21)), 1);
    EXPECT_EQ(record.NumPendingDataSources(), 2);
    EXPECT_TRUE(record.OwnsPendingDataSourceID(TransactionUid(21)));
    EXPECT_FALSE(record.OwnsPendingDataSourceID(TransactionUid(10)));
    EXPECT_FALSE(record.OwnsPendingDataSourceID(ZData::NullDataSourceID));
}

} // namespace CalcTransactionInfoTestNs
