// Starts and quits the application object, printing one line per checked
// state to standard output. Modes (first argument):
//   start-quit  two start-ups and shut-downs in one process, with checks
//   lorvanta    one start-up; prints "shown" once the window shows, then quits
//   bare        a bare QApplication with an empty QMainWindow, likewise

#include "app/api/IWorkspace.h"
#include "app/shell/LorvantaApp.h"
#include "app/shell/LorvantaGlobalTexts.h"
#include "app/shell/MainWindow.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/ICalculationManager.h"
#include "datarepository/api/IRepository.h"
#include "devicecomm/api/ISerialportManagerList.h"
#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/api/IUsbDriverMgrList.h"
#include "gui/undo/ZUndoStack.h"
#include "interface/api/IDrovek.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMetaType>
#include <QTimer>

#include <cstdio>

namespace ShellProbeNs {

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int Check(bool condition, const char* what)
{
    if (condition)
        return 0;
    std::printf("FAILED: %s\n", what);
    std::fflush(stdout);
    return 1;
}

// The calculator received the English function names (the same as its
// built-in ones, so a name handed to the wrong function shows), the
// language and its texts.
int CheckCalculatorTexts()
{
    int failures = 0;
    ZCalcParserLib::ICalculationManager* manager = ZCalcParserLib::CalculationManager();
    ZCalcFunctionInfo* info = manager ? manager->GetFunctionInfo() : nullptr;
    if (!info)
        return Check(false, "calculator function table");
    failures += Check(info->languageId == 0x0409, "calculator language identifier");
    bool namesMatch = true;
    for (const auto& name : LorvantaGlobalTexts::CalculatorFunctionNames()) {
        const auto function = static_cast<ZCalcParserLib::FuncType>(name.function);
        const QString builtIn
            = QString::fromUtf8(info->GetFunctionNameByIndex(info->GetFunctionIndex(function)));
        const char* localized = info->GetLocalizedFunctionName(function);
        if (!localized || QString::fromUtf8(localized) != builtIn) {
            std::printf("function %d: %s\n", name.function, localized ? localized : "(none)");
            namesMatch = false;
        }
    }
    failures += Check(namesMatch, "calculator function names");
    failures += Check(
        manager->GetResourceString(ZCalcParserLib::kCalcStringAllRuns) == QLatin1String("All Runs")
            && manager->GetResourceString(ZCalcParserLib::kCalcStringUndefinedValue) == QLatin1String("NaN"),
        "calculator texts");
    return failures;
}

int StartQuit(int argc, char** argv, int round)
{
    int failures = 0;
    {
        LorvantaApp app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        failures += Check(app.InitInstance() == 0, "InitInstance returns 0");
        MainWindow* window = app.GetMainWindow();
        failures += Check(window && window->isVisible(), "main window shown");
        failures += Check(IWorkspace::sInstance == window, "main window is the workspace");
        failures += Check(Drovek::Hardware() != nullptr, "hub started");
        failures += Check(IUsbDeviceDetector::Instance() != nullptr
                && IUsbDriverMgrList::Instance() != nullptr && ISerialportManagerList::Instance() != nullptr,
            "USB and serial services registered");
        failures += Check(ZData::Repository() != nullptr, "repository started");
        failures += Check(ZCalcParserLib::CalculationManager() != nullptr
                && ZData::Repository()->GetCalculationServices() != nullptr,
            "calculation manager started as the repository's calculation services");
        failures += Check(ZUndoStack::Instance() != nullptr, "undo stack created");
        failures += CheckCalculatorTexts();
        failures += Check(QMetaType::type("QDir") != QMetaType::UnknownType
                && QMetaType::type("QSharedPointer<QtMmlDocument>") != QMetaType::UnknownType,
            "value types registered");
        // The first experiment holds the thirteen physical constants.
        failures += Check(ZData::Repository()
                && ZData::Repository()->GetNumDataSources(ZData::DataSourceType::ExperimentalConstant) == 13,
            "physical constants in the first experiment");
        if (round == 1) {
            // The start-up timer ticks 500 ms after the window shows.
            const QDeadlineTimer deadline(10000);
            while (window && !window->IsStartupComplete() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            failures += Check(window && window->IsStartupComplete(), "start-up timer ticked");
        }
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        failures += Check(app.exec() == 0, "event loop ends with 0");
        app.ExitInstance();
        failures += Check(app.GetMainWindow() == nullptr, "main window deleted");
        failures += Check(IWorkspace::sInstance == nullptr, "workspace cleared");
        failures += Check(Drovek::Hardware() == nullptr, "hub stopped");
        failures += Check(IUsbDeviceDetector::Instance() == nullptr
                && IUsbDriverMgrList::Instance() == nullptr && ISerialportManagerList::Instance() == nullptr,
            "USB and serial services released");
        failures += Check(ZData::Repository() == nullptr, "repository stopped");
        failures += Check(ZCalcParserLib::CalculationManager() == nullptr, "calculation manager stopped");
    }
    std::printf("round %d %s\n", round, failures == 0 ? "ok" : "failed");
    std::fflush(stdout);
    return failures;
}

int TimeToShown(int argc, char** argv, bool bare)
{
    if (bare) {
        QApplication app(argc, argv);
        QMainWindow window;
        window.show();
        QCoreApplication::processEvents();
        Say("shown");
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    LorvantaApp app(argc, argv);
    app.InitInstance();
    QCoreApplication::processEvents();
    Say("shown");
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int result = app.exec();
    app.ExitInstance();
    return result;
}

} // namespace ShellProbeNs

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("start-quit");
    // The application object reads its own command line: give it only the
    // program path.
    int appArgc = 1;
    if (mode == "bare")
        return ShellProbeNs::TimeToShown(appArgc, argv, true);
    if (mode == "lorvanta")
        return ShellProbeNs::TimeToShown(appArgc, argv, false);
    int failures = 0;
    for (int round = 1; round <= 2; ++round)
        failures += ShellProbeNs::StartQuit(appArgc, argv, round);
    return failures == 0 ? 0 : 1;
}
