#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"

#include <QVector>

#include <cstdint>
#include <functional>

class QDomElement;
class ZDataBundle;

// One range marked in the data of one data source and data set: a range of
// values, a range of indexes, or everything. A value type, copied freely
// into lists, selection sets, event arguments and worker messages. Index
// 0xFFFFFFFF means "no index". After every setter the ordered pair is the
// sorted copy of the given pair.
class ZSelection : public ISavable
{
public:
    // The selection's type, saved as its number.
    enum Type : std::int32_t { NoRange = 0, DataRange = 1, IndexRange = 2, InfiniteRange = 3 };
    static constexpr unsigned int kNoIndex = 0xFFFFFFFFu;

    // A default-constructed selection.
    static const ZSelection EMPTY_SELECTION;

    ZSelection() = default;
    // Active, no range yet.
    ZSelection(const ExperimentUID& id, const ZDataToken& token);
    ZSelection(const ZSelection& other) = default;
    ZSelection& operator=(const ZSelection& other) = default;
    ~ZSelection() override = default;

    const ExperimentUID& GetID() const { return mID; }
    void SetID(const ExperimentUID& id) { mID = id; }
    const ZDataToken& GetDataToken() const { return mDataToken; }
    void SetDataToken(const ZDataToken& token) { mDataToken = token; }
    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    // Derived by the system from another selection (the parent); not
    // announced when added or updated and not listed as the user's.
    bool IsInternal() const { return mInternal; }
    void SetInternal(bool internal) { mInternal = internal; }
    // The bundle excluded the data inside the selection from analysis.
    bool IsExcluded() const { return mExcluded; }
    void SetExcluded(bool excluded) { mExcluded = excluded; }
    // The index range is in the data set's own indexes.
    bool GetIndexesConverted() const { return mIndexesConverted; }
    void SetIndexesConverted(bool converted) { mIndexesConverted = converted; }
    const ExperimentUID& GetParentSelectionID() const { return mParentSelectionID; }
    void SetParentSelectionID(const ExperimentUID& parent) { mParentSelectionID = parent; }
    std::int32_t GetSelectionType() const { return mType; }
    // The bundle that created or last updated the selection; not owned.
    ZDataBundle* GetOwnerBundle() const { return mOwnerBundle; }
    void SetOwnerBundle(ZDataBundle* bundle) { mOwnerBundle = bundle; }

    // No range: no type, a data range with an empty end, an index range with
    // an unset end.
    bool IsEmpty() const;

    void SetInfiniteRange();
    // Ignored when either value is NaN, empty, imaginary or carries one of
    // the top four attribute bits, and when the pair is the stored one.
    void SetDataRange(const ZDataValue& begin, const ZDataValue& end);
    // Ignored when the pair is the stored one; clears the converted flag.
    void SetIndexRange(unsigned int begin, unsigned int end);

    // Maps the ordered and the given index pairs through convert (an index
    // and whether it begins a range, answering 0xFFFFFFFF when it cannot);
    // a pair with an unmappable end stays as it was. The indexes then count
    // as converted.
    void ConvertIndexes(const std::function<unsigned int(unsigned int, bool)>& convert);

    // The span of points a value range covers, found by the selection
    // thread; leaves the type and the values alone.
    void SetOrderedIndexRange(unsigned int begin, unsigned int end)
    {
        mOrderedBeginIndex = begin;
        mOrderedEndIndex = end;
    }

    void GetDataRange(ZDataValue& begin, ZDataValue& end) const;
    void GetOrderedDataRange(ZDataValue& begin, ZDataValue& end) const;
    void GetIndexRange(unsigned int& begin, unsigned int& end) const;
    void GetOrderedIndexRange(unsigned int& begin, unsigned int& end) const;

    // Only a data-range selection answers true, inclusive within 1e-9.
    bool IsDataWithinSelectedDataRange(const ZDataValue& value) const;

    // Attributes "SelectionID", "SelectionDataToken", "SelectionActive",
    // "SelectionInternal", "SelectionType", children "SelectionBeginValue"
    // and "SelectionEndValue", attributes "SelectionBeginIndex" and
    // "SelectionEndIndex". Ordered pairs, the excluded and converted flags,
    // the parent and the owner are not saved.
    void Save(QDomElement& element) override;
    // Reads the same keys; absent ones give defaults. The indexes read back
    // count as data-set indexes.
    void Open(QDomElement& element) override;

private:
    friend bool operator==(const ZSelection& a, const ZSelection& b);

    ExperimentUID mID;
    ZDataToken mDataToken;
    bool mActive = false;
    bool mInternal = false;
    bool mExcluded = false;
    bool mIndexesConverted = false;
    ExperimentUID mParentSelectionID;
    std::int32_t mType = NoRange;
    ZDataValue mBeginValue;
    ZDataValue mEndValue;
    ZDataValue mOrderedBeginValue;
    ZDataValue mOrderedEndValue;
    unsigned int mBeginIndex = kNoIndex;
    unsigned int mEndIndex = kNoIndex;
    unsigned int mOrderedBeginIndex = kNoIndex;
    unsigned int mOrderedEndIndex = kNoIndex;
    ZDataBundle* mOwnerBundle = nullptr;
};

// Same EUID and type, and for a data range the same ordered values; for an
// index range the same ordered indexes, unless exactly one of the two holds
// converted indexes (then they are not comparable and count as equal). The
// token, the flags and the owner take no part.
bool operator==(const ZSelection& a, const ZSelection& b);
bool operator!=(const ZSelection& a, const ZSelection& b);

// Selections in insertion order, implicitly shared.
class ZSelectionList : public QVector<ZSelection>
{
public:
    // The first selection whose token matches under the repository's token
    // comparison (source and data set), else -1; -1 without a repository.
    int FindIndexOfItem(const ZDataToken& token) const;
    // The first selection with that EUID, else -1.
    int FindIndexOfItem(const ExperimentUID& id) const;
};

// What a selection update reports to its listeners: the number of selected
// points, their first, last and midpoint indexes, and the x and y values at
// those three points.
class ZSelectionResult
{
public:
    // Count 0, indexes 0, empty values.
    static const ZSelectionResult EMPTY_SELECTION_RESULT;

    std::int32_t mCount = 0;
    std::int32_t mFirstIndex = 0;
    std::int32_t mLastIndex = 0;
    std::int32_t mMidpointIndex = 0;
    ZDataValue mFirstX;
    ZDataValue mFirstY;
    ZDataValue mLastX;
    ZDataValue mLastY;
    ZDataValue mMidpointX;
    ZDataValue mMidpointY;
};

inline const ZSelection ZSelection::EMPTY_SELECTION {};
inline const ZSelectionResult ZSelectionResult::EMPTY_SELECTION_RESULT {};
