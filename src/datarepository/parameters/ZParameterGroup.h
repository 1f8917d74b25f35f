#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataParameterControl.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

class IGroupParameterOwner;
class QDomElement;
class ZDataParameterRowAccessor;

// One table of run or trial parameters: the parameter definitions (columns),
// one row of values per run or trial EUID, per-trial preset values, an index
// from run or trial number to row, and the rows and user parameters deleted
// recoverably so that undo can bring them back. Owned and called only by the
// data parameter manager, on the main thread.
//
// Result codes: 0 success, 3 parameter already defined, 5 no such row (no
// such parameter for the definition look-ups), 6 no such parameter, 7 empty
// number, 8 number used by another row, 10 no preset for that trial.
class ZParameterGroup : public ISavable
{
public:
    using Row = QMap<ExperimentUID, QVariant>;

    // One parameter definition; presets map a trial EUID to the value given
    // for it before the trial's first run.
    struct ColumnInfo
    {
        ExperimentUID mParameterID;
        unsigned int mAttributes = 0;
        QString mName;
        QMap<ExperimentUID, QVariant> mPresets;
    };

    ZParameterGroup(ZData::DataParameter::DataGroup::Enum group, IGroupParameterOwner* owner);
    ~ZParameterGroup() override;
    ZParameterGroup(const ZParameterGroup&) = delete;
    ZParameterGroup& operator=(const ZParameterGroup&) = delete;

    ZData::DataParameter::DataGroup::Enum GetDataGroup() const { return mDataGroup; }

    // Run group form; the trial group uses SaveTrialParameters/OpenTrialParameters.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    void SaveTrialParameters(QDomElement& element);
    void OpenTrialParameters(QDomElement& element);

    // Definitions
    unsigned int AddColumn(ExperimentUID parameter, QString name,
        ZData::DataParameter::Attribute::Enum attributes, bool applyToExistingRows, QVariant value);
    unsigned int GetColumnInfo(
        ExperimentUID parameter, QString& name, ZData::DataParameter::Attribute::Enum& attributes) const;
    unsigned int SetColumnName(ExperimentUID parameter, const QString& name);
    unsigned int SetColumnAttributes(
        ExperimentUID parameter, ZData::DataParameter::Attribute::Enum attributes);
    bool HasColumn(ExperimentUID parameter) const;
    bool HasDeletedColumn(ExperimentUID parameter) const;
    bool IsColumnReadOnly(ExperimentUID parameter) const;
    bool IsColumnHidden(ExperimentUID parameter) const;
    bool IsColumnUserParam(ExperimentUID parameter) const;
    bool GetColumnIDs(QList<ExperimentUID>& parameters) const;
    bool GetUserColumnIDs(QList<ExperimentUID>& parameters) const;
    bool DeleteColumn(ExperimentUID parameter, bool recoverable);
    bool RecoverDeletedColumn(ExperimentUID parameter);
    void DeleteAllColumns();

    // Rows
    bool ContainsRow(ExperimentUID row) const;
    // The number of live rows (rows set aside for undo are not counted).
    unsigned int GetRowCount() const { return static_cast<unsigned int>(mRows.size()); }
    void AddRow(ExperimentUID row);
    // Answers the row only when it is handed over (recoverable false, free
    // row false); the caller then owns it. Otherwise null.
    Row* DeleteRow(ExperimentUID row, bool recoverable, bool freeRow);
    // True when a deleted row of that EUID was brought back.
    bool RecoverDeletedRow(ExperimentUID row);
    void DeleteAllRows();
    // A new accessor owned by the caller, over the deleted row of that EUID,
    // else the live row; null when neither exists.
    ZDataParameterRowAccessor* GetDataParameterRowAccessor(ExperimentUID row);

    // Values
    unsigned int SetParameterValue(ExperimentUID row, ExperimentUID parameter, QVariant& value, bool delay);
    unsigned int GetParameterValue(QVariant& value, ExperimentUID row, ExperimentUID parameter) const;
    unsigned int PresetDataParameterValue(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value, bool delay);
    unsigned int RetrieveDataParameterValue(
        ExperimentUID parameter, const ExperimentUID& trial, QVariant& value) const;

    // Run or trial number index (key parameter RunNumber or TrialNumber)
    void AddAltKeyValue(ExperimentUID keyParameter, ExperimentUID row);
    void DeleteAltKeyValue(ExperimentUID keyParameter, ExperimentUID row);
    ExperimentUID PrimaryKeyFromAltKey(ExperimentUID keyParameter, QVariant number) const;
    Row* GetRowByAltKey(ExperimentUID keyParameter, QVariant number) const;
    QList<unsigned int> GetListOfAlternateKeyValues(ExperimentUID keyParameter) const;

    // Queries and diagnostics
    QList<unsigned int> SimpleANDQuery(const QList<ZData::QueryParameter>& query) const;
    bool DetermineIfDataParameterIsNumeric(
        ExperimentUID parameter, ExperimentUID& offendingRow, ExperimentUID& offendingTrial) const;
    int DetermineMaximumPrecisionOfDataParameter(ExperimentUID parameter) const;
    void DumpParameterSet(ExperimentUID keyParameter, unsigned int number);

    // Persistence helpers
    void SaveParameterDefinitions(QDomElement& element, const QString& definitionTag,
        const QString& idAttribute, const QString& attributesAttribute, const QString& nameAttribute);
    void OpenParameterDefinitions(QDomElement& element, const QString& definitionTag,
        const QString& idAttribute, const QString& attributesAttribute, const QString& nameAttribute);
    static void SaveParameterAsBase64(QDomElement& element, const QString& attribute, const QVariant& value);
    static void OpenParameterAsBase64(QDomElement& element, const QString& attribute, QVariant& value);

private:
    static bool IsAltKeyParameter(const ExperimentUID& parameter);
    ExperimentUID RowIndexKey() const;
    Row* FindLiveRow(const ExperimentUID& row) const;
    void RaiseValueChanged(const ExperimentUID& parameter, const ExperimentUID& row, const QVariant& oldValue,
        const QVariant& newValue, bool delay);
    bool PresetCounts(const ExperimentUID& trial) const;
    void OpenRows(QDomElement& element, const QString& setTag, const QString& idAttribute, bool runForm);
    void RebuildIndex(const ExperimentUID& keyParameter);

    using RowTable = std::map<ExperimentUID, std::unique_ptr<Row>>;

    const ZData::DataParameter::DataGroup::Enum mDataGroup;
    IGroupParameterOwner* const mOwner;
    std::map<ExperimentUID, std::unique_ptr<ColumnInfo>> mDefinitions;
    RowTable mRows;
    std::map<ExperimentUID, QMap<unsigned int, ExperimentUID>> mAltKeyIndexes;
    RowTable mDeletedRows;
    std::map<ExperimentUID, QMap<ExperimentUID, QVariant>> mDeletedParameterValues;
    std::map<ExperimentUID, std::unique_ptr<ColumnInfo>> mDeletedDefinitions;
};
