#include "app/shell/LorvantaApp.h"

#include "app/shell/LVPreferencesDerivatives.h"
#include "app/shell/LorvantaGlobalTexts.h"
#include "app/shell/LorvantaInfo.h"

#include "app/shell/MainWindow.h"
#include "app/shell/ZShellLog.h"
#include "app/workbook/naming/LorvantaNameSpaceFactory.h"
#include "base/application/ZApplicationFolders.h"
#include "base/application/ZModuleInstance.h"
#include "base/application/ZVersion.h"
#include "base/format/ZNumberFormatter.h"
#include "base/log/ZAssert.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/threads/ZThreadMessengerManager.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/naming/SensorNumberFactory.h"
#include "datacommon/naming/ZNamespaceFactory.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/repository/ZDataRepository.h"
#include "experimentcontrol/api/IExperimentControl.h"
#include "gui/api/IClipboardManager.h"
#include "gui/undo/ZUndoStack.h"
#include "hwresource/DatasheetManager.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IInterface.h"
#include "interface/hub/DrovekLifecycle.h"
#include "interface/hub/TalvoHardware.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTimerEvent>
#include <QTranslator>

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

    // 20. Value types that travel in QVariant.
    RegisterMetaTypes();

    // 22-25. The hub in timer mode, then the repository and the engine.
    Drovek::StartDrovek(true);
    mMainWindow->SubscribeToEvents();
    ZData::StartRepository();
    ExperimentControls::ExperimentControl()->Startup();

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
    ZPropertyValueTypes::Register();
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

void LorvantaApp::RestoreInterfaceType()
{
    const int family = LorvantaInfo::GetInterfaceType();
    qCDebug(lcShell) << "Interface type used last:" << family;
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
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->ResetDrovek();
    SensorNumberFactory::Instance()->Reset();
    if (ZData::IRepositoryTrialControl* trials = ZData::RepositoryTrialControl()) {
        trials->AddTrial(1, LorvantaAppNs::Text(10166).replace(QLatin1String("%1"), QLatin1String("1")));
        trials->SetCurrentTrial(1);
    }
    if (mMainWindow)
        mMainWindow->CreateWorkspace(addFirstPage);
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
    delete mMainWindow;
    mMainWindow = nullptr;

    ExperimentControls::ExperimentControl()->Shutdown();
    Drovek::StopDrovek();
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

void LorvantaApp::ShowFileError(int errorNumber)
{
    QMessageBox::critical(
        mMainWindow, LorvantaAppNs::Text(10145), QString::fromLocal8Bit(std::strerror(errorNumber)));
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
