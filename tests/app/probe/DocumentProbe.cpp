// The whole road of an experiment file through the application object, in a
// process of its own (the test main already holds a QApplication): start
// the program, connect a scripted sensor, record a run through the engine,
// type a calculation over it, save, close, reopen, and compare the
// samples, the run, the settings and the calculation with what was
// recorded. Then a damaged file: the open fails, the user is told, and the
// experiment is a new, untitled one. Prints one "FAILED: …" line per failed
// check and "roundtrip ok" at the end when all held.
//   document_probe <folder for the experiment files>

#include "doubles/ScriptedInterface.h"

#include "app/api/IWorkbookPages.h"
#include "app/shell/LorvantaApp.h"
#include "app/shell/MainWindow.h"
#include "app/shell/document/LorvantaDocument.h"
#include "base/application/ZModuleInstance.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/timers/ZSystemUtility.h"
#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/manager/ZCalcManager.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include <QWidget>
#include <utility>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace DocumentProbeNs {

int gFailures = 0;
quint64 gNowMs = 1000000;

void Check(bool condition, const QString& what)
{
    if (condition)
        return;
    ++gFailures;
    std::printf("FAILED: %s\n", qPrintable(what));
    std::fflush(stdout);
}

quint64 TickNow()
{
    return gNowMs;
}

quint64 WallNowMicroseconds()
{
    return (quint64(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch()) + gNowMs) * 1000;
}

TalvoInterface* MakeScripted(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
{
    // One port, so that an interface opened from a file takes its sensor back.
    auto* made = new ScriptedInterface(type, subType);
    made->AddPort();
    return made;
}

// The voltage probe of the program's sensor library: raw 2-byte counts
// become 0.001 V each in "Voltage" (measurement 1). A sensor of the library
// is built again from the saved hardware section when the file is opened.
constexpr int sProbeID = 9002;

struct Sample
{
    double mTime = 0;
    double mValue = 0;
};

QVector<Sample> RunSamples(const ExperimentUID& measurement, unsigned int run)
{
    QVector<Sample> samples;
    auto* source
        = dynamic_cast<ZSensorMeasurement*>(ZDataRepository::Instance()->GetSensorMeasurement(measurement));
    if (!source)
        return samples;
    ZDataSet* set = source->GetDataSet(ZDataParameterManager::Instance()->GetUniqueRunGroupID(run));
    if (!set)
        return samples;
    for (unsigned int i = 0; i < set->GetDataSizeFullAccess(); ++i) {
        ZDataValue time;
        ZDataValue value;
        set->GetIndependentValueAtIndexFullAccess(i, time);
        set->GetDataAtIndexFullAccess(i, value);
        samples.append({ time.GetNumber(), value.GetNumber() });
    }
    return samples;
}

// The values of the calculator's first calculation in the run, or nothing.
QVector<double> CalculatedValues(unsigned int run)
{
    QVector<double> values;
    ZCalcManager* manager = ZCalcManager::Instance();
    ZCalcScopeContainer* calculator = manager
        ? manager->GetCalcParserObject()->GetCalculationScopeContainer(ZCalcParserLib::kScopeCalculator)
        : nullptr;
    ZCalcParserLib::ICalculationExpressionAccess* access
        = calculator && calculator->NumExpressions() > 0 ? calculator->GetExpressionAccess(0) : nullptr;
    ZData::IDataSource* column
        = access ? ZDataRepository::Instance()->GetDataSource(access->GetExpressionDataSourceID()) : nullptr;
    auto* measurement = dynamic_cast<ZDataMeasurement*>(column);
    ZDataSet* set = measurement
        ? measurement->GetDataSet(ZDataParameterManager::Instance()->GetUniqueRunGroupID(run))
        : nullptr;
    for (unsigned int i = 0; set && i < set->GetDataSizeFullAccess(); ++i) {
        ZDataValue value;
        set->GetDataAtIndexFullAccess(i, value);
        values.append(value.GetNumber());
    }
    return values;
}

// Whether the calculation holds 2 * sample + 1 for every recorded sample,
// waiting for the calculation thread.
bool CalculationFollows(const QVector<Sample>& samples, unsigned int run)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QVector<double> values = CalculatedValues(run);
        bool equal = values.size() == samples.size();
        for (int i = 0; equal && i < values.size(); ++i)
            equal = std::fabs(values.at(i) - (2 * samples.at(i).mValue + 1)) < 1e-9;
        if (equal)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}

// The element as text with its attributes in name order, without the data
// symbols' shape and colour (given anew as the sources come back).
QString Canonical(const QDomElement& element, int depth = 0)
{
    if (element.tagName() == QStringLiteral("DataSymbol"))
        return QString();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.size(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes << attribute.name() + QStringLiteral("=\"") + attribute.value() + QLatin1Char('"');
    }
    attributes.sort();
    QString text = QString(depth, QLatin1Char(' ')) + element.tagName() + QLatin1Char(' ')
        + attributes.join(QLatin1Char(' ')) + QLatin1Char('\n');
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += Canonical(child, depth + 1);
    return text;
}

// The named section of the archive's main.xml, canonical, its children in
// text order (sources come back in the order the hardware and the file
// bring them).
QString SectionOfFile(const QString& path, const QString& section)
{
    QuaZipFile file(path, QStringLiteral("main.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no main.xml>");
    QDomDocument document;
    document.setContent(file.readAll());
    const QDomElement element = document.documentElement().firstChildElement(section);
    QStringList children;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children << Canonical(child, 1);
    children.sort();
    return Canonical(element.cloneNode(false).toElement()) + children.join(QString());
}

QStringList EntriesOf(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

// The main window's workbook as the tab widget of its pages, or null.
QTabWidget* PagesOf(LorvantaApp& app)
{
    MainWindow* window = app.GetMainWindow();
    IWorkbookPages* workbook = window ? window->GetWorkbook() : nullptr;
    return workbook ? qobject_cast<QTabWidget*>(workbook->GetWidget()) : nullptr;
}

QStringList TabTexts(QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

int Run(int argc, char** argv, const QString& folder)
{
    TalvoHardware::SetTickClock(&TickNow);
    ZSystemUtility::SetWallClockSource(&WallNowMicroseconds);
    for (int kind = 0; kind < TalvoInterfaceKind::Count; ++kind)
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::Enum(kind), &MakeScripted);

    LorvantaApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.InitInstance();
    // Message boxes are closed as soon as they show, and counted.
    int boxesClosed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxesClosed]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->close();
            ++boxesClosed;
        }
    });
    closer.start(20);

    TalvoHardware* hub = TalvoHardware::Instance();
    auto* device = static_cast<ScriptedInterface*>(
        hub->AddInterface(ZData::InterfaceType::Enum(13), ZData::InterfaceSubType::NoSubType));
    Check(device != nullptr, QStringLiteral("scripted interface added"));
    if (!device)
        return 1;
    TalvoSensor* sensor = hub->CreateSensor(sProbeID);
    Check(sensor != nullptr, QStringLiteral("library probe built"));
    if (!sensor)
        return 1;
    device->PlaceSensorOn(0, sensor);
    sensor->SendSensorAndMeasurementAddedEvents();

    ZExperimentControl* engine = ZExperimentControl::Instance();
    engine->CreateSettings(1, false);
    engine->SetCurrentSettings(1);
    engine->CurrentSettings()->SetCommonSamplingRate(SamplingRate(10.0, ZData::UnitType::Hertz));

    // 100 samples over 10 s, 5 a poll every half second.
    std::vector<unsigned char> pending;
    device->mOnPollForData = [&]() {
        sensor->ProcessData(pending.data(), int(pending.size()), false);
        pending.clear();
    };
    Namespaces::ZNumberedObjectID run;
    Check(engine->StartRecording(run), QStringLiteral("recording starts"));
    sensor->StartSampling();
    for (int poll = 0, sent = 0; poll < 20; ++poll) {
        for (int i = 0; i < 5; ++i, ++sent) {
            pending.push_back(static_cast<unsigned char>((sent * 100) & 0xFF));
            pending.push_back(static_cast<unsigned char>((sent * 100) >> 8));
        }
        gNowMs += 500;
        hub->PollForData();
    }
    engine->StopActivity();

    const ExperimentUID scaled = sensor->FindMeasurement(1)->GetEUID();
    const QVector<Sample> recorded = RunSamples(scaled, 1);
    const QList<unsigned int> runs = engine->GetRunIDs();
    const QString rate = engine->CurrentSettings()->GetCommonSamplingRate().ToString();
    Check(recorded.size() == 100, QStringLiteral("100 samples recorded, got %1").arg(recorded.size()));

    // A calculation typed over the recorded measurement.
    ZCalcParser* parser = ZCalcManager::Instance()->GetCalcParserObject();
    parser->ClearParseState(true);
    parser->ParseFromString(QStringLiteral("Double = 2*[Voltage] + 1"), false);
    Check(parser->SaveExpressionToContainer(
              ZCalcParserLib::kScopeCalculator, -1, false, ExperimentUID(), nullptr)
            == 0,
        QStringLiteral("calculation stored"));
    Check(CalculationFollows(recorded, 1), QStringLiteral("calculation computed over the run"));

    // A second page, named by the user, travels in the workspace section.
    QTabWidget* pages = PagesOf(app);
    Check(pages != nullptr, QStringLiteral("the main window shows a workbook"));
    if (pages) {
        QMetaObject::invokeMethod(pages, "SlotAddNewPage");
        if (pages->count() == 2)
            pages->widget(1)->setProperty("PageName", QStringLiteral("Results"));
    }
    const QStringList savedPages = TabTexts(pages);
    Check(savedPages.size() == 2, QStringLiteral("pages before saving: ") + savedPages.join(','));
    // Each page records with its own settings set, current while the page
    // shows; the reopened experiment shows its first page, so save with the
    // first page shown to compare the engine's sections as they were.
    if (pages)
        pages->setCurrentIndex(0);
    const unsigned int firstPageSet = engine->GetCurrentSettingsID();
    Check(firstPageSet != 0, QStringLiteral("the first page has a settings set of its own"));

    // Save.
    LorvantaDocument* document = app.GetDocument();
    const QString path = QDir(folder).filePath(QStringLiteral("Run.lvw"));
    document->SetPathName(path);
    Check(app.SaveExperiment(), QStringLiteral("saved"));
    const QStringList entries = EntriesOf(path);
    Check(entries.contains(QStringLiteral("main.xml")), QStringLiteral("main.xml in the file"));
    bool hasData = false;
    for (const QString& entry : entries)
        hasData = hasData || entry.startsWith(QStringLiteral("data/"));
    Check(hasData, QStringLiteral("data files in the file: ") + entries.join(QLatin1Char(',')));
    Check(QDir(folder).entryList(QDir::Files | QDir::Hidden) == QStringList { QStringLiteral("Run.lvw") },
        QStringLiteral("nothing beside the file: ")
            + QDir(folder).entryList(QDir::Files | QDir::Hidden).join(','));
    // Both pages' sets hold the sensor's settings.
    const QString savedEngine = SectionOfFile(path, QStringLiteral("ExperimentControl"));
    Check(savedEngine.count(QStringLiteral("SensorSettings SamplingRate=")) == 2,
        QStringLiteral("each page's set saves its sensor settings:\n") + savedEngine);

    // Close. A new experiment empties the hub, so the device is set aside
    // (taken out of the hub, still holding its sensor) until the reopen.
    hub->RemoveInterface(device, false, false);
    app.NewExperiment(true);
    Check(document->IsUntitled(), QStringLiteral("closed experiment is untitled"));
    Check(RunSamples(scaled, 1).isEmpty(), QStringLiteral("closed experiment has no samples"));
    Check(CalculatedValues(1).isEmpty(), QStringLiteral("closed experiment has no calculation"));

    // Reopen. The hardware section brings the saved sensor back on the
    // interface it opens, with its measurements' identities, so the
    // recorded data find their measurement again; the device set aside
    // stays out of the hub.
    sensor = nullptr;
    Check(app.OpenExperiment(path), QStringLiteral("reopened"));
    Check(document->GetPathName() == path, QStringLiteral("path kept after open"));
    Check(TabTexts(PagesOf(app)) == savedPages,
        QStringLiteral("pages after reopen: ") + TabTexts(PagesOf(app)).join(','));
    const QVector<Sample> reopened = RunSamples(scaled, 1);
    Check(reopened.size() == recorded.size(),
        QStringLiteral("sample count %1 after reopen, %2 recorded")
            .arg(reopened.size())
            .arg(recorded.size()));
    for (int i = 0; i < qMin(reopened.size(), recorded.size()); ++i) {
        Check(reopened.at(i).mTime == recorded.at(i).mTime && reopened.at(i).mValue == recorded.at(i).mValue,
            QStringLiteral("sample %1 differs").arg(i));
    }
    {
        QStringList before;
        QStringList after;
        for (unsigned int id : runs)
            before.append(QString::number(id));
        for (unsigned int id : engine->GetRunIDs())
            after.append(QString::number(id));
        Check(engine->GetRunIDs() == runs,
            QStringLiteral("run list after reopen: %1, saved %2").arg(after.join(','), before.join(',')));
    }
    Check(CalculationFollows(reopened, 1), QStringLiteral("calculation computed again after reopen"));
    Check(engine->CurrentSettings() && engine->CurrentSettings()->GetCommonSamplingRate().ToString() == rate,
        QStringLiteral("sampling rate after reopen"));

    // Everything the file held comes back: saving again writes the same
    // repository (run parameters included) and engine sections.
    const QString again = QDir(folder).filePath(QStringLiteral("Again.lvw"));
    document->SetPathName(again);
    Check(app.SaveExperiment(), QStringLiteral("saved again"));
    for (const QString& section : { QStringLiteral("DataRepository"), QStringLiteral("ExperimentControl"),
             QStringLiteral("CalculationManager") }) {
        const QString first = SectionOfFile(path, section);
        const QString second = SectionOfFile(again, section);
        Check(first == second && !first.trimmed().isEmpty(),
            QStringLiteral("section %1 differs after reopen:\n%2\n---\n%3").arg(section, first, second));
    }
    Check(engine->GetCurrentSettingsID() == firstPageSet,
        QStringLiteral("the first page's settings set is current after reopen"));
    if (QTabWidget* reopenedPages = PagesOf(app)) {
        reopenedPages->setCurrentIndex(1);
        const unsigned int secondPageSet = engine->GetCurrentSettingsID();
        Check(secondPageSet != 0 && secondPageSet != firstPageSet,
            QStringLiteral("the second page brings back a settings set of its own"));
        reopenedPages->setCurrentIndex(0);
        // Switching pages keeps every set's sensor settings.
        const QString switched = QDir(folder).filePath(QStringLiteral("Switched.lvw"));
        document->SetPathName(switched);
        Check(app.SaveExperiment(), QStringLiteral("saved after switching pages"));
        Check(SectionOfFile(switched, QStringLiteral("ExperimentControl")) == savedEngine,
            QStringLiteral("engine section differs after switching pages:\n")
                + SectionOfFile(switched, QStringLiteral("ExperimentControl")));
    }

    // A damaged file: refused with a message, a new untitled experiment,
    // and the damaged file left as it was.
    const QString bad = QDir(folder).filePath(QStringLiteral("Bad.lvw"));
    QByteArray truncated;
    {
        QFile whole(path);
        whole.open(QIODevice::ReadOnly);
        truncated = whole.read(whole.size() / 2);
        QFile out(bad);
        out.open(QIODevice::WriteOnly);
        out.write(truncated);
    }
    // Set aside again: the failed open leaves a new experiment.
    hub->RemoveInterface(device, false, false);
    const int boxesBefore = boxesClosed;
    Check(!app.OpenExperiment(bad), QStringLiteral("damaged file refused"));
    Check(boxesClosed == boxesBefore + 1, QStringLiteral("the user is told once"));
    Check(document->IsUntitled(), QStringLiteral("untitled after a failed open"));
    Check(RunSamples(scaled, 1).isEmpty(), QStringLiteral("no samples after a failed open"));
    Check(engine->GetRunIDs().isEmpty(), QStringLiteral("no runs after a failed open"));
    {
        QFile check(bad);
        check.open(QIODevice::ReadOnly);
        Check(check.readAll() == truncated, QStringLiteral("damaged file unchanged"));
    }
    Check(QDir(ZModuleInstance::GetExperimentStagingPath()).exists(QStringLiteral("data")),
        QStringLiteral("staging folder ready after a failed open"));

    device->mOnPollForData = nullptr;
    hub->AddInterface(static_cast<TalvoInterface*>(device));
    closer.stop();
    app.ExitInstance();
    return gFailures;
}

} // namespace DocumentProbeNs

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: document_probe <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int appArgc = 1;
    const int failures = DocumentProbeNs::Run(appArgc, argv, folder);
    std::printf("roundtrip %s\n", failures == 0 ? "ok" : "failed");
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
