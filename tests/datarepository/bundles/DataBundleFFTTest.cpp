#include "StorageTestSupport.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundleFFT.h"
#include "datarepository/bundles/ZDataBundleFFT.h"
#include "doubles/TestBundleOwner.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QThread>
#include <QUuid>

#include <cmath>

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
    ZDataBundleFFT& FFTOfSine(unsigned int count, double dt, double f, double amplitude, double offset = 0.0)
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

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    TestBundleOwner mOwner;
    BundleTimeMeasurement* mTime = nullptr;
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

} // namespace DataBundleFFTTestNs
