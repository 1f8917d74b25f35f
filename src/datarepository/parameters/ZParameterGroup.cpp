#include "datarepository/parameters/ZParameterGroup.h"

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/interfaces/IGroupParameterOwner.h"
#include "datarepository/parameters/ZDataParameterRowAccessor.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>

namespace ZParameterGroupNs {

namespace DP = ZData::DataParameter;

const char* const kParameterPreset = "ParameterPreset";
const char* const kParameterValue = "ParameterValue";
const char* const kSampleRates = "SampleRates";

bool IsTimeParameter(const ExperimentUID& parameter)
{
    return parameter == DP::RunStartTime || parameter == DP::RunStopTime
        || parameter == DP::RecordingStartTime;
}

QString TimeAttributeName(const ExperimentUID& parameter)
{
    if (parameter == DP::RunStartTime)
        return QStringLiteral("RunStartTime");
    if (parameter == DP::RunStopTime)
        return QStringLiteral("RunStopTime");
    return QStringLiteral("RecordingStartTime");
}

ExperimentUID ParseEuid(const QString& text)
{
    return ExperimentUID(QUuid(text));
}

QString EuidText(const ExperimentUID& id)
{
    return id.toString();
}

} // namespace ZParameterGroupNs

ZParameterGroup::ZParameterGroup(ZData::DataParameter::DataGroup::Enum group, IGroupParameterOwner* owner)
    : mDataGroup(group)
    , mOwner(owner)
{ }

ZParameterGroup::~ZParameterGroup() = default;

bool ZParameterGroup::IsAltKeyParameter(const ExperimentUID& parameter)
{
    using namespace ZParameterGroupNs;
    return parameter == DP::RunNumber || parameter == DP::TrialNumber;
}

// The number parameter that indexes this group's rows, or null when neither is defined.
ExperimentUID ZParameterGroup::RowIndexKey() const
{
    using namespace ZParameterGroupNs;
    if (HasColumn(DP::RunNumber))
        return DP::RunNumber;
    if (HasColumn(DP::TrialNumber))
        return DP::TrialNumber;
    return ExperimentUID();
}

ZParameterGroup::Row* ZParameterGroup::FindLiveRow(const ExperimentUID& row) const
{
    auto it = mRows.find(row);
    return it == mRows.end() ? nullptr : it->second.get();
}

void ZParameterGroup::RaiseValueChanged(const ExperimentUID& parameter, const ExperimentUID& row,
    const QVariant& oldValue, const QVariant& newValue, bool delay)
{
    if (!mOwner)
        return;
    mOwner->RaiseDataGroupParameterValueChangedEvent(
        ZData::ZDataParameterValueChangedEventArgs(mDataGroup, parameter, row, 0, oldValue, newValue), delay);
}

// ---------------------------------------------------------------- definitions

unsigned int ZParameterGroup::AddColumn(ExperimentUID parameter, QString name,
    ZData::DataParameter::Attribute::Enum attributes, bool applyToExistingRows, QVariant value)
{
    if (HasColumn(parameter)) {
        if (applyToExistingRows && !mRows.empty()) {
            for (auto& row : mRows)
                row.second->insert(parameter, value);
            return 0;
        }
        return 3;
    }
    auto info = std::make_unique<ColumnInfo>();
    info->mParameterID = parameter;
    info->mAttributes = attributes;
    info->mName = name;
    mDefinitions[parameter] = std::move(info);
    if (IsAltKeyParameter(parameter))
        mAltKeyIndexes[parameter].clear();
    for (auto& row : mRows)
        row.second->insert(parameter, QVariant());
    if (mOwner)
        mOwner->RaiseDataGroupParameterAddedEvent(ZData::ZDataGroupParameterEventArgs(mDataGroup, parameter));
    return 0;
}

unsigned int ZParameterGroup::GetColumnInfo(
    ExperimentUID parameter, QString& name, ZData::DataParameter::Attribute::Enum& attributes) const
{
    auto it = mDefinitions.find(parameter);
    if (it == mDefinitions.end())
        return 5;
    name = it->second->mName;
    attributes = static_cast<ZData::DataParameter::Attribute::Enum>(it->second->mAttributes);
    return 0;
}

unsigned int ZParameterGroup::SetColumnName(ExperimentUID parameter, const QString& name)
{
    auto it = mDefinitions.find(parameter);
    if (it == mDefinitions.end())
        return 5;
    it->second->mName = name;
    return 0;
}

unsigned int ZParameterGroup::SetColumnAttributes(
    ExperimentUID parameter, ZData::DataParameter::Attribute::Enum attributes)
{
    auto it = mDefinitions.find(parameter);
    if (it == mDefinitions.end())
        return 5;
    it->second->mAttributes = attributes;
    return 0;
}

bool ZParameterGroup::HasColumn(ExperimentUID parameter) const
{
    return mDefinitions.count(parameter) != 0;
}

bool ZParameterGroup::HasDeletedColumn(ExperimentUID parameter) const
{
    return mDeletedParameterValues.count(parameter) != 0;
}

bool ZParameterGroup::IsColumnReadOnly(ExperimentUID parameter) const
{
    using namespace ZParameterGroupNs;
    auto it = mDefinitions.find(parameter);
    return it == mDefinitions.end() || (it->second->mAttributes & DP::Attribute::ReadOnly) != 0;
}

bool ZParameterGroup::IsColumnHidden(ExperimentUID parameter) const
{
    using namespace ZParameterGroupNs;
    auto it = mDefinitions.find(parameter);
    return it == mDefinitions.end() || (it->second->mAttributes & DP::Attribute::Hidden) != 0;
}

bool ZParameterGroup::IsColumnUserParam(ExperimentUID parameter) const
{
    using namespace ZParameterGroupNs;
    auto it = mDefinitions.find(parameter);
    return it != mDefinitions.end() && (it->second->mAttributes & DP::Attribute::UserParameter) != 0;
}

bool ZParameterGroup::GetColumnIDs(QList<ExperimentUID>& parameters) const
{
    for (const auto& def : mDefinitions)
        parameters.append(def.first);
    return true;
}

bool ZParameterGroup::GetUserColumnIDs(QList<ExperimentUID>& parameters) const
{
    using namespace ZParameterGroupNs;
    bool appended = false;
    for (const auto& def : mDefinitions) {
        if (def.second->mAttributes & DP::Attribute::UserParameter) {
            parameters.append(def.first);
            appended = true;
        }
    }
    return appended;
}

bool ZParameterGroup::DeleteColumn(ExperimentUID parameter, bool recoverable)
{
    using namespace ZParameterGroupNs;
    auto it = mDefinitions.find(parameter);
    if (it == mDefinitions.end() || !(it->second->mAttributes & DP::Attribute::UserParameter))
        return false;
    if (recoverable) {
        QMap<ExperimentUID, QVariant> kept;
        for (auto& row : mRows) {
            auto valueIt = row.second->find(parameter);
            if (valueIt != row.second->end()) {
                kept.insert(row.first, valueIt.value());
                row.second->erase(valueIt);
            }
        }
        mDeletedParameterValues[parameter] = kept;
        mDeletedDefinitions[parameter] = std::move(it->second);
    } else {
        for (auto& row : mRows)
            row.second->remove(parameter);
    }
    mDefinitions.erase(it);
    return true;
}

bool ZParameterGroup::RecoverDeletedColumn(ExperimentUID parameter)
{
    auto valuesIt = mDeletedParameterValues.find(parameter);
    if (valuesIt == mDeletedParameterValues.end())
        return false;
    const QMap<ExperimentUID, QVariant> kept = valuesIt->second;
    mDeletedParameterValues.erase(valuesIt);
    auto defIt = mDeletedDefinitions.find(parameter);
    if (defIt != mDeletedDefinitions.end()) {
        mDefinitions[parameter] = std::move(defIt->second);
        mDeletedDefinitions.erase(defIt);
    }
    for (auto& row : mRows)
        row.second->insert(parameter, kept.value(row.first));
    return true;
}

void ZParameterGroup::DeleteAllColumns()
{
    mDefinitions.clear();
    // An index lives only as long as its number parameter is defined.
    mAltKeyIndexes.clear();
}

// ----------------------------------------------------------------------- rows

bool ZParameterGroup::ContainsRow(ExperimentUID row) const
{
    return mRows.count(row) != 0;
}

void ZParameterGroup::AddRow(ExperimentUID row)
{
    if (ContainsRow(row))
        return;
    auto values = std::make_unique<Row>();
    for (const auto& def : mDefinitions)
        values->insert(def.first, QVariant());
    mRows[row] = std::move(values);
}

ZParameterGroup::Row* ZParameterGroup::DeleteRow(ExperimentUID row, bool recoverable, bool freeRow)
{
    auto it = mRows.find(row);
    if (it != mRows.end()) {
        const ExperimentUID key = RowIndexKey();
        if (!key.isNull())
            DeleteAltKeyValue(key, row);
        std::unique_ptr<Row> taken = std::move(it->second);
        mRows.erase(it);
        if (recoverable) {
            mDeletedRows[row] = std::move(taken);
            return nullptr;
        }
        return freeRow ? nullptr : taken.release();
    }
    if (recoverable)
        return nullptr;
    auto deletedIt = mDeletedRows.find(row);
    if (deletedIt == mDeletedRows.end())
        return nullptr;
    std::unique_ptr<Row> taken = std::move(deletedIt->second);
    mDeletedRows.erase(deletedIt);
    return freeRow ? nullptr : taken.release();
}

bool ZParameterGroup::RecoverDeletedRow(ExperimentUID row)
{
    auto deletedIt = mDeletedRows.find(row);
    if (deletedIt == mDeletedRows.end())
        return false;
    std::unique_ptr<Row> recovered = std::move(deletedIt->second);
    mDeletedRows.erase(deletedIt);
    DeleteRow(row, false, true);
    mRows[row] = std::move(recovered);
    const ExperimentUID key = RowIndexKey();
    if (!key.isNull())
        AddAltKeyValue(key, row);
    return true;
}

void ZParameterGroup::DeleteAllRows()
{
    // Freed rows leave no number behind in either index.
    for (const auto& row : mRows) {
        for (const auto& index : mAltKeyIndexes)
            DeleteAltKeyValue(index.first, row.first);
    }
    mRows.clear();
}

ZDataParameterRowAccessor* ZParameterGroup::GetDataParameterRowAccessor(ExperimentUID row)
{
    auto deletedIt = mDeletedRows.find(row);
    if (deletedIt != mDeletedRows.end())
        return new ZDataParameterRowAccessor(deletedIt->second.get());
    Row* live = FindLiveRow(row);
    return live ? new ZDataParameterRowAccessor(live) : nullptr;
}

// --------------------------------------------------------------------- values

unsigned int ZParameterGroup::SetParameterValue(
    ExperimentUID row, ExperimentUID parameter, QVariant& value, bool delay)
{
    Row* values = FindLiveRow(row);
    if (!values)
        return 5;
    if (!HasColumn(parameter))
        return 6;
    if (!values->contains(parameter))
        values->insert(parameter, QVariant());
    const QVariant oldValue = values->value(parameter);
    if (oldValue == value)
        return 0;
    const bool altKey = IsAltKeyParameter(parameter);
    if (altKey) {
        if (value.isNull())
            return 7;
        for (const auto& other : mRows) {
            if (other.first == row)
                continue;
            const QVariant otherValue = other.second->value(parameter);
            if (!otherValue.isNull() && otherValue == value)
                return 8;
        }
        // The old number no longer names this row.
        DeleteAltKeyValue(parameter, row);
    }
    values->insert(parameter, value);
    if (altKey)
        AddAltKeyValue(parameter, row);
    RaiseValueChanged(parameter, row, oldValue, value, delay);
    return 0;
}

unsigned int ZParameterGroup::GetParameterValue(
    QVariant& value, ExperimentUID row, ExperimentUID parameter) const
{
    const Row* values = FindLiveRow(row);
    if (!values)
        return 5;
    if (!HasColumn(parameter))
        return 6;
    value = values->value(parameter);
    return 0;
}

unsigned int ZParameterGroup::PresetDataParameterValue(
    ExperimentUID parameter, const ExperimentUID& trial, QVariant& value, bool delay)
{
    auto it = mDefinitions.find(parameter);
    if (it == mDefinitions.end())
        return 6;
    QMap<ExperimentUID, QVariant>& presets = it->second->mPresets;
    if (!presets.contains(trial))
        presets.insert(trial, QVariant());
    const QVariant oldValue = presets.value(trial);
    if (value.isValid())
        presets.insert(trial, value);
    else
        presets.remove(trial);
    RaiseValueChanged(parameter, ZData::NullSetID, oldValue, value, delay);
    return 0;
}

unsigned int ZParameterGroup::RetrieveDataParameterValue(
    ExperimentUID parameter, const ExperimentUID& trial, QVariant& value) const
{
    auto it = mDefinitions.find(parameter);
    if (it == mDefinitions.end())
        return 6;
    auto presetIt = it->second->mPresets.constFind(trial);
    if (presetIt == it->second->mPresets.constEnd())
        return 10;
    value = presetIt.value();
    return 0;
}

// -------------------------------------------------------------- number index

void ZParameterGroup::AddAltKeyValue(ExperimentUID keyParameter, ExperimentUID row)
{
    auto indexIt = mAltKeyIndexes.find(keyParameter);
    const Row* values = FindLiveRow(row);
    if (indexIt == mAltKeyIndexes.end() || !values)
        return;
    indexIt->second.insert(values->value(keyParameter).toUInt(), row);
}

void ZParameterGroup::DeleteAltKeyValue(ExperimentUID keyParameter, ExperimentUID row)
{
    auto indexIt = mAltKeyIndexes.find(keyParameter);
    const Row* values = FindLiveRow(row);
    if (indexIt == mAltKeyIndexes.end() || !values)
        return;
    const unsigned int number = values->value(keyParameter).toUInt();
    // Only this row's own entry goes: another row may hold the number now.
    auto entry = indexIt->second.find(number);
    if (entry != indexIt->second.end() && entry.value() == row)
        indexIt->second.erase(entry);
}

ExperimentUID ZParameterGroup::PrimaryKeyFromAltKey(ExperimentUID keyParameter, QVariant number) const
{
    auto indexIt = mAltKeyIndexes.find(keyParameter);
    if (indexIt == mAltKeyIndexes.end())
        return ExperimentUID();
    return indexIt->second.value(number.toUInt());
}

ZParameterGroup::Row* ZParameterGroup::GetRowByAltKey(ExperimentUID keyParameter, QVariant number) const
{
    const ExperimentUID row = PrimaryKeyFromAltKey(keyParameter, number);
    if (row.isNull())
        return nullptr;
    return FindLiveRow(row);
}

QList<unsigned int> ZParameterGroup::GetListOfAlternateKeyValues(ExperimentUID keyParameter) const
{
    auto indexIt = mAltKeyIndexes.find(keyParameter);
    if (indexIt == mAltKeyIndexes.end())
        return {};
    return indexIt->second.keys();
}

// ------------------------------------------------------------------- queries

QList<unsigned int> ZParameterGroup::SimpleANDQuery(const QList<ZData::QueryParameter>& query) const
{
    using namespace ZParameterGroupNs;
    QList<unsigned int> result;
    for (const auto& condition : query) {
        if (!HasColumn(condition.mParameterID))
            return result;
    }
    auto indexIt = mAltKeyIndexes.find(DP::RunNumber);
    if (indexIt == mAltKeyIndexes.end())
        return result;
    for (auto entry = indexIt->second.cbegin(); entry != indexIt->second.cend(); ++entry) {
        const Row* values = FindLiveRow(entry.value());
        if (!values)
            continue;
        bool qualifies = true;
        for (const auto& condition : query) {
            if (!(values->value(condition.mParameterID) == condition.mValue)) {
                qualifies = false;
                break;
            }
        }
        if (qualifies)
            result.append(values->value(DP::RunNumber).toUInt());
    }
    return result;
}

// A preset counts in the numeric checks only while its trial holds no runs.
bool ZParameterGroup::PresetCounts(const ExperimentUID& trial) const
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return true;
    const unsigned int trialNumber = control->GetCorrespondingTrialNumber(trial);
    return trialNumber == 0 || control->GetCorrespondingRunCountForTrialNumber(trialNumber) == 0;
}

bool ZParameterGroup::DetermineIfDataParameterIsNumeric(
    ExperimentUID parameter, ExperimentUID& offendingRow, ExperimentUID& offendingTrial) const
{
    for (const auto& row : mRows) {
        if (row.first == ZData::AutoSetID)
            continue;
        const QVariant value = row.second->value(parameter);
        if (value.isValid() && !ZNumberFormatter::CanConvertStringToNumber(value.toString())) {
            offendingRow = row.first;
            offendingTrial = ExperimentUID();
            return false;
        }
    }
    auto def = mDefinitions.find(parameter);
    if (def != mDefinitions.end()) {
        const QMap<ExperimentUID, QVariant>& presets = def->second->mPresets;
        for (auto preset = presets.cbegin(); preset != presets.cend(); ++preset) {
            if (!PresetCounts(preset.key()))
                continue;
            if (preset.value().isValid()
                && !ZNumberFormatter::CanConvertStringToNumber(preset.value().toString())) {
                offendingRow = ExperimentUID();
                offendingTrial = preset.key();
                return false;
            }
        }
    }
    return true;
}

int ZParameterGroup::DetermineMaximumPrecisionOfDataParameter(ExperimentUID parameter) const
{
    int maximum = 0;
    auto count = [&maximum](const QVariant& value) {
        if (!value.isValid())
            return;
        bool error = false;
        int decimals = 0;
        ZNumberFormatter::StringToNumber(value.toString(), &error, &decimals);
        if (!error && decimals > maximum)
            maximum = decimals;
    };
    for (const auto& row : mRows) {
        if (row.first != ZData::AutoSetID)
            count(row.second->value(parameter));
    }
    auto def = mDefinitions.find(parameter);
    if (def != mDefinitions.end()) {
        const QMap<ExperimentUID, QVariant>& presets = def->second->mPresets;
        for (auto preset = presets.cbegin(); preset != presets.cend(); ++preset) {
            if (PresetCounts(preset.key()))
                count(preset.value());
        }
    }
    return maximum;
}

void ZParameterGroup::DumpParameterSet(ExperimentUID keyParameter, unsigned int number)
{
    using namespace ZParameterGroupNs;
    const Row* values = GetRowByAltKey(keyParameter, number);
    if (!values) {
        qCDebug(lcDataRepository) << QStringLiteral(
            "Altkey type or value not found for RunParameterGroup, altkey type %1, value = %2")
                                         .arg(EuidText(keyParameter))
                                         .arg(number);
        return;
    }
    if (keyParameter == DP::RunNumber)
        qCDebug(lcDataRepository) << QStringLiteral("RunParameters for Run #%1:").arg(number);
    else
        qCDebug(lcDataRepository) << QStringLiteral("DataParameters for Trial #%1:").arg(number);
    for (const auto& def : mDefinitions) {
        const QVariant value = values->value(def.first);
        qCDebug(lcDataRepository) << QStringLiteral("    %1: %2")
                                         .arg(def.second->mName,
                                             value.isNull() ? QStringLiteral("NULL") : value.toString());
        if (def.first != DP::SampleRates)
            continue;
        if (value.type() == QVariant::Map) {
            const QVariantMap rates = value.toMap();
            for (auto rate = rates.cbegin(); rate != rates.cend(); ++rate)
                qCDebug(lcDataRepository) << QStringLiteral("        SensorID: %1, SamplePeriod: %2")
                                                 .arg(rate.key(), rate.value().toString());
        } else {
            qCDebug(lcDataRepository) << "        ERROR: Run Parameter is wrong type.";
        }
    }
}

// ---------------------------------------------------------------- persistence

void ZParameterGroup::SaveParameterAsBase64(
    QDomElement& element, const QString& attribute, const QVariant& value)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << value;
    }
    element.setAttribute(attribute, QString::fromLatin1(bytes.toBase64()));
}

void ZParameterGroup::OpenParameterAsBase64(QDomElement& element, const QString& attribute, QVariant& value)
{
    value = QVariant();
    const QString text = element.attribute(attribute);
    if (text.isEmpty())
        return;
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream stream(bytes);
    QVariant read;
    stream >> read;
    // A damaged value reads as empty rather than as a half-read value.
    if (stream.status() == QDataStream::Ok)
        value = read;
}

void ZParameterGroup::SaveParameterDefinitions(QDomElement& element, const QString& definitionTag,
    const QString& idAttribute, const QString& attributesAttribute, const QString& nameAttribute)
{
    using namespace ZParameterGroupNs;
    QDomDocument document = element.ownerDocument();
    for (const auto& def : mDefinitions) {
        QDomElement child = document.createElement(definitionTag);
        child.setAttribute(idAttribute, EuidText(def.first));
        child.setAttribute(attributesAttribute, def.second->mAttributes);
        child.setAttribute(nameAttribute, def.second->mName);
        const QMap<ExperimentUID, QVariant>& presets = def.second->mPresets;
        for (auto preset = presets.cbegin(); preset != presets.cend(); ++preset) {
            if (!preset.value().isValid())
                continue;
            QDomElement presetElement = document.createElement(QString::fromLatin1(kParameterPreset));
            presetElement.setAttribute(QStringLiteral("ID"), EuidText(preset.key()));
            presetElement.setAttribute(QStringLiteral("Value"), preset.value().toString());
            child.appendChild(presetElement);
        }
        element.appendChild(child);
    }
}

void ZParameterGroup::OpenParameterDefinitions(QDomElement& element, const QString& definitionTag,
    const QString& idAttribute, const QString& attributesAttribute, const QString& nameAttribute)
{
    using namespace ZParameterGroupNs;
    for (QDomElement child = element.firstChildElement(definitionTag); !child.isNull();
         child = child.nextSiblingElement(definitionTag)) {
        const ExperimentUID parameter = ParseEuid(child.attribute(idAttribute));
        const unsigned int attributes = child.attribute(attributesAttribute).toUInt();
        const bool userParameter = (attributes & DP::Attribute::UserParameter) != 0;
        auto it = mDefinitions.find(parameter);
        if (it != mDefinitions.end()) {
            it->second->mAttributes = attributes;
            if (userParameter)
                it->second->mName = child.attribute(nameAttribute);
        } else {
            auto info = std::make_unique<ColumnInfo>();
            info->mParameterID = parameter;
            info->mAttributes = attributes;
            if (userParameter) {
                info->mName = child.attribute(nameAttribute);
            } else if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
                info->mName = control->GetSystemParameterName(parameter);
            }
            it = mDefinitions.emplace(parameter, std::move(info)).first;
        }
        for (QDomElement preset = child.firstChildElement(QString::fromLatin1(kParameterPreset));
             !preset.isNull(); preset = preset.nextSiblingElement(QString::fromLatin1(kParameterPreset))) {
            it->second->mPresets.insert(
                ParseEuid(preset.attribute(QStringLiteral("ID"))), preset.attribute(QStringLiteral("Value")));
        }
    }
}

void ZParameterGroup::Save(QDomElement& element)
{
    using namespace ZParameterGroupNs;
    SaveParameterDefinitions(element, QStringLiteral("RunParameterDefinition"),
        QStringLiteral("RunParameterID"), QStringLiteral("RunParameterAttributes"),
        QStringLiteral("RunParameterName"));
    QDomDocument document = element.ownerDocument();
    for (const auto& row : mRows) {
        QDomElement set = document.createElement(QStringLiteral("RunParameterSet"));
        set.setAttribute(QStringLiteral("RunParameterID"), EuidText(row.first));
        for (const auto& def : mDefinitions) {
            const ExperimentUID& parameter = def.first;
            const QVariant value = row.second->value(parameter);
            QDomElement valueElement = document.createElement(QString::fromLatin1(kParameterValue));
            valueElement.setAttribute(QStringLiteral("ID"), EuidText(parameter));
            if (def.second->mAttributes & DP::Attribute::UserParameter) {
                SaveParameterAsBase64(valueElement, QStringLiteral("Value"), value);
            } else if (parameter == DP::RunNumber) {
                valueElement.setAttribute(QStringLiteral("RunNumber"), value.toUInt());
            } else if (parameter == DP::RunName) {
                valueElement.setAttribute(QStringLiteral("RunName"), value.toString());
            } else if (IsTimeParameter(parameter)) {
                valueElement.setAttribute(
                    TimeAttributeName(parameter), value.toDateTime().toSecsSinceEpoch());
            } else if (parameter == DP::SampleRates) {
                const QVariantMap rates = value.toMap();
                for (auto rate = rates.cbegin(); rate != rates.cend(); ++rate) {
                    QDomElement rateElement = document.createElement(QString::fromLatin1(kSampleRates));
                    rateElement.setAttribute(QStringLiteral("SensorID"), rate.key());
                    rateElement.setAttribute(QStringLiteral("Period"), rate.value().toDouble());
                    valueElement.appendChild(rateElement);
                }
            } else if (parameter == DP::RecordingMode) {
                valueElement.setAttribute(QStringLiteral("SamplingMode"), value.toInt());
            } else if (parameter == DP::TrialID) {
                valueElement.setAttribute(QStringLiteral("TrialID"), value.toString());
            } else if (parameter == DP::RunComment) {
                valueElement.setAttribute(QStringLiteral("RunComment"), value.toString());
            }
            set.appendChild(valueElement);
        }
        element.appendChild(set);
    }
}

void ZParameterGroup::SaveTrialParameters(QDomElement& element)
{
    using namespace ZParameterGroupNs;
    SaveParameterDefinitions(element, QStringLiteral("DataParameterDefinition"),
        QStringLiteral("DataParameterID"), QStringLiteral("DataParameterAttributes"),
        QStringLiteral("DataParameterName"));
    QDomDocument document = element.ownerDocument();
    for (const auto& row : mRows) {
        QDomElement set = document.createElement(QStringLiteral("DataParameterSet"));
        set.setAttribute(QStringLiteral("DataParameterID"), EuidText(row.first));
        for (const auto& def : mDefinitions) {
            const ExperimentUID& parameter = def.first;
            const QVariant value = row.second->value(parameter);
            QDomElement valueElement = document.createElement(QString::fromLatin1(kParameterValue));
            valueElement.setAttribute(QStringLiteral("ID"), EuidText(parameter));
            if (def.second->mAttributes & DP::Attribute::UserParameter)
                SaveParameterAsBase64(valueElement, QStringLiteral("Value"), value);
            else if (parameter == DP::TrialNumber)
                valueElement.setAttribute(QStringLiteral("TrialNumber"), value.toUInt());
            else if (parameter == DP::TrialName)
                valueElement.setAttribute(QStringLiteral("TrialName"), value.toString());
            set.appendChild(valueElement);
        }
        element.appendChild(set);
    }
}

void ZParameterGroup::OpenRows(
    QDomElement& element, const QString& setTag, const QString& idAttribute, bool runForm)
{
    using namespace ZParameterGroupNs;
    for (QDomElement set = element.firstChildElement(setTag); !set.isNull();
         set = set.nextSiblingElement(setTag)) {
        const ExperimentUID rowID = ParseEuid(set.attribute(idAttribute));
        auto values = std::make_unique<Row>();
        for (QDomElement valueElement = set.firstChildElement(QString::fromLatin1(kParameterValue));
             !valueElement.isNull();
             valueElement = valueElement.nextSiblingElement(QString::fromLatin1(kParameterValue))) {
            const ExperimentUID parameter = ParseEuid(valueElement.attribute(QStringLiteral("ID")));
            QVariant value;
            if (!HasColumn(parameter)) {
                // Kept empty; the next save drops it.
            } else if (runForm && parameter == DP::RunNumber) {
                value = valueElement.attribute(QStringLiteral("RunNumber")).toUInt();
            } else if (runForm
                && (parameter == DP::RunName || parameter == DP::TrialID || parameter == DP::RunComment)) {
                const QString attribute = parameter == DP::RunName ? QStringLiteral("RunName")
                    : parameter == DP::TrialID                     ? QStringLiteral("TrialID")
                                                                   : QStringLiteral("RunComment");
                value = valueElement.attribute(attribute);
            } else if (runForm && IsTimeParameter(parameter)) {
                // Signed seconds, as written, so times before 1970 and after 2106 survive.
                const qint64 seconds = valueElement.attribute(TimeAttributeName(parameter)).toLongLong();
                value = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
            } else if (runForm && parameter == DP::SampleRates) {
                QVariantMap rates;
                for (QDomElement rate = valueElement.firstChildElement(QString::fromLatin1(kSampleRates));
                     !rate.isNull(); rate = rate.nextSiblingElement(QString::fromLatin1(kSampleRates)))
                    rates.insert(rate.attribute(QStringLiteral("SensorID")),
                        rate.attribute(QStringLiteral("Period")).toDouble());
                value = rates;
            } else if (runForm && parameter == DP::RecordingMode) {
                value = valueElement.attribute(QStringLiteral("SamplingMode")).toInt();
            } else if (!runForm && parameter == DP::TrialNumber) {
                value = valueElement.attribute(QStringLiteral("TrialNumber")).toUInt();
            } else if (!runForm && parameter == DP::TrialName) {
                value = valueElement.attribute(QStringLiteral("TrialName"));
            } else {
                OpenParameterAsBase64(valueElement, QStringLiteral("Value"), value);
            }
            values->insert(parameter, value);
        }
        DeleteRow(rowID, false, true);
        mRows[rowID] = std::move(values);
    }
}

void ZParameterGroup::RebuildIndex(const ExperimentUID& keyParameter)
{
    mAltKeyIndexes.erase(keyParameter);
    if (!HasColumn(keyParameter))
        return;
    mAltKeyIndexes[keyParameter];
    for (const auto& row : mRows)
        AddAltKeyValue(keyParameter, row.first);
}

void ZParameterGroup::Open(QDomElement& element)
{
    using namespace ZParameterGroupNs;
    OpenParameterDefinitions(element, QStringLiteral("RunParameterDefinition"),
        QStringLiteral("RunParameterID"), QStringLiteral("RunParameterAttributes"),
        QStringLiteral("RunParameterName"));
    if (mDefinitions.empty())
        return;
    OpenRows(element, QStringLiteral("RunParameterSet"), QStringLiteral("RunParameterID"), true);
    RebuildIndex(DP::RunNumber);
}

void ZParameterGroup::OpenTrialParameters(QDomElement& element)
{
    using namespace ZParameterGroupNs;
    // Presets are read back for the trial group as for the run group; the
    // writer saves them for both.
    OpenParameterDefinitions(element, QStringLiteral("DataParameterDefinition"),
        QStringLiteral("DataParameterID"), QStringLiteral("DataParameterAttributes"),
        QStringLiteral("DataParameterName"));
    if (mDefinitions.empty())
        return;
    OpenRows(element, QStringLiteral("DataParameterSet"), QStringLiteral("DataParameterID"), false);
    RebuildIndex(DP::TrialNumber);
}
