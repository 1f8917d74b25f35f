#pragma once

#include "interface/api/ICustomTimer.h"
#include "interface/macros/TalvoMeasurementMacro.h"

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
