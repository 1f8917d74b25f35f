#include "ManyPropertiesObject.h"

#include "propertybrowser/controller/ZObjectController.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/model/QtAbstractPropertyBrowser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <memory>

namespace ObjectControllerBenchNs {

QApplication* EnsureApplication()
{
    static int argc = 1;
    static char name[] = "propertybrowser_bench";
    static char* argv[] = { name, nullptr };
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QApplication> application(new QApplication(argc, argv));
    return application.get();
}

class SilentBrowser : public QtAbstractPropertyBrowser
{
protected:
    void itemInserted(QtBrowserItem*, QtBrowserItem*) override { }
    void itemRemoved(QtBrowserItem*) override { }
    void itemChanged(QtBrowserItem*) override { }
};

// A browser-facing controller with an integer manager only.
class BenchController : public ZObjectController
{
public:
    BenchController()
    {
        SetFacingValue(1);
        AddManager(QMetaType::Int, new ZIntPropertyManager());
        mBrowser = new SilentBrowser();
        mBrowser->setParent(this);
        SetBrowser(mBrowser);
    }

protected:
    void CreateFactories() override { }
    void UnsetFactories() override { }
    void ConnectSignals(const QMetaObject*, QObject*) override { }

private:
    SilentBrowser* mBrowser = nullptr;
};

// The reference: the same metadata texts, asked once and read once each with
// a stream reader.
double ParseOnceSeconds(ManyPropertiesObject& object, int rounds)
{
    const QMetaObject* meta = object.metaObject();
    QElapsedTimer timer;
    timer.start();
    int elements = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            QXmlStreamReader reader(object.GetMetaData(QString::fromLatin1(meta->property(i).name())));
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
            }
        }
    }
    benchmark::DoNotOptimize(elements);
    return timer.nsecsElapsed() / 1e9 / rounds;
}

// The reference time per pass and the ratio of the measured pass to it.
void Report(benchmark::State& state, qint64 elapsedNs, ManyPropertiesObject& object)
{
    const double measured = elapsedNs / 1e9 / static_cast<double>(qMax<int64_t>(1, state.iterations()));
    const double reference = ParseOnceSeconds(object, 20);
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["ratio"] = measured / reference;
}

} // namespace ObjectControllerBenchNs

// Showing an object with 120 properties on a browser surface.
static void BM_SetObjects120(benchmark::State& state)
{
    ObjectControllerBenchNs::EnsureApplication();
    ManyPropertiesObject object;
    ObjectControllerBenchNs::BenchController controller;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        controller.SetObject(&object, true);
    ObjectControllerBenchNs::Report(state, timer.nsecsElapsed(), object);
}
BENCHMARK(BM_SetObjects120)->Unit(benchmark::kMillisecond);

// One refresh of 120 shown properties with their metadata re-read.
static void BM_Refresh120(benchmark::State& state)
{
    ObjectControllerBenchNs::EnsureApplication();
    ManyPropertiesObject object;
    ObjectControllerBenchNs::BenchController controller;
    controller.SetObject(&object, true);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        controller.UpdateBrowser(state.range(0) != 0);
    ObjectControllerBenchNs::Report(state, timer.nsecsElapsed(), object);
}
BENCHMARK(BM_Refresh120)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
