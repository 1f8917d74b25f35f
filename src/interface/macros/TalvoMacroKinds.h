#pragma once

#include "base/numeric/ZDerivativeCalculator.h"
#include "interface/api/ICustomTimer.h"
#include "interface/macros/TalvoMeasurementMacro.h"

#include <cstdint>
#include <vector>

// An unrecognised type or raw size: consumes no bytes, yields no value.
class TalvoMacroNone final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override { mValid = false; }
};

// Raw decoding kinds: each reads its little-endian bytes at the raw cursor.
enum class TalvoRawKind {
    Digital0,
    Digital1,
    Digital2,
    TwosComp2,
    Digital4,
    Float4,
    Float8,
    Analog1,
    Analog2,
    Analog4,
    Direct4
};

template<TalvoRawKind Kind> class TalvoMacroRaw final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
};

using TalvoMacroRawDigital0 = TalvoMacroRaw<TalvoRawKind::Digital0>;
using TalvoMacroRawDigital1 = TalvoMacroRaw<TalvoRawKind::Digital1>;
using TalvoMacroRawDigital2 = TalvoMacroRaw<TalvoRawKind::Digital2>;
using TalvoMacroRaw2sComp2 = TalvoMacroRaw<TalvoRawKind::TwosComp2>;
using TalvoMacroRawDigital4 = TalvoMacroRaw<TalvoRawKind::Digital4>;
using TalvoMacroRawFloat4 = TalvoMacroRaw<TalvoRawKind::Float4>;
using TalvoMacroRawFloat8 = TalvoMacroRaw<TalvoRawKind::Float8>;
using TalvoMacroRawAnalog1 = TalvoMacroRaw<TalvoRawKind::Analog1>;
using TalvoMacroRawAnalog2 = TalvoMacroRaw<TalvoRawKind::Analog2>;
using TalvoMacroRawAnalog4 = TalvoMacroRaw<TalvoRawKind::Analog4>;
using TalvoMacroDirect4 = TalvoMacroRaw<TalvoRawKind::Direct4>;

// A two-point calibration of its one input: (p0, p1) and (p2, p3) are the
// (raw, calibrated) points; factory ("FactoryCal") or user ("UserCal").
class TalvoMacroSimpleCal final : public TalvoMeasurementMacro
{
public:
    explicit TalvoMacroSimpleCal(bool factory)
        : mFactory(factory)
    { }
    void CalcProc() override;
    void ResetMacro() override;
    bool IsFactory() const { return mFactory; }
    void SetCalFlags(bool a, bool b, bool c, bool d) { mCalFlags = { a, b, c, d }; }
    void SetOneSampleDelay(bool on) { mDelayOneSample = on; }
    const std::array<bool, 4>& GetCalFlags() const { return mCalFlags; }
    // Copies the current points p0 to p3 into the standard points p4 to p7.
    void StoreStandardPoints();
    void SetPoints(double raw1, double cal1, double raw2, double cal2);

private:
    bool mFactory;
    std::array<bool, 4> mCalFlags {};
    bool mDelayOneSample = false;
    ZPointEx<double> mPrevPoint;
    bool mHasPrevPoint = false;
};

// value = p0 × input + p1.
class TalvoMacroLinearConv final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
};

// Counts per gate of p0 seconds turned into a rate: 1 / (sum × T² / p0 / p1);
// 0 when a count below 3 occurred in the gate.
class TalvoMacroRate final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
    void ResetMacro() override;
    bool HasRegularTimeInterval() const override { return false; }

private:
    double mGateTime = 0.0;
    double mCountSum = 0.0;
    bool mLowCount = false;
};

// Distance from an ultrasonic echo time (µs there and back); p0 is the speed
// of sound. With averaging, fast echoes are corrected by the previous one.
class TalvoMacroUSoundPos final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
    void ResetMacro() override;
    bool HasRegularTimeInterval() const override;
    bool IsFirstValueOnInterval() const override;
    void SetAveraging(bool on) { mAveraging = on; }

private:
    bool mAveraging = true;
    bool mHasPrevPoint = false;
    ZPointEx<double> mPrevPoint;
};

// Accumulated position from counts: position += count × p0 / p1.
class TalvoMacroRotaryPos final : public TalvoMeasurementMacro
{
public:
    explicit TalvoMacroRotaryPos(bool eventDriven)
        : mEventDriven(eventDriven)
    { }
    void CalcProc() override;
    void ResetMacro() override;
    bool HasRegularTimeInterval() const override { return !mEventDriven; }
    void SetZeroOnStart(bool on) { mZeroOnStart = on; }
    bool GetZeroOnStart() const { return mZeroOnStart; }

private:
    bool mSeenFirstCount = false;
    double mPosition = 0.0;
    bool mZeroOnStart = true;
    bool mEventDriven = false;
};

// The settings' algorithm number as the derivative engine's algorithm.
ZDerivativeAlgorithm::Enum GetZDAlgorithm(int algorithm);

// Running derivative of its input; the manager drains the engine at the end
// of a run by calling it with mFinalizing set.
class TalvoMacroDerivative final : public TalvoMeasurementMacro
{
public:
    TalvoMacroDerivative();
    void CalcProc() override;
    void ResetMacro() override;
    bool IsFirstValueOnInterval() const override;
    void SetSecondOrder() { mCalculator.SetDerivativeOrder(ZDerivativeOrder::Second); }
    void SetFinalizing(bool on) { mFinalizing = on; }
    // 1 / the sensor's actual period; 50 without a sensor or period.
    double GetSensorSampleRate() const;
    int GetDynamicSpan(double rate, bool wide) const;

private:
    ZDerivativeCalculator mCalculator;
    bool mFinalizing = false;
};

// Absorbance from percent transmission: 2 − log10(v), v within [0.1, 100].
class TalvoMacroAbsorbance final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
};

// a × b × p0 + a × p1 + b × p2 of two inputs; its absolute value when p3 > 0.
class TalvoMacro2InCombo final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
};

// The length of the vector of its two or three inputs.
template<int Inputs> class TalvoMacroVector final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
};
using TalvoMacro2InVector = TalvoMacroVector<2>;
using TalvoMacro3InVector = TalvoMacroVector<3>;

// Thermistor in a divider of full scale p0 (in thousandths), in four ranges
// of Steinhart-Hart coefficients; degrees Celsius.
class TalvoMacroTemperature final : public TalvoMeasurementMacro
{
public:
    // Derives the full scale and the range limits from p0.
    void SetFullScale(double p0);
    void CalcProc() override;

private:
    int32_t mFullScale = 0;
    std::array<int32_t, 4> mThresholds {};
};

// Temperature probes of the older analog interfaces; degrees Celsius.
class TalvoMacroKVTemperature final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
};

// Period of a repeating signal by peak detection over a window of p2
// seconds; p0 and p1 are hysteresis percentages, p3 the result's numerator.
class TalvoMacroPeriod final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
    void ResetMacro() override { mCount = 0; }
    bool HasRegularTimeInterval() const override { return false; }
    int RingSize() const { return int(mRing.size()); }

private:
    int32_t mCount = 0;
    std::vector<ZPointEx<double>> mRing;
    int32_t mSearchFrom = 0;
    double mMax = 0.0;
    double mMin = 0.0;
};

// One of several inputs, chosen by the sensor.
class TalvoMacroSelect final : public TalvoMeasurementMacro
{
public:
    void CalcProc() override;
    // Ignored when out of range.
    void SetIndex(int index);
    int GetIndex() const { return mIndex; }
    TalvoMeasurementMacro* GetSelected() const { return mSelected; }

private:
    int32_t mIndex = 0;
    TalvoMeasurementMacro* mSelected = nullptr;
};

// A value the user or the datasheet sets; no samples.
class TalvoMacroConstant final : public TalvoMeasurementMacro
{
public:
    // Always valid; the time is the pass's.
    void CalcProc() override { mValid = true; }
    void SetValue(double value) { mPoint.setY(value); }
    double GetValue() const { return mPoint.y(); }
};

// A user-defined timer: its event detector's tests are the timer's events,
// which the user builds one by one; each completed sequence yields the
// point (event time, elapsed time).
class TalvoMacroCustomTimer final : public TalvoMeasurementMacro, public Drovek::ICustomTimer
{
public:
    explicit TalvoMacroCustomTimer(TalvoMeasurement* measurement);
    void CalcProc() override;

    // Drovek::ICustomTimer.
    int GetEventCount() override;
    bool GetEvent(
        int index, Drovek::IInterfaceChannel*& channel, Drovek::DigitalTimer::EventType& type) override;
    // Also has the digital-timer interface check the timers' ports again.
    bool AppendEvent(Drovek::IInterfaceChannel* channel, Drovek::DigitalTimer::EventType type) override;
    bool ClearEvents() override;
    Drovek::IMeasurement* GetMeasurement() override;
    void UpdateInterfaceChannel(int channelNumber, Drovek::IInterfaceChannel* channel) override;
    bool IsConnected() const override;
};
