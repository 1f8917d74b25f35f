#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Hands the libraries their localised default texts (unit and name formats,
// date and number texts, default data-set and parameter names, wizard
// buttons, property texts, hardware texts) and the physical constants, once
// the interface language's string file is loaded. A text the string file
// does not hold leaves the library's own default in place. Main thread,
// start-up only, after the hub, the repository and the engine exist.
namespace LorvantaGlobalTexts {

void Load();

struct CalculatorName
{
    int function; // the calculator's function type
    unsigned int text;
};
// The calculator functions that take a localised name, with their texts.
const std::vector<CalculatorName>& CalculatorFunctionNames();
// The calculator's language identifier from texts 0 and 1 of the string
// file (hexadecimal primary and sub-language).
uint16_t CalculatorLanguageId(const QString& primary, const QString& sub);
// Localised function and Greek-letter names for the calculation manager's
// function table; nothing while no manager runs.
void LocalizeCalculatorFunctionNames();
// The physical constants every new experiment holds, with localised names.
void RegisterSystemConstants();

} // namespace LorvantaGlobalTexts
