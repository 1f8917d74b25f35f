#include "datarepository/repository/ZDataRepository.h"

#include "base/log/ZAssert.h"
#include "base/xml/DomUtils.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/calculations/ZDataParameterCalculationMeasurement.h"
#include "datarepository/calculations/ZImmediateCalculation.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/parameters/ZDataParameterMeasurement.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZConfigurableMeasurement.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZExperimentalConstant.h"
#include "datarepository/sources/ZModelRangeMeasurement.h"
#include "datarepository/sources/ZSenseAndControlMeasurement.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "datarepository/sources/ZSnapshotMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"
#include "datarepository/storage/ZStorageCacheBase.h"
#include "datarepository/timing/ZClockTimerMeasurement.h"
#include "datarepository/video/ZVideoAnalysisMeasurement.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace ZDataRepositorySaveOpenNs {

using SourceType = ZData::DataSourceType;

const QString kSelectionManager = QStringLiteral("SelectionManager");
const QString kMasterTime = QStringLiteral("MasterTimeMeasurement");
const QString kMasterDateTime = QStringLiteral("MasterDateTimeMeasurement");
const QString kDataTimer = QStringLiteral("DataTimerMeasurement");
const QString kDataSource = QStringLiteral("DataSource");
const QString kRunParameters = QStringLiteral("RunParameters");
const QString kCurrentTrialID = QStringLiteral("CurrentTrialID");
const QString kSourceType = QStringLiteral("DataMeasSourceType");
const QString kIsVirtual = QStringLiteral("MeasurementIsVirtual");
const QString kEUID = QStringLiteral("EUID");
const QString kLongName = QStringLiteral("LongName");
// A storage element carries both; the file is found again in the staging
// folder's data folder by its relative name.
const QString kStorageFileName = QStringLiteral("FileName");
const QString kStorageDataSize = QStringLiteral("DataCacheDataSize");

// A text that is not a UUID gives the null identifier, which finds nothing.
ExperimentUID ParseIdentifier(const QString& text)
{
    return ExperimentUID(QUuid(text));
}

// The selection subsystem's manager writes and reads its own element when
// it can; without one the element stays empty.
ISavable* SavableSelectionManager()
{
    return dynamic_cast<ISavable*>(ISelectionManager::sInstance);
}

// Codes that are written but never recreated from a "DataSource" element,
// so skipping them loses nothing: the time masters and the data timer have
// their own elements, index and frequency measurements belong to bundles,
// the wavelength master is made at start-up, cross-run measurements are
// rebuilt by the repository, and no source reports the audio code.
bool IsWrittenButNotRecreated(int code)
{
    switch (code) {
    case SourceType::Time:
    case SourceType::DataTimer:
    case SourceType::Index:
    case SourceType::Frequency:
    case SourceType::Wavelength:
    case SourceType::CrossRun:
    case SourceType::Audio:
        return true;
    default:
        return false;
    }
}

} // namespace ZDataRepositorySaveOpenNs

// ---- Save ----

void ZDataRepository::Save(QDomElement& element)
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    using namespace ZDataRepositorySaveOpenNs;
    if (element.isNull())
        return;
    QDomDocument document = element.ownerDocument();
    d->saveOpen.mWrittenThisPass.clear();

    QDomElement selections = document.createElement(kSelectionManager);
    if (ISavable* manager = SavableSelectionManager())
        manager->Save(selections);
    element.appendChild(selections);

    // The data timer is written even before there is one, so that every
    // section has the same shape.
    const std::pair<const QString*, ZDataSource*> masters[] = {
        { &kMasterTime, d->registry.mMasterTimeMeasurement },
        { &kMasterDateTime, d->registry.mMasterDateTimeMeasurement },
        { &kDataTimer, d->registry.mDataTimer },
    };
    for (const auto& master : masters) {
        QDomElement child = document.createElement(*master.first);
        if (master.second) {
            master.second->Save(child);
            d->saveOpen.mWrittenThisPass.insert(master.second, true);
        }
        element.appendChild(child);
    }

    SaveDataSources(element);
    // The next save starts clean.
    d->saveOpen.mWrittenThisPass.clear();

    QDomElement runParameters = document.createElement(kRunParameters);
    if (ZDataParameterManager* parameters = ZDataParameterManager::Instance())
        parameters->Save(runParameters);
    element.appendChild(runParameters);

    element.setAttribute(kCurrentTrialID, d->runs.mCurrentTrialID.toString());
}

void ZDataRepository::SaveDataSources(QDomElement& element)
{
    using namespace ZDataRepositorySaveOpenNs;
    QDomDocument document = element.ownerDocument();
    for (ZDataSource* source : qAsConst(d->registry.mDataSources)) {
        if (!source || source->IsDeleted() || !source->GetPersistent()
            || d->saveOpen.mWrittenThisPass.contains(source))
            continue;
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        QDomElement child = document.createElement(kDataSource);
        child.setAttribute(kSourceType, qlonglong(type));
        bool isVirtual = false;
        if (type == SourceType::SensorMeasurement)
            if (auto* sensor = dynamic_cast<ZSensorMeasurement*>(source))
                isVirtual = sensor->IsVirtual();
        DomUtils::WriteBool(child, kIsVirtual, isVirtual);
        source->Save(child);
        d->saveOpen.mWrittenThisPass.insert(source, true);
        element.appendChild(child);
    }
}

// ---- Open ----

void ZDataRepository::AddOpenProblem(const QString& text)
{
    d->saveOpen.mOpenProblems.append(text);
    qCWarning(lcDataRepository).noquote() << text;
}

void ZDataRepository::CheckOpenedStorageFiles(const QDomElement& section)
{
    using namespace ZDataRepositorySaveOpenNs;
    // An explicit stack: a deep hostile file must not exhaust the call stack.
    std::vector<QDomElement> pending;
    for (QDomElement child = section.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.tagName() != kRunParameters && child.tagName() != kSelectionManager)
            pending.push_back(child);
    QHash<QString, bool> named;
    while (!pending.empty()) {
        const QDomElement current = pending.back();
        pending.pop_back();
        for (QDomElement child = current.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            pending.push_back(child);
        if (!current.hasAttribute(kStorageFileName) || !current.hasAttribute(kStorageDataSize))
            continue;
        QString relative = current.attribute(kStorageFileName);
        if (relative.isEmpty())
            continue;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString absolute;
        if (!ZStorageCacheBase::ResolveOpenedFileName(relative, absolute)) {
            AddOpenProblem(
                QStringLiteral("DataRepository: the storage file name \"%1\" does not name a file of "
                               "the experiment's data folder; its values are not read")
                    .arg(relative));
            continue;
        }
        if (named.contains(absolute))
            AddOpenProblem(QStringLiteral("DataRepository: the storage file \"%1\" is named by more than one "
                                          "storage")
                               .arg(relative));
        named.insert(absolute, true);
        bool countOk = false;
        const unsigned int count = current.attribute(kStorageDataSize).trimmed().toUInt(&countOk);
        if (countOk && count > 0 && !QFileInfo(absolute).isFile())
            AddOpenProblem(
                QStringLiteral("DataRepository: the storage file \"%1\" is missing; its %2 values are "
                               "lost")
                    .arg(relative)
                    .arg(count));
    }
}

void ZDataRepository::Open(QDomElement& element)
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    using namespace ZDataRepositorySaveOpenNs;
    d->saveOpen.mOpenProblems.clear();
    if (element.isNull())
        AddOpenProblem(QStringLiteral("DataRepository: the experiment holds no repository section"));
    else
        CheckOpenedStorageFiles(element);

    RemoveRegisteredSystemConstants();

    // Run and trial parameter sets exist before any source refers to them;
    // the manager decides what an absent element means.
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (parameters) {
        QDomElement runParameters = element.firstChildElement(kRunParameters);
        parameters->Open(runParameters);
    }

    const std::pair<const QString*, ZDataSource*> masters[] = {
        { &kMasterTime, d->registry.mMasterTimeMeasurement },
        { &kMasterDateTime, d->registry.mMasterDateTimeMeasurement },
        { &kDataTimer, d->registry.mDataTimer },
    };
    for (const auto& master : masters) {
        QDomElement child = element.firstChildElement(*master.first);
        if (!child.isNull() && master.second)
            master.second->Open(child);
    }

    // The masters take the new sources' associations in one pass each.
    const std::pair<ZDataSource*, int> batched[] = {
        { d->registry.mMasterTimeMeasurement, 1 },
        { d->registry.mMasterDateTimeMeasurement, 0 },
        { d->registry.mMasterIndexMeasurement, 2 },
        { d->registry.mMasterWavelengthMeasurement, 3 },
    };
    std::vector<std::pair<int, ZData::IIndependentMeasurement*>> ends;
    for (const auto& entry : batched)
        if (auto* master = FaceAs<ZData::IIndependentMeasurement>(entry.first)) {
            master->BeginBatchAddRemove();
            ends.emplace_back(entry.second, master);
        }

    OpenDataSources(element);

    // Ended in the order date-time, time, index, wavelength.
    std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ends)
        entry.second->EndBatchAddRemove();

    if (ISavable* manager = SavableSelectionManager()) {
        QDomElement selections = element.firstChildElement(kSelectionManager);
        manager->Open(selections);
    }

    AddRegisteredSystemConstants();

    const ExperimentUID firstTrial = parameters ? parameters->GetTrialID(1) : ExperimentUID();
    if (!element.hasAttribute(kCurrentTrialID)) {
        d->runs.mCurrentTrialID = firstTrial;
        return;
    }
    const QString text = element.attribute(kCurrentTrialID);
    const ExperimentUID trial = ParseIdentifier(text);
    // An experiment without trials saves the null identifier, which stays.
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    const bool savedNull = digits == QString(32, QLatin1Char('0'));
    if (trial.isNull() && !savedNull) {
        // New runs must join a trial: an unreadable one is replaced by trial 1.
        AddOpenProblem(
            QStringLiteral("DataRepository: unreadable current trial \"%1\"; trial 1 is current").arg(text));
        d->runs.mCurrentTrialID = firstTrial;
        return;
    }
    d->runs.mCurrentTrialID = trial;
}

bool ZDataRepository::RegisterOpenedSource(ZDataSource* source)
{
    if (source->GetDataSourceEUID().isNull()) {
        AddOpenProblem(
            QStringLiteral("DataRepository: the data source \"%1\" of kind %2 has no identifier and is "
                           "left out")
                .arg(source->GetLongName())
                .arg(int(source->GetDataSourceType())));
        delete source;
        return false;
    }
    if (!_AddDataSource(source)) {
        AddOpenProblem(
            QStringLiteral("DataRepository: the data source \"%1\" repeats the identifier %2 and is "
                           "left out")
                .arg(source->GetLongName(), source->GetDataSourceEUID().toString()));
        delete source;
        return false;
    }
    return true;
}

void ZDataRepository::AddRunNumbersOfSensorMeasurement(ZDataSource* source, QVector<unsigned int>& runs)
{
    auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
    if (!measurement)
        return;
    QList<ZData::IDataInfo*> sets;
    measurement->GetDataSetList(sets, ZData::DataSetFilter::AllButAuto);
    for (ZData::IDataInfo* info : qAsConst(sets)) {
        if (!info || info->GetDataGroup() != ZData::DataParameter::DataGroup::Run)
            continue;
        const unsigned int number = info->GetDataGroupNumber();
        if (!runs.contains(number))
            runs.append(number);
    }
}

void ZDataRepository::OpenDataSources(QDomElement& element)
{
    using namespace ZDataRepositorySaveOpenNs;
    QVector<unsigned int> runs;

    for (QDomElement child = element.firstChildElement(kDataSource); !child.isNull();
         child = child.nextSiblingElement(kDataSource)) {
        bool codeOk = false;
        const int code = child.attribute(kSourceType).trimmed().toInt(&codeOk);
        if (!codeOk) {
            AddOpenProblem(
                QStringLiteral("DataRepository: the data source \"%1\" has no readable kind (\"%2\") and "
                               "is left out")
                    .arg(child.attribute(kLongName), child.attribute(kSourceType)));
            continue;
        }

        switch (code) {
        case SourceType::ExperimentalConstant: {
            auto* constant = new ZExperimentalConstant();
            constant->Open(child);
            if (constant->GetLongName().isEmpty() && !constant->ReadSourceNamesFromFile())
                ResetRegisteredSystemConstantNames(constant);
            RegisterOpenedSource(constant);
            break;
        }
        case SourceType::ModelRange: {
            // Its own Open reads the saved identifier.
            auto* range = new ZModelRangeMeasurement(ExperimentUID());
            range->Open(child);
            RegisterOpenedSource(range);
            break;
        }
        case SourceType::Calculation: {
            // Its data sets come back empty; the calculator attaches the
            // expression again, which computes them.
            auto* calculation = new ZCalculationMeasurement(ExperimentUID());
            calculation->Open(child);
            RegisterOpenedSource(calculation);
            break;
        }
        case SourceType::ImmediateCalculation: {
            // The saved value shows until the calculator attaches the expression.
            auto* immediate = new ZImmediateCalculation();
            immediate->Open(child);
            RegisterOpenedSource(immediate);
            break;
        }
        case SourceType::RunParameterMeasurement:
        case SourceType::TrialParameterMeasurement: {
            // Its entries come from the parameter tables, opened before the sources.
            auto* parameter = new ZDataParameterMeasurement();
            parameter->Open(child);
            RegisterOpenedSource(parameter);
            break;
        }
        case SourceType::RunParameterCalculation:
        case SourceType::TrialParameterCalculation: {
            // Its entries come from the parameter tables; the calculator
            // attaches the expression again, which computes the values.
            auto* calculation = new ZDataParameterCalculationMeasurement();
            calculation->Open(child);
            RegisterOpenedSource(calculation);
            break;
        }
        case SourceType::UserEnteredData:
        case SourceType::SenseAndControl: {
            ZUserEnteredDataMeasurement* measurement = code == SourceType::UserEnteredData
                ? new ZUserEnteredDataMeasurement()
                : new ZSenseAndControlMeasurement();
            measurement->Open(child);
            if (RegisterOpenedSource(measurement))
                measurement->CheckRunParameters();
            break;
        }
        case SourceType::ClockTimer: {
            auto* timer = new ZClockTimerMeasurement();
            timer->Open(child);
            RegisterOpenedSource(timer);
            break;
        }
        case SourceType::Configurable: {
            auto* configurable = new ZConfigurableMeasurement();
            configurable->Open(child);
            RegisterOpenedSource(configurable);
            break;
        }
        case SourceType::Snapshot: {
            // Opened after its base measurement, which it follows again.
            auto* snapshot = new ZSnapshotMeasurement();
            snapshot->Open(child);
            RegisterOpenedSource(snapshot);
            break;
        }
        case SourceType::VideoFile:
        case SourceType::VideoSnapshot: {
            // The hub's camera made the source already when it is connected.
            const ExperimentUID id = ParseIdentifier(child.attribute(kEUID));
            if (ZDataSource* live = FindDataSource(id)) {
                if (live->GetDataSourceType() != code) {
                    AddOpenProblem(
                        QStringLiteral("DataRepository: the video source \"%1\" names the identifier "
                                       "of another kind of source and is left out")
                            .arg(child.attribute(kLongName)));
                    break;
                }
                live->Open(child);
                break;
            }
            ZDataSource* video = code == SourceType::VideoFile
                ? static_cast<ZDataSource*>(new ZVideoDataSource(id))
                : static_cast<ZDataSource*>(new ZVideoSnapshotDataSource(id));
            video->Open(child);
            RegisterOpenedSource(video);
            break;
        }
        case SourceType::VideoAnalysis: {
            auto* analysis = new ZVideoAnalysisMeasurement();
            analysis->Open(child);
            RegisterOpenedSource(analysis);
            break;
        }
        case SourceType::SensorMeasurement: {
            const ExperimentUID id = ParseIdentifier(child.attribute(kEUID));
            if (ZDataSource* live = FindDataSource(id)) {
                if (live->GetDataSourceType() != SourceType::SensorMeasurement) {
                    AddOpenProblem(QStringLiteral("DataRepository: the sensor measurement \"%1\" names the "
                                                  "identifier of another kind of source and is left out")
                                       .arg(child.attribute(kLongName)));
                    break;
                }
                live->Open(child);
                AddRunNumbersOfSensorMeasurement(live, runs);
                break;
            }
            bool isVirtual = false;
            DomUtils::ReadBool(child, kIsVirtual, isVirtual);
            if (!isVirtual) {
                // Sensor measurements come only from the hardware.
                LogDebugMessage(QStringLiteral("Unable to find opened Repository sensor measurement ")
                    + child.attribute(kLongName) + QStringLiteral(" in the DROVEK!"));
                AddOpenProblem(
                    QStringLiteral("DataRepository: no sensor measurement \"%1\" came with the hardware; "
                                   "its data is left out")
                        .arg(child.attribute(kLongName)));
                break;
            }
            auto* mirror = new ZSensorMeasurement();
            mirror->Open(child);
            AddRunNumbersOfSensorMeasurement(mirror, runs);
            auto* real
                = dynamic_cast<ZSensorMeasurement*>(FindDataSource(mirror->GetRealSensorMeasurementID()));
            if (!real || real == mirror) {
                LogDebugMessage(
                    QStringLiteral("Unable to find real measurement in Repository sensor measurements "
                                   "list: ")
                    + mirror->GetLongName());
                AddOpenProblem(QStringLiteral("DataRepository: the real measurement of the virtual sensor "
                                              "measurement \"%1\" is missing; it is left out")
                                   .arg(mirror->GetLongName()));
                delete mirror;
                break;
            }
            mirror->ConnectToMeasurement(real->GetHardwareMeasurement());
            RegisterOpenedSource(mirror);
            break;
        }
        default:
            if (!IsWrittenButNotRecreated(code))
                AddOpenProblem(
                    QStringLiteral("DataRepository: the data source \"%1\" is of kind %2, which this "
                                   "program cannot open; it is left out")
                        .arg(child.attribute(kLongName))
                        .arg(code));
            break;
        }
    }

    // Sets made ahead for runs are matched against the runs the sensors hold.
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        if (type != SourceType::UserEnteredData && type != SourceType::SenseAndControl)
            continue;
        auto* measurement = dynamic_cast<ZUserEnteredDataMeasurement*>(source);
        if (measurement && measurement->DataSetsTrackRuns())
            measurement->ResolvePrecreatedDataSets(runs);
    }
}
