#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// One USB transport of the maker's devices: vendor control requests, bulk
// pipes, endpoint control and the device's identity. Protocol drivers hold a
// pointer to it and never know which transport is behind it; the manager that
// created a transport owns it. A transport that lacks an operation inherits
// the default (false, 0, -1 or empty).
class UsbDriver
{
public:
    virtual ~UsbDriver() = default;

    virtual int GetVendorID() { return 0; }
    virtual int GetProductID() { return 0; }
    virtual bool IsHighSpeed() { return false; }
    // The Bluetooth serial port or Bluetooth LE device that carries the
    // device; empty for real USB.
    virtual QString GetPortName() { return QString(); }
    // 1 = real USB, 2 = wireless (bridge or Bluetooth LE), 0 = unknown.
    virtual int GetTransportKind() { return 0; }
    // The bus's current frame number, or -1 when the transport cannot tell.
    virtual int GetCurrentFrame() { return -1; }

    // Vendor control request, device to host. `received` (optional) gets the
    // number of bytes that came back.
    virtual bool VendorRequestIn(int request, int value, int index, void* buffer, int length, int* received);
    // Vendor control request, host to device.
    virtual bool VendorRequestOut(int request, int value, int index, const void* data, int length);
    virtual bool BulkReadRequest(int endpoint, void* buffer, int length, int* received);
    virtual bool BulkWriteRequest(int endpoint, const void* data, int length, int* written);
    virtual bool ClearEpStall(int endpoint);
    virtual bool AbortEp(int endpoint);
    virtual bool SetPipeTimeout(int endpoint, int milliseconds, bool flag);
    // The transport on which this device's bulk reads are made.
    virtual UsbDriver* GetBulkReadDriver() { return this; }

    // The product ID that a device of the generic identity reports through
    // request 0xED, or -1 when the request fails or does not answer 2 bytes.
    int GetFauxUsbProductID();

    // Downloads the given firmware image into the single-port adapter's
    // controller: holds its CPU in reset, writes the image in blocks of at
    // most 1,000 bytes at their offsets, then releases the CPU. False when
    // the reset or a block fails (the CPU then stays in reset).
    bool LoadTamsorFirmware(const QByteArray& image);

    // Ends a reader thread that may wait in a bulk read of the endpoint on
    // `reader` (may be null): the thread has been told to stop; its read is
    // cancelled, again each time `stopped(waitMs)` reports it still running
    // after that wait, which covers a read it started just before it saw
    // the stop. Transports that cannot cancel leave the read to its time-out.
    static void AbortUntilStopped(
        UsbDriver* reader, int endpoint, const std::function<bool(int waitMs)>& stopped);
    static constexpr int kAbortRetryMs = 50;

    static constexpr int kFirmwareLoadRequest = 0xA0;
    static constexpr int kCpuControlRegister = 0x7F92;
    static constexpr int kFirmwareBlockSize = 1000;
};
