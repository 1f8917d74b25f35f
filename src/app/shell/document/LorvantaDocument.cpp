#include "app/shell/document/LorvantaDocument.h"

#include "app/api/IExperimentFileSection.h"
#include "app/api/IWorkspace.h"
#include "app/shell/LorvantaApp.h"
#include "app/shell/LorvantaInfo.h"
#include "app/shell/ZShellLog.h"
#include "app/shell/document/ExperimentFileExceptions.h"
#include "app/shell/document/ExperimentFileTexts.h"
#include "app/shell/document/ZExperimentArchive.h"
#include "base/application/ZModuleInstance.h"
#include "base/application/ZStagingFolder.h"
#include "base/log/ZAssert.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/timers/ZProgressTask.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IFullReplayDataReadAccess.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/interfaces/IVideoSnapshotDataSource.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZDataSource.h"
#include "experimentcontrol/api/IExperimentControl.h"
#include "gui/api/ProgressCancelException.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTextStream>

#include <cerrno>

namespace LorvantaDocumentNs {

const QString kRoot = QStringLiteral("ZIDedExperiment");
const QString kHeader = QStringLiteral("Header");
const QString kMainFile = QStringLiteral("main.xml");
// main.xml holds descriptions only; the samples are in the data files.
constexpr qint64 sMaxMainFileBytes = qint64(256) << 20;

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// Steps a progress task and hands cancel on as ProgressCancelException.
struct Progress
{
    explicit Progress(int steps)
        : mTask(steps)
    {
        mTask.StartTask();
    }
    void Step() { mTask.UpdateTask(); }
    void Complete() { mTask.CompleteTask(); }
    ZProgressTask mTask;
};

// Puts the read-saved-names setting back on every way out of an open.
class SavedNamesSetting
{
public:
    SavedNamesSetting()
        : mValue(ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile())
    { }
    ~SavedNamesSetting()
    {
        ZLocaleSettings::sLocaleSettingsInstance.SetReadSavedSensorMeasurementNamesFromFile(mValue);
    }
    SavedNamesSetting(const SavedNamesSetting&) = delete;
    SavedNamesSetting& operator=(const SavedNamesSetting&) = delete;

private:
    bool mValue;
};

// Clears the opening flag on every way out of an open.
class OpeningFlag
{
public:
    explicit OpeningFlag(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }
    ~OpeningFlag() { mFlag = false; }
    OpeningFlag(const OpeningFlag&) = delete;
    OpeningFlag& operator=(const OpeningFlag&) = delete;

private:
    bool& mFlag;
};

QString ArchiveMessage(ZExperimentArchive::Result result)
{
    switch (result) {
    case ZExperimentArchive::Result::HostileEntry:
        return Text(ExperimentFileTexts::HostileEntry);
    case ZExperimentArchive::Result::TooLarge:
        return Text(ExperimentFileTexts::TooLarge);
    case ZExperimentArchive::Result::Unsupported:
        return Text(ExperimentFileTexts::Unsupported);
    case ZExperimentArchive::Result::CannotWrite:
        return Text(ExperimentFileTexts::CannotUnpack);
    case ZExperimentArchive::Result::NotAnArchive:
    case ZExperimentArchive::Result::Damaged:
    default:
        return Text(ExperimentFileTexts::NotAnExperiment);
    }
}

void OpenSection(ISavable& owner, QDomElement element)
{
    owner.Open(element);
}

QDomElement AppendSection(QDomDocument& doc, QDomElement& root, const QString& name)
{
    QDomElement element = doc.createElement(name);
    root.appendChild(element);
    return element;
}

void SaveOwner(IExperimentFileSection::Kind kind, QDomElement& element)
{
    if (IExperimentFileSection* owner = IExperimentFileSection::Owner(kind))
        owner->Save(element);
}

void OpenOwner(IExperimentFileSection::Kind kind, const QDomElement& element)
{
    if (IExperimentFileSection* owner = IExperimentFileSection::Owner(kind))
        OpenSection(*owner, element);
}

} // namespace LorvantaDocumentNs

LorvantaDocument::LorvantaDocument()
    : mStaging(std::make_unique<ZStagingFolder>())
{
    if (!mStaging->IsValid())
        qCWarning(lcShell) << "No staging folder: experiments can be neither saved nor opened";
}

LorvantaDocument::~LorvantaDocument() = default;

QString LorvantaDocument::GetStagingPath() const
{
    return mStaging->GetPath();
}

void LorvantaDocument::ClearStagingFolder(bool recreateSubFolders)
{
    const QString path = GetStagingPath();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    // Hidden entries too: an opened file starts in an empty folder.
    const QDir folder(path);
    const QFileInfoList entries
        = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool removed = entry.isDir() && !entry.isSymLink()
            ? QDir(entry.absoluteFilePath()).removeRecursively()
            : QFile::remove(entry.absoluteFilePath());
        if (!removed)
            qCWarning(lcShell) << "Cannot remove from the staging folder:" << entry.absoluteFilePath();
    }
    if (recreateSubFolders)
        ZModuleInstance::CreateStagingSubDirectories();
}

void LorvantaDocument::NewDocument()
{
    ClearStagingFolder(true);
    mPathName.clear();
    mOpening = false;
}

QString LorvantaDocument::GetPathName() const
{
    return mPathName.isEmpty() ? LorvantaDocumentNs::Text(ExperimentFileTexts::Untitled) : mPathName;
}

bool LorvantaDocument::IsWritable() const
{
    return mPathName.isEmpty() || QFileInfo(mPathName).isWritable();
}

void LorvantaDocument::RemoveProgressDialog()
{
    if (mWorkspace)
        mWorkspace->RemoveProgressDialog();
}

bool LorvantaDocument::WriteDocumentToMainFile(const QDomDocument& doc, QString& path)
{
    path = ZModuleInstance::GetAbsoluteStagingFilePath(LorvantaDocumentNs::kMainFile);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcShell) << "Could not open main.xml for writing";
        return false;
    }
    const QByteArray text = doc.toString(1).toUtf8();
    if (file.write(text) != text.size() || !file.flush()) {
        qCWarning(lcShell) << "Could not write main.xml:" << file.errorString();
        return false;
    }
    return true;
}

void LorvantaDocument::WriteHeader(QDomElement& header) const
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    header.setAttribute(QStringLiteral("Version"), LorvantaInfo::GetApplicationVersion());
    header.setAttribute(QStringLiteral("Language"), locale.GetApplicationLanguageAbbreviation());
    header.setAttribute(
        QStringLiteral("LanguageID"), QString::number(unsigned(locale.GetApplicationLanguageID()), 16));
    header.setAttribute(QStringLiteral("DecimalSeparator"), locale.GetApplicationDecimalPoint());
    header.setAttribute(QStringLiteral("ArgumentSeparator"), locale.GetApplicationArgumentSeparator());
    header.setAttribute(QStringLiteral("DigitCharacters"), locale.GetApplicationNonEuropeanNumerals());
    header.setAttribute(QStringLiteral("ImportedFileName"), mImportedFileName);
}

void LorvantaDocument::ReadHeader(const QDomElement& header)
{
    mFileVersion = header.attribute(QStringLiteral("Version"));
    mImportedFileName = header.attribute(QStringLiteral("ImportedFileName"));
    if (header.attribute(QStringLiteral("Language"))
        != ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageAbbreviation())
        mIgnoreSavedNames = true;
    qCDebug(lcShell) << "File header's version=" << mFileVersion;
    if (!mImportedFileName.isEmpty())
        qCDebug(lcShell) << "File header's imported name=" << mImportedFileName;
}

int LorvantaDocument::ParseVersion(const QString& text, QList<int>& numbers)
{
    numbers.clear();
    const QString word = text.trimmed().section(QLatin1Char(' '), 0, 0);
    if (word.isEmpty())
        return 0;
    for (const QString& part : word.split(QLatin1Char('.'))) {
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        numbers << (ok ? value : 0);
    }
    return numbers.size();
}

bool LorvantaDocument::IsNewerVersion(const QString& programVersion, const QString& fileVersion)
{
    if (programVersion == fileVersion)
        return false;
    QList<int> program;
    QList<int> file;
    const int n = qMin(ParseVersion(programVersion, program), ParseVersion(fileVersion, file));
    for (int i = 0; i < n; ++i) {
        if (program.at(i) < file.at(i))
            return true;
        if (program.at(i) > file.at(i))
            return false;
    }
    return false;
}

bool LorvantaDocument::CheckFileVersion(const QDomElement& header)
{
    const QString fileVersion = header.attribute(QStringLiteral("Version"));
    if (!IsNewerVersion(LorvantaInfo::GetApplicationVersion(), fileVersion))
        return false;
    QWidget* parent = nullptr;
    if (IWorkspace::sInstance)
        parent = IWorkspace::sInstance->GetCurrentProgressDialog();
    if (!parent)
        parent = QApplication::activeWindow();
    const QString text
        = ZResourceManager::sInstance
              .LoadTwoLineStringResource(
                  ExperimentFileTexts::NewerFileLine1, ExperimentFileTexts::NewerFileLine2, false)
              .replace(QLatin1String("%1"), LorvantaDocumentNs::Text(ExperimentFileTexts::ProductName))
              .replace(QLatin1String("%2"), fileVersion);
    const int answer
        = QMessageBox::warning(parent, LorvantaDocumentNs::Text(ExperimentFileTexts::NewerFileTitle), text,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    return answer == QMessageBox::Cancel;
}

void LorvantaDocument::CollectFileNames(const QDomNode& node, QStringList& names)
{
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.attribute(QStringLiteral("FileName"));
        if (!name.isEmpty())
            names << name;
        CollectFileNames(child, names);
    }
}

void LorvantaDocument::AddSnapshotFileNames(QStringList& names)
{
    ZDataRepository* repository = ZDataRepository::Instance();
    if (!repository)
        return;
    for (ZDataSource* source : repository->GetDataSourceList()) {
        if (!source || source->IsDeleted()
            || source->GetDataSourceType() != ZData::DataSourceType::VideoSnapshot)
            continue;
        auto* video = dynamic_cast<ZData::IVideoDataSource*>(source);
        ZData::IVideoSnapshotDataSource* snapshots = video ? video->GetVideoSnapshotDataSource() : nullptr;
        if (!snapshots)
            continue;
        QList<ZData::IDataInfo*> sets;
        video->GetVideoDataSetList(sets);
        for (ZData::IDataInfo* set : sets) {
            ZData::IFullReplayDataReadAccess* access
                = set ? snapshots->GetFullReplayDataReadAccess(set->GetDataSetID()) : nullptr;
            if (!access)
                continue;
            const unsigned int count = access->GetDataSizeFullAccess();
            for (unsigned int index = 0; index < count; ++index) {
                ZStringValue value;
                if (access->GetDataAtIndexFullAccess(index, value) == ZData::DataError::NoError
                    && !value.GetText().isEmpty())
                    names << value.GetText();
            }
        }
    }
}

void LorvantaDocument::RenameDuplicateMeasurementNames()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    ZData::IRepository* repository = ZData::Repository();
    if (!hub || !repository)
        return;
    for (Drovek::ISensor* sensor : hub->GetSensors()) {
        if (!sensor)
            continue;
        QStringList names;
        QList<ZData::IDataMeasurement*> renameWithSuffix;
        QList<ZData::IDataMeasurement*> renameNumbered;
        ZData::IDataMeasurement* previous = nullptr;
        for (Drovek::IMeasurement* measurement : sensor->Measurements(false)) {
            ZData::IDataMeasurement* data
                = measurement ? repository->GetDataMeasurement(measurement->GetEUID()) : nullptr;
            if (!data)
                continue;
            const QString name = data->GetLongName();
            if (names.contains(name)) {
                if (sensor->GetSensorID() == 210 && previous && previous->GetLongName() == name
                    && int(previous->GetBaseUnit()) == 5376)
                    renameWithSuffix << previous;
                else
                    renameNumbered << data;
            } else {
                names << name;
            }
            previous = data;
        }
        for (ZData::IDataMeasurement* data : renameWithSuffix) {
            const QString candidate = LorvantaDocumentNs::Text(ExperimentFileTexts::DuplicateSuffixName)
                                          .replace(QLatin1String("%1"), data->GetLongName());
            if (names.contains(candidate)) {
                renameNumbered << data;
            } else {
                data->SetLongName(candidate);
                names << candidate;
            }
        }
        for (ZData::IDataMeasurement* data : renameNumbered) {
            const QString base = data->GetLongName();
            for (int n = 2;; ++n) {
                const QString candidate = LorvantaDocumentNs::Text(ExperimentFileTexts::DuplicateNumberedName)
                                              .replace(QLatin1String("%1"), base)
                                              .replace(QLatin1String("%2"), QString::number(n));
                if (!names.contains(candidate)) {
                    data->SetLongName(candidate);
                    names << candidate;
                    break;
                }
            }
        }
    }
}

void LorvantaDocument::SaveSections(QDomDocument& doc, QDomElement& root)
{
    LorvantaDocumentNs::Progress outer(10);

    QDomElement header = LorvantaDocumentNs::AppendSection(doc, root, LorvantaDocumentNs::kHeader);
    WriteHeader(header);
    outer.Step();

    QDomElement names = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("NameFactory"));
    Namespaces::ZNumberedObjectID::Save(names);
    outer.Step();

    QDomElement devices = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("AVDeviceEnumerator"));
    LorvantaDocumentNs::SaveOwner(IExperimentFileSection::AVDeviceEnumerator, devices);
    outer.Step();

    QDomElement hardware = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("Hardware"));
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->Save(hardware);
    outer.Step();

    QDomElement data = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("DataRepository"));
    if (ZDataRepository* repository = ZDataRepository::Instance())
        repository->Save(data);

    QDomElement calculations = doc.createElement(QStringLiteral("CalculationManager"));
    LorvantaDocumentNs::SaveOwner(IExperimentFileSection::CalculationManager, calculations);
    root.appendChild(calculations);
    outer.Step();

    QDomElement control = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("ExperimentControl"));
    ExperimentControls::ExperimentControl()->Save(control);
    outer.Step();

    if (mWorkspace) {
        QDomElement workspace = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("Workspace"));
        mWorkspace->Save(workspace);
        outer.Step();
    }

    QDomElement tools = LorvantaDocumentNs::AppendSection(doc, root, QStringLiteral("PageToolManager"));
    LorvantaDocumentNs::SaveOwner(IExperimentFileSection::PageToolManager, tools);
    outer.Step();

    QString mainPath;
    if (!WriteDocumentToMainFile(doc, mainPath))
        throw FileException(EIO, LorvantaDocumentNs::Text(ExperimentFileTexts::CannotWriteFile));
    outer.Step();

    QStringList fileNames;
    CollectFileNames(root, fileNames);
    AddSnapshotFileNames(fileNames);

    QVector<ZExperimentArchive::Entry> entries;
    entries.append({ LorvantaDocumentNs::kMainFile, mainPath, false });
    const QString videos = ZModuleInstance::GetStagingSubDirectoryName(ZModuleInstance::StagingVideos);
    for (const QString& name : fileNames) {
        // A name a section wrote that would leave the staging folder is
        // not packed: the file would then be read from elsewhere.
        const QString relative = ZExperimentArchive::SafeRelativePath(name);
        if (relative.isEmpty()) {
            qCWarning(lcShell) << "Experiment file: data file name left out:" << name;
            continue;
        }
        // Videos are compressed already: stored as they are. Only the
        // staging sub-folder counts, not a "videos" elsewhere in the path.
        entries.append({ relative, ZModuleInstance::GetAbsoluteStagingFilePath(relative),
            relative.startsWith(videos + QLatin1Char('/')) });
    }

    LorvantaDocumentNs::Progress inner(entries.size());
    const ZExperimentArchive::Result result
        = ZExperimentArchive::Write(mPathName, entries, [&inner]() { inner.Step(); });
    switch (result) {
    case ZExperimentArchive::Result::Ok:
        break;
    case ZExperimentArchive::Result::CannotCreate:
    case ZExperimentArchive::Result::CannotReplace:
        throw FileSaveOpenException();
    default:
        throw FileException(EIO, LorvantaDocumentNs::Text(ExperimentFileTexts::CannotWriteFile));
    }
    inner.Complete();
    outer.Step();
    outer.Complete();
}

bool LorvantaDocument::Save()
{
    if (!Z_EXPECTS(!mPathName.isEmpty()))
        return false;
    if (mWorkspace)
        mWorkspace->GetProgressDialog(
            false, LorvantaDocumentNs::Text(ExperimentFileTexts::SavingLabel), QString());
    QDomDocument doc;
    QDomElement root = doc.createElement(LorvantaDocumentNs::kRoot);
    doc.appendChild(root);
    SaveSections(doc, root);
    mImported = false;
    mQuickStart = false;
    return true;
}

void LorvantaDocument::OpenSections(QDomElement& root)
{
    LorvantaDocumentNs::Progress inner(3);
    QDomElement names = root.firstChildElement(QStringLiteral("NameFactory"));
    Namespaces::ZNumberedObjectID::Open(names);
    inner.Step();

    const QDomElement devices = root.firstChildElement(QStringLiteral("AVDeviceEnumerator"));
    qCDebug(lcShell) << "AV Enumerator" << devices.tagName();
    LorvantaDocumentNs::OpenOwner(IExperimentFileSection::AVDeviceEnumerator, devices);

    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        QDomElement hardware = root.firstChildElement(QStringLiteral("Hardware"));
        hub->Open(hardware);
    }

    LorvantaDocumentNs::OpenSection(*ExperimentControls::ExperimentControl(),
        root.firstChildElement(QStringLiteral("ExperimentControl")));
    inner.Step();

    const QDomElement data = root.firstChildElement(QStringLiteral("DataRepository"));
    if (ZDataRepository* repository = ZDataRepository::Instance()) {
        QDomElement section = data;
        repository->Open(section);
        for (const QString& problem : repository->GetOpenProblems())
            qCWarning(lcShell) << "Experiment file:" << problem;
    }
    RenameDuplicateMeasurementNames();

    QDomElement calculations = root.firstChildElement(QStringLiteral("CalculationManager"));
    if (calculations.isNull())
        calculations = data.firstChildElement(QStringLiteral("CalculationManager"));
    LorvantaDocumentNs::OpenOwner(IExperimentFileSection::CalculationManager, calculations);

    LorvantaDocumentNs::OpenOwner(
        IExperimentFileSection::PageToolManager, root.firstChildElement(QStringLiteral("PageToolManager")));
    inner.Step();
    inner.Complete();
}

bool LorvantaDocument::Open(const QString& path, bool isQuickStart, int entryButton)
{
    LorvantaDocumentNs::SavedNamesSetting savedNames;
    mQuickStart = isQuickStart;
    mImported = false;
    mImportedFileName.clear();
    mHasCompletionMessage = false;
    mCompletionMessage.clear();
    mIgnoreSavedNames = false;
    if (const LorvantaApp* app = LorvantaApp::Instance())
        mIgnoreSavedNames = app->GetUseNMNames();

    if (mWorkspace)
        mWorkspace->GetProgressDialog(true, QString(), QString());
    LorvantaDocumentNs::Progress outer(3);

    const QString suffix = path.right(4).toLower();
    if (suffix != QLatin1String(".lvw") && suffix != QLatin1String(".nmx")) {
        // Other programs' formats have no importer yet.
        throw FileException(EINVAL, LorvantaDocumentNs::Text(ExperimentFileTexts::NotAnExperiment));
    }
    outer.Step();

    mPathName = path;
    LorvantaDocumentNs::OpeningFlag opening(mOpening);
    LorvantaDocumentNs::Progress inner(3);

    const QString staging = GetStagingPath();
    if (staging.isEmpty())
        throw FileException(ENOENT, LorvantaDocumentNs::Text(ExperimentFileTexts::CannotUnpack));
    {
        const int count = ZExperimentArchive::CountEntries(path);
        LorvantaDocumentNs::Progress entries(qMax(count, 1));
        const ZExperimentArchive::Result result = ZExperimentArchive::Extract(
            path, staging, ZExperimentArchive::Limits(), [&entries]() { entries.Step(); });
        if (result != ZExperimentArchive::Result::Ok) {
            qCWarning(lcShell) << "Experiment file refused:" << path << int(result);
            throw FileException(EINVAL, LorvantaDocumentNs::ArchiveMessage(result));
        }
        entries.Complete();
    }

    QFile mainFile(ZModuleInstance::GetAbsoluteStagingFilePath(LorvantaDocumentNs::kMainFile));
    if (QFileInfo(mainFile.fileName()).isSymLink() || !mainFile.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell) << "Error opening main.xml";
        return false;
    }
    if (mainFile.size() > LorvantaDocumentNs::sMaxMainFileBytes) {
        qCWarning(lcShell) << "main.xml is too large:" << mainFile.size();
        throw FileException(EFBIG, LorvantaDocumentNs::Text(ExperimentFileTexts::TooLarge));
    }
    QDomDocument doc;
    QString parseError;
    int line = 0;
    if (!doc.setContent(&mainFile, &parseError, &line)) {
        qCWarning(lcShell) << "main.xml does not parse:" << parseError << "line" << line;
        throw FileException(EINVAL, LorvantaDocumentNs::Text(ExperimentFileTexts::NotAnExperiment));
    }
    mainFile.close();

    QDomElement root = doc.firstChildElement(LorvantaDocumentNs::kRoot);
    if (root.isNull()) {
        qCWarning(lcShell) << "main.xml has no experiment root";
        throw FileException(EINVAL, LorvantaDocumentNs::Text(ExperimentFileTexts::NotAnExperiment));
    }
    const QDomElement header = root.firstChildElement(LorvantaDocumentNs::kHeader);
    ReadHeader(header);
    if (CheckFileVersion(header))
        throw ProgressCancelException();
    root.setAttribute(
        QStringLiteral("QuickStart"), isQuickStart ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    root.setAttribute(QStringLiteral("EntryButtonID"), QString::number(entryButton));
    ZLocaleSettings::sLocaleSettingsInstance.SetReadSavedSensorMeasurementNamesFromFile(!mIgnoreSavedNames);

    OpenSections(root);
    outer.Step();

    if (mWorkspace) {
        QDomElement workspace = root.firstChildElement(QStringLiteral("Workspace"));
        mWorkspace->Open(workspace);
    }
    if (IExperimentFileSection* tools
        = IExperimentFileSection::Owner(IExperimentFileSection::PageToolManager))
        tools->AfterOpen();
    outer.Step();
    outer.Complete();

    mOpening = false;
    ZDocumentLoadEventArgs args(isQuickStart, entryButton);
    DocumentLoaded.Fire(*this, args);
    return true;
}
