#include "firmware/TalvoFirmwareMgr.h"

TalvoFirmwareMgr* TalvoFirmwareMgr::Instance()
{
    static TalvoFirmwareMgr manager;
    return &manager;
}

void TalvoFirmwareMgr::OnDeviceAdded(UsbDriver*, TalvoBLEDriver*) { }

void TalvoFirmwareMgr::OnDeviceRemoved(UsbDriver*, TalvoBLEDriver*) { }

bool TalvoFirmwareMgr::IsDeviceUpgrading(UsbDriver*) const
{
    return false;
}

void TalvoFirmwareMgr::PollForUpgrade(UsbDriverEventHandler*) { }
