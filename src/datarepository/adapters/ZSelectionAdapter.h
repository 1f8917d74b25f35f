#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QMutex>

class ISelectionSet;

// The link of a bundle input's chain that marks the values it reads with
// the selected attribute (0x10000) when they lie in an active selection, so
// graphs and tables can highlight them and statistics can keep to them. It
// changes no number and no other bit. The bundle inserts one into an input
// that gets a selection (a selection set of its own, or the bundle's
// selection scope) and sets token lookup right after construction.
//
// Marked reads may come from several threads; the adapter's own mutex
// serialises them, and a read that cannot take it within 1,000 ms answers
// UndefinedResult without reading.
class ZSelectionAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 10;
    // How long a marked read waits for a read in progress.
    static constexpr int LockTimeoutMs = 1000;

    ZSelectionAdapter(
        const ExperimentUID& selectionID, const ZDataToken& token, const ExperimentUID& scopeID);
    // Waits for a read in progress.
    ~ZSelectionAdapter() override;

    const ExperimentUID& GetSelectionID() const { return mSelectionID; }
    const ExperimentUID& GetSelectionScopeID() const { return mScopeID; }
    const ZDataToken& GetDataToken() const { return mDataToken; }
    // On: selection is asked by data token within the scope (every set of the
    // token takes part). Off: only the set that holds the selection ID.
    bool GetTokenLookup() const { return mTokenLookup; }
    void SetTokenLookup(bool tokenLookup) { mTokenLookup = tokenLookup; }

    // ---- Marked reads: the upstream value with the selected bit decided here
    // UndefinedResult when the mutex stays taken; an upstream failure comes
    // back unmarked; NoError otherwise.
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // Tested at the index the upstream lookup found.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    // Tested at the last index of the upstream data.
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    // Tested without an index: the value alone decides.
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;

    // ---- What the adapter says about itself ---------------------------------
    // Selection adapters are not copied: null.
    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::Selection; }
    // Type 1002, the rank as code, parameters 0.0 and 0.0.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

private:
    // Sets or clears the selected bit of one value read at the index.
    void MarkValue(unsigned int index, ZDataValue& value);
    // Lets the selection set or the manager mark a block from index first.
    void MarkRange(unsigned int first, QVector<ZDataValue>& values);

    ExperimentUID mSelectionID;
    ExperimentUID mScopeID;
    ZDataToken mDataToken;
    bool mTokenLookup = false;
    QMutex mMutex;
};
