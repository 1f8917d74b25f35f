#include "devicecomm/talvo/CRC16.h"

#include <array>

namespace CRC16Ns {

std::array<unsigned short, 256> MakeTable()
{
    std::array<unsigned short, 256> table {};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        table[i] = static_cast<unsigned short>(crc);
    }
    return table;
}

} // namespace CRC16Ns

unsigned short CRC16(const unsigned char* data, int length)
{
    static const std::array<unsigned short, 256> table = CRC16Ns::MakeTable();
    unsigned int crc = 0xFFFF;
    for (int i = 0; data && i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return static_cast<unsigned short>(crc);
}
