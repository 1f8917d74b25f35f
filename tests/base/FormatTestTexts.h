#pragma once

#include <QLocale>
#include <QString>

// Set-up shared by the number, parsing and date-time suites: chooses an
// interface language and fills the number formatter's and the date-time
// texts from its numbered texts, the way the application does at start-up.
namespace FormatTestTexts {

// The program's own English string file.
bool UseEnglish();

// A language of the test fixtures ("dex": decimal comma; "arx": Arabic
// separators, right to left) with the given system locale, which decides
// whether native digits are used (an Arabic locale brings Arabic-Indic digits).
bool UseFixtureLanguage(const QString& code, const QLocale& systemLocale);

// Fills ZNumberFormatter's and ZDateTime's texts from the loaded numbered texts.
void LoadFormatterTexts();

} // namespace FormatTestTexts
