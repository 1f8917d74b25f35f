#pragma once

// CRC-16/MODBUS (reflected polynomial 0xA001, initial value 0xFFFF, no final
// inversion) of a block; Modbus frames carry it low byte first.
unsigned short CRC16(const unsigned char* data, int length);
