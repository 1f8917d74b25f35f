#pragma once

#include "calculator/engine/CalcEnumerations.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>

// The calculator's built-in functions and operators as one constant table:
// each function's number, name, processing class, arguments, result kind and
// MathML entity; the name aliases; the Greek letters that may be typed by
// name. It also keeps the localized names the application gives the functions
// and the letters. The calculation manager owns the single instance.
//
// The table itself is constant and may be read from any thread. The localized
// names are set once, on the main thread, before the parser reads them;
// GetLocalizedFunctionName hands out one shared buffer.
class ZCalcFunctionInfo
{
public:
    ZCalcFunctionInfo() = default;
    // Frees the localized Greek names (kept in the program-wide letter table)
    // and the localized function names.
    ~ZCalcFunctionInfo();
    ZCalcFunctionInfo(const ZCalcFunctionInfo&) = delete;
    ZCalcFunctionInfo& operator=(const ZCalcFunctionInfo&) = delete;

    // Language of the localized names: primary language in the low 10 bits,
    // sub-language in the next 6; 0 until the application sets it.
    uint16_t languageId = 0;

    // Number of rows of the function table (71) and of the alias table (1).
    int GetFunctionCount() const;
    int GetAliasCount() const;

    // By table row. A row at or past the row count gives the neutral answer:
    // kFuncNone, class 0, false, null, empty, 0.
    ZCalcParserLib::FuncType GetFunctionType(unsigned int index) const;
    ZCalcParserLib::ProcessingType GetProcessingType(unsigned int index) const;
    // Classes 2 to 9 are computed over a whole data set by a transform.
    bool RequiresTransform(unsigned int index) const;
    // The localized name when one is set, else the table name.
    const char* GetFunctionName(unsigned int index) const;
    // Always the table name.
    const char* GetFunctionNameByIndex(unsigned int index) const;
    QString GetFunctionNameString(unsigned int index) const;
    int GetFunctionArgCount(unsigned int index) const;
    // Kind of argument 0 to 3; kArgNone at or past the row's argument count.
    ZCalcParserLib::ArgType GetFunctionArgType(unsigned int index, int argument) const;
    // An ArgType: 1 number, 2 one value per data point, 3 as the arguments.
    ZCalcParserLib::ArgType GetFunctionReturnType(unsigned int index) const;
    ZCalcParserLib::FuncType GetFunctionAliasType(unsigned int index) const;
    const char* GetFunctionAliasName(unsigned int index) const;

    // By function. A function without a row gives the row count, null, empty
    // or 0.
    unsigned int GetFunctionIndex(ZCalcParserLib::FuncType function) const;
    const char* GetFunctionName(ZCalcParserLib::FuncType function) const;
    // The localized name copied into the shared buffer (valid until the next
    // call), or null when none is set.
    const char* GetLocalizedFunctionName(ZCalcParserLib::FuncType function);
    QString GetFunctionNameString(ZCalcParserLib::FuncType function) const;
    int GetFunctionArgCount(ZCalcParserLib::FuncType function) const;
    // The MathML entity when the row has one, else the row's table name.
    const char* GetFunctionMML(ZCalcParserLib::FuncType function) const;
    // The MathML entity when the row has one, else fallback.
    const char* GetFunctionMML(ZCalcParserLib::FuncType function, const char* fallback) const;
    // kFuncFinalValue to kFuncSingleSum give one value for a whole data set.
    static bool ConvertsToSingletonValue(ZCalcParserLib::FuncType function);
    // Sets or replaces the function's localized name. An empty name removes
    // it (the function keeps its table name rather than becoming nameless);
    // a function without a row is ignored. A name longer than the shared
    // buffer holds (127 bytes of UTF-8) is cut there at a character boundary
    // by GetLocalizedFunctionName only.
    void LocalizeFunctionName(ZCalcParserLib::FuncType function, const QString& name);

    // Greek letters, rows 0 to 23 in alphabet order.
    int GetNumGreekSymbols() const;
    // Stores a copy of the name in the program-wide letter table, freeing the
    // previous one; an empty name removes it. A letter without a row is
    // ignored.
    void LocalizeGreekLetterName(ZCalcParserLib::GreekLetter letter, const QString& name);
    // The letter in UTF-8, or null for an index outside 0 to 23.
    const char* GetGreekSymbolAsUTF8(int index, bool upperCase) const;
    // The letter typed by name (its localized name when set, else its English
    // name): the exact name gives the lower-case letter, any other ASCII
    // capitalization the upper-case letter; null for no letter's name.
    const char* GetGreekSymbolAsUTF8(const char* name) const;
    // The same for a name whose length is known (the name still ends with
    // its NUL there).
    const char* GetGreekSymbolAsUTF8(const char* name, size_t length) const;
    bool GetGreekSymbolInfo(int index, QString& name, QString& lower, QString& upper) const;

private:
    static constexpr int kNameBufferSize = 128;

    // The localized UTF-8 name of a function, or null.
    const char* LocalizedName(ZCalcParserLib::FuncType function) const;

    char mNameBuffer[kNameBufferSize] = {};
    QHash<int32_t, QString> mLocalizedNames;
    // The same names in UTF-8, for the operations that answer engine texts.
    QHash<int32_t, QByteArray> mLocalizedNamesUtf8;
};
