#pragma once

class UsbDriver;
class TalvoBLEDriver;
class UsbDriverEventHandler;

// The process-wide firmware manager. The system does not update device
// firmware, so every operation does nothing: devices are not recorded, none
// is ever being reprogrammed and no upgrade is ever requested.
class TalvoFirmwareMgr
{
public:
    static TalvoFirmwareMgr* Instance();

    void OnDeviceAdded(UsbDriver* usbDriver, TalvoBLEDriver* bleDriver);
    void OnDeviceRemoved(UsbDriver* usbDriver, TalvoBLEDriver* bleDriver);
    bool IsDeviceUpgrading(UsbDriver* usbDriver) const;
    void PollForUpgrade(UsbDriverEventHandler* handler);

    TalvoFirmwareMgr(const TalvoFirmwareMgr&) = delete;
    TalvoFirmwareMgr& operator=(const TalvoFirmwareMgr&) = delete;

private:
    TalvoFirmwareMgr() = default;
};
