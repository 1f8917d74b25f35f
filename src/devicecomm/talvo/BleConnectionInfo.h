#pragma once

// What a wireless device reports about its link (GET_USB_BLE_INFO). The
// defaults stand until the device answers.
struct BleConnectionInfo
{
    // The device is connected over Bluetooth LE at the same time.
    bool mBleConnected = false;
    // 24-bit device identifier.
    int mDeviceId = 0;
    // Largest packet the device transmits (the host's receive size).
    int mTxPacketSize = 20;
    // Largest packet the device receives (the host's send size).
    int mRxPacketSize = 20;
    int mIntervalMs = 0;
    int mFreeHeap = 0;
    // The answer carried the packet sizes and interval.
    bool mHasLinkInfo = false;
};
