#include "StorageTestSupport.h"
#include "base/numeric/FastFourierTransform.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datarepository/adapters/ZDataInputEventArgs.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundleFFT.h"
#include "datarepository/bundles/ZDataBundleFFT.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "doubles/FakeSelectionManager.h"
#include "doubles/TestBundleOwner.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QPair>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

namespace DataBundleFFTTestNs {

using Error = ZData::DataError;

class DataBundleFFTTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
        mTime = new BundleTimeMeasurement();
        mScope.Repository().InstallMaster(TestRepository::Master::Time, mTime);
    }
    void TearDown() override
    {
        for (ZData::IDataBundle* bundle : mBundles)
            mScope.Repository().ReleaseBundleInterface(bundle);
        LvTest::StorageStagingFixture::TearDown();
    }

    ZDataBundleFFT& NewFFT()
    {
        ZData::IDataBundle* made = mScope.Repository().CreateDataBundle(ZData::BundleType::FFT, &mOwner);
        auto* fft = dynamic_cast<ZDataBundleFFT*>(made);
        EXPECT_NE(fft, nullptr);
        mBundles.append(fft);
        return *fft;
    }

    // A run of count samples of amplitude * sin(2 pi f t) + offset, step dt,
    // connected to a new FFT bundle.
    // With filedStorages the measurement keeps its values in the storages a
    // recording makes, which copies of its data need.
    ZDataBundleFFT& FFTOfSine(unsigned int count, double dt, double f, double amplitude, double offset = 0.0,
        bool filedStorages = false)
    {
        QVector<ZDataValue> times;
        QVector<ZDataValue> values;
        for (unsigned int i = 0; i < count; ++i) {
            const double t = i * dt;
            times.append(ZDataValue(t));
            values.append(ZDataValue(amplitude * std::sin(2.0 * M_PI * f * t) + offset));
        }
        const ExperimentUID run(QUuid::createUuid());
        mTime->AddTimedRunSet(1, times, times, run);
        auto* sensor = new BundleMeasurement();
        mScope.Repository().Install(sensor);
        mSensor = sensor;
        if (filedStorages)
            EXPECT_NE(sensor->AddFiledRunSet(1, times, values, run), nullptr);
        else
            sensor->AddTimedRunSet(1, times, values, run);
        ZDataBundleFFT& fft = NewFFT();
        fft.ConnectInputToData(1, sensor->Token(run));
        // The source aligns on its worker and reports the rows as a data change.
        EXPECT_TRUE(LvTest::SpinUntil(
            [&] { return fft.GetSourceBundle()->GetAlignedDataSize() == count && fft.GetLastBuffPos() > 0; },
            10000));
        return fft;
    }

    // The row with the largest amplitude.
    static unsigned int PeakRow(const ZDataBundleFFT& fft)
    {
        unsigned int best = 0;
        double largest = -1.0;
        for (unsigned int row = 0; row < fft.GetAlignedDataSize(); ++row) {
            ZDataValue x, y;
            fft.GetDataPoint(row, x, y);
            if (y.GetNumber() > largest) {
                largest = y.GetNumber();
                best = row;
            }
        }
        return best;
    }

    // Tells the FFT bundle, as its source bundle would, that the source's
    // rows changed up to last.
    static void FireSourceChange(
        ZDataBundleFFT& fft, ZData::DataValueChangeAction::Enum action, unsigned int last)
    {
        ZData::IDataBundle2D* source = fft.GetSourceBundle();
        ZData::ZBundleDataChangedEventArgs args(0, last, last, action,
            ZData::BundleDataChangeAction::MeasurementDataChanged, ZData::DataValueChangeAction::Modified,
            false);
        source->BundleDataChangedEvent.Fire(*source, args);
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    TestBundleOwner mOwner;
    BundleTimeMeasurement* mTime = nullptr;
    // The measurement of the latest FFTOfSine.
    BundleMeasurement* mSensor = nullptr;
    QVector<ZData::IDataBundle*> mBundles;
};

TEST_F(DataBundleFFTTest, ANewBundleHasTwoEmptyInputsAndTheDefaults)
{
    ZDataBundleFFT& fft = NewFFT();
    EXPECT_EQ(fft.GetBundleType(), unsigned(ZData::BundleType::FFT));
    EXPECT_EQ(fft.GetNumberOfInputs(), 2u);
    EXPECT_EQ(fft.GetAlignedDataSize(), 0u);
    EXPECT_EQ(fft.GetIdealSampleRequired(), 512u);
    EXPECT_EQ(fft.GetUpdateMode(), 3u);
    EXPECT_NE(fft.GetSourceBundle(), nullptr);
    ZDataValue x, y, out;
    EXPECT_EQ(fft.GetDataAtFrequency(1.0, x, y), Error::InvalidIndex);
    EXPECT_EQ(fft.EvaluateAt(ZDataValue(1.0), out), Error::InvalidOperation);
    EXPECT_EQ(fft.DeleteSelectedData(), Error::InvalidOperation);
    EXPECT_EQ(fft.AddDataInput(ZDataToken()), -1);
    EXPECT_EQ(fft.GetNumberOfInputs(), 2u);
}

// A whole number of cycles in the window puts the whole sine into one line:
// bin k sits at k * fs / N and is row k - 1, centred on (k - 0.5) bin widths.
TEST_F(DataBundleFFTTest, ASineGivesItsFrequencyAndAmplitude)
{
    struct Case
    {
        unsigned int length;
        unsigned int bin;
    };
    for (const Case c : { Case { 512, 51 }, Case { 16, 4 }, Case { 8192, 256 } }) {
        SCOPED_TRACE(c.length);
        const double fs = 100.0;
        const double frequency = c.bin * fs / c.length;
        ZDataBundleFFT& fft = FFTOfSine(c.length + 1, 1.0 / fs, frequency, 2.5, 1.0);
        ASSERT_TRUE(fft.SetBinCount(c.length));
        fft.ResetBufferCounters();
        ASSERT_EQ(fft.GetAlignedDataSize(), c.length / 2 - 2);
        EXPECT_NEAR(fft.GetSamplingFrequency(), fs, 1e-9);
        const double width = fs / c.length;
        EXPECT_NEAR(fft.GetBinWidth(), width, 1e-12);
        EXPECT_EQ(PeakRow(fft), c.bin - 1);
        ZDataValue px, py;
        ASSERT_EQ(fft.GetDataPoint(c.bin - 1, px, py), Error::NoError);
        EXPECT_NEAR(px.GetNumber(), (c.bin - 0.5) * width, 1e-9);
        EXPECT_NEAR(py.GetNumber(), 2.5, 1e-9);
        EXPECT_NEAR(fft.GetPeakAmplitude(), 2.5, 1e-9);
        // Row i covers i to i + 1 bin widths: the peak's own frequency reads the peak.
        ZDataValue x, y;
        ASSERT_EQ(fft.GetDataAtFrequency((c.bin - 0.5) * width, x, y), Error::NoError);
        EXPECT_NEAR(x.GetNumber(), (c.bin - 0.5) * width, 1e-9);
        EXPECT_NEAR(y.GetNumber(), 2.5, 1e-9);
        EXPECT_EQ(fft.GetDataAtFrequency(fs, x, y), Error::InvalidIndex);
    }
}

// The window is read as plain numbers where it can be. An empty value sends
// it to the values, which leave that sample as the work area held it: the
// last spectrum's number at its place.
TEST_F(DataBundleFFTTest, AnEmptyValueLeavesItsSampleAsTheWorkAreaHeldIt)
{
    constexpr unsigned int N = 16;
    const double dt = 0.01;
    QVector<ZDataValue> times;
    QVector<ZDataValue> values;
    for (unsigned int i = 0; i <= N; ++i) {
        times.append(ZDataValue(i * dt));
        values.append(ZDataValue(2.0 * std::sin(2.0 * M_PI * 12.5 * i * dt) + 0.25 * i));
    }
    const ExperimentUID run(QUuid::createUuid());
    mTime->AddTimedRunSet(1, times, times, run);
    auto* sensor = new BundleMeasurement();
    mScope.Repository().Install(sensor);
    ZDataSet* set = sensor->AddTimedRunSet(1, times, values, run);
    ZDataBundleFFT& fft = NewFFT();
    fft.ConnectInputToData(1, sensor->Token(run));
    ZData::IDataBundle2D* source = fft.GetSourceBundle();
    ASSERT_TRUE(LvTest::SpinUntil(
        [&] { return source->GetAlignedDataSize() == N + 1 && fft.GetLastBuffPos() > 0; }, 10000));
    ASSERT_TRUE(fft.SetBinCount(N));

    // The spectrum of the N rows up to the bundle's last row, with the
    // samples in held in place of their rows' values.
    const auto spectrum = [&](const std::map<unsigned int, double>& held) {
        std::vector<double> work(N + 1, 0.0);
        const unsigned int first = fft.GetLastBuffPos() - N;
        for (unsigned int i = 0; i < N; ++i) {
            ZDataValue value;
            EXPECT_EQ(source->GetDataFromInput(1, first + i, value), Error::NoError);
            work[i + 1] = held.count(i) != 0 ? held.at(i) : value.GetNumber();
        }
        FastFourierTransform::ComputeSpectrum(work.data(), N);
        return work;
    };
    const auto expectRows = [&](const std::vector<double>& work) {
        ASSERT_EQ(fft.GetAlignedDataSize(), N / 2 - 2);
        for (unsigned int row = 0; row < N / 2 - 2; ++row) {
            ZDataValue x, y;
            ASSERT_EQ(fft.GetDataPoint(row, x, y), Error::NoError);
            EXPECT_EQ(y.GetNumber(), work[row + 2]) << "row " << row;
        }
    };

    fft.ResetBufferCounters();
    {
        SCOPED_TRACE("plain window");
        expectRows(spectrum({}));
    }

    ASSERT_EQ(set->ClearDataAtIndex(5), Error::NoError);
    ASSERT_TRUE(LvTest::SpinUntil(
        [&] {
            ZDataValue value;
            return source->GetDataFromInput(1, 5, value) == Error::NoError && value.IsEmpty();
        },
        10000));
    const unsigned int sample = 5 - (fft.GetLastBuffPos() - N);
    // Sample s sits at place s + 1 of the work area, which spectrum row s - 1 read.
    ASSERT_GE(sample, 1u);
    ASSERT_LT(sample - 1, N / 2 - 2);
    ZDataValue x, held;
    ASSERT_EQ(fft.GetDataPoint(sample - 1, x, held), Error::NoError);
    fft.ResetBufferCounters();
    {
        SCOPED_TRACE("window with an empty value");
        expectRows(spectrum({ { sample, held.GetNumber() } }));
    }
}

TEST_F(DataBundleFFTTest, NormalisationAndFrequencyUnitsChangeOnlyHowTheLinesRead)
{
    ZDataBundleFFT& fft = FFTOfSine(513, 0.01, 10.0, 4.0);
    fft.SetBinCount(512);
    fft.CalculateFFTWithExistingData();
    const unsigned int peak = PeakRow(fft);
    fft.SetNormalization(true);
    ZDataValue x, y, low, high;
    fft.GetDataPoint(peak, x, y);
    EXPECT_NEAR(y.GetNumber(), 1.0, 1e-12);
    bool flag = false;
    fft.GetDataRangeForInput(1, low, high, flag);
    EXPECT_DOUBLE_EQ(high.GetNumber(), 1.0);
    fft.GetDataRangeForInput(0, low, high, flag);
    EXPECT_NEAR(high.GetNumber(), 50.0, 1e-9);

    EXPECT_EQ(fft.SetUnitForInput(0, ZData::UnitType::KiloHertz), Error::NoError);
    ZDataValue kx, ky, hx, hy;
    fft.GetDataPoint(peak, kx, ky);
    EXPECT_NEAR(kx.GetNumber(), x.GetNumber() / 1000.0, 1e-15);
    // 512 * 10 / 100 = 51.2: row 51, at 51.5 bin widths, read in hertz.
    ASSERT_EQ(fft.GetDataAtFrequency(10.0, hx, hy), Error::NoError);
    EXPECT_NEAR(hx.GetNumber(), 10.05859375, 1e-9);
    EXPECT_NEAR(fft.GetBundleRegularInterval(), fft.GetBinWidth() / 1000.0, 1e-15);
}

TEST_F(DataBundleFFTTest, NormalisedLinesOfAFlatSignalReadZeroNotNaN)
{
    // No line stands out of a flat signal: there is no peak to divide by.
    ZDataBundleFFT& fft = FFTOfSine(513, 0.01, 10.0, 0.0);
    fft.SetBinCount(512);
    fft.SetNormalization(true);
    fft.CalculateFFTWithExistingData();
    const unsigned int rows = fft.GetAlignedDataSize();
    ASSERT_GT(rows, 0u);
    for (unsigned int row = 0; row < rows; ++row) {
        ZDataValue x, y;
        ASSERT_EQ(fft.GetDataPoint(row, x, y), Error::NoError);
        ASSERT_TRUE(std::isfinite(y.GetNumber())) << row;
        EXPECT_NEAR(y.GetNumber(), 0.0, 1e-9) << row;
    }
}

TEST_F(DataBundleFFTTest, SampleSizesStayWithinTheirLimits)
{
    ZDataBundleFFT& fft = NewFFT();
    EXPECT_TRUE(fft.SetBinCount(1000));
    EXPECT_EQ(fft.GetIdealSampleRequired(), 512u);
    EXPECT_TRUE(fft.SetBinCount(8192));
    EXPECT_EQ(fft.GetIdealSampleRequired(), 8192u);
    fft.IncreaseSampleSize();
    EXPECT_EQ(fft.GetIdealSampleRequired(), 8192u);
    EXPECT_TRUE(fft.SetBinCount(5));
    EXPECT_EQ(fft.GetIdealSampleRequired(), 16u);
    fft.DecreaseSampleSize();
    EXPECT_EQ(fft.GetIdealSampleRequired(), 16u);
    EXPECT_FALSE(fft.SetBinCount(9000));
    EXPECT_EQ(fft.GetIdealSampleRequired(), 16u);

    // Defaults: 220 lines in 0 to 5 Hz at 10 Hz want 440, which keeps 512.
    ASSERT_TRUE(fft.SetBinCount(512));
    fft.SetBinSizeBasedOnXAxis(0.0, 100.0, ZDataValue(10.0), false);
    EXPECT_EQ(fft.GetIdealSampleRequired(), 512u);
    // 1000 Hz over 0 to 100 Hz wants 2200: 4096 overshoots, so 2048.
    fft.SetBinSizeBasedOnXAxis(0.0, 100.0, ZDataValue(1000.0), false);
    EXPECT_EQ(fft.GetIdealSampleRequired(), 2048u);
    fft.SetMaxPossibleNumberOfSamples(1024);
    EXPECT_EQ(fft.GetIdealSampleRequired(), 1024u);

    for (unsigned int mode : { 0u, 1u, 2u, 3u }) {
        fft.CycleUpdateMode();
        EXPECT_EQ(fft.GetUpdateMode(), mode);
    }
}

TEST_F(DataBundleFFTTest, SettingsAreSavedAndOpenedAsBundleFFTProperties)
{
    ZDataBundleFFT& fft = FFTOfSine(513, 0.01, 10.0, 1.0);
    fft.SetBinCount(256);
    fft.SetNormalization(true);
    fft.SetUnitForInput(0, ZData::UnitType::KiloHertz);
    fft.SetMaxPossibleNumberOfSamples(4096);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Bundle"));
    document.appendChild(element);
    fft.Save(element);
    QDomElement properties = element.firstChildElement(QStringLiteral("BundleFFTProperties"));
    ASSERT_FALSE(properties.isNull());
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleFFTNormalization")), QStringLiteral("1"));
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleFFTIdealSampleRequired")), QStringLiteral("256"));
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleFFTMaximumSampleSize")), QStringLiteral("4096"));
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleFFTIndependentAxisUnitType")),
        QString::number(int(ZData::UnitType::KiloHertz)));

    ZDataBundleFFT& opened = NewFFT();
    opened.Open(element);
    EXPECT_TRUE(opened.GetNormalization());
    EXPECT_EQ(opened.GetIdealSampleRequired(), 256u);
    EXPECT_EQ(opened.GetCurrentUnitForInput(0), ZData::UnitType::KiloHertz);
    EXPECT_EQ(opened.GetBuffPosSize(), 0u);

    // Without the child only the fill count restarts.
    QDomElement bare = document.createElement(QStringLiteral("Bundle"));
    opened.Open(bare);
    EXPECT_EQ(opened.GetIdealSampleRequired(), 256u);
    EXPECT_EQ(opened.GetBuffPosSize(), 0u);

    // Lengths beyond the work area, from a damaged or hostile file, are refused.
    properties.setAttribute(QStringLiteral("BundleFFTIdealSampleRequired"), QStringLiteral("4294967295"));
    properties.setAttribute(QStringLiteral("BundleFFTCurrentSampleRequired"), QStringLiteral("1000000"));
    opened.Open(element);
    EXPECT_LE(opened.GetIdealSampleRequired(), 8192u);
    EXPECT_LE(opened.GetCurrentSampleRequired(), 8192u);
}

TEST_F(DataBundleFFTTest, UpdateModesDecideWhichGrowthRecomputesTheSpectrum)
{
    // Rows reported one change after another: which changes recompute the
    // spectrum, and the threshold after each.
    const unsigned int rows[] = { 10, 17, 30, 40, 600, 700, 800, 900, 1000, 1500 };
    struct Case
    {
        unsigned int mode;
        QList<bool> transforms;
        QList<unsigned int> thresholds;
    };
    const QList<bool> ramp { false, true, false, true, true, true, true, true, false, true };
    const QList<unsigned int> doubling { 16, 32, 32, 64, 128, 256, 512, 512, 512, 512 };
    const Case cases[] = { { 0, ramp, doubling }, { 1, ramp, doubling }, { 2, ramp, doubling },
        { 3, { true, true, true, true, true, true, true, true, true, true }, doubling } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZDataBundleFFT& fft = FFTOfSine(2000, 0.01, 10.0, 1.0);
        while (fft.GetUpdateMode() != c.mode)
            fft.CycleUpdateMode();
        // A new recording: the source's rows were deleted.
        FireSourceChange(fft, ZData::DataValueChangeAction::Deleted, 0);
        fft.ResetBufferCounters();
        LvTest::ZEventSpy changes(fft.BundleDataChangedEvent);
        QList<bool> transforms;
        QList<unsigned int> thresholds;
        for (unsigned int last : rows) {
            const int before = changes.Count();
            FireSourceChange(fft, ZData::DataValueChangeAction::Appended, last);
            transforms.append(changes.Count() > before);
            thresholds.append(fft.GetCurrentSampleRequired());
            EXPECT_EQ(fft.GetLastBuffPos(), last);
        }
        EXPECT_EQ(transforms, c.transforms);
        EXPECT_EQ(thresholds, c.thresholds);
        EXPECT_FALSE(fft.IsThresholdRamping());
        // The latest full window of the 10 Hz sine peaks at 10 Hz.
        EXPECT_NEAR(fft.GetSamplingFrequency(), 100.0, 1e-6);
        ZDataValue x, y;
        fft.GetDataPoint(PeakRow(fft), x, y);
        EXPECT_NEAR(x.GetNumber(), 10.0, fft.GetBinWidth());
    }
}

TEST_F(DataBundleFFTTest, DeletedOrShrunkenSourceDataAndFastMonitorFrames)
{
    ZDataBundleFFT& fft = FFTOfSine(2000, 0.01, 10.0, 1.0);
    ASSERT_GT(fft.GetAlignedDataSize(), 0u);
    LvTest::ZEventSpy changes(fft.BundleDataChangedEvent,
        [](ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs& args) { return args.mRowChange; });

    // A deletion clears the spectrum and is passed on.
    FireSourceChange(fft, ZData::DataValueChangeAction::Deleted, 0);
    EXPECT_EQ(fft.GetAlignedDataSize(), 0u);
    EXPECT_EQ(fft.GetLastBuffPos(), 0u);
    EXPECT_EQ(changes.Records(),
        (QList<ZData::DataValueChangeAction::Enum> { ZData::DataValueChangeAction::Deleted }));

    // Growth recomputes; shrinking data only restart the count.
    FireSourceChange(fft, ZData::DataValueChangeAction::Appended, 1500);
    ASSERT_EQ(changes.Count(), 2);
    FireSourceChange(fft, ZData::DataValueChangeAction::Appended, 1000);
    EXPECT_EQ(changes.Count(), 2);
    EXPECT_EQ(fft.GetBuffPosSize(), 0u);
    EXPECT_EQ(fft.GetLastBuffPos(), 1000u);

    // While fast monitoring each finished frame is new data from its first row.
    fft.CycleUpdateMode();
    ASSERT_EQ(fft.GetUpdateMode(), 0u);
    FireSourceChange(fft, ZData::DataValueChangeAction::FrameComplete, 600);
    EXPECT_EQ(changes.Count(), 2);
    mScope.Repository().SetRecordingMode(ZData::RecordingMode::FastMonitor);
    FireSourceChange(fft, ZData::DataValueChangeAction::FrameComplete, 600);
    EXPECT_EQ(changes.Count(), 3);
    EXPECT_EQ(fft.GetLastBuffPos(), 600u);
    mScope.Repository().SetRecordingMode(ZData::RecordingMode::None);
}

TEST_F(DataBundleFFTTest, SourceInputEventsArePassedOnAsTheBundlesOwn)
{
    ZDataBundleFFT& fft = FFTOfSine(64, 0.01, 10.0, 1.0);
    ZData::IDataBundle2D& source = *fft.GetSourceBundle();
    LvTest::ZEventJournal<QString> log;
    const auto from = [&fft](ZData::IDataBundle& sender) {
        return &sender == &fft ? QStringLiteral("fft") : QStringLiteral("other");
    };
    log.Watch(fft.InputDataSourceDeletedEvent,
        [&](ZData::IDataBundle& b, ZData::ZInputDataSourceDeletedEventArgs& a) {
            return from(b) + QStringLiteral(":source deleted %1").arg(a.mInputIndex);
        });
    log.Watch(fft.InputDataSourceRecoveredEvent,
        [&](ZData::IDataBundle& b, ZData::ZInputDataSourceChangedEventArgs&) {
            return from(b) + ":source recovered";
        });
    log.Watch(fft.InputDataSourceChangedEvent,
        [&](ZData::IDataBundle& b, ZData::ZInputDataSourceChangedEventArgs&) {
            return from(b) + ":source changed";
        });
    log.Watch(fft.InputTrackedNewDataSetEvent,
        [&](ZData::IDataBundle& b, ZData::ZInputDataSetChangedEventArgs&) { return from(b) + ":tracked"; });
    log.Watch(
        fft.InputDataSetChangedEvent, [&](ZData::IDataBundle& b, ZData::ZInputDataSetChangedEventArgs&) {
            return from(b) + ":set changed";
        });
    log.Watch(
        fft.InputDataSetDeletedEvent, [&](ZData::IDataBundle& b, ZData::ZInputDataSetDeletedEventArgs&) {
            return from(b) + ":set deleted";
        });
    log.Watch(
        fft.InputDataSetRecoveredEvent, [&](ZData::IDataBundle& b, ZData::ZInputDataSetChangedEventArgs&) {
            return from(b) + ":set recovered";
        });
    log.Watch(fft.InputNumberFormatterChangedEvent,
        [&](ZData::IDataBundle& b, ZData::ZInputNumberFormatterChangedEventArgs&) {
            return from(b) + ":formatter";
        });

    ZData::ZInputDataSourceDeletedEventArgs deleted(1, nullptr, true);
    source.InputDataSourceDeletedEvent.Fire(source, deleted);
    ZData::ZInputDataSourceChangedEventArgs changed(1, nullptr, nullptr);
    source.InputDataSourceRecoveredEvent.Fire(source, changed);
    source.InputDataSourceChangedEvent.Fire(source, changed);
    ZData::ZInputDataSetChangedEventArgs set(1, ZData::NullSetID, nullptr, nullptr);
    source.InputTrackedNewDataSetEvent.Fire(source, set);
    source.InputDataSetChangedEvent.Fire(source, set);
    ZData::ZInputDataSetDeletedEventArgs setDeleted(1, ZData::NullSetID, nullptr, false);
    source.InputDataSetDeletedEvent.Fire(source, setDeleted);
    source.InputDataSetRecoveredEvent.Fire(source, set);
    ZData::ZInputNumberFormatterChangedEventArgs formatter(1, ZNumberFormatter(), ZNumberFormatter(), true);
    source.InputNumberFormatterChangedEvent.Fire(source, formatter);
    EXPECT_EQ(log.Entries(),
        QStringList({ "fft:source deleted 1", "fft:source recovered", "fft:source changed", "fft:tracked",
            "fft:set changed", "fft:set deleted", "fft:set recovered", "fft:formatter" }));

    // The formatters and selections asked of the bundle are the source's.
    ZNumberFormatter fixed(0.5);
    fft.SetNumberFormatterForInput(1, fixed);
    EXPECT_EQ(fft.GetCurrentNumberFormatterForInput(1), source.GetCurrentNumberFormatterForInput(1));
    EXPECT_EQ(fft.IsInputUsingDefaultFormatter(1), source.IsInputUsingDefaultFormatter(1));
    EXPECT_FALSE(fft.IsInputUsingSelections(1));
}

TEST_F(DataBundleFFTTest, AFastMonitorSnapshotAlsoKeepsTheRawSamples)
{
    ZDataBundleFFT& fft = FFTOfSine(600, 0.01, 10.0, 1.0, 0.0, true);
    ExperimentUID spectrum;
    ASSERT_EQ(fft.SnapshotData(spectrum, 1, QStringLiteral("FFT %1")), Error::NoError);
    QList<ExperimentUID> sets;
    mSensor->GetDataSetIDList(sets, ZData::DataSetFilter::All);
    EXPECT_EQ(sets.size(), 1);

    // After a fast monitor the samples of the last frame go with the spectrum.
    ZData::DataCollectionEventArgs stopped(ZData::RecordingMode::None, ZData::RecordingMode::FastMonitor, 0.0,
        false, ZData::NullUniqueGroupID, false);
    mScope.Repository().StoppedRecordingData.Fire(mScope.Repository(), stopped);
    ExperimentUID raw;
    ASSERT_EQ(fft.SnapshotData(raw, 2, QStringLiteral("FFT %1")), Error::NoError);
    ASSERT_FALSE(raw.isNull());
    ZDataSet* set = mSensor->GetDataSet(raw);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataGroup(), ZData::DataParameter::DataGroup::FFTSnapshot);
    EXPECT_EQ(set->GetDataGroupNumber(), 2u);
    EXPECT_EQ(set->GetName(), QStringLiteral("FFT 2"));
    EXPECT_TRUE(set->IsReadOnly());
    ASSERT_EQ(set->GetDataSizeFullAccess(), 600u);
    ZDataValue time, value;
    set->GetIndependentValueAtIndexFullAccess(599, time);
    set->GetDataAtIndexFullAccess(599, value);
    EXPECT_NEAR(time.GetNumber(), 5.99, 1e-12);
    EXPECT_NEAR(value.GetNumber(), std::sin(2.0 * M_PI * 10.0 * 5.99), 1e-9);

    // Without a measurement there is nothing to keep.
    ExperimentUID none;
    EXPECT_EQ(NewFFT().SnapshotData(none, 3, QStringLiteral("FFT %1")), Error::NoDataConnection);
}

TEST_F(DataBundleFFTTest, ASelectionGetsItsOwnSpectrumUntilItGoes)
{
    // 5 Hz in the first 256 samples, 20 Hz after them, at 100 Hz.
    QVector<ZDataValue> times;
    QVector<ZDataValue> values;
    for (unsigned int i = 0; i < 2000; ++i) {
        const double t = i * 0.01;
        times.append(ZDataValue(t));
        // The first rows carry the selected mark, as a selection leaves it.
        const double f = i < 256 ? 5.0 : 20.0;
        values.append(ZDataValue(i < 256 ? 0x10000u : 0u, std::sin(2.0 * M_PI * f * t)));
    }
    const ExperimentUID run(QUuid::createUuid());
    mTime->AddTimedRunSet(1, times, times, run);
    auto* sensor = new BundleMeasurement();
    mScope.Repository().Install(sensor);
    sensor->AddTimedRunSet(1, times, values, run);
    FakeSelectionManager selections;
    ZDataBundleFFT& fft = NewFFT();
    fft.SetSelectionScopeID(ExperimentUID(QUuid::createUuid()));
    fft.ConnectInputToData(1, sensor->Token(run));
    ASSERT_TRUE(LvTest::SpinUntil(
        [&] { return fft.GetSourceBundle()->GetAlignedDataSize() == 2000 && fft.GetLastBuffPos() > 0; },
        10000));
    const auto peak = [&] {
        ZDataValue x, y;
        fft.GetDataPoint(PeakRow(fft), x, y);
        return x.GetNumber();
    };
    EXPECT_NEAR(peak(), 20.0, fft.GetBinWidth());

    const ZSelection selection = fft.AddSelection(1, 0, 255);
    ASSERT_FALSE(selection.IsEmpty());
    ASSERT_TRUE(fft.AnyInputHasSelections());
    ZData::IDataBundle2D& source = *fft.GetSourceBundle();
    ZData::ZSelectionEventArgs added(selection, selection);
    source.SelectionAddedEvent.Fire(source, added);
    EXPECT_NEAR(peak(), 5.0, fft.GetBinWidth());

    // Once the selection goes, the latest rows count again.
    fft.DeleteSelection(1, selection.GetID());
    ZData::ZSelectionEventArgs deleted(selection, selection);
    source.SelectionDeletedEvent.Fire(source, deleted);
    EXPECT_NEAR(peak(), 20.0, fft.GetBinWidth());
}

// Each update puts the latest window's lines in place of the last ones,
// whatever their count before: the length grows, stays, shrinks and grows
// again, with and without normalisation. Every line reads the transform of
// the window bit for bit, no line of an earlier update is left over, and
// listeners hear of appended lines only when the count grew.
TEST_F(DataBundleFFTTest, EachUpdateReplacesTheLinesWhateverTheirCountBefore)
{
    ZDataBundleFFT& fft = FFTOfSine(2049, 0.01, 12.5, 2.0, 0.5);
    ZData::IDataBundle2D* source = fft.GetSourceBundle();
    // The lines of the transform of the window of length N that ends at the
    // bundle's last row, bit for bit, and no line past them.
    const auto expectLines = [&](unsigned int N, bool normalize) {
        const unsigned int lines = N / 2 - 2;
        std::vector<double> work(N + 1, 0.0);
        const unsigned int first = fft.GetLastBuffPos() - N;
        for (unsigned int i = 0; i < N; ++i) {
            ZDataValue value;
            ASSERT_EQ(source->GetDataFromInput(1, first + i, value), Error::NoError);
            work[i + 1] = value.GetNumber();
        }
        FastFourierTransform::ComputeSpectrum(work.data(), N);
        const double peak = work[unsigned(work[0])];
        const double width = fft.GetBinWidth();
        ASSERT_EQ(fft.GetAlignedDataSize(), lines);
        for (unsigned int row = 0; row < lines; ++row) {
            ZDataValue x, y;
            ASSERT_EQ(fft.GetDataPoint(row, x, y), Error::NoError);
            ASSERT_EQ(x.GetNumber(), double(row + 1) * width - width / 2.0) << "row " << row;
            ASSERT_EQ(y.GetNumber(), normalize ? work[row + 2] / peak : work[row + 2]) << "row " << row;
        }
        ZDataValue x, y;
        EXPECT_EQ(fft.GetDataPoint(lines, x, y), Error::InvalidIndex);
        QVector<ZDataValue> xs, ys;
        unsigned int count = 100000;
        ASSERT_EQ(fft.GetDataPointRangeAtIndex(0, count, xs, ys), Error::NoError);
        EXPECT_EQ(count, lines);
    };
    struct Case
    {
        unsigned int length;
        bool normalize;
    };
    const Case cases[] = { { 512, false }, { 512, true }, { 2048, false }, { 2048, false }, { 16, true },
        { 1024, false }, { 16, false }, { 256, true } };
    unsigned int linesBefore = fft.GetAlignedDataSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.normalize ? " normalised" : ""));
        LvTest::ZEventSpy changes(
            fft.BundleDataChangedEvent, [](ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs& args) {
                return QPair<ZData::DataValueChangeAction::Enum, unsigned int>(
                    args.mRowChange, args.mLastRow);
            });
        ASSERT_TRUE(fft.SetBinCount(c.length));
        // Two updates: the first at the new length, the second of the same.
        fft.SetNormalization(c.normalize);
        fft.ResetBufferCounters();

        const unsigned int N = c.length;
        const unsigned int lines = N / 2 - 2;
        ASSERT_EQ(changes.Count(), 2);
        EXPECT_EQ(changes.First().first,
            lines > linesBefore ? ZData::DataValueChangeAction::Appended
                                : ZData::DataValueChangeAction::Modified);
        EXPECT_EQ(changes.Last().first, ZData::DataValueChangeAction::Modified);
        for (const auto& change : changes)
            EXPECT_EQ(change.second, N / 2 - 1);
        linesBefore = lines;
        expectLines(N, c.normalize);
    }

    // Deleted source rows clear the lines; the next update of the same
    // window (so of the same frequencies) writes every line again.
    const unsigned int last = fft.GetLastBuffPos();
    const double width = fft.GetBinWidth();
    FireSourceChange(fft, ZData::DataValueChangeAction::Deleted, 0);
    ASSERT_EQ(fft.GetAlignedDataSize(), 0u);
    FireSourceChange(fft, ZData::DataValueChangeAction::Appended, last);
    EXPECT_EQ(fft.GetBinWidth(), width);
    {
        SCOPED_TRACE("after a deletion");
        expectLines(256, true);
    }
}

// A reader on another thread, as the nearest-point search is, sees every
// line of one spectrum or the other while updates of the same length replace
// them: never a line half written or missing.
TEST_F(DataBundleFFTTest, AReaderSeesWholeLinesWhileUpdatesReplaceThem)
{
    ZDataBundleFFT& fft = FFTOfSine(1025, 0.01, 12.5, 2.0, 0.5);
    ASSERT_TRUE(fft.SetBinCount(1024));
    const auto amplitudes = [&fft] {
        std::vector<double> lines(fft.GetAlignedDataSize());
        for (unsigned int row = 0; row < lines.size(); ++row) {
            ZDataValue value;
            EXPECT_EQ(fft.GetDataFromInput(1, row, value), Error::NoError);
            lines[row] = value.GetNumber();
        }
        return lines;
    };
    fft.SetNormalization(false);
    const std::vector<double> plain = amplitudes();
    fft.SetNormalization(true);
    const std::vector<double> normalised = amplitudes();
    ASSERT_EQ(plain.size(), 510u);
    ASSERT_EQ(normalised.size(), plain.size());

    std::atomic<bool> stop { false };
    std::atomic<int> passes { 0 };
    std::atomic<int> wrong { 0 };
    std::thread reader([&] {
        while (!stop.load()) {
            for (unsigned int row = 0; row < plain.size(); ++row) {
                ZDataValue value;
                if (fft.GetDataFromInput(1, row, value) != Error::NoError
                    || (value.GetNumber() != plain[row] && value.GetNumber() != normalised[row]))
                    ++wrong;
            }
            ++passes;
        }
    });
    bool normalize = false;
    const bool read = LvTest::SpinUntil(
        [&] {
            fft.SetNormalization(normalize);
            normalize = !normalize;
            return passes.load() >= 20;
        },
        10000);
    stop = true;
    reader.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(amplitudes(), normalize ? plain : normalised);
}

} // namespace DataBundleFFTTestNs
