#include "datarepository/parameters/ZDataParameterMeasurementMaps.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/parameters/ZDataParameterDataInfo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <QVariant>

namespace ZDataParameterMeasurementMapsNs {

// Run numbers that never count as a run of the experiment.
constexpr unsigned int ReservedRunNumber = 0xFFFFFFFEu;

const QString kRunElement = QStringLiteral("DataSetAttributes");
const QString kRunAttribute = QStringLiteral("DataSetID");
const QString kTrialElement = QStringLiteral("TrialAttributes");
const QString kTrialAttribute = QStringLiteral("TrialID");
const QString kSymbolElement = QStringLiteral("DataSymbol");

template<class Info> void DeleteAll(QMap<unsigned int, Info*>& live, QMap<unsigned int, Info*>& removed)
{
    qDeleteAll(live);
    live.clear();
    qDeleteAll(removed);
    removed.clear();
}

template<class Info> bool Assign(QMap<unsigned int, Info*>& live, unsigned int number, Info* info)
{
    Info* previous = live.value(number);
    live.insert(number, info);
    if (previous && previous != info)
        delete previous;
    return previous != nullptr;
}

template<class Info>
Info* Remove(
    QMap<unsigned int, Info*>& live, QMap<unsigned int, Info*>& removed, unsigned int number, bool keep)
{
    if (live.contains(number)) {
        Info* info = live.take(number);
        if (keep) {
            delete removed.value(number);
            removed.insert(number, info);
        }
        return info;
    }
    if (keep)
        return nullptr;
    return removed.take(number);
}

template<class Info>
Info* RemoveByID(
    QMap<unsigned int, Info*>& live, QMap<unsigned int, Info*>& removed, const ExperimentUID& id, bool keep)
{
    for (auto it = live.cbegin(); it != live.cend(); ++it) {
        if (it.value()->GetDataSetID() == id)
            return Remove(live, removed, it.key(), keep);
    }
    return nullptr;
}

template<class Info>
Info* Recover(QMap<unsigned int, Info*>& live, QMap<unsigned int, Info*>& removed, unsigned int number)
{
    Info* info = removed.take(number);
    if (info)
        Assign(live, number, info);
    return info;
}

// The raiser of the singleton-value event: the entry's measurement.
void RaiseSingletonValueChanged(ZData::IDataInfo* info, ZData::DataParameter::DataGroup::Enum group,
    unsigned int number, ZData::ITrialInfo* trial)
{
    ZData::IDataMeasurement* measurement = info->GetDataMeasurement();
    if (!measurement || !measurement->DataSetSingletonValueChangedEvent.HasDelegates())
        return;
    ZData::ZDataSetSingletonValueChangedEventArgs args(info->GetDataSetID(), group, number, info, trial);
    measurement->DataSetSingletonValueChangedEvent.Fire(*measurement, args);
}

void SaveEntry(QDomElement& parent, const QString& tag, const QString& attribute, ZData::IDataInfo* info)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement entry = document.createElement(tag);
    entry.setAttribute(attribute, info->GetDataSetID().toString());
    QDomElement symbolElement = document.createElement(kSymbolElement);
    ZDataSymbol symbol = info->GetDataSetSymbol();
    symbol.Save(symbolElement);
    entry.appendChild(symbolElement);
    parent.appendChild(entry);
}

// Calls apply(id, symbol) for each saved entry that carries a symbol.
template<class Apply>
void OpenEntries(QDomElement& parent, const QString& tag, const QString& attribute, Apply apply)
{
    for (QDomElement entry = parent.firstChildElement(tag); !entry.isNull();
         entry = entry.nextSiblingElement(tag)) {
        const ExperimentUID id(QUuid(entry.attribute(attribute)));
        QDomElement symbolElement = entry.firstChildElement(kSymbolElement);
        if (symbolElement.isNull())
            continue;
        ZDataSymbol symbol;
        symbol.Open(symbolElement);
        apply(id, symbol);
    }
}

} // namespace ZDataParameterMeasurementMapsNs

// ---- Run map ----------------------------------------------------------------------------

ZDataParameterMeasurementRunToDataInfoMap::~ZDataParameterMeasurementRunToDataInfoMap()
{
    ZDataParameterMeasurementMapsNs::DeleteAll(mLive, mRemoved);
}

bool ZDataParameterMeasurementRunToDataInfoMap::AssignDataInfo(unsigned int run, ZRunParameterDataInfo* info)
{
    return ZDataParameterMeasurementMapsNs::Assign(mLive, run, info);
}

ZRunParameterDataInfo* ZDataParameterMeasurementRunToDataInfoMap::RemoveDataInfo(unsigned int run, bool keep)
{
    return ZDataParameterMeasurementMapsNs::Remove(mLive, mRemoved, run, keep);
}

ZRunParameterDataInfo* ZDataParameterMeasurementRunToDataInfoMap::RemoveDataInfo(
    const ExperimentUID& setID, bool keep)
{
    return ZDataParameterMeasurementMapsNs::RemoveByID(mLive, mRemoved, setID, keep);
}

ZRunParameterDataInfo* ZDataParameterMeasurementRunToDataInfoMap::RecoverDataInfo(unsigned int run)
{
    return ZDataParameterMeasurementMapsNs::Recover(mLive, mRemoved, run);
}

unsigned int ZDataParameterMeasurementRunToDataInfoMap::GetLatestContainedRunNumber() const
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return 0;
    unsigned int latest = 0;
    for (unsigned int run : control->GetListOfRunParameterIDs()) {
        if (run != ZDataParameterMeasurementMapsNs::ReservedRunNumber && run > latest && mLive.contains(run))
            latest = run;
    }
    return latest;
}

ZData::IDataRead* ZDataParameterMeasurementRunToDataInfoMap::GetLatestData(DataGroup group) const
{
    if (group != ZData::DataParameter::DataGroup::Run)
        return nullptr;
    const unsigned int latest = GetLatestContainedRunNumber();
    return latest ? mLive.value(latest)->GetDataRead() : nullptr;
}

ExperimentUID ZDataParameterMeasurementRunToDataInfoMap::GetLatestDataSetID(DataGroup group) const
{
    Q_UNUSED(group);
    const unsigned int latest = GetLatestContainedRunNumber();
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    return latest && control ? control->GetUniqueRunGroupID(latest) : ZData::NullSetID;
}

void ZDataParameterMeasurementRunToDataInfoMap::PopulateFromExistingRunParameters(
    ZData::IDataParameterReferenceMeasurementAccess* access, const ExperimentUID& parameterID)
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return;
    for (unsigned int run : control->GetListOfRunParameterIDs()) {
        if (run == ZDataParameterMeasurementMapsNs::ReservedRunNumber || mLive.contains(run))
            continue;
        QVariant value;
        bool hasValue = control->GetRunParameterValue(value, run, parameterID) == 0;
        if (!hasValue) {
            const unsigned int trial = control->GetCorrespondingTrialNumberForRunNumber(run);
            hasValue = control->GetTrialParameterValue(value, trial, parameterID) == 0;
        }
        if (hasValue)
            AssignDataInfo(run, new ZRunParameterDataInfo(access, control->GetUniqueRunGroupID(run), run));
    }
}

void ZDataParameterMeasurementRunToDataInfoMap::NotifyDataSetSingletonValueChanged(
    DataGroup group, unsigned int number) const
{
    using namespace ZDataParameterMeasurementMapsNs;
    if (group == ZData::DataParameter::DataGroup::Run) {
        if (ZRunParameterDataInfo* info = mLive.value(number))
            RaiseSingletonValueChanged(info, ZData::DataParameter::DataGroup::Run, number, nullptr);
        return;
    }
    if (group != ZData::DataParameter::DataGroup::Trial)
        return;
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    for (unsigned int run : control->GetCorrespondingRunNumbersForTrialNumber(number)) {
        if (ZRunParameterDataInfo* info = mLive.value(run))
            RaiseSingletonValueChanged(info, ZData::DataParameter::DataGroup::Run, run, nullptr);
    }
}

ZData::IDataInfo* ZDataParameterMeasurementRunToDataInfoMap::GetDataInfo(
    DataGroup group, unsigned int run) const
{
    return group == ZData::DataParameter::DataGroup::Run ? mLive.value(run) : nullptr;
}

ZData::IDataInfo* ZDataParameterMeasurementRunToDataInfoMap::GetDataInfo(const ExperimentUID& setID) const
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return nullptr;
    const unsigned int run = control->GetCorrespondingRunNumber(setID);
    return run ? mLive.value(run) : nullptr;
}

ZData::IDataRead* ZDataParameterMeasurementRunToDataInfoMap::GetData(const ExperimentUID& setID) const
{
    ZData::IDataInfo* info = GetDataInfo(setID);
    return info ? info->GetDataRead() : nullptr;
}

void ZDataParameterMeasurementRunToDataInfoMap::GetDataSetList(QList<ZData::IDataInfo*>& infos) const
{
    for (ZRunParameterDataInfo* info : mLive)
        infos.append(info);
}

void ZDataParameterMeasurementRunToDataInfoMap::GetDataSetIDList(QList<ExperimentUID>& ids) const
{
    for (ZRunParameterDataInfo* info : mLive)
        ids.append(info->GetDataSetID());
}

void ZDataParameterMeasurementRunToDataInfoMap::Save(QDomElement& element)
{
    using namespace ZDataParameterMeasurementMapsNs;
    for (ZRunParameterDataInfo* info : mLive)
        SaveEntry(element, kRunElement, kRunAttribute, info);
}

void ZDataParameterMeasurementRunToDataInfoMap::Open(QDomElement& element)
{
    using namespace ZDataParameterMeasurementMapsNs;
    OpenEntries(
        element, kRunElement, kRunAttribute, [this](const ExperimentUID& id, const ZDataSymbol& symbol) {
            if (ZData::IDataInfo* info = GetDataInfo(id))
                info->SetDataSetSymbol(symbol);
        });
}

// ---- Trial map ----------------------------------------------------------------------------

ZDataParameterMeasurementTrialNumberToInfoMap::~ZDataParameterMeasurementTrialNumberToInfoMap()
{
    ZDataParameterMeasurementMapsNs::DeleteAll(mLive, mRemoved);
}

bool ZDataParameterMeasurementTrialNumberToInfoMap::AssignDataInfo(
    unsigned int trial, ZTrialParameterTrialInfo* info)
{
    return ZDataParameterMeasurementMapsNs::Assign(mLive, trial, info);
}

ZTrialParameterTrialInfo* ZDataParameterMeasurementTrialNumberToInfoMap::RemoveTrialInfo(
    unsigned int trial, bool keep)
{
    return ZDataParameterMeasurementMapsNs::Remove(mLive, mRemoved, trial, keep);
}

ZTrialParameterTrialInfo* ZDataParameterMeasurementTrialNumberToInfoMap::RemoveTrialInfo(
    const ExperimentUID& trialID, bool keep)
{
    return ZDataParameterMeasurementMapsNs::RemoveByID(mLive, mRemoved, trialID, keep);
}

ZTrialParameterTrialInfo* ZDataParameterMeasurementTrialNumberToInfoMap::RecoverTrialInfo(unsigned int trial)
{
    return ZDataParameterMeasurementMapsNs::Recover(mLive, mRemoved, trial);
}

unsigned int ZDataParameterMeasurementTrialNumberToInfoMap::GetLatestContainedTrialNumber() const
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return 0;
    unsigned int latest = 0;
    for (unsigned int trial : control->GetListOfTrialNumbers()) {
        if (trial > latest && mLive.contains(trial))
            latest = trial;
    }
    return latest;
}

ZData::IDataRead* ZDataParameterMeasurementTrialNumberToInfoMap::GetLatestData(DataGroup group) const
{
    if (group != ZData::DataParameter::DataGroup::Trial)
        return nullptr;
    const unsigned int latest = GetLatestContainedTrialNumber();
    return latest ? mLive.value(latest)->GetDataRead() : nullptr;
}

ExperimentUID ZDataParameterMeasurementTrialNumberToInfoMap::GetLatestTrialID() const
{
    const unsigned int latest = GetLatestContainedTrialNumber();
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    return latest && control ? control->GetTrialID(latest) : ZData::NullSetID;
}

void ZDataParameterMeasurementTrialNumberToInfoMap::PopulateFromExistingTrialParameters(
    ZData::IDataParameterReferenceMeasurementAccess* access, const ExperimentUID& parameterID)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    for (unsigned int trial : control->GetListOfTrialNumbers()) {
        if (mLive.contains(trial))
            continue;
        QVariant value;
        if (control->GetTrialParameterValue(value, trial, parameterID) == 0)
            AssignDataInfo(trial, new ZTrialParameterTrialInfo(access, control->GetTrialID(trial), trial));
    }
}

void ZDataParameterMeasurementTrialNumberToInfoMap::NotifyDataSetSingletonValueChanged(
    DataGroup group, unsigned int number) const
{
    if (group != ZData::DataParameter::DataGroup::Trial)
        return;
    if (ZTrialParameterTrialInfo* info = mLive.value(number))
        ZDataParameterMeasurementMapsNs::RaiseSingletonValueChanged(info, group, number, info);
}

ZData::ITrialInfo* ZDataParameterMeasurementTrialNumberToInfoMap::GetTrialInfo(
    DataGroup group, unsigned int trial) const
{
    return group == ZData::DataParameter::DataGroup::Trial ? mLive.value(trial) : nullptr;
}

ZData::ITrialInfo* ZDataParameterMeasurementTrialNumberToInfoMap::GetTrialInfo(
    const ExperimentUID& trialID) const
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return nullptr;
    const unsigned int trial = control->GetCorrespondingTrialNumber(trialID);
    return trial ? mLive.value(trial) : nullptr;
}

ZData::IDataRead* ZDataParameterMeasurementTrialNumberToInfoMap::GetData(const ExperimentUID& trialID) const
{
    ZData::ITrialInfo* info = GetTrialInfo(trialID);
    return info ? info->GetDataRead() : nullptr;
}

void ZDataParameterMeasurementTrialNumberToInfoMap::GetTrialList(QList<ZData::ITrialInfo*>& infos) const
{
    for (ZTrialParameterTrialInfo* info : mLive)
        infos.append(info);
}

void ZDataParameterMeasurementTrialNumberToInfoMap::GetDataSetList(QList<ZData::IDataInfo*>& infos) const
{
    for (ZTrialParameterTrialInfo* info : mLive)
        infos.append(info);
}

void ZDataParameterMeasurementTrialNumberToInfoMap::GetDataSetIDList(QList<ExperimentUID>& ids) const
{
    for (ZTrialParameterTrialInfo* info : mLive)
        ids.append(info->GetDataSetID());
}

void ZDataParameterMeasurementTrialNumberToInfoMap::Save(QDomElement& element)
{
    using namespace ZDataParameterMeasurementMapsNs;
    for (ZTrialParameterTrialInfo* info : mLive)
        SaveEntry(element, kTrialElement, kTrialAttribute, info);
}

void ZDataParameterMeasurementTrialNumberToInfoMap::Open(QDomElement& element)
{
    using namespace ZDataParameterMeasurementMapsNs;
    OpenEntries(
        element, kTrialElement, kTrialAttribute, [this](const ExperimentUID& id, const ZDataSymbol& symbol) {
            if (ZData::ITrialInfo* info = GetTrialInfo(id))
                info->SetDataSetSymbol(symbol);
        });
}
