#include "calculator/parser/ZCalcMeasurementText.h"

#include "calculator/engine/CalcText.h"

#include <QByteArray>
#include <QUuid>

#include <cstring>
#include <string>

namespace ZCalcMeasurementTextNs {

// The text up to end with one trailing blank dropped, then "]".
std::string BracketedNameUpTo(const std::string& text, size_t end)
{
    std::string name = text.substr(0, end);
    if (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name + "]";
}

char* Owned(const std::string& text)
{
    return ZCalcParserLib::DuplicateCalcText(text.c_str(), static_cast<int>(text.size()));
}

} // namespace ZCalcMeasurementTextNs

bool ZCalcMeasurementText::ParseMeasurementString(const char* text, char** name, char** unit, char** run,
    const std::function<bool(const char*)>& isMeasurementName)
{
    using namespace ZCalcMeasurementTextNs;
    if (!text || !name || !unit || !run)
        return false;
    const std::string source(text);
    const size_t open = source.rfind('(');
    const size_t comma = source.rfind(',');
    const bool hasRun = comma != std::string::npos && comma + 1 < source.size() && source[comma + 1] == ' '
        && (open == std::string::npos || open < comma);
    std::string runText;
    if (hasRun) {
        runText = source.substr(comma + 2);
        if (!runText.empty() && runText.back() == ']')
            runText.pop_back();
    }

    if (open != std::string::npos) {
        const size_t close = source.find(')', open);
        if (close == std::string::npos)
            return false;
        size_t unitOpen = open;
        size_t unitEnd = close; // one past the unit's last byte
        if (close + 1 < source.size() && source[close + 1] == ')' && open > 0) {
            const size_t earlier = source.rfind('(', open - 1);
            if (earlier != std::string::npos) {
                unitOpen = earlier;
                unitEnd = close + 1;
            }
        }
        if (hasRun && isMeasurementName) {
            const std::string whole = BracketedNameUpTo(source, comma);
            if (isMeasurementName(whole.c_str())) {
                *name = Owned(whole);
                *unit = nullptr;
                *run = Owned(runText);
                return true;
            }
        }
        *name = Owned(BracketedNameUpTo(source, unitOpen));
        *unit = Owned(source.substr(unitOpen + 1, unitEnd - unitOpen - 1));
        *run = hasRun ? Owned(runText) : nullptr;
        return true;
    }
    if (!hasRun)
        return false;
    *name = Owned(source.substr(0, comma) + "]");
    *unit = nullptr;
    *run = Owned(runText);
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
