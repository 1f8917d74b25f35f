#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

// The link of a bundle input's chain that shifts the data by a constant
// without touching what is stored: numeric values read through it come out
// with the offset added, and independent values looked up through it (index
// searches, evaluation) have it taken off again before they go upstream.
// Empty values are never changed. Texts and every edit pass through
// unchanged. The bundle makes one for an input's offset (type 1007), for the
// x offset of a two-input bundle (1012) and for date-and-time inputs (1017);
// adapter tokens bring them back as type 1007.
class ZAdapterOffset : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 300;

    // Type 1007, offset 0.
    ZAdapterOffset();
    ZAdapterOffset(ZData::DataAdapterType::Enum type, double offset);

    double GetOffset() const { return mOffset; }
    void SetOffset(double offset) { mOffset = offset; }

    // Add the offset to a value that is not empty, or take it off.
    void ConvertDataValueOut(ZDataValue& value) const;
    void ConvertDataValueIn(ZDataValue& value) const;

    // ---- Numeric reads: the upstream result with the offset added ------------
    // NoDataConnection without an upstream neighbour.
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // The independent value is passed on as given; the found value is shifted.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    // The upstream current value (not its preview value), shifted.
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    // This adapter's own current value as text; a failed read leaves the
    // text as it was.
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // Evaluates upstream at x minus the offset and shifts the result.
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    // Search upstream for the value minus the offset; no index (0xFFFFFFFF)
    // without an upstream neighbour.
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override;
    // Upstream links transform first; the offset is then added.
    void TransformAttributeValueOut(ZDataValue& value) override;

    // ---- What the adapter says about itself ---------------------------------
    // A type 1007 adapter with the same rank and offset, whatever this one's type.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override { return mType; }
    // Type 1007 whatever this adapter's type, the rank as code, parameter 1
    // the offset (a double).
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 1; }
    bool PreservesDataInterval() override { return true; }
    // The offset, as a double.
    void SetAdapterParameter1(const QVariant& value) override;

    // ---- Saved form: the rank, then "Offset" (a missing or unreadable
    // attribute opens as 0).
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    static const char* const OffsetAttribute;

private:
    ZData::DataAdapterType::Enum mType = ZData::DataAdapterType::Offset;
    double mOffset = 0.0;
};
