#pragma once

#include "app/shell/LorvantaCommandLine.h"
#include "base/events/ZEventHandlerHost.h"

#include <QApplication>
#include <QString>

#include <memory>

class LorvantaDocument;
class LorvantaCalculationSection;
class MainWindow;
class SerialPortManagerList;
class UsbDeviceDetector;
class UsbDriverMgrList;
class QTranslator;
class _ThreadWithMessageQueueQT;

// The one application object of the process, created by the program entry on
// its stack. It names the application, fixes the folders, reads the command
// line, brings every service up in a fixed order (InitInstance), owns the
// main window and takes the services down again after the event loop
// (ExitInstance). An install run writes nothing of its own here, shows no
// window and ends at its timer's first tick.
class LorvantaApp : public QApplication, public ZEventHandlerHost
{
    Q_OBJECT

public:
    LorvantaApp(int& argc, char** argv);
    ~LorvantaApp() override;

    // The running application object, or null.
    static LorvantaApp* Instance();

    // Help and version output of the program entry.
    static void DumpCommandArgs();
    static void DumpVersion();
    // The application version "%1.%2.%3.%4".
    static QString VersionText();

    // The start-up sequence; always 0.
    int InitInstance();
    // The shut-down sequence, once, after the event loop.
    void ExitInstance();

    // Empties every part of the model and gives the main window a fresh
    // workspace with trial 1; addFirstPage goes to CreateWorkspace.
    void NewExperiment(bool addFirstPage);
    // Loads the experiment file into a new experiment. False when the file
    // does not exist (nothing changes), when the user cancelled, or when the
    // file could not be opened: the user has then been told why, and the
    // experiment is a new, untitled one. The hub's polling is stopped while
    // the file loads and undo records nothing.
    bool OpenExperiment(const QString& path, bool isQuickStart = false, int entryButton = 0);
    // Saves the experiment to the document's path (set it first for a new
    // name). False when the user cancelled or saving failed (the user has
    // been told why, the previous file is left as it was).
    bool SaveExperiment();
    // Asks for a file name in the user's templates folder and writes the
    // workbook's current page there as a page template. Nothing happens
    // without a workbook page to write (CanSavePageTemplate).
    void SavePageTemplate();
    static bool CanSavePageTemplate();
    // Writes the current page as a template file at path: root
    // "LorvantaPageTemplate" with the file name as its "Type", UTF-16
    // little-endian with a byte-order mark. False when there is no page or
    // the file cannot be written.
    static bool WritePageTemplate(const QString& path);

    // Writes the interface family in use to "InterfaceList/InterfaceType".
    static void StoreInterfaceType();
    // The value StoreInterfaceType writes for interfaces of these types.
    static int InterfaceFamilyFor(const QList<int>& interfaceTypes);

    // Hands the stored derivative options to the hub.
    static void ApplyDerivativePreferences();

    // Applies the theme's style sheet, its font sizes scaled for the
    // interface language; the default look stays when the file is missing.
    void LoadStyleSheet();
    // The first "font-size:" value of each line (a whole number and a
    // two-letter unit) times factor, truncated; the output ends with one
    // extra line break.
    static QString ScaleStyleSheetFontSizes(const QString& text, double factor);
    // Right to left: rewrites the rule block after each "lang=rtl" comment
    // with the comment's "from->to" pairs. Left to right: appends the menu
    // item rule.
    static void ApplyRightToLeftStyleRules(QString& text, bool rightToLeft);

    // Keeps the decimal point and the argument separator usable by the
    // calculator. Right-to-left languages with native digits take "," as the
    // decimal point first; a separator the calculator cannot use is then
    // replaced by the language resource's (when one is given). Returns the
    // calculator's verdict on the pair before any replacement from the
    // resource: 0 when it was usable.
    static int ReconcileSeparators(QString& decimalPoint, QString& argumentSeparator,
        bool rightToLeftNativeDigits, const QString* resourceDecimalPoint,
        const QString* resourceArgumentSeparator);

    // A critical box over the main window with the system's text of the
    // error, or with message when it is not empty.
    void ShowFileError(int errorNumber, const QString& message = QString());

    MainWindow* GetMainWindow() const { return mMainWindow; }
    LorvantaDocument* GetDocument() const { return mDocument.get(); }
    const LorvantaCommandLine& GetOptions() const { return mOptions; }
    bool IsRunMode() const { return mOptions.mRunMode; }
    bool IsInstallMode() const { return mOptions.mInstallMode; }
    bool GetUseNMNames() const { return mOptions.mUseNMNames; }
    bool GetDisableSoftwareUpdates() const { return mOptions.mDisableSoftwareUpdates; }
    QString GetFileToOpen() const { return mOptions.mFileToOpen; }

signals:
    void SensorOrInstrumentChanged();
    void InterfaceChanged();
    void SamplingOptionsChanged();
    void ExitLorvanta();

public:
    bool event(QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void InitializeDirs();
    void HandleCommandLine();
    void SetupLanguageAndFolders();
    void ReconcileSeparators();
    void RegisterMetaTypes();
    void SetInitialWindowGeometry();
    void RestoreInterfaceType();
    void CreateDeviceServices();
    void DeleteDeviceServices();

    MainWindow* mMainWindow = nullptr; // owned; deleted by ExitInstance
    std::unique_ptr<LorvantaDocument> mDocument;
    std::unique_ptr<_ThreadWithMessageQueueQT> mMessageQueueThread;
    std::unique_ptr<QTranslator> mTranslator;
    // The system's USB and serial services, made at start-up unless a test
    // registered its own before; deleted after the hub stops.
    std::unique_ptr<UsbDeviceDetector> mUsbDetector;
    std::unique_ptr<UsbDriverMgrList> mUsbManagers;
    std::unique_ptr<SerialPortManagerList> mSerialManagers;
    // The calculation manager and its file section, between the repository's
    // start and stop.
    std::unique_ptr<LorvantaCalculationSection> mCalculations;
    LorvantaCommandLine mOptions;
    int mInstallTimerId = -1;
    bool mStarted = false;
};
