#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace ZData {

// One parameter of a run or trial changed value.
class ZDataParameterValueChangedEventArgs : public ZEventArgs
{
public:
    ZDataParameterValueChangedEventArgs(DataParameter::DataGroup::Enum group, const ExperimentUID& parameter,
        const ExperimentUID& row, unsigned int groupNumber, const QVariant& oldValue,
        const QVariant& newValue)
        : mDataGroup(group)
        , mParameterID(parameter)
        , mRowID(row)
        , mGroupNumber(groupNumber)
        , mOldValue(oldValue)
        , mNewValue(newValue)
    { }
    DataParameter::DataGroup::Enum mDataGroup;
    ExperimentUID mParameterID;
    ExperimentUID mRowID;
    unsigned int mGroupNumber;
    QVariant mOldValue;
    QVariant mNewValue;
};

class ZDataGroupParameterEventArgs : public ZEventArgs
{
public:
    ZDataGroupParameterEventArgs(DataParameter::DataGroup::Enum group, const ExperimentUID& parameter)
        : mDataGroup(group)
        , mParameterID(parameter)
    { }
    DataParameter::DataGroup::Enum mDataGroup;
    ExperimentUID mParameterID;
};

// Read access to one parameter row, valid during a row event only.
class IDataParameterRowAccessor
{
public:
    virtual ~IDataParameterRowAccessor() = default;
    virtual unsigned int GetDataParameterRowValue(const ExperimentUID& parameter, QVariant& value) const = 0;
};

class ZDataParameterRowChangedEventArgs : public ZEventArgs
{
public:
    ZDataParameterRowChangedEventArgs(DataParameter::DataGroup::Enum group, const ExperimentUID& row,
        unsigned int groupNumber, IDataParameterRowAccessor* accessor)
        : mDataGroup(group)
        , mRowID(row)
        , mGroupNumber(groupNumber)
        , mRowAccessor(accessor)
    { }
    DataParameter::DataGroup::Enum mDataGroup;
    ExperimentUID mRowID;
    unsigned int mGroupNumber;
    IDataParameterRowAccessor* mRowAccessor;
};

class ZDataParameterNameChangedEventArgs : public ZEventArgs
{
public:
    ZDataParameterNameChangedEventArgs(DataParameter::DataGroup::Enum group, const ExperimentUID& parameter,
        const QString& oldName, const QString& newName)
        : mDataGroup(group)
        , mParameterID(parameter)
        , mOldName(oldName)
        , mNewName(newName)
    { }
    DataParameter::DataGroup::Enum mDataGroup;
    ExperimentUID mParameterID;
    QString mOldName;
    QString mNewName;
};

// One condition of a run query: a parameter and the value it must have.
struct QueryParameter
{
    ExperimentUID mParameterID;
    QVariant mValue;
};

// The run and trial parameter tables as every other part reads and writes
// them. Result codes: 0 success, 1 no such group, 3 already so, 4 read-only,
// 5 no such row, 6 no such parameter, 7 and 8 empty or duplicate number,
// 10 no preset.
class IDataParameterControl
{
public:
    ZEvent<IDataParameterControl&, ZDataParameterValueChangedEventArgs&> RunNameChangedEvent;
    ZEvent<IDataParameterControl&, ZDataParameterValueChangedEventArgs&> RunParameterValueChangedEvent;
    ZEvent<IDataParameterControl&, ZDataParameterValueChangedEventArgs&> TrialNameChangedEvent;
    ZEvent<IDataParameterControl&, ZDataParameterValueChangedEventArgs&> TrialParameterValueChangedEvent;
    ZEvent<IDataParameterControl&, ZDataParameterRowChangedEventArgs&> RunParameterRowDeletedEvent;
    ZEvent<IDataParameterControl&, ZDataParameterRowChangedEventArgs&> RunParameterRowRestoredEvent;
    ZEvent<IDataParameterControl&, ZDataParameterRowChangedEventArgs&> TrialParameterRowDeletedEvent;
    ZEvent<IDataParameterControl&, ZDataParameterRowChangedEventArgs&> TrialParameterRowRestoredEvent;
    ZEvent<IDataParameterControl&, ZDataGroupParameterEventArgs&> RunParameterAddedEvent;
    ZEvent<IDataParameterControl&, ZDataGroupParameterEventArgs&> TrialParameterAddedEvent;
    ZEvent<IDataParameterControl&, ZDataGroupParameterEventArgs&> DataParameterDeletedEvent;
    ZEvent<IDataParameterControl&, ZDataGroupParameterEventArgs&> DataParameterRestoredEvent;
    ZEvent<IDataParameterControl&, ZDataParameterNameChangedEventArgs&> DataParameterNameChangedEvent;

    virtual void SetSystemParameterName(ExperimentUID parameter, const QString& name) = 0;
    virtual QString GetSystemParameterName(ExperimentUID parameter) = 0;
    virtual unsigned int SetDataParameterName(ExperimentUID parameter, const QString& name) = 0;
    virtual unsigned int GetDataParameterName(ExperimentUID parameter, QString& name) const = 0;
    virtual unsigned int GetDataParameterInfo(ExperimentUID parameter, DataParameter::DataGroup::Enum& group,
        QString& name, DataParameter::Attribute::Enum& attributes) const = 0;
    virtual unsigned int GetDataParameterAttributes(
        ExperimentUID parameter, DataParameter::Attribute::Enum& attributes) const = 0;
    virtual unsigned int GetDataParameterList(
        DataParameter::DataGroup::Enum group, QList<ExperimentUID>& parameters) const = 0;
    virtual unsigned int GetDataParameterValue(
        ExperimentUID parameter, unsigned int number, QVariant& value) const = 0;
    virtual unsigned int SetDataParameterValue(unsigned int number, ExperimentUID parameter, QVariant& value)
        = 0;
    virtual unsigned int PresetDataParameterValue(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value)
        = 0;
    virtual unsigned int RetrieveDataParameterValue(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value) const = 0;
    virtual unsigned int AddRunParameter(
        ExperimentUID parameter, QString name, DataParameter::Attribute::Enum attributes)
        = 0;
    virtual unsigned int SetRunParameterValue(
        unsigned int runNumber, ExperimentUID parameter, QVariant& value)
        = 0;
    // The value is formatted for display unless the variant passed in holds
    // the text "NoFormat".
    virtual unsigned int GetRunParameterValue(
        QVariant& value, unsigned int runNumber, ExperimentUID parameter) const = 0;
    virtual ExperimentUID GetUniqueRunGroupID(unsigned int runNumber) const = 0;
    virtual unsigned int GetCorrespondingRunNumber(ExperimentUID run) const = 0;
    virtual unsigned int GetNumberOfParameterSets() const = 0;
    virtual bool RunParameterSetExists(unsigned int runNumber) const = 0;
    virtual QVector<unsigned int> GetListOfRunParameterIDs() const = 0;
    virtual QList<unsigned int> SimpleANDQuery(const QList<QueryParameter>& query) const = 0;
    virtual unsigned int AddTrialParameter(
        ExperimentUID parameter, QString name, DataParameter::Attribute::Enum attributes)
        = 0;
    virtual unsigned int SetTrialParameterValue(
        unsigned int trialNumber, ExperimentUID parameter, QVariant& value)
        = 0;
    virtual unsigned int GetTrialParameterValue(
        QVariant& value, unsigned int trialNumber, ExperimentUID parameter) const = 0;
    virtual ExperimentUID GetTrialID(unsigned int trialNumber) const = 0;
    virtual unsigned int GetCorrespondingTrialNumber(ExperimentUID trial) const = 0;
    virtual unsigned int GetNextAvailableTrialNumber() const = 0;
    virtual QVector<unsigned int> GetListOfTrialNumbers() const = 0;
    virtual unsigned int DeleteDataParameter(ExperimentUID parameter, bool recoverable) = 0;
    virtual unsigned int RecoverDataParameter(ExperimentUID parameter) = 0;
    virtual unsigned int GetCorrespondingTrialNumberForRunNumber(unsigned int runNumber) const = 0;
    virtual QVector<unsigned int> GetCorrespondingRunNumbersForTrialNumber(
        unsigned int trialNumber) const = 0;
    virtual unsigned int GetCorrespondingRunCountForTrialNumber(unsigned int trialNumber) const = 0;
    virtual void SetSensorSampleRateFormat(const QString& format) = 0;
    virtual void SetRecordingModeName(RecordingMode::Enum mode, const QString& name) = 0;
    virtual ~IDataParameterControl() = default;

    // The process-wide parameter manager; null while none runs.
    static inline IDataParameterControl* sInstance = nullptr;
};

inline IDataParameterControl* DataParameterControl()
{
    return IDataParameterControl::sInstance;
}

inline IDataParameterControl* RunParameterControl()
{
    return IDataParameterControl::sInstance;
}

} // namespace ZData
