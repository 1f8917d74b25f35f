#include "app/shell/LorvantaGlobalTexts.h"

#include "calculator/engine/ZCalcFunctionInfo.h"

#include <gtest/gtest.h>

#include <QSet>

// Texts 0 and 1 are the hexadecimal primary and sub-language numbers; the
// sub-language sits above the ten bits of the primary language.
TEST(LorvantaGlobalTexts, CalculatorLanguageIdFromTheLanguageTexts)
{
    const struct
    {
        const char* primary;
        const char* sub;
        uint16_t id;
    } cases[] = {
        { "9", "1", 0x0409 },
        { "c", "1", 0x040c },
        { "0C", "2", 0x080c },
        { "1f", "3", 0x0c1f },
        { "", "", 0 },
        { "zz", "1", 0x0400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.primary) + "/" + c.sub);
        EXPECT_EQ(
            LorvantaGlobalTexts::CalculatorLanguageId(QString::fromUtf8(c.primary), QString::fromUtf8(c.sub)),
            c.id);
    }
}

// Sixty functions take a localised name. Each is a function of the
// calculator's table, none twice, and no two share a text (a slip in the
// table would rename one function after another).
TEST(LorvantaGlobalTexts, CalculatorNamesCoverSixtyDistinctTableFunctions)
{
    const ZCalcFunctionInfo info;
    const auto& names = LorvantaGlobalTexts::CalculatorFunctionNames();
    EXPECT_EQ(names.size(), 60u);
    QSet<int> functions;
    QSet<unsigned int> texts;
    for (const auto& name : names) {
        SCOPED_TRACE(name.function);
        EXPECT_LT(info.GetFunctionIndex(static_cast<ZCalcParserLib::FuncType>(name.function)),
            static_cast<unsigned int>(info.GetFunctionCount()));
        EXPECT_FALSE(functions.contains(name.function));
        EXPECT_FALSE(texts.contains(name.text));
        functions.insert(name.function);
        texts.insert(name.text);
    }
    // The arithmetic operators keep their signs.
    for (int sign = 0; sign <= 3; ++sign)
        EXPECT_FALSE(functions.contains(sign));
}
