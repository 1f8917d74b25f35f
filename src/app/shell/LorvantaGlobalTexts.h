#pragma once

// Hands the libraries their localised default texts (unit and name formats,
// date and number texts, default data-set and parameter names, wizard
// buttons, property texts, hardware texts) and the physical constants, once
// the interface language's string file is loaded. A text the string file
// does not hold leaves the library's own default in place. Main thread,
// start-up only, after the hub, the repository and the engine exist.
namespace LorvantaGlobalTexts {

void Load();
// The physical constants every new experiment holds, with localised names.
void RegisterSystemConstants();

} // namespace LorvantaGlobalTexts
