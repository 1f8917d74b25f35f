#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZPreviewFixedValueAdapterBase.h"

#include <QString>

// The text form of the fixed-value preview view: n kept texts followed by W
// copies of one fixed text, for text measurements. Its size S is n + W
// while the text is not empty, else n. Only the text reads are its own;
// numeric reads pass straight through.
class ZPreviewDataFixedStringValueAdapter : public ZPreviewFixedValueAdapterBase<ZStringValue>
{
public:
    static constexpr unsigned int DefaultRank = 4;

    // n = W = 0, the fixed text empty.
    ZPreviewDataFixedStringValueAdapter();
    ZPreviewDataFixedStringValueAdapter(
        unsigned int keptValues, unsigned int windowSize, const ZStringValue& value);

    // "PreviewFixedStringValue\nValue=<text>,size=<S>".
    QString GetDiagramDescription() const;

    // ---- Text reads ----------------------------------------------------------
    using ZDataAdapter::GetCurrentPreviewDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    // Below n the upstream text; up to S the fixed text; InvalidIndex past.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // InvalidIndex for first 0xFFFFFFFF or at or past S; count comes back as
    // the number of texts delivered.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // The fixed text.
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // InvalidOperation.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;

    // ---- What the adapter says about itself ---------------------------------
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override
    {
        return ZData::DataAdapterType::PreviewFixedStringValue;
    }
    // Type 1016, the rank as code, parameters n, W and the text.
    ZAdapterToken GetAdapterToken() const override;
    // The fixed text.
    void SetAdapterParameter3(const QVariant& value) override;
};
