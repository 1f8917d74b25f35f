#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Adapters for testing chains without a data set.

// A root over two plain vectors of values. Numeric reads and the two
// single-value edits work; appending raises the data-changed event as a data
// set would. Every other operation keeps the base behaviour.
class TestRootAdapter : public ZDataAdapter
{
public:
    explicit TestRootAdapter(
        unsigned int rank = 0, ZData::DataAdapterType::Enum type = ZData::DataAdapterType::DataSet)
        : ZDataAdapter(rank)
        , mType(type)
    { }

    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;

    using ZDataAdapter::AppendDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataRangeAtIndex;
    using ZDataAdapter::ModifyDataAtIndex;

    unsigned int GetDataSize() override { return static_cast<unsigned int>(dependents.size()); }
    unsigned int GetNonPreviewDataSize() override { return GetDataSize(); }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        value.SetEmpty();
        if (index >= GetDataSize())
            return ZData::DataError::InvalidIndex;
        value = dependents.at(static_cast<int>(index));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        values.clear();
        if (first >= GetDataSize()) {
            count = 0;
            return ZData::DataError::InvalidIndex;
        }
        count = qMin(count, GetDataSize() - first);
        values = dependents.mid(static_cast<int>(first), static_cast<int>(count));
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
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override
    {
        independents.append(independent);
        dependents.append(dependent);
        const unsigned int last = GetDataSize() - 1;
        ZData::ZDataChangedEventArgs args(last, last, ZData::DataValueChangeAction::Appended);
        RaiseDataValuesChanged(args);
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override
    {
        if (index >= GetDataSize())
            return ZData::DataError::InvalidIndex;
        independents[static_cast<int>(index)] = independent;
        dependents[static_cast<int>(index)] = dependent;
        return ZData::DataError::NoError;
    }

    // The root's own events, as its data would raise them.
    void RaiseChanged(ZData::ZDataChangedEventArgs& args) { RaiseDataValuesChanged(args); }
    void RaiseBegin() { RaiseFrameBegin(); }
    void RaiseEnd() { RaiseFrameEnd(); }
    void RaiseStats(ZData::ZDataStatsEventArgs& args) { RaiseStatsCalculationComplete(args); }

    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return mType; }
    ZAdapterToken GetAdapterToken() const override
    {
        ZAdapterToken token;
        token.SetAdapterType(mType);
        token.SetCode(static_cast<int>(mRank));
        return token;
    }
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

private:
    ZData::DataAdapterType::Enum mType;
};

// A link that adds a constant to the dependent values it reads and takes it
// off the dependent values it passes upstream in edits, so tests can tell
// which links a call went through. Each relayed event is written as
// "<name> <event>" into a log that several adapters may share.
class TestShiftAdapter : public ZDataAdapter
{
public:
    TestShiftAdapter(const QString& name, unsigned int rank, double shift = 0.0,
        ZData::DataAdapterType::Enum type = ZData::DataAdapterType::Offset, QStringList* log = nullptr)
        : ZDataAdapter(rank)
        , mName(name)
        , mShift(shift)
        , mType(type)
        , mLog(log)
    { }

    const QString& Name() const { return mName; }

    using ZDataAdapter::AppendDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataRangeAtIndex;
    using ZDataAdapter::ModifyDataAtIndex;

    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
        if (result == ZData::DataError::NoError)
            value += mShift;
        return result;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
        if (result == ZData::DataError::NoError) {
            for (ZDataValue& value : values)
                value += mShift;
        }
        return result;
    }
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return ZDataAdapter::AppendDataValue(independent, dependent - mShift);
    }
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override
    {
        return ZDataAdapter::ModifyDataAtIndex(index, independent, dependent - mShift);
    }

    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override
    {
        Log(QStringLiteral("changed"));
        ZDataAdapter::OnDataValuesChanged(sender, args);
    }
    void OnFrameBegin(ZData::IDataRead& sender) override
    {
        Log(QStringLiteral("begin"));
        ZDataAdapter::OnFrameBegin(sender);
    }
    void OnFrameEnd(ZData::IDataRead& sender) override
    {
        Log(QStringLiteral("end"));
        ZDataAdapter::OnFrameEnd(sender);
    }
    void OnStatsCalculationComplete(ZData::IDataRead& sender, ZData::ZDataStatsEventArgs& args) override
    {
        Log(QStringLiteral("stats"));
        ZDataAdapter::OnStatsCalculationComplete(sender, args);
    }

    ZDataAdapter* CopyAdapter() override { return new TestShiftAdapter(mName, mRank, mShift, mType, mLog); }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return mType; }
    ZAdapterToken GetAdapterToken() const override
    {
        ZAdapterToken token;
        token.SetAdapterType(mType);
        token.SetCode(static_cast<int>(mRank));
        token.SetParameter1(mShift);
        return token;
    }
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 1; }
    bool PreservesDataInterval() override { return true; }

private:
    void Log(const QString& what)
    {
        if (mLog)
            mLog->append(mName + QLatin1Char(' ') + what);
    }

    QString mName;
    double mShift;
    ZData::DataAdapterType::Enum mType;
    QStringList* mLog;
};
