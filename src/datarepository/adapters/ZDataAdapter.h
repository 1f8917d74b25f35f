#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/xml/ISavable.h"
#include "datacommon/adapters/ZAdapterToken.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/interfaces/IDataRead.h"

#include <QVariant>
#include <QVector>

class QDomElement;
class ZDataValue;
class ZStringValue;

// One link of a bundle input's adapter chain, and the base of every link.
//
// The chain is a doubly linked list ordered by rank: the root (lowest rank)
// reads a data set or a constant, each further link transforms what its
// upstream neighbour gives, and the input sits at the downstream end. Reads
// and edits travel upstream: this base forwards every one of them to the
// upstream neighbour, so a concrete adapter overrides only what it changes.
// Change events travel downstream: each link subscribes to its upstream
// neighbour's four events and raises its own with itself as sender.
//
// A link owns neither neighbour. Whoever owns the chain takes a link out
// with RemoveAdapter before deleting it: destroying a link that still has a
// downstream neighbour leaves that neighbour pointing at freed memory.
// Links are made, removed and re-ranked on the main thread; reads may come
// from any thread while the chain stays unchanged.
class ZDataAdapter : public ZData::IDataRead,
                     public ZData::IDataEdit,
                     public ISavable,
                     public ZEventHandlerHost
{
public:
    explicit ZDataAdapter(unsigned int rank);
    ~ZDataAdapter() override;
    ZDataAdapter(const ZDataAdapter&) = delete;
    ZDataAdapter& operator=(const ZDataAdapter&) = delete;

    // ---- ZData::IDataRead: forwarded upstream ------------------------------
    // Without an upstream neighbour: null, 0 for sizes, -1 (0xFFFFFFFF) for
    // index searches, NoDataConnection for everything else.
    ZData::IDataInfo* GetDataInfo() override;
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    // Both outputs are 0 when nothing upstream answers.
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // The range read as plain numbers, into numbers (room for the count
    // asked; count clipped as the range read clips it). plain is true when
    // every value read is a real or text value, whose number is written;
    // false, with the numbers not to be used, at an empty or imaginary value
    // or wherever a link cannot tell: the caller reads the values instead.
    // This default takes the numbers from this link's own GetDataRangeAtIndex,
    // so every link answers as its range read does; links whose values are
    // plain where they lie pass the call on instead.
    virtual ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain);
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override;
    // Leaves the value unchanged when nothing upstream answers.
    void TransformAttributeValueOut(ZDataValue& value) override;
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& value) override;

    // ---- What each kind of adapter says about itself ----------------------
    // A new unlinked adapter of the same kind and parameters; null when the
    // kind cannot be copied. The caller owns it.
    virtual ZDataAdapter* CopyAdapter() = 0;
    virtual ZData::DataAdapterType::Enum GetAdapterType() const = 0;
    // Operation 0 (describes this adapter), the type, the rank as code and
    // the adapter's parameters.
    virtual ZAdapterToken GetAdapterToken() const = 0;
    // Whether the chain may take this link out and delete it.
    virtual bool IsRemovable() = 0;
    // How many of the three parameters can be set (0 to 3).
    virtual unsigned int GetAdapterParameterCount() = 0;
    // False when the output loses the regular spacing of the input's values.
    virtual bool PreservesDataInterval() = 0;
    // Do nothing unless an adapter kind takes parameters.
    virtual void SetAdapterParameter1(const QVariant& value);
    virtual void SetAdapterParameter2(const QVariant& value);
    virtual void SetAdapterParameter3(const QVariant& value);

    // ---- Chain building ------------------------------------------------------
    // Places the adapter upstream of this one where its rank belongs: an
    // adapter of equal rank goes downstream of the one already there. One of
    // rank not lower than this adapter's is refused (logged, chain unchanged,
    // still owned by the caller). Null is ignored.
    virtual void AddUpstreamAdapter(ZDataAdapter* adapter);
    // Places the adapter downstream of this one where its rank belongs; at
    // the downstream end it is appended whatever its rank.
    virtual void AddDownstreamAdapter(ZDataAdapter* adapter);
    // Takes this link out and joins its neighbours. The link is left
    // unlinked; the caller deletes it when IsRemovable says so.
    virtual void RemoveAdapter();

    // ---- Relays of the upstream neighbour's events ---------------------------
    // Each raises this adapter's own event with itself as sender and the same
    // arguments, when somebody listens. Adapters that change values override
    // them to adjust the arguments first.
    virtual void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args);
    virtual void OnFrameBegin(ZData::IDataRead& sender);
    virtual void OnFrameEnd(ZData::IDataRead& sender);
    virtual void OnStatsCalculationComplete(ZData::IDataRead& sender, ZData::ZDataStatsEventArgs& args);

    // ---- ZData::IDataEdit: forwarded upstream (NoDataConnection without) ----
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDependentDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ClearDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum ClearDataRangeAtIndex(unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ClearAllData() override;
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery) override;
    ZData::DataError::Enum RecoverDeletedDataBlock(const ExperimentUID& id) override;
    ZData::DataError::Enum ExcludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum IncludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) override;

    // ---- ISavable: the rank as "DataAdapterRank" -----------------------------
    // Subclasses with parameters save and open them in addition. Open sets
    // the rank directly; a missing or unreadable attribute gives rank 0.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // ---- Low-level linking ---------------------------------------------------
    // Makes the adapter this one's upstream neighbour whatever the ranks,
    // after dropping the present one, and subscribes to its events.
    virtual void InsertAdapter(ZDataAdapter* upstream);
    // Unsubscribes from the upstream neighbour and forgets it. The former
    // neighbour keeps its downstream link.
    virtual void DisconnectFromUpstreamAdapter();

    // ---- Non-virtual -----------------------------------------------------
    unsigned int GetRank() const { return mRank; }
    // Ignored while the adapter has a neighbour on either side.
    void SetRank(unsigned int rank);
    ZDataAdapter* GetUpstreamAdapter() const { return mUpstreamAdapter; }
    ZDataAdapter* GetDownstreamAdapter() const { return mDownstreamAdapter; }
    // The first link of the type, starting with this one and walking towards
    // the root (or towards the input); null when none.
    ZDataAdapter* FindDataAdapter(ZData::DataAdapterType::Enum type, bool towardsRoot);
    // The end of the chain in that direction; this adapter when it has no
    // neighbour that way.
    ZDataAdapter* GetLastAdapter(bool towardsRoot);

    // The saved attribute of the rank.
    static const char* const RankAttribute;

protected:
    // Raise this adapter's own events (with itself as sender) when they have
    // subscribers; the relays above and the roots use them.
    void RaiseDataValuesChanged(ZData::ZDataChangedEventArgs& args);
    void RaiseFrameBegin();
    void RaiseFrameEnd();
    void RaiseStatsCalculationComplete(ZData::ZDataStatsEventArgs& args);

    // Upstream neighbour, null for a root or an unlinked adapter; its edit
    // interface is set and cleared together with it.
    ZDataAdapter* mUpstreamAdapter = nullptr;
    ZData::IDataEdit* mUpstreamEdit = nullptr;
    // Downstream neighbour, null at the downstream end.
    ZDataAdapter* mDownstreamAdapter = nullptr;
    // Increases from the root towards the input; compared unsigned.
    unsigned int mRank = 0;
};
