#include "calculator/engine/CalcText.h"

#include <cstring>

namespace ZCalcParserLib {

char* DuplicateCalcText(const char* text, int length)
{
    if (text == nullptr)
        return nullptr;
    // A length never reads past the text's own end.
    const size_t size = length >= 0 ? strnlen(text, static_cast<size_t>(length)) : std::strlen(text);
    char* copy = new char[size + 1];
    std::memcpy(copy, text, size);
    copy[size] = '\0';
    return copy;
}

void FreeCalcText(char* text)
{
    delete[] text;
}

} // namespace ZCalcParserLib
