#include "calculator/parser/ZCalcMeasurementText.h"

#include "calculator/engine/CalcText.h"

#include <QByteArray>
#include <QUuid>

#include <cstring>
#include <string>

namespace ZCalcMeasurementTextNs {

constexpr size_t kNone = static_cast<size_t>(-1);

// Index of the last c in text[0, end), kNone when there is none.
size_t LastOf(const char* text, size_t end, char c)
{
    while (end > 0) {
        if (text[--end] == c)
            return end;
    }
    return kNone;
}

// Length of text[0, end) with one trailing blank dropped.
size_t NameLengthUpTo(const char* text, size_t end)
{
    return end > 0 && text[end - 1] == ' ' ? end - 1 : end;
}

// A new text: the bytes text[0, length), then "]".
char* OwnedBracketed(const char* text, size_t length)
{
    char* owned = new char[length + 2];
    std::memcpy(owned, text, length);
    owned[length] = ']';
    owned[length + 1] = '\0';
    return owned;
}

char* Owned(const char* text, size_t length)
{
    return ZCalcParserLib::DuplicateCalcText(text, static_cast<int>(length));
}

} // namespace ZCalcMeasurementTextNs

bool ZCalcMeasurementText::ParseMeasurementString(const char* text, char** name, char** unit, char** run,
    const std::function<bool(const char*)>& isMeasurementName)
{
    using namespace ZCalcMeasurementTextNs;
    if (!text || !name || !unit || !run)
        return false;
    // Read in place: only the parts handed out are copied.
    const size_t size = std::strlen(text);
    const size_t open = LastOf(text, size, '(');
    const size_t comma = LastOf(text, size, ',');
    const bool hasRun
        = comma != kNone && comma + 1 < size && text[comma + 1] == ' ' && (open == kNone || open < comma);
    const char* runText = hasRun ? text + comma + 2 : nullptr;
    size_t runLength = hasRun ? size - (comma + 2) : 0;
    if (runLength > 0 && runText[runLength - 1] == ']')
        --runLength;

    if (open != kNone) {
        const char* closing = static_cast<const char*>(std::memchr(text + open, ')', size - open));
        if (closing == nullptr)
            return false;
        const auto close = static_cast<size_t>(closing - text);
        size_t unitOpen = open;
        size_t unitEnd = close; // one past the unit's last byte
        if (close + 1 < size && text[close + 1] == ')' && open > 0) {
            const size_t earlier = LastOf(text, open, '(');
            if (earlier != kNone) {
                unitOpen = earlier;
                unitEnd = close + 1;
            }
        }
        if (hasRun && isMeasurementName) {
            char* whole = OwnedBracketed(text, NameLengthUpTo(text, comma));
            if (isMeasurementName(whole)) {
                *name = whole;
                *unit = nullptr;
                *run = Owned(runText, runLength);
                return true;
            }
            delete[] whole;
        }
        *name = OwnedBracketed(text, NameLengthUpTo(text, unitOpen));
        *unit = Owned(text + unitOpen + 1, unitEnd - unitOpen - 1);
        *run = hasRun ? Owned(runText, runLength) : nullptr;
        return true;
    }
    if (!hasRun)
        return false;
    *name = OwnedBracketed(text, comma);
    *unit = nullptr;
    *run = Owned(runText, runLength);
    return true;
}

ExperimentUID StringToExperimentUID(const char* text)
{
    constexpr size_t kLength = 38;
    if (!text || strnlen(text, kLength) < kLength)
        return ExperimentUID();
    const QByteArray braced(text, static_cast<int>(kLength));
    if (braced.front() != '{' || braced.back() != '}')
        return ExperimentUID();
    const QUuid id(braced);
    return id.isNull() ? ExperimentUID() : ExperimentUID(id);
}
