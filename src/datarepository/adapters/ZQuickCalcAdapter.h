#pragma once

#include "datacommon/enums/QuickCalcType.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>

#include <memory>

class ZQuickCalcProcessor;

// The link of a bundle input's chain that shows a measurement transformed by
// one fixed function (square, cube, root, inverse, inverse square, negation,
// natural log or a stress-strain calibration) without a calculator
// expression: values read come out through the function, values written go
// upstream through its inverse. The function is a processor chosen by the
// quick-calculation type; an adapter without a known type changes nothing
// and answers InvalidValue to single reads.
//
// The class also names the transformed measurement and its unit
// (FormatQuickCalcName) from formats the application registers once at
// start-up from its numbered texts.
class ZQuickCalcAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 75;

    // Rank 75, type -1, the shared base processor.
    ZQuickCalcAdapter();
    ZQuickCalcAdapter(unsigned int rank, ZData::QuickCalcType::Enum type);
    ~ZQuickCalcAdapter() override;

    // A new processor for a type of the table, owned by the caller; the
    // shared base processor (never to be deleted) for any other type.
    static ZQuickCalcProcessor* CreateProcessor(ZData::QuickCalcType::Enum type);

    int GetQuickCalcType() const { return mQuickCalcType; }

    // ---- Reads: the upstream value through the function --------------------
    // NoDataConnection without an upstream neighbour; a failed upstream read
    // comes back untouched. Single reads answer the processor's result.
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    // Every value through the function; NoError whatever the processor says.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    // Upstream links transform first, then the function.
    void TransformAttributeValueOut(ZDataValue& value) override;

    // ---- Numeric writes: the dependent values through the inverse ----------
    // Independent values and texts pass unchanged; NoDataConnection without
    // an upstream neighbour. The caller's values are never changed.
    using ZDataAdapter::AppendDataValue;
    using ZDataAdapter::InsertDataAtIndex;
    using ZDataAdapter::ModifyDataAtIndex;
    using ZDataAdapter::SetDataAtIndex;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDependentDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& dependents) override;

    // ---- What the adapter says about itself ---------------------------------
    // Same rank, the processor's type.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::QuickCalc; }
    // Type 1006, the rank as code, parameter 1 the quick-calculation type.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 1; }
    bool PreservesDataInterval() override { return false; }
    // The quick-calculation type, as an integer; the processor is replaced.
    void SetAdapterParameter1(const QVariant& value) override;

    // ---- Saved form: the rank, then "QuickCalcType" (missing opens as 0) ----
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    static const char* const QuickCalcTypeAttribute;

    // ---- Names and units of quick-calculated measurements -------------------
    // Registered once at start-up; each format holds "%1" where the name or
    // unit goes.
    static void SetQuickCalcFormat(ZData::QuickCalcType::Enum type, const QString& format);
    static void SetUnitCharsRequiringDelimiter(const QString& characters);
    static void SetUnitDelimiterFormatString(const QString& format);
    // Forgets every format and the delimiter: names and units come back
    // unchanged until they are registered again.
    static void ClearQuickCalcNames();
    // The name (or unit) of the measurement seen through the type. A unit of
    // the natural log is empty and one of the negation unchanged; a type
    // without a format leaves the text unchanged; a unit holding one of the
    // delimiter characters is put into the delimiter format first.
    static QString FormatQuickCalcName(ZData::QuickCalcType::Enum type, const QString& text, bool isUnit);

private:
    void SetType(int type);
    void ProcessDependents(QVector<ZDataValue>& values) const;

    // Takes the processor CreateProcessor made: owned unless it is the shared one.
    void UseProcessor(ZQuickCalcProcessor* processor);

    // The processor in use: the shared one or mOwnProcessor.
    ZQuickCalcProcessor* mProcessor = nullptr;
    std::unique_ptr<ZQuickCalcProcessor> mOwnProcessor;
    int mQuickCalcType = -1;
};
