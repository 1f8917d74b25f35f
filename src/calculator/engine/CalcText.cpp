#include "calculator/engine/CalcText.h"

#include <cstring>
#include <string>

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

char* ConvertNumberStringToSuperscript(const char* text, bool& allConverted)
{
    static const char* const superscriptDigits[10] = { "\xE2\x81\xB0", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3",
        "\xE2\x81\xB4", "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9" };
    allConverted = true;
    std::string converted;
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            if (*p == '-' && p == text)
                converted += "\xE2\x81\xBB";
            else if (*p >= '0' && *p <= '9')
                converted += superscriptDigits[*p - '0'];
            else
                allConverted = false;
        }
    }
    return DuplicateCalcText(converted.c_str(), static_cast<int>(converted.size()));
}

} // namespace ZCalcParserLib
