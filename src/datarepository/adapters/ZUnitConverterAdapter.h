#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZUnitConverter.h"

class ZNumberFormatter;

// The link of a bundle input's chain that shows the data in the input's
// display unit: numeric values read through it come out converted from the
// data's own unit (the converter's in unit) into the display unit (its out
// unit), and numeric values written through it go back into the data's unit.
// Texts that hold a number are written back converted too, unless the data
// are text. Every bundle input has one; the bundle creates it, sets its data
// type to the source's and changes the display unit through mUnitConverter.
class ZUnitConverterAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 50;

    // Rank 50, both units unset, data type 0.
    ZUnitConverterAdapter();

    // In unit: the data's own unit; out unit: the unit the input shows. The
    // input and the bundle read and change it directly.
    ZUnitConverter mUnitConverter;

    // The data source's value type; type 2 (text) keeps written texts as
    // they are.
    void SetDataType(ZData::DataType::Enum type) { mDataType = type; }
    ZData::DataType::Enum GetDataType() const { return mDataType; }

    // ---- Reads: forwarded upstream, successful results converted out ------
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetCurrentPreviewDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    // The value is taken to be in the display unit and converted back before
    // the upstream search.
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    // Upstream links transform first; the result is then converted out.
    void TransformAttributeValueOut(ZDataValue& value) override;

    // ---- What the adapter says about itself ---------------------------------
    // Same rank, units and data type.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    // Type 1003, the rank as code, parameter 1 the in unit and parameter 2
    // the out unit (integers).
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

    // ---- Writes: dependent values converted back into the data's unit -----
    // The independent value passes unchanged. The caller's values, ranges
    // included, are never changed.
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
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
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;

    // ---- Saved form: the rank, "ConverterBaseUnit" (in unit) and
    // "ConverterConverterUnit" (out unit) as decimal integers. Open reads a
    // missing unit as 0 and sets the in unit, then the out unit.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // A text written in the display unit as it goes to the data: a number
    // converted back and written with at least the decimals it was typed
    // with, in the source's number format; any other text, an empty one,
    // text data and equivalent units leave it as it is.
    ZStringValue ConditionallyConvertStringValueIn(const ZStringValue& text);

    static const char* const InUnitAttribute;
    static const char* const OutUnitAttribute;

private:
    ZDataValue ConvertedIn(const ZDataValue& dependent) const;
    QVector<ZDataValue> ConvertedIn(const QVector<ZDataValue>& dependents) const;
    ZNumberFormatter FormatterForWrittenText();

    ZData::DataType::Enum mDataType = static_cast<ZData::DataType::Enum>(0);
};
