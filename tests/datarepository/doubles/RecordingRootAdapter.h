#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>
#include <QVector>

// A root link over plain vectors that answers every numeric read the
// adapters above it transform and records the last edit that reached it, so
// tests can see exactly what a link passed upstream. Reads can be told to
// fail; a failed read leaves FailedReadValue in its out-value.
class RecordingRootAdapter : public ZDataAdapter
{
public:
    static constexpr double FailedReadValue = -999.0;

    RecordingRootAdapter()
        : ZDataAdapter(0)
    { }

    // ---- What the reads answer ----
    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;
    QVector<ZStringValue> texts; // the text reads
    ZDataValue previewValue; // GetCurrentPreviewDataValue
    ZDataValue evaluated; // EvaluateAt
    ZDataValue defaultValue; // GetDefaultDataValue
    double attributeShift = 0.0; // TransformAttributeValueOut adds it
    unsigned int nearestIndex = 7; // GetIndexOfNearestIndependentValue
    ZData::DataError::Enum failReadsWith = ZData::DataError::NoError;
    ZData::IDataInfo* dataInfo = nullptr;

    // ---- What the edits and searches saw ----
    struct Edit
    {
        QString operation;
        unsigned int index = 0;
        ZDataValue independent;
        ZDataValue dependent;
        ZStringValue text;
        QVector<ZDataValue> independentRange;
        QVector<ZDataValue> dependentRange;
    };
    Edit lastEdit;
    int editCount = 0;
    ZData::DataError::Enum editResult = ZData::DataError::NoError;
    ZDataValue nearestAskedFor;

    void RaiseChanged(ZData::ZDataChangedEventArgs& args) { RaiseDataValuesChanged(args); }
    void RaiseBegin() { RaiseFrameBegin(); }
    void RaiseEnd() { RaiseFrameEnd(); }
    void RaiseStats(ZData::ZDataStatsEventArgs& args) { RaiseStatsCalculationComplete(args); }

    // ---- Reads ----
    ZData::IDataInfo* GetDataInfo() override { return dataInfo; }
    unsigned int GetDataSize() override { return static_cast<unsigned int>(dependents.size()); }
    unsigned int GetNonPreviewDataSize() override { return GetDataSize(); }

    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        if (failReadsWith != ZData::DataError::NoError)
            return Fail(value);
        if (index >= GetDataSize())
            return Fail(value, ZData::DataError::InvalidIndex);
        value = dependents.at(static_cast<int>(index));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override
    {
        value.SetEmpty();
        if (index >= static_cast<unsigned int>(texts.size()))
            return ZData::DataError::InvalidIndex;
        value = texts.at(static_cast<int>(index));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        if (failReadsWith != ZData::DataError::NoError) {
            values = QVector<ZDataValue>(static_cast<int>(count), ZDataValue(FailedReadValue));
            return failReadsWith;
        }
        values.clear();
        if (first >= GetDataSize()) {
            count = 0;
            return ZData::DataError::InvalidIndex;
        }
        count = qMin(count, GetDataSize() - first);
        values = dependents.mid(static_cast<int>(first), static_cast<int>(count));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override
    {
        values = texts.mid(static_cast<int>(first), static_cast<int>(count));
        count = static_cast<unsigned int>(values.size());
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override
    {
        index = static_cast<unsigned int>(independents.indexOf(independent));
        if (failReadsWith != ZData::DataError::NoError)
            return Fail(value);
        if (index >= GetDataSize())
            return Fail(value, ZData::DataError::ValueNotFound);
        value = dependents.at(static_cast<int>(index));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override
    {
        if (failReadsWith != ZData::DataError::NoError)
            return Fail(value);
        if (dependents.isEmpty())
            return Fail(value, ZData::DataError::ValueNotFound);
        value = dependents.last();
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override
    {
        if (failReadsWith != ZData::DataError::NoError)
            return Fail(value);
        value = previewValue;
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue& value) override
    {
        value = defaultValue;
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue& result) override
    {
        if (failReadsWith != ZData::DataError::NoError)
            return Fail(result);
        result = evaluated;
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override
    {
        value.SetEmpty();
        if (index >= static_cast<unsigned int>(independents.size()))
            return ZData::DataError::InvalidIndex;
        value = independents.at(static_cast<int>(index));
        return ZData::DataError::NoError;
    }
    unsigned int GetIndexOfNearestIndependentValue(const ZDataValue& value, bool, bool) override
    {
        nearestAskedFor = value;
        return nearestIndex;
    }
    void TransformAttributeValueOut(ZDataValue& value) override { value += attributeShift; }

    // ---- Edits ----
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return Record(QStringLiteral("Set"), index, independent, dependent);
    }
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override
    {
        return RecordText(QStringLiteral("SetText"), index, independent, dependent);
    }
    ZData::DataError::Enum SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return Record(QStringLiteral("SetOrdered"), 0, independent, dependent);
    }
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return Record(QStringLiteral("Append"), 0, independent, dependent);
    }
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent) override
    {
        return RecordText(QStringLiteral("AppendText"), 0, independent, dependent);
    }
    ZData::DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independentRange, const QVector<ZDataValue>& dependentRange) override
    {
        return RecordRange(QStringLiteral("AppendRange"), 0, independentRange, dependentRange);
    }
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return Record(QStringLiteral("Insert"), index, independent, dependent);
    }
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override
    {
        return RecordText(QStringLiteral("InsertText"), index, independent, dependent);
    }
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index,
        const QVector<ZDataValue>& independentRange, const QVector<ZDataValue>& dependentRange) override
    {
        return RecordRange(QStringLiteral("InsertRange"), index, independentRange, dependentRange);
    }
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return Record(QStringLiteral("Modify"), index, independent, dependent);
    }
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override
    {
        return RecordText(QStringLiteral("ModifyText"), index, independent, dependent);
    }
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int first,
        const QVector<ZDataValue>& independentRange, const QVector<ZDataValue>& dependentRange) override
    {
        return RecordRange(QStringLiteral("ModifyRange"), first, independentRange, dependentRange);
    }
    ZData::DataError::Enum ModifyDependentDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& dependentRange) override
    {
        return RecordRange(QStringLiteral("ModifyDependentRange"), first, {}, dependentRange);
    }

    // ---- About itself ----
    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::DataSet; }
    ZAdapterToken GetAdapterToken() const override { return ZAdapterToken(); }
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

private:
    ZData::DataError::Enum Fail(ZDataValue& value, ZData::DataError::Enum error = ZData::DataError::NoError)
    {
        value = ZDataValue(FailedReadValue);
        return error != ZData::DataError::NoError ? error : failReadsWith;
    }
    ZData::DataError::Enum Record(const QString& operation, unsigned int index, const ZDataValue& independent,
        const ZDataValue& dependent)
    {
        lastEdit = Edit();
        lastEdit.operation = operation;
        lastEdit.index = index;
        lastEdit.independent = independent;
        lastEdit.dependent = dependent;
        ++editCount;
        return editResult;
    }
    ZData::DataError::Enum RecordText(
        const QString& operation, unsigned int index, const ZDataValue& independent, const ZStringValue& text)
    {
        Record(operation, index, independent, ZDataValue());
        lastEdit.text = text;
        return editResult;
    }
    ZData::DataError::Enum RecordRange(const QString& operation, unsigned int index,
        const QVector<ZDataValue>& independentRange, const QVector<ZDataValue>& dependentRange)
    {
        Record(operation, index, ZDataValue(), ZDataValue());
        lastEdit.independentRange = independentRange;
        lastEdit.dependentRange = dependentRange;
        return editResult;
    }
};
