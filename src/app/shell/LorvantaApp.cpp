#include "app/shell/LorvantaApp.h"
#include "app/shell/LorvantaCalculationSection.h"

#include "app/shell/LVPreferencesDerivatives.h"
#include "app/shell/LorvantaFileCommands.h"
#include "app/shell/LorvantaGlobalTexts.h"
#include "app/shell/LorvantaInfo.h"

#include "app/api/IExperimentFileSection.h"
#include "app/api/IPageTemplateSource.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ZShellLog.h"
#include "app/shell/document/ExperimentFileExceptions.h"
#include "app/shell/document/ExperimentFileTexts.h"
#include "app/shell/document/LorvantaDocument.h"
#include "app/workbook/naming/LorvantaNameSpaceFactory.h"
#include "app/workbook/pages/Workbook.h"
#include "app/workbook/toolbars/ConfigurableToolBar.h"
#include "base/application/ZApplicationFolders.h"
#include "base/application/ZModuleInstance.h"
#include "base/application/ZVersion.h"
#include "base/format/ZNumberFormatter.h"
#include "base/log/ZAssert.h"
#include "base/settings/ZSettings.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZAvailableLanguageResource.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/threads/ZThreadMessengerManager.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "datacommon/naming/SensorNumberFactory.h"
#include "datacommon/naming/ZNamespaceFactory.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/repository/ZDataRepository.h"
#include "devicecomm/api/ISerialportManagerList.h"
#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/api/IUsbDriverMgrList.h"
#include "devicecomm/platform/UsbDeviceDetector.h"
#include "devicecomm/serial/SerialPortManagerList.h"
#include "devicecomm/usb/UsbDriverMgrList.h"
#include "experimentcontrol/api/IExperimentControl.h"
#include "gui/api/IClipboardManager.h"
#include "gui/api/ProgressCancelException.h"
#include "gui/mathml/QtMmlWidget.h"
#include "gui/undo/ZUndoStack.h"
#include "hwresource/DatasheetManager.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IInterface.h"
#include "interface/hub/DrovekLifecycle.h"
#include "interface/hub/TalvoHardware.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTextCodec>
#include <QTextStream>
#include <QTimerEvent>
#include <QTranslator>

#include <cerrno>
#include <cstring>

namespace LorvantaAppNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

} // namespace LorvantaAppNs

LorvantaApp::LorvantaApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    InitializeDirs();
    ZSettings::InitExternalIniFile();
    HandleCommandLine();
    mDocument = std::make_unique<LorvantaDocument>();
    if (mOptions.mInstallMode) {
        // The machine-wide settings come with the Debian package, so an
        // install run has nothing to write; it ends at the first tick.
        mInstallTimerId = startTimer(20, Qt::CoarseTimer);
    }
}

LorvantaApp::~LorvantaApp()
{
    // A start-up without ExitInstance (an exception, a test) still takes the
    // services down.
    if (mStarted)
        ExitInstance();
}

LorvantaApp* LorvantaApp::Instance()
{
    return qobject_cast<LorvantaApp*>(QCoreApplication::instance());
}

void LorvantaApp::DumpCommandArgs()
{
    qDebug().noquote() << "\nLorvanta Command Line Arguments:\n";
    for (const QString& name : LorvantaCommandLine::SwitchNames())
        qDebug().noquote() << QStringLiteral("\t ") + name;
    qDebug().noquote() << QStringLiteral("\t ");
}

void LorvantaApp::DumpVersion()
{
    qDebug().noquote() << VersionText();
}

QString LorvantaApp::VersionText()
{
    return ZVersion(ZVersion::fromResource()).ToString();
}

void LorvantaApp::InitializeDirs()
{
    setOrganizationDomain(QStringLiteral("com.talvo"));
    setOrganizationName(QStringLiteral("TALVO Scientific"));
    setApplicationName(QStringLiteral("TALVO Lorvanta"));
    if (!ZApplicationFolders::Initialize(QStringLiteral("Lorvanta")))
        qCWarning(lcShell) << "No resource folder found; texts and images are missing";
    qCDebug(lcShell) << "Common application folder:" << ZModuleInstance::GetCommonAppPath().absolutePath();
}

void LorvantaApp::HandleCommandLine()
{
    const QStringList arguments = QCoreApplication::arguments();
    mOptions = LorvantaCommandLine::Parse(arguments);
    qCDebug(lcShell).noquote() << LorvantaCommandLine::DescribeArguments(arguments);
}

int LorvantaApp::InitInstance()
{
    if (!Z_EXPECTS(!mStarted && !mOptions.mInstallMode))
        return 0;
    mStarted = true;

    // 1. The main thread's message queue; the messenger manager first, so
    // worker results find their way back to this thread.
    ZThreadMessengerManager::GetInstance();
    mMessageQueueThread = std::make_unique<_ThreadWithMessageQueueQT>();
    mMessageQueueThread->AdoptThread(thread());

    // 2. Language, texts and folders.
    SetupLanguageAndFolders();

    // 3-7. Object names, number formats and the sensor library.
    if (!Namespaces::ZNamespaceFactory::sInstance)
        Namespaces::ZNamespaceFactory::sInstance = std::make_unique<LorvantaNameSpaceFactory>();
    Namespaces::ZNamespaceFactory::Instance();
    // The main window's workbook is a workbook of tabbed pages.
    if (!IWorkbookPages::sFactory)
        Workbook::RegisterWithWorkspace();
    Workbook::SetExperimentEngine(&ExperimentControls::ExperimentControl);
    // Run mode hides the bars' title buttons.
    ConfigurableToolBar::SetRunMode(mOptions.mRunMode);
    ZNumberFormatter::UpdateCurrentLocaleSettings();
    ZNumberFormatter::SetNonNumericResultStrings(
        LorvantaAppNs::Text(9070), LorvantaAppNs::Text(9071), LorvantaAppNs::Text(9072));
    DatasheetManager::instance()->SummarizeSensors();

    // 8. Application font: DejaVu Sans without kerning for every widget.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setKerning(false);
    QApplication::setFont(font);

    // 9. The theme.
    LoadStyleSheet();

    // 11-14. Undo, version and icon.
    ZUndoStack::InitInstance(true);
    setApplicationVersion(ZVersion(ZVersion::fromResource()).ToShortString());
    const QString icon = ZResourceManager::sInstance.GetPathToIconResource(QStringLiteral("Lorvanta.png"));
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));

    // 16-18. The main window, told of a file handed over before it existed.
    processEvents();
    qCDebug(lcShell) << "Creating mainwindow with file to open:" << mOptions.mFileToOpen;
    mMainWindow = new MainWindow(mOptions.mFileToOpen, nullptr, Qt::Window);
    mDocument->SetWorkspace(mMainWindow);
    mMainWindow->SetFileCommands(std::make_unique<LorvantaFileCommands>(*this));

    // 20. Value types that travel in QVariant.
    RegisterMetaTypes();

    // 22-25. The USB and serial services the hub polls, the hub in timer
    // mode, then the repository and the engine.
    CreateDeviceServices();
    Drovek::StartDrovek(true);
    mMainWindow->SubscribeToEvents();
    ZData::StartRepository();
    ExperimentControls::ExperimentControl()->Startup();
    mCalculations = std::make_unique<LorvantaCalculationSection>();

    // 26. The libraries' localised texts and the physical constants.
    LorvantaGlobalTexts::Load();

    // 27-28. Geometry and the first, empty experiment.
    SetInitialWindowGeometry();
    NewExperiment(true);

    // 30-33. The interface family used last, then show and start the timer.
    RestoreInterfaceType();
    if (mOptions.mRunMode) {
        mMainWindow->showFullScreen();
    } else if (ZSettings().value(QStringLiteral("StartMaximized"), true).toBool()) {
        mMainWindow->showMaximized();
    } else {
        mMainWindow->show();
    }
    mMainWindow->StartStartupTimer();
    return 0;
}

void LorvantaApp::SetupLanguageAndFolders()
{
    if (mOptions.mLanguageCode.isEmpty())
        mOptions.mLanguageCode = ZSettings().value(QStringLiteral("Language")).toString();
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(
        mOptions.mLanguageCode, !mOptions.mUseLanguageFormats);
    ReconcileSeparators();
    ZResourceManager::sInstance.mShowStringIDs = mOptions.mShowStringIDs;
    ZResourceManager::sInstance.mShowStringNumbers = mOptions.mShowStringNumbers;
    ZResourceManager::sInstance.LoadLanguageResources(QStringLiteral("Lorvanta"));
    ZResourceManager::sInstance.LoadCalculatorTokenResources(QStringLiteral("Lorvanta"));

    // The resource folders, relative to the program's resource folder.
    LorvantaInfo* info = LorvantaInfo::Instance();
    info->SetUserDefinedTemplatesPath(QStringLiteral("Templates/UserDefined/"));
    info->SetPreDefinedTemplatesPath(QStringLiteral("Templates/PreDefined/"));
    info->SetEntryButtonsPath(QStringLiteral("Templates/EntryButtons/"));
    info->SetQuickStartPath(QStringLiteral("Templates/QuickStart/"));
    info->SetCodeAddInsPath(QStringLiteral("CodeAddIns/"));
    info->SetThemesPath(QStringLiteral("Themes/"));
    info->SetImagesPath(QStringLiteral("Images/"));
    info->SetHelpPath(QStringLiteral("Help/"));

    // Qt's own translations; installed whether or not the file exists.
    mTranslator = std::make_unique<QTranslator>();
    mTranslator->load(
        QStringLiteral("qt_") + ZLocaleSettings::sLocaleSettingsInstance.GetQtSpecificLanguageAbbreviation(),
        QDir(ZModuleInstance::GetResourcePath()).filePath(QStringLiteral("Strings")));
    installTranslator(mTranslator.get());
    if (ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesRightToLeftLayout())
        setLayoutDirection(Qt::RightToLeft);
}

void LorvantaApp::ReconcileSeparators()
{
    ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    QString decimalPoint = locale.GetApplicationDecimalPoint();
    QString argumentSeparator = locale.GetApplicationArgumentSeparator();
    const ZAvailableLanguageResource* resource = nullptr;
    if (!locale.GetLanguageResource(
            locale.GetApplicationPrimaryLanguageID(), locale.GetApplicationSubLanguageID(), resource))
        resource = nullptr;
    const int verdict = ReconcileSeparators(decimalPoint, argumentSeparator,
        locale.GetApplicationUsesRightToLeftLayout() && !locale.GetApplicationUsesEuropeanNumerals(),
        resource ? &resource->GetDecimalPoint() : nullptr,
        resource ? &resource->GetArgumentSeparator() : nullptr);
    if (verdict != 0)
        qCDebug(lcShell) << "Separators reconciled for the calculator:" << verdict << decimalPoint
                         << argumentSeparator;
    if (decimalPoint != locale.GetApplicationDecimalPoint())
        locale.SetApplicationDecimalPoint(decimalPoint);
    if (argumentSeparator != locale.GetApplicationArgumentSeparator())
        locale.SetApplicationArgumentSeparator(argumentSeparator);
}

int LorvantaApp::ReconcileSeparators(QString& decimalPoint, QString& argumentSeparator,
    bool rightToLeftNativeDigits, const QString* resourceDecimalPoint,
    const QString* resourceArgumentSeparator)
{
    const auto first = [](const QString& text) { return text.isEmpty() ? QChar() : text.at(0); };
    int verdict = ZCalcParserLib::AnalyzeSeparatorCharacters(first(decimalPoint), first(argumentSeparator));
    if (rightToLeftNativeDigits) {
        decimalPoint = QStringLiteral(",");
        verdict = ZCalcParserLib::AnalyzeSeparatorCharacters(first(decimalPoint), first(argumentSeparator));
    }
    if (verdict != 0 && resourceDecimalPoint && resourceArgumentSeparator) {
        if (verdict & 1)
            decimalPoint = *resourceDecimalPoint;
        if (verdict & (2 | 4))
            argumentSeparator = *resourceArgumentSeparator;
    }
    return verdict;
}

void LorvantaApp::LoadStyleSheet()
{
    const QString path = LorvantaInfo::Instance()->GetThemesPath() + QStringLiteral("DarkGrayTheme.css");
    qCDebug(lcShell) << "Loading style sheet:" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcShell) << "Loading style sheet: FAILED! Using built-in defaults";
        return;
    }
    // Chinese and Arabic glyphs need twice the size; the rest a third more.
    const QString language
        = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageAbbreviation().left(2);
    const double factor
        = (language == QLatin1String("ch") || language == QLatin1String("ar")) ? 2.0 : 1.333333333333;
    QString text = ScaleStyleSheetFontSizes(QString::fromUtf8(file.readAll()), factor);
    ApplyRightToLeftStyleRules(text, layoutDirection() == Qt::RightToLeft);
    setStyleSheet(text);
}

QString LorvantaApp::ScaleStyleSheetFontSizes(const QString& text, double factor)
{
    // A whole number and a two-letter unit after "font-size:"; any other
    // form of value is left as it is.
    static const QRegularExpression size(QStringLiteral("font-size:\\s*(\\d+)[A-Za-z]{2}"));
    QString output;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        const QRegularExpressionMatch match = size.match(line);
        if (match.hasMatch()) {
            const int scaled = static_cast<int>(match.captured(1).toInt() * factor);
            line.replace(match.capturedStart(1), match.capturedLength(1), QString::number(scaled));
        }
        output += line + QLatin1Char('\n');
    }
    return output;
}

void LorvantaApp::ApplyRightToLeftStyleRules(QString& text, bool rightToLeft)
{
    if (!rightToLeft) {
        text
            += QStringLiteral("\nQMenu::item { padding: 3px 25px 3px 25px; border: 1px solid transparent; }");
        return;
    }
    const QString marker = QStringLiteral("lang=rtl");
    int at = text.indexOf(marker);
    while (at >= 0) {
        const int listStart = at + marker.size();
        const int listEnd = text.indexOf(QLatin1String("*/"), listStart);
        const int blockStart = text.indexOf(QLatin1Char('{'), listStart);
        const int blockEnd = blockStart < 0 ? -1 : text.indexOf(QLatin1Char('}'), blockStart);
        if (listEnd < 0 || blockEnd < 0)
            break;
        QString block = text.mid(blockStart, blockEnd - blockStart + 1);
        for (const QString& pair : text.mid(listStart, listEnd - listStart).split(QLatin1Char(','))) {
            const QStringList parts = pair.split(QStringLiteral("->"));
            if (parts.size() == 2)
                block.replace(parts.at(0), parts.at(1));
        }
        text.replace(blockStart, blockEnd - blockStart + 1, block);
        at = text.indexOf(marker, at + 1);
    }
}

void LorvantaApp::RegisterMetaTypes()
{
    // ZCommand, QDir and the property editors' value types, with their
    // comparators; then the formula document rich text carries.
    ZPropertyValueTypes::Register();
    QtMmlDocument::RegisterMetaType();
}

void LorvantaApp::SetInitialWindowGeometry()
{
    if (!mMainWindow || mOptions.mRunMode)
        return;
    const QScreen* screen = mMainWindow->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int width = static_cast<int>(0.8 * area.width());
    const int height = static_cast<int>(0.8 * area.height());
    mMainWindow->setMinimumSize(qMin(1024, width), qMin(576, height));
    const int left = (area.left() + area.right()) / 2 - (width - 1) / 2;
    const int top = (area.top() + area.bottom()) / 2 - (height - 1) / 2;
    mMainWindow->setGeometry(left, top, width, height);
}

void LorvantaApp::CreateDeviceServices()
{
    if (!IUsbDeviceDetector::Instance())
        mUsbDetector = std::make_unique<UsbDeviceDetector>();
    if (!IUsbDriverMgrList::Instance()) {
        mUsbManagers = std::make_unique<UsbDriverMgrList>();
        // Opening and identifying devices never blocks the window.
        mUsbManagers->SetScanOnWorker(true);
    }
    if (!ISerialportManagerList::Instance())
        mSerialManagers = std::make_unique<SerialPortManagerList>();
}

void LorvantaApp::DeleteDeviceServices()
{
    // The managers close their devices; the detector's thread ends first.
    mUsbDetector.reset();
    mSerialManagers.reset();
    mUsbManagers.reset();
}

void LorvantaApp::RestoreInterfaceType()
{
    const int family = LorvantaInfo::GetInterfaceType();
    qCDebug(lcShell) << "Interface type used last:" << family;
    // The hub chooses the interface family from what is plugged in and the
    // family used last.
    if (TalvoHardware* hub = TalvoHardware::Instance())
        hub->AutoDetectInterface(family);
    ApplyDerivativePreferences();
}

void LorvantaApp::ApplyDerivativePreferences()
{
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        const LVPreferencesDerivatives preferences;
        hub->SetDerivativeSettings(preferences);
    }
}

void LorvantaApp::NewExperiment(bool addFirstPage)
{
    qCDebug(lcShell) << "NewExperiment started...";
    if (mMainWindow)
        mMainWindow->CloseWorkspace();
    Namespaces::ZNamespaceFactory::Instance()->Reset();
    ExperimentControls::ExperimentControl()->Reset();
    if (ZData::IRepository* repository = ZData::Repository())
        repository->Reset();
    if (IExperimentFileSection* calculations
        = IExperimentFileSection::Owner(IExperimentFileSection::CalculationManager))
        calculations->ResetForNewExperiment();
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->ResetDrovek();
    SensorNumberFactory::Instance()->Reset();
    // After the repository has let go of its storage files.
    mDocument->NewDocument();
    if (ZData::IRepositoryTrialControl* trials = ZData::RepositoryTrialControl()) {
        trials->AddTrial(1, LorvantaAppNs::Text(10166).replace(QLatin1String("%1"), QLatin1String("1")));
        trials->SetCurrentTrial(1);
    }
    if (mMainWindow)
        mMainWindow->CreateWorkspace(addFirstPage);
    if (IExperimentFileSection* devices
        = IExperimentFileSection::Owner(IExperimentFileSection::AVDeviceEnumerator))
        devices->ResetForNewExperiment();
    ZDataSymbol::Reset();
    qCDebug(lcShell) << "...NewExperiment completed";
}

void LorvantaApp::ExitInstance()
{
    if (!mStarted)
        return;
    mStarted = false;
    qCDebug(lcShell) << "Exiting Lorvanta...";
    emit ExitLorvanta();
    if (mMainWindow)
        mMainWindow->hide();
    StoreInterfaceType();
    // The table engine's clipboard manager, when one is registered.
    if (IClipboardManager* clipboard = IClipboardManager::Instance())
        clipboard->ClearTarget();

    // A recording still running stops before the displays it feeds go.
    ExperimentControls::ExperimentControl()->StopActivity();
    ZUndoStack::ExitInstance();
    mDocument->SetWorkspace(nullptr);
    delete mMainWindow;
    mMainWindow = nullptr;

    ExperimentControls::ExperimentControl()->Shutdown();
    Drovek::StopDrovek();
    DeleteDeviceServices();
    mCalculations.reset();
    ZData::StopRepository();
    LorvantaInfo::DeleteInstance();
    mMessageQueueThread.reset();
}

int LorvantaApp::InterfaceFamilyFor(const QList<int>& interfaceTypes)
{
    QList<int> counted;
    for (int type : interfaceTypes) {
        switch (type) {
        case ZData::InterfaceType::DigitalAdapter:
        case ZData::InterfaceType::DigitalFunctionGenerator:
        case ZData::InterfaceType::Computer:
        case 18:
            break;
        default:
            counted << type;
        }
    }
    if (counted.size() != 1)
        return 1;
    const int type = counted.first();
    if (type == ZData::InterfaceType::TS7)
        return 3;
    if (type == ZData::InterfaceType::TS5)
        return 2;
    if (TalvoHardware::IsKestromType(static_cast<ZData::InterfaceType::Enum>(type)))
        return 1;
    return 0;
}

void LorvantaApp::StoreInterfaceType()
{
    QList<int> types;
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        for (Drovek::IInterface* item : hub->GetInterfaces()) {
            if (item)
                types << item->GetInterfaceType();
        }
    }
    LorvantaInfo::SetInterfaceType(InterfaceFamilyFor(types));
}

void LorvantaApp::ShowFileError(int errorNumber, const QString& message)
{
    QMessageBox::critical(mMainWindow, LorvantaAppNs::Text(ExperimentFileTexts::FileErrorTitle),
        message.isEmpty() ? QString::fromLocal8Bit(std::strerror(errorNumber)) : message);
}

bool LorvantaApp::OpenExperiment(const QString& path, bool isQuickStart, int entryButton)
{
    qCDebug(lcShell).noquote() << QStringLiteral(
        "\"OpenExperiment : File = %1 isQuickStart = %2, EBID = %3 \"")
                                      .arg(path)
                                      .arg(isQuickStart ? 1 : 0)
                                      .arg(entryButton);
    if (!QFileInfo(path).isFile())
        return false;
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub)
        hub->StopPolling();
    ZUndoStack* undo = ZUndoStack::Instance();
    if (undo)
        undo->Clear();
    ZUndoStack::SetUndoEnabled(false);

    NewExperiment(false);
    bool opened = false;
    bool cancelled = false;
    int errorNumber = 0;
    QString message;
    try {
        opened = mDocument->Open(path, isQuickStart, entryButton);
        if (!opened) {
            errorNumber = EINVAL;
            message = LorvantaAppNs::Text(ExperimentFileTexts::NotAnExperiment);
        }
    } catch (const ProgressCancelException&) {
        qCDebug(lcShell) << "Open experiment cancelled!";
        cancelled = true;
    } catch (const FileException& error) {
        qCDebug(lcShell) << "Open experiment file exception! System Error code =" << error.GetErrorNumber();
        errorNumber = error.GetErrorNumber();
        message = error.GetMessage();
    } catch (const std::exception& error) {
        // A section owner gave up half-way: the experiment must not stay
        // half opened.
        qCWarning(lcShell) << "Open experiment failed:" << error.what();
        errorNumber = EIO;
        message = LorvantaAppNs::Text(ExperimentFileTexts::NotAnExperiment);
    }

    if (opened) {
        qCDebug(lcShell) << "Open experiment completed";
        if (mMainWindow)
            mMainWindow->SetCurrentFile(path);
    } else {
        mDocument->RemoveProgressDialog();
        if (hub)
            hub->ClearOpenSaveFileConfiguration();
        // A new, untitled experiment: a later save cannot overwrite the file
        // that failed with an empty experiment.
        NewExperiment(true);
    }
    ZUndoStack::SetUndoEnabled(true);
    if (undo)
        undo->Clear();
    if (hub) {
        hub->StartPolling();
        TalvoHardware* concrete = TalvoHardware::Instance();
        if (concrete)
            concrete->SetPollingAfterOpen(true);
        hub->PollForConnections();
        if (concrete)
            concrete->SetPollingAfterOpen(false);
    }
    if (opened && mDocument->HasCompletionMessage())
        QMessageBox::information(mMainWindow, LorvantaAppNs::Text(ExperimentFileTexts::OpenNoteTitle),
            mDocument->GetCompletionMessage());
    if (!opened && !cancelled)
        ShowFileError(errorNumber, message);
    return opened;
}

bool LorvantaApp::SaveExperiment()
{
    qCDebug(lcShell).noquote()
        << QStringLiteral("\"SaveExperiment : File = %1\"").arg(mDocument->GetPathName());
    try {
        if (!mDocument->Save())
            return false;
    } catch (const ProgressCancelException&) {
        mDocument->RemoveProgressDialog();
        return false;
    } catch (const FileException& error) {
        mDocument->RemoveProgressDialog();
        ShowFileError(error.GetErrorNumber(), error.GetMessage());
        return false;
    } catch (const FileSaveOpenException&) {
        mDocument->RemoveProgressDialog();
        QMessageBox::critical(mMainWindow, LorvantaAppNs::Text(ExperimentFileTexts::SaveErrorTitle),
            LorvantaAppNs::Text(ExperimentFileTexts::SaveErrorText) + QLatin1Char(' ')
                + LorvantaAppNs::Text(ExperimentFileTexts::SaveErrorHint));
        return false;
    }
    mDocument->RemoveProgressDialog();
    if (mMainWindow)
        mMainWindow->SetCurrentFile(mDocument->GetPathName());
    if (ZUndoStack* undo = ZUndoStack::Instance())
        undo->SetClean();
    return true;
}

bool LorvantaApp::CanSavePageTemplate()
{
    return IPageTemplateSource::sInstance != nullptr;
}

void LorvantaApp::SavePageTemplate()
{
    if (!CanSavePageTemplate())
        return;
    const QString folder = LorvantaInfo::Instance()->GetUserDefinedTemplatesPath();
    QDir().mkpath(folder);
    const QString path = QFileDialog::getSaveFileName(mMainWindow,
        LorvantaAppNs::Text(ExperimentFileTexts::PageTemplateCaption), folder, QStringLiteral("*.xml"));
    if (QStringHelper::GetFileName(path, true).isEmpty())
        return;
    if (!WritePageTemplate(path))
        ShowFileError(EIO);
}

bool LorvantaApp::WritePageTemplate(const QString& path)
{
    IPageTemplateSource* source = IPageTemplateSource::sInstance;
    const QString type = QStringHelper::GetFileName(path, true);
    if (!source || type.isEmpty())
        return false;
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("LorvantaPageTemplate"));
    root.setAttribute(QStringLiteral("Type"), type);
    doc.appendChild(root);
    if (!source->WriteCurrentPage(root))
        return false;
    // Written whole beside the old file, then put in its place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-16LE"));
    stream.setGenerateByteOrderMark(true);
    stream << doc.toString(1);
    stream.flush();
    return stream.status() == QTextStream::Ok && file.commit();
}

bool LorvantaApp::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        ZNumberFormatter::UpdateCurrentLocaleSettings();
    } else if (event->type() == QEvent::FileOpen) {
        const QString path = static_cast<QFileOpenEvent*>(event)->file();
        mOptions.mFileToOpen = path;
        qCDebug(lcShell) << "File Open Event:" << path;
        if (mMainWindow) {
            qCDebug(lcShell) << "Main Window has already been created";
            mMainWindow->SetPendingFile(path);
        }
    }
    return QApplication::event(event);
}

void LorvantaApp::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == mInstallTimerId) {
        killTimer(mInstallTimerId);
        mInstallTimerId = -1;
        exit(0);
        return;
    }
    QApplication::timerEvent(event);
}
