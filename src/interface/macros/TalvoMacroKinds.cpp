#include "interface/macros/TalvoMacroKinds.h"

#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/DigitalEventDetector.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"

#include <cstdint>
#include <cstring>

namespace TalvoMacroKindsNs {

// Little-endian reads; the host is little-endian on every supported target,
// but the bytes are assembled explicitly so the layout never depends on it.
inline uint16_t U16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint64_t U64(const unsigned char* p)
{
    return uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32);
}

constexpr double sAnalogScale = 107374182.4; // 2^30 / 10

} // namespace TalvoMacroKindsNs

template<TalvoRawKind Kind> void TalvoMacroRaw<Kind>::CalcProc()
{
    const unsigned char* p = TalvoMacroPass::curRawData;
    double value = 0.0;
    switch (Kind) {
    case TalvoRawKind::Digital0:
        break;
    case TalvoRawKind::Digital1:
        value = p[0];
        break;
    case TalvoRawKind::Digital2:
        value = TalvoMacroKindsNs::U16(p);
        break;
    case TalvoRawKind::TwosComp2:
        value = int16_t(TalvoMacroKindsNs::U16(p));
        break;
    case TalvoRawKind::Digital4:
        value = int32_t(TalvoMacroKindsNs::U32(p));
        break;
    case TalvoRawKind::Float4: {
        const uint32_t bits = TalvoMacroKindsNs::U32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        value = f;
        break;
    }
    case TalvoRawKind::Float8: {
        const uint64_t bits = TalvoMacroKindsNs::U64(p);
        std::memcpy(&value, &bits, sizeof value);
        break;
    }
    case TalvoRawKind::Analog1:
        value = double(int32_t(p[0]) << 21) / TalvoMacroKindsNs::sAnalogScale;
        break;
    case TalvoRawKind::Analog2:
        value = double(int32_t(TalvoMacroKindsNs::U16(p)) << 15) / TalvoMacroKindsNs::sAnalogScale;
        break;
    case TalvoRawKind::Analog4:
        value = double(int32_t(TalvoMacroKindsNs::U32(p))) / TalvoMacroKindsNs::sAnalogScale;
        break;
    case TalvoRawKind::Direct4:
        value = double(int32_t(TalvoMacroKindsNs::U32(p))) / 65536.0;
        break;
    }
    TalvoMacroPass::curRawData += mRawDataSize;
    mValid = true;
    mPoint = ZPointEx<double>(TalvoMacroPass::curSampleTime, value);
}

template class TalvoMacroRaw<TalvoRawKind::Digital0>;
template class TalvoMacroRaw<TalvoRawKind::Digital1>;
template class TalvoMacroRaw<TalvoRawKind::Digital2>;
template class TalvoMacroRaw<TalvoRawKind::TwosComp2>;
template class TalvoMacroRaw<TalvoRawKind::Digital4>;
template class TalvoMacroRaw<TalvoRawKind::Float4>;
template class TalvoMacroRaw<TalvoRawKind::Float8>;
template class TalvoMacroRaw<TalvoRawKind::Analog1>;
template class TalvoMacroRaw<TalvoRawKind::Analog2>;
template class TalvoMacroRaw<TalvoRawKind::Analog4>;
template class TalvoMacroRaw<TalvoRawKind::Direct4>;

void TalvoMacroSimpleCal::ResetMacro()
{
    mHasPrevPoint = false;
    TalvoMeasurementMacro::ResetMacro();
}

void TalvoMacroSimpleCal::StoreStandardPoints()
{
    for (size_t index = 0; index < 4; ++index)
        mParams[index + 4] = mParams[index];
}

void TalvoMacroSimpleCal::SetPoints(double raw1, double cal1, double raw2, double cal2)
{
    mParams[0] = raw1;
    mParams[1] = cal1;
    mParams[2] = raw2;
    mParams[3] = cal2;
}

void TalvoMacroSimpleCal::CalcProc()
{
    const TalvoMeasurementMacro* input = FirstInput();
    mValid = input != nullptr && input->IsValid();
    if (!mValid)
        return;
    if (!mDelayOneSample || mOneShotMode) {
        mPoint = input->GetPoint();
    } else if (!mHasPrevPoint) {
        mPrevPoint = input->GetPoint();
        mHasPrevPoint = true;
        mValid = false;
        return;
    } else {
        mPoint = ZPointEx<double>(TalvoMacroPass::curSampleTime, mPrevPoint.y());
        mPrevPoint = input->GetPoint();
    }
    const double x1 = mParams[0];
    const double y1 = mParams[1];
    const double x2 = mParams[2];
    const double y2 = mParams[3];
    const double slope = (y2 - y1) / (x2 - x1);
    mPoint.setY(slope * mPoint.y() + ((y1 + y2) - slope * (x1 + x2)) * 0.5);
}

void TalvoMacroLinearConv::CalcProc()
{
    const TalvoMeasurementMacro* input = FirstInput();
    mValid = input != nullptr && input->IsValid();
    if (!mValid)
        return;
    mPoint = input->GetPoint();
    mPoint.setY(mParams[0] * mPoint.y() + mParams[1]);
}

TalvoMacroCustomTimer::TalvoMacroCustomTimer(TalvoMeasurement* measurement)
{
    mMeasurement = measurement;
    mEventDetector = std::make_unique<DigitalEventDetector>();
    mEventDetector->SetMeasurement(measurement);
    SetHasRegularTimeInterval(false);
}

void TalvoMacroCustomTimer::CalcProc()
{
    mValid = false;
    const DigitalEventRecord* record = TalvoMacroPass::curDigitalEvent;
    if (record == nullptr || !mEventDetector->TestEvent(*record))
        return;
    mPoint = ZPointEx<double>(mEventDetector->GetEventTime(), mEventDetector->GetElapsed());
    mValid = true;
}

int TalvoMacroCustomTimer::GetEventCount()
{
    return mEventDetector->GetTestCount();
}

bool TalvoMacroCustomTimer::GetEvent(
    int index, Drovek::IInterfaceChannel*& channel, Drovek::DigitalTimer::EventType& type)
{
    int state = 0;
    Drovek::IInterfaceChannel* found = nullptr;
    if (!mEventDetector->GetTest(index, state, found))
        return false;
    channel = found;
    type = Drovek::DigitalTimer::EventType(state);
    return true;
}

bool TalvoMacroCustomTimer::AppendEvent(
    Drovek::IInterfaceChannel* channel, Drovek::DigitalTimer::EventType type)
{
    mEventDetector->AddTest(int(type), dynamic_cast<TalvoInterfaceChannel*>(channel));
    if (TalvoHardware* hub = TalvoHardware::Instance())
        hub->GetTalvoDigitalInterface()->UpdateCustomTimerMeasurementValidity();
    return true;
}

bool TalvoMacroCustomTimer::ClearEvents()
{
    mEventDetector->Init();
    return true;
}

Drovek::IMeasurement* TalvoMacroCustomTimer::GetMeasurement()
{
    return mMeasurement;
}

void TalvoMacroCustomTimer::UpdateInterfaceChannel(int channelNumber, Drovek::IInterfaceChannel* channel)
{
    mEventDetector->UpdateInterfaceChannel(channelNumber, channel);
}

// A custom timer counts as connected while its measurement is valid: the
// digital-timer interface marks it invalid when one of its ports is
// unplugged or its interface lost the device.
bool TalvoMacroCustomTimer::IsConnected() const
{
    return mMeasurement != nullptr && mMeasurement->IsValid();
}
