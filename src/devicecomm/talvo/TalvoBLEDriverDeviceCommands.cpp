#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/talvo/TalvoBLEDriverPrivate.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace TalvoBLEDriverDeviceCommandsNs {

using P = TalvoBLEDriverPrivate;

QByteArray Sub(int sub)
{
    QByteArray data;
    P::Put8(data, sub);
    return data;
}

QByteArray Sub8(int sub, int value)
{
    QByteArray data = Sub(sub);
    P::Put8(data, value);
    return data;
}

QByteArray Sub16(int sub, int value)
{
    QByteArray data = Sub(sub);
    P::Put16(data, value);
    return data;
}

QByteArray Sub32(int sub, quint32 value)
{
    QByteArray data = Sub(sub);
    P::Put32(data, value);
    return data;
}

int Byte(const QByteArray& data, int at)
{
    return static_cast<unsigned char>(data.at(at));
}

void PutFloat(QByteArray& out, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    P::Put32(out, bits);
}

} // namespace TalvoBLEDriverDeviceCommandsNs

TalvoBLEDriverPrivate::Response TalvoBLEDriverPrivate::Exchange(
    int channel, int command, const QByteArray& data, int waitMs)
{
    q->SendGenericData(channel, command, data.constData(), data.size(), true, waitMs);
    QMutexLocker lock(&mResponseMutex);
    return TakeResponse();
}

TalvoBLEDriverPrivate::Response TalvoBLEDriverPrivate::Custom(const QByteArray& data, bool lock, int waitMs)
{
    if (!lock)
        return Exchange(0, TalvoGenericCommand::CustomCmd, data, waitMs);
    QMutexLocker locker(&mMutex);
    return Exchange(0, TalvoGenericCommand::CustomCmd, data, waitMs);
}

// ---- Light source, local calibration, GPS and display ----

bool TalvoBLEDriver::LightSourceSetParam(int parameter, int value)
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(
        0, TalvoGenericCommand::LightSourceCmd, TalvoBLEDriverDeviceCommandsNs::Sub8(parameter, value));
}

bool TalvoBLEDriver::LightSourceSetParam(int parameter, const void* data, int length)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray packet = TalvoBLEDriverDeviceCommandsNs::Sub(parameter);
    if (data && length > 0)
        packet.append(static_cast<const char*>(data), std::min(length, 15));
    return d->FireAndForget(0, TalvoGenericCommand::LightSourceCmd, packet);
}

bool TalvoBLEDriver::LightSourceStartData()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::LightSourceCmd, TalvoBLEDriverDeviceCommandsNs::Sub(14));
}

bool TalvoBLEDriver::StartLocalCal(int channel)
{
    QMutexLocker lock(&d->mMutex);
    return d
        ->Exchange(
            channel + 1, TalvoGenericCommand::LocalCalCmd, TalvoBLEDriverDeviceCommandsNs::Sub(1), 1000)
        .Ok();
}

bool TalvoBLEDriver::StopLocalCal(int channel)
{
    QMutexLocker lock(&d->mMutex);
    return d
        ->Exchange(
            channel + 1, TalvoGenericCommand::LocalCalCmd, TalvoBLEDriverDeviceCommandsNs::Sub(0), 1000)
        .Ok();
}

bool TalvoBLEDriver::SaveLocalCal(int channel)
{
    QMutexLocker lock(&d->mMutex);
    return d
        ->Exchange(
            channel + 1, TalvoGenericCommand::LocalCalCmd, TalvoBLEDriverDeviceCommandsNs::Sub(2), 1000)
        .Ok();
}

int TalvoBLEDriver::GetGpsSatCount()
{
    QMutexLocker lock(&d->mMutex);
    const auto r = d->Exchange(0, TalvoGenericCommand::GpsCmd, TalvoBLEDriverDeviceCommandsNs::Sub(0), 1000);
    return r.Ok() && !r.mData.isEmpty() ? TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 0) : 0;
}

bool TalvoBLEDriver::IsGpsCommunicating()
{
    QMutexLocker lock(&d->mMutex);
    const auto r = d->Exchange(0, TalvoGenericCommand::GpsCmd, TalvoBLEDriverDeviceCommandsNs::Sub(1), 1000);
    return r.Ok() && !r.mData.isEmpty() && r.mData.at(0) != 0;
}

bool TalvoBLEDriver::DisplayRelease()
{
    QMutexLocker lock(&d->mMutex);
    return d->Exchange(0, TalvoGenericCommand::DisplayCmd, TalvoBLEDriverDeviceCommandsNs::Sub(0), 1000).Ok();
}

bool TalvoBLEDriver::DisplayClear()
{
    QMutexLocker lock(&d->mMutex);
    return d->Exchange(0, TalvoGenericCommand::DisplayCmd, TalvoBLEDriverDeviceCommandsNs::Sub(1), 1000).Ok();
}

bool TalvoBLEDriver::DisplayFill()
{
    QMutexLocker lock(&d->mMutex);
    return d->Exchange(0, TalvoGenericCommand::DisplayCmd, TalvoBLEDriverDeviceCommandsNs::Sub(2), 1000).Ok();
}

bool TalvoBLEDriver::DisplaySetPixel(int x, int y, bool on)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub(3);
    TalvoBLEDriverPrivate::Put8(data, x);
    TalvoBLEDriverPrivate::Put8(data, y);
    TalvoBLEDriverPrivate::Put8(data, on ? 1 : 0);
    return d->Exchange(0, TalvoGenericCommand::DisplayCmd, data, 1000).Ok();
}

bool TalvoBLEDriver::DisplayDrawText(int x, int y, int font, const char* text)
{
    QMutexLocker lock(&d->mMutex);
    const int limit = std::max(0, std::min(d->mSendPacketSize.load() - 8, 25));
    const QByteArray bytes = QByteArray(text ? text : "").left(limit);
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub(4);
    TalvoBLEDriverPrivate::Put8(data, x);
    TalvoBLEDriverPrivate::Put8(data, y);
    TalvoBLEDriverPrivate::Put8(data, font);
    data += bytes;
    TalvoBLEDriverPrivate::Put8(data, 0);
    return d->Exchange(0, TalvoGenericCommand::DisplayCmd, data, 1000).Ok();
}

bool TalvoBLEDriver::DravinExecuteTalvocode(bool a, bool b)
{
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, a ? 1 : 0);
    TalvoBLEDriverPrivate::Put8(data, b ? 1 : 0);
    return d->Exchange(0, TalvoGenericCommand::ExecuteTalvocode, data, 1000).Ok();
}

bool TalvoBLEDriver::DravinGetTalvocodeStatus(bool& running, int& code, bool& flag)
{
    const auto r = d->Exchange(0, TalvoGenericCommand::ReadTalvocodeStatus, QByteArray(), 1000);
    if (!r.Ok() || r.mData.size() < 3)
        return false;
    running = r.mData.at(0) != 0;
    code = TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 1);
    flag = r.mData.at(2) != 0;
    return true;
}

bool TalvoBLEDriver::DravinSetAccessoryLEDs(int a, int b)
{
    const unsigned char bytes[3] = { 0xB7, static_cast<unsigned char>(a), static_cast<unsigned char>(b) };
    return XferAccessoryCmd(3, 100, bytes, 3, nullptr, 0, 0);
}

// ---- Sensor-specific commands ----

bool TalvoBLEDriver::ColorimeterSetParam(int parameter, int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(parameter, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetWaveform(int waveform)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(1, waveform), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetFrequency(int frequency)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub32(2, quint32(frequency)), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetVoltage(int voltage)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub32(3, quint32(voltage)), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetOutputEnable(bool on)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(4, on ? 1 : 0), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetOffsetDAC(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(5, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetLimitDAC(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(6, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetMDAC(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(7, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetMeasSrc(int source)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(8, source), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetDutyCycle(unsigned int dutyCycle)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub32(9, dutyCycle), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetOffsetPWM(unsigned char value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(10, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetOCPosTrim(unsigned char value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(11, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetOCNegTrim(unsigned char value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(12, value), true).Ok();
}

bool TalvoBLEDriver::FuncGenSetGain(bool high)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(13, high ? 1 : 0), true).Ok();
}

int TalvoBLEDriver::FuncGenGetFpgaVersion()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(14), true);
    if (!r.Ok() || r.mData.size() < 2 || r.mData.at(0) == 0)
        return 0;
    return TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 1) + 65536;
}

bool TalvoBLEDriver::FuncGenGetOvercurrent()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(15), true);
    return r.Ok() && !r.mData.isEmpty() && r.mData.at(0) != 0;
}

bool TalvoBLEDriver::FuncGenSetRawDAC(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(16, value), true).Ok();
}

bool TalvoBLEDriver::MireloSetLED(int index, int value)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(2, index);
    TalvoBLEDriverPrivate::Put8(data, value);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::MireloSetLEDs(int pattern, int brightness)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub32(3, quint32(pattern));
    TalvoBLEDriverPrivate::Put8(data, brightness);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::MireloSetSoundFrequency(int frequency)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(4, frequency), true).Ok();
}

bool TalvoBLEDriver::DravinGetAccessoryID(int* a, int* b, int* c)
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(2), true);
    if (!r.Ok() || r.mData.size() <= 5)
        return false;
    if (a)
        *a = TalvoBLEDriverPrivate::Get16(r.mData, 0);
    if (b)
        *b = TalvoBLEDriverPrivate::Get16(r.mData, 2);
    if (c)
        *c = TalvoBLEDriverPrivate::Get16(r.mData, 4);
    return true;
}

bool TalvoBLEDriver::DravinSetServoPWM(bool on1, int a1, int b1, int c1, bool on2, int a2, int b2, int c2)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(3, (on1 ? 1 : 0) | (on2 ? 2 : 0));
    for (int v : { a1, b1, a2, b2, c1, c2 })
        TalvoBLEDriverPrivate::Put16(data, v);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::DravinSetStepper(bool on1, int a1, int b1, int c1, bool on2, int a2, int b2, int c2)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(4, (on1 ? 1 : 0) | (on2 ? 2 : 0));
    for (int v : { a1, b1, c1, a2, b2, c2 })
        TalvoBLEDriverPrivate::Put16(data, v);
    TalvoBLEDriverPrivate::Put8(data, c1 >> 16);
    TalvoBLEDriverPrivate::Put8(data, c2 >> 16);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::DravinSetSignals(int a, int b, const unsigned char* bytes)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(5, a);
    TalvoBLEDriverPrivate::Put16(data, b);
    if (bytes)
        data.append(reinterpret_cast<const char*>(bytes), 8);
    else
        data.append(QByteArray(8, '\0'));
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::DravinGetStepperInfo(int& a, int& b, int& c, int& dValue)
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(8), true);
    if (!r.Ok() || r.mData.size() < 8) {
        qCDebug(
            lcDeviceComm, "Error %d while asking for stepper info: cnt=%d", r.mStatus, int(r.mData.size()));
        return false;
    }
    a = TalvoBLEDriverPrivate::Get16(r.mData, 0);
    b = TalvoBLEDriverPrivate::Get16(r.mData, 2);
    c = TalvoBLEDriverPrivate::Get16(r.mData, 4);
    dValue = TalvoBLEDriverPrivate::Get16(r.mData, 6);
    if (r.mData.size() >= 10) {
        a |= TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 8) << 16;
        b |= TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 9) << 16;
    }
    return true;
}

bool TalvoBLEDriver::DravinStopAccessories()
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(9), true).Ok();
}

bool TalvoBLEDriver::DravinSetSoundFrequency(int frequency)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(10, frequency), true).Ok();
}

bool TalvoBLEDriver::EnableDravinAccessoryCheck(bool on)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(11, on ? 1 : 0), true).Ok();
}

bool TalvoBLEDriver::ResetDravinI2CSwitch()
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(12), true).Ok();
}

bool TalvoBLEDriver::DravinGetServoInfo(bool& a, bool& b)
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(13), true);
    if (!r.Ok() || r.mData.size() < 4) {
        qCDebug(lcDeviceComm, "Error %d while asking for servo info: cnt=%d", r.mStatus, int(r.mData.size()));
        return false;
    }
    a = TalvoBLEDriverPrivate::Get16(r.mData, 0) != 0;
    b = TalvoBLEDriverPrivate::Get16(r.mData, 2) != 0;
    return true;
}

bool TalvoBLEDriver::DravinGetI2CPins(bool& a, bool& b)
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(14), true);
    if (!r.Ok() || r.mData.isEmpty()) {
        qCDebug(
            lcDeviceComm, "Error %d while asking for I2C pin info: cnt=%d", r.mStatus, int(r.mData.size()));
        return false;
    }
    a = (r.mData.at(0) & 1) != 0;
    b = (r.mData.at(0) & 2) != 0;
    return true;
}

int TalvoBLEDriver::SoilMoistureGetProbeID()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(1), true);
    return r.Ok() && !r.mData.isEmpty() ? TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 0) : -1;
}

bool TalvoBLEDriver::GMSetVoltage(int a, int b)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub16(1, a);
    TalvoBLEDriverPrivate::Put16(data, b);
    return d->Custom(data, false).Ok();
}

bool TalvoBLEDriver::GMEnableBeeper(bool on)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(2, on ? 1 : 0), false).Ok();
}

bool TalvoBLEDriver::GMGetStatus(bool* flag, int* value)
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(4), false);
    if (!r.Ok() || r.mData.size() < 3)
        return false;
    if (flag)
        *flag = r.mData.at(0) != 0;
    if (value)
        *value = TalvoBLEDriverPrivate::Get16(r.mData, 1);
    return true;
}

bool TalvoBLEDriver::STEMMotorControl(int motor, int value)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(2, motor);
    TalvoBLEDriverPrivate::Put16(data, 0xB2);
    TalvoBLEDriverPrivate::Put16(data, value);
    TalvoBLEDriverPrivate::Put16(data, 0);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::ForcePlatformZeroBeams()
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(0xA3, 0x5C), true).Ok();
}

bool TalvoBLEDriver::ForcePlatformSetTriggerOffsets(int a, int b, int c, int dValue)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub(2);
    for (int v : { a, b, c, dValue })
        TalvoBLEDriverPrivate::Put16(data, v);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::MeltTempSetLampIntensity(int value, bool flag)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(1, value);
    TalvoBLEDriverPrivate::Put8(data, flag ? 1 : 0);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::MeltTempSetHeater(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(2, value), true).Ok();
}

bool TalvoBLEDriver::MeltTempSetFan(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(3, value), true).Ok();
}

bool TalvoBLEDriver::MeltTempSetTemperature(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(4, value), true).Ok();
}

bool TalvoBLEDriver::MeltTempCalibrate()
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(5), true).Ok();
}

bool TalvoBLEDriver::MeltTempSetRamp(int a, int b)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub16(6, a);
    TalvoBLEDriverPrivate::Put16(data, b);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::MeltTempCooldown(int value)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(7, value), true).Ok();
}

bool TalvoBLEDriver::MeltTempCancel()
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(8), true).Ok();
}

int TalvoBLEDriver::MeltTempGetLampIntensity()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(9), true);
    return r.Ok() && !r.mData.isEmpty() ? TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 0) : -1;
}

bool TalvoBLEDriver::AirQualityO3ZeroCal(bool flag)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(1, flag ? 1 : 0), false).Ok();
}

bool TalvoBLEDriver::EthanolOnePercentCal(bool flag)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(1, flag ? 0 : 1000), true).Ok();
}

bool TalvoBLEDriver::ChargeSensorDischarge()
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(1), false, 2000).Ok();
}

double TalvoBLEDriver::GetMotionSensorTemperature()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(1), true);
    if (!r.Ok() || r.mData.size() != 2)
        return 0.0;
    return static_cast<qint16>(TalvoBLEDriverPrivate::Get16(r.mData, 0)) / 100.0;
}

int TalvoBLEDriver::DoDropCounterCal()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(1, 0), true, 3000);
    if (!r.Ok())
        return -1;
    return r.mData.size() == 2 ? TalvoBLEDriverPrivate::Get16(r.mData, 0) : 0;
}

int TalvoBLEDriver::GetPortivaStatus()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(1), true);
    if (!r.Ok())
        return -1;
    return r.mData.size() == 2 ? TalvoBLEDriverPrivate::Get16(r.mData, 0) : 0;
}

bool TalvoBLEDriver::SetPortivaMode(int mode)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub16(2, mode), true).Ok();
}

bool TalvoBLEDriver::SetRMSLEDOffWhileNotSampling(bool on)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(1, on ? 1 : 0), true).Ok();
}

bool TalvoBLEDriver::ConfigBallisticCart(int type, bool flag, int value)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(2, (type & 0xFF) | (flag ? 0x80 : 0));
    TalvoBLEDriverPrivate::Put16(data, value);
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::ConfigVisualVector(int mode, double a, double b)
{
    QByteArray data = TalvoBLEDriverDeviceCommandsNs::Sub8(4, mode);
    TalvoBLEDriverDeviceCommandsNs::PutFloat(data, float(a));
    TalvoBLEDriverDeviceCommandsNs::PutFloat(data, float(b));
    return d->Custom(data, true).Ok();
}

bool TalvoBLEDriver::EnableKinecartAccessoryCheck(bool on)
{
    return d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub8(3, on ? 1 : 0), true).Ok();
}

int TalvoBLEDriver::GetKinecartAccelerometerInfo()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(5), true);
    return r.Ok() && !r.mData.isEmpty() ? TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 0) : -1;
}

int TalvoBLEDriver::GetWeatherMagFieldSensor()
{
    const auto r = d->Custom(TalvoBLEDriverDeviceCommandsNs::Sub(1), true);
    return r.Ok() && !r.mData.isEmpty() ? TalvoBLEDriverDeviceCommandsNs::Byte(r.mData, 0) : 0;
}
