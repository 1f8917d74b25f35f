#include "devicecomm/talvo/TalvoGenericCommand.h"

namespace TalvoGenericCommandNs {

// Index = command code; null = no command.
const char* const kNames[] = {
    "NOP",
    "SET_SAMPLE_PERIOD",
    "SET_SAMPLE_SIZE",
    "WRITE_DEVICE_NAME",
    "READ_DEVICE_NAME",
    "READ_ONE_SAMPLE",
    "START_SAMPLING",
    "STOP_SAMPLING",
    "REQUEST_SENSOR_ID",
    "START_BURST_XFER",
    "WRITE_BURST_DATA",
    "BURST_DATA_DONE",
    "RESEND_BURST_DATA",
    "ERASE_FLASH",
    "XFER_BURST_RAM",
    "XFER_KES_SPI_DATA",
    "DO_FIRMWARE_UPGRADE",
    "DISCONNECT",
    "POWER_OFF",
    "IS_SPI_SENSOR_DETECTED",
    "SET_LEDS",
    "GET_FIRMWARE_VERSION",
    "TEST_WATCHDOG",
    "SET_IDLE_TIMEOUTS",
    "REQUEST_BATTERY_INFO",
    "LOG_START",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "LOG_STOP",
    "LOG_DELETE",
    "LOG_STATUS",
    "SYNC",
    "WRITE_NVR",
    "READ_NVR",
    "DELETE_NVR",
    "GET_USB_BLE_INFO",
    "SET_RANGE",
    "SET_TRIGGER_MODE",
    "XFER_ACCESSORY_CMD",
    "SET_ACCESSORY_PORT",
    "LOAD_FLASH_CAL_DATA",
    "ENABLE_RAW_DATA",
    "START_SYNC_SCAN",
    "STOP_SYNC_SCAN",
    "SEND_SYNC_EVTS",
    "SEND_SYNC_ADVERT",
    "READ_SYS_TSTAMP",
    "READ_SYNC_TSTAMPS0",
    "READ_SYNC_TSTAMPS1",
    "RW_CO2_RAW_CMD",
    "LIGHT_SOURCE_CMD",
    "CUSTOM_CMD",
    "LOCAL_CAL_CMD",
    "GPS_CMD",
    "SET_COMPRESSION",
    "LOCATE",
    "LOG_ERASE_MEM",
    "EXECUTE_TALVOCODE",
    "READ_TALVOCODE_STATUS",
    "XFER_EXT_ACCESSORY_CMD",
    "ACK_EVENT",
    "GET_FW_GENERATION",
    "UNLOCK_UPGRADE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "PROBE_MAX_PACKET_SIZE",
    "SET_MAX_PACKET_SIZE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "BLE_USB_SETUP_CMD",
    "BLE_USB_OUT_CMD",
    "BLE_USB_IN_CMD",
    "BLE_USB_STATUS_CMD",
    "BLE_USB_RESEND_CMD",
    "DISPLAY_CMD",
    "SEND_JTAG_BIT",
    "SEND_JTAG_BITS",
};

constexpr int kPaddedUpTo = 66;
constexpr int kPaddedWidth = 22;

} // namespace TalvoGenericCommandNs

QString TalvoGenericCommand::GetName(int command)
{
    constexpr int count
        = int(sizeof(TalvoGenericCommandNs::kNames) / sizeof(TalvoGenericCommandNs::kNames[0]));
    if (command < 0 || command >= count || !TalvoGenericCommandNs::kNames[command])
        return QStringLiteral("???");
    QString name = QString::fromLatin1(TalvoGenericCommandNs::kNames[command]);
    if (command <= TalvoGenericCommandNs::kPaddedUpTo)
        name = name.leftJustified(TalvoGenericCommandNs::kPaddedWidth, QLatin1Char(' '));
    return name;
}
