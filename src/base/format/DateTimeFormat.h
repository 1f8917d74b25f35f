#pragma once

// The date-time display formats of the number formatter's date-time modes.
// The numbers are stored by owners and index the formatter's list of format
// texts, which is rebuilt from the interface language's date conventions.
namespace DateTimeFormat {

// A fixed underlying type: a stored number outside the list (-1 from an old
// file) is a value the formatter can hold and check, not undefined.
enum Enum : int {
    NoText = 0, // the empty text
    LocaleDateTime = 1, // the language's date and time
    Year = 2, // "yyyy"
    MonthName = 3, // "MMM"
    WeekdayName = 4, // "ddd"
    LocaleTime = 5, // the time part of LocaleDateTime
    MonthNameYear = 6, // "MMM yyyy"
    WeekdayDate = 7, // "ddd " and the date part of LocaleDateTime
    LocaleDate = 8, // the language's date
    FormatCount = 9
};

inline bool IsValid(int value)
{
    return value >= NoText && value < FormatCount;
}

} // namespace DateTimeFormat
