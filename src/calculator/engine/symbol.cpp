#include "calculator/engine/symbol.h"

#include <cstring>

uint32_t symbol::GetFitParameterIndex() const
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<uint32_t>(bits & 0xFFFFFFFFu);
}

void symbol::SetFitParameterIndex(uint32_t index)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0xFFFFFFFF00000000ull) | index;
    std::memcpy(&value, &bits, sizeof bits);
}
