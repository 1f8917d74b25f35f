#pragma once

namespace LvTest {

// Loads the program's own English string file from the source tree the way
// start-up does: module name, resource folder, language, numbered texts, and
// the name-and-unit, number-formatter and date-time texts filled from them.
// Returns whether the string file loaded.
bool LoadEnglishTexts();

} // namespace LvTest
