#include "devicecomm/usb/UsbDriver.h"

bool UsbDriver::VendorRequestIn(int, int, int, void*, int, int*)
{
    return false;
}

bool UsbDriver::VendorRequestOut(int, int, int, const void*, int)
{
    return false;
}

bool UsbDriver::BulkReadRequest(int, void*, int, int*)
{
    return false;
}

bool UsbDriver::BulkWriteRequest(int, const void*, int, int*)
{
    return false;
}

bool UsbDriver::ClearEpStall(int)
{
    return false;
}

bool UsbDriver::AbortEp(int)
{
    return false;
}

bool UsbDriver::SetPipeTimeout(int, int, bool)
{
    return false;
}

void UsbDriver::AbortUntilStopped(
    UsbDriver* reader, int endpoint, const std::function<bool(int waitMs)>& stopped)
{
    for (;;) {
        if (reader != nullptr)
            reader->AbortEp(endpoint);
        if (stopped(kAbortRetryMs))
            return;
    }
}

int UsbDriver::GetFauxUsbProductID()
{
    unsigned char reply[2] = { 0, 0 };
    int received = 0;
    if (!VendorRequestIn(0xED, 0, 0, reply, 2, &received) || received != 2)
        return -1;
    return reply[0] | (reply[1] << 8);
}

bool UsbDriver::LoadTamsorFirmware(const QByteArray& image)
{
    const unsigned char holdReset = 0x01;
    if (!VendorRequestOut(kFirmwareLoadRequest, kCpuControlRegister, 0, &holdReset, 1))
        return false;
    for (int offset = 0; offset < image.size(); offset += kFirmwareBlockSize) {
        const int length = qMin(kFirmwareBlockSize, image.size() - offset);
        if (!VendorRequestOut(kFirmwareLoadRequest, offset, 0, image.constData() + offset, length))
            return false;
    }
    const unsigned char release = 0x00;
    VendorRequestOut(kFirmwareLoadRequest, kCpuControlRegister, 0, &release, 1);
    return true;
}
