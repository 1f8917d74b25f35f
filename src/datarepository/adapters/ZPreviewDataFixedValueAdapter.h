#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZPreviewFixedValueAdapterBase.h"

#include <QString>

// A preview view that shows n kept values followed by W copies of one fixed
// value (the value being previewed), in place of the data set's own preview
// values. It sits right above the data-set adapter. Its size S is n + W
// while the fixed value is not empty, else n. The fixed value carries the
// preview attribute; kept-region values that carry it read as empty.
// Lookups by independent value and independent reads are not offered.
class ZPreviewDataFixedValueAdapter : public ZPreviewFixedValueAdapterBase<ZDataValue>
{
public:
    static constexpr unsigned int DefaultRank = 1;

    // n = W = 0, the fixed value empty.
    ZPreviewDataFixedValueAdapter();
    ZPreviewDataFixedValueAdapter(unsigned int keptValues, unsigned int windowSize, const ZDataValue& value);

    // "PreviewFixedValue\nValue=<value>,size=<S>" (NaN for an imaginary value).
    QString GetDiagramDescription() const;

    // ---- Reads -----------------------------------------------------------------
    using ZDataAdapter::GetCurrentPreviewDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    using ZDataAdapter::GetIndependentDataRangeAtIndex;
    using ZDataAdapter::GetIndependentValueAtIndex;
    // Below n the upstream value; up to S the fixed value; InvalidIndex past.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // InvalidIndex for first 0xFFFFFFFF or at or past S; count comes back as
    // the number of values delivered.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // The fixed value.
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    // InvalidOperation.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;

    // ---- What the adapter says about itself ---------------------------------
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override
    {
        return ZData::DataAdapterType::PreviewFixedValue;
    }
    // Type 1013, the rank as code, parameters n, W and the value (a double).
    ZAdapterToken GetAdapterToken() const override;
    // The fixed value as a number.
    void SetAdapterParameter3(const QVariant& value) override;
};
