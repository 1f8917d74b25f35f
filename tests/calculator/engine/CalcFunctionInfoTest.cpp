#include "calculator/engine/ZCalcFunctionInfo.h"

#include "base/application/ZModuleInstance.h"
#include "base/text/ZResourceManager.h"
#include "support/EnglishTexts.h"

#include <QDir>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CalcFunctionInfoTestNs {

using namespace ZCalcParserLib;

constexpr unsigned short kEnglish = 0x0409;
constexpr unsigned short kGerman = 0x0407;
constexpr unsigned short kFrench = 0x040C;

std::string Text(const char* text)
{
    return text != nullptr ? text : "<null>";
}

// The function whose current name (localized when set) is name; kFuncNone
// when none.
FuncType FunctionNamed(const ZCalcFunctionInfo& info, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    for (int i = 0; i < info.GetFunctionCount(); ++i) {
        if (std::strcmp(info.GetFunctionName(static_cast<unsigned int>(i)), utf8.constData()) == 0)
            return info.GetFunctionType(static_cast<unsigned int>(i));
    }
    return kFuncNone;
}

// The function whose table (English) name is name; kFuncNone when none.
FuncType TableFunctionNamed(const ZCalcFunctionInfo& info, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    for (int i = 0; i < info.GetFunctionCount(); ++i) {
        if (std::strcmp(info.GetFunctionNameByIndex(static_cast<unsigned int>(i)), utf8.constData()) == 0)
            return info.GetFunctionType(static_cast<unsigned int>(i));
    }
    return kFuncNone;
}

// What the application does at start-up: the table takes the language and the
// names of the language's token column; the English column says which
// function each token names.
void LocalizeFromTokens(ZCalcFunctionInfo& info, const ZResourceManager& resources, unsigned short languageId)
{
    const QList<unsigned short> ids = resources.GetLanguageIDList();
    const int column = ids.indexOf(languageId);
    const int englishColumn = ids.indexOf(kEnglish);
    ASSERT_GE(column, 0);
    ASSERT_GE(englishColumn, 0);
    info.languageId = languageId;
    for (int j = 0; j < resources.GetNumCalculatorTokenIDs(); ++j) {
        unsigned int tokenId = 0;
        const QStringList names = resources.GetCalculatorTokenListByIndex(j, tokenId);
        const FuncType function = TableFunctionNamed(info, names.value(englishColumn));
        if (function != kFuncNone)
            info.LocalizeFunctionName(function, names.value(column));
    }
}

TEST(CalcFunctionInfo, RowsHoldEachFunctionsClassArgumentsResultAndMathML)
{
    struct Case
    {
        FuncType function;
        const char* name;
        ProcessingType processing;
        int argumentCount;
        std::vector<ArgType> arguments;
        ArgType result;
        const char* mathML; // what GetFunctionMML answers
    };
    const Case cases[] = {
        { kFuncAdd, "+", kProcessingPointwise, 2, { kArgNumberOrMeasurement, kArgNumberOrMeasurement },
            kArgNumberOrMeasurement, "+" },
        { kFuncGreaterEqual, ">=", kProcessingPointwise, 2,
            { kArgNumberOrMeasurement, kArgNumberOrMeasurement }, kArgNumberOrMeasurement, "&GreaterEqual;" },
        { kFuncNotEqual, "<>", kProcessingPointwise, 2, { kArgNumberOrMeasurement, kArgNumberOrMeasurement },
            kArgNumberOrMeasurement, "&NotEqual;" },
        { kFuncReciprocal, "^(-1)", kProcessingPointwise, 1, { kArgNumberOrMeasurement },
            kArgNumberOrMeasurement, "^(-1)" },
        { kFuncSqrt, "sqrt", kProcessingPointwise, 1, { kArgNumberOrMeasurement }, kArgNumberOrMeasurement,
            "&Sqrt;" },
        { kFuncNot, "not", kProcessingPointwise, 1, { kArgNumberOrMeasurement }, kArgNumberOrMeasurement,
            "&not;" },
        { kFuncAvg, "avg", kProcessingCumulative, 1, { kArgMeasurement }, kArgMeasurement, "avg" },
        { kFuncIntegral, "integral", kProcessingIndependent, 2, { kArgMeasurement, kArgMeasurementReference },
            kArgMeasurement, "&int;" },
        { kFuncDerivative, "derivative", kProcessingIndependent, 3,
            { kArgIntegerAtLeast2, kArgMeasurement, kArgMeasurementReference }, kArgMeasurement, "&dd;" },
        { kFuncPeriod, "period", kProcessingWave, 4,
            { kArgNumberLiteral, kArgNumberLiteral, kArgNumberLiteral, kArgMeasurement }, kArgNumber,
            "period" },
        { kFuncPeakamp, "peakamp", kProcessingPeak, 2, { kArgNumberLiteral, kArgMeasurement },
            kArgMeasurement, "peakamp" },
        { kFuncLimit, "limit", kProcessingBounded, 3,
            { kArgNumberLiteral, kArgNumberLiteral, kArgMeasurement }, kArgMeasurement, "limit" },
        { kFuncSmooth, "smooth", kProcessingSmooth, 2, { kArgOddIntegerAtLeast5, kArgMeasurement },
            kArgMeasurement, "smooth" },
        { kFuncRandom, "random", kProcessingPointwise, 0, {}, kArgNumber, "random" },
        { kFuncTimeAtValue, "timeAtValue", kProcessingLookup, 2, { kArgMeasurement, kArgNumberLiteral },
            kArgMeasurement, "timeAtValue" },
        { kFuncOutputstate, "outputstate", kProcessingOutput, 3,
            { kArgNumber, kArgNumber, kArgNumberOrMeasurement }, kArgNumberOrMeasurement, "outputstate" },
        { kFuncSingleSum, "singleSum", kProcessingSingleton, 1, { kArgMeasurement }, kArgNumber,
            "singleSum" },
    };
    ZCalcFunctionInfo info;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned int row = info.GetFunctionIndex(c.function);
        ASSERT_LT(row, 71u);
        EXPECT_EQ(info.GetFunctionType(row), c.function);
        EXPECT_EQ(Text(info.GetFunctionName(row)), c.name);
        EXPECT_EQ(Text(info.GetFunctionName(c.function)), c.name);
        EXPECT_EQ(info.GetFunctionNameString(c.function), QString::fromUtf8(c.name));
        EXPECT_EQ(info.GetProcessingType(row), c.processing);
        EXPECT_EQ(info.RequiresTransform(row), c.processing >= kProcessingBounded);
        EXPECT_EQ(info.GetFunctionArgCount(row), c.argumentCount);
        EXPECT_EQ(info.GetFunctionArgCount(c.function), c.argumentCount);
        for (int argument = 0; argument < 5; ++argument) {
            const ArgType expected
                = argument < static_cast<int>(c.arguments.size()) ? c.arguments[argument] : kArgNone;
            EXPECT_EQ(info.GetFunctionArgType(row, argument), expected) << "argument " << argument;
        }
        EXPECT_EQ(info.GetFunctionReturnType(row), c.result);
        EXPECT_EQ(Text(info.GetFunctionMML(c.function)), c.mathML);
        EXPECT_EQ(info.ConvertsToSingletonValue(c.function), c.processing == kProcessingSingleton);
    }
}

TEST(CalcFunctionInfo, EveryFunctionButTheReservedOneHasExactlyOneRow)
{
    ZCalcFunctionInfo info;
    ASSERT_EQ(info.GetFunctionCount(), 71);
    for (int f = kFuncAdd; f <= kFuncSingleSum; ++f) {
        SCOPED_TRACE(f);
        const auto function = static_cast<FuncType>(f);
        const unsigned int row = info.GetFunctionIndex(function);
        if (function == kFuncReserved27) {
            EXPECT_EQ(row, 71u);
            continue;
        }
        ASSERT_LT(row, 71u);
        EXPECT_EQ(info.GetFunctionType(row), function);
        // Rows follow the function numbers, the reserved number left out.
        EXPECT_EQ(row, static_cast<unsigned int>(f < kFuncReserved27 ? f : f - 1));
        EXPECT_EQ(ZCalcFunctionInfo::ConvertsToSingletonValue(function), f >= kFuncFinalValue);
    }
}

TEST(CalcFunctionInfo, MissingRowsAndFunctionsGiveTheNeutralAnswers)
{
    ZCalcFunctionInfo info;
    for (unsigned int row : { 71u, 1000u }) {
        SCOPED_TRACE(row);
        EXPECT_EQ(info.GetFunctionType(row), kFuncNone);
        EXPECT_EQ(info.GetProcessingType(row), kProcessingOutput);
        EXPECT_FALSE(info.RequiresTransform(row));
        EXPECT_EQ(info.GetFunctionName(row), nullptr);
        EXPECT_EQ(info.GetFunctionNameByIndex(row), nullptr);
        EXPECT_TRUE(info.GetFunctionNameString(row).isEmpty());
        EXPECT_EQ(info.GetFunctionArgCount(row), 0);
        EXPECT_EQ(info.GetFunctionArgType(row, 0), kArgNone);
        EXPECT_EQ(info.GetFunctionReturnType(row), kArgNone);
    }
    for (FuncType function : { kFuncReserved27, kFuncNone, static_cast<FuncType>(-1) }) {
        SCOPED_TRACE(function);
        EXPECT_EQ(info.GetFunctionIndex(function), 71u);
        EXPECT_EQ(info.GetFunctionName(function), nullptr);
        EXPECT_TRUE(info.GetFunctionNameString(function).isEmpty());
        EXPECT_EQ(info.GetFunctionArgCount(function), 0);
        EXPECT_EQ(info.GetFunctionMML(function), nullptr);
        EXPECT_EQ(Text(info.GetFunctionMML(function, "fallback")), "fallback");
        EXPECT_EQ(info.GetLocalizedFunctionName(function), nullptr);
    }
    EXPECT_EQ(info.GetFunctionArgType(info.GetFunctionIndex(kFuncSin), -1), kArgNone);
}

TEST(CalcFunctionInfo, MathMLFallbackIsUsedOnlyWithoutAnEntity)
{
    ZCalcFunctionInfo info;
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncSqrt)), "&Sqrt;");
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncSqrt, "fallback")), "&Sqrt;");
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncSin)), "sin");
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncSin, "fallback")), "fallback");
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncLess)), "&lt;");
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncEqual)), "&equiv;");
}

TEST(CalcFunctionInfo, TheAliasTableSpellsSineAsSen)
{
    ZCalcFunctionInfo info;
    ASSERT_EQ(info.GetAliasCount(), 1);
    EXPECT_EQ(info.GetFunctionAliasType(0), kFuncSin);
    EXPECT_EQ(Text(info.GetFunctionAliasName(0)), "sen");
    EXPECT_EQ(info.GetFunctionAliasType(1), kFuncNone);
    EXPECT_EQ(info.GetFunctionAliasName(1), nullptr);
}

TEST(CalcFunctionInfo, LocalizedNamesReplaceTheTableNamesOnlyWhereSet)
{
    ZCalcFunctionInfo info;
    const unsigned int sinRow = info.GetFunctionIndex(kFuncSin);
    EXPECT_EQ(info.GetLocalizedFunctionName(kFuncSin), nullptr);

    info.LocalizeFunctionName(kFuncSin, QStringLiteral("sinus"));
    EXPECT_EQ(Text(info.GetFunctionName(sinRow)), "sinus");
    EXPECT_EQ(Text(info.GetFunctionName(kFuncSin)), "sinus");
    EXPECT_EQ(info.GetFunctionNameString(sinRow), QStringLiteral("sinus"));
    EXPECT_EQ(Text(info.GetFunctionNameByIndex(sinRow)), "sin");
    EXPECT_EQ(Text(info.GetLocalizedFunctionName(kFuncSin)), "sinus");
    // The MathML fallback stays the table name.
    EXPECT_EQ(Text(info.GetFunctionMML(kFuncSin)), "sin");
    EXPECT_EQ(Text(info.GetFunctionName(kFuncCos)), "cos");

    info.LocalizeFunctionName(kFuncSin, QString::fromUtf8("s\xC3\xADn"));
    EXPECT_EQ(Text(info.GetFunctionName(kFuncSin)), "s\xC3\xADn");

    // An empty name gives the function its table name back rather than none.
    info.LocalizeFunctionName(kFuncSin, QString());
    EXPECT_EQ(Text(info.GetFunctionName(kFuncSin)), "sin");
    EXPECT_EQ(info.GetLocalizedFunctionName(kFuncSin), nullptr);

    // A function without a row keeps no name.
    info.LocalizeFunctionName(kFuncReserved27, QStringLiteral("reserved"));
    EXPECT_EQ(info.GetFunctionName(kFuncReserved27), nullptr);
    EXPECT_EQ(info.GetLocalizedFunctionName(kFuncReserved27), nullptr);
}

TEST(CalcFunctionInfo, LocalizedNameTooLongForTheBufferIsCutAtACharacterBoundary)
{
    ZCalcFunctionInfo info;
    // 126 ASCII bytes and a two-byte letter: the letter would end at byte 128.
    const QString name = QString(126, QLatin1Char('a')) + QChar(0x00E9) + QStringLiteral("tail");
    info.LocalizeFunctionName(kFuncAvg, name);
    const char* buffered = info.GetLocalizedFunctionName(kFuncAvg);
    ASSERT_NE(buffered, nullptr);
    EXPECT_EQ(std::string(buffered), std::string(126, 'a'));
    // The whole name stays available elsewhere.
    EXPECT_EQ(info.GetFunctionNameString(kFuncAvg), name);

    info.LocalizeFunctionName(kFuncMax, QString(127, QLatin1Char('m')));
    EXPECT_EQ(std::strlen(info.GetLocalizedFunctionName(kFuncMax)), 127u);
}

TEST(CalcFunctionInfo, FunctionsAreFoundByTheirNameInTheTokenFileLanguages)
{
    ZModuleInstance::SetResourcePath(
        QDir(QStringLiteral(LORVANTA_TEST_FIXTURES) + QStringLiteral("/tokens")));
    ZResourceManager resources;
    ASSERT_TRUE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));
    ASSERT_EQ(resources.GetLanguageIDList(), (QList<unsigned short> { kEnglish, kGerman, kFrench }));

    struct Case
    {
        unsigned short language;
        const char* typed;
        FuncType expected; // kFuncNone: no function of that name in the language
    };
    const Case cases[] = {
        { kEnglish, "sqrt", kFuncSqrt },
        { kEnglish, "avg", kFuncAvg },
        { kEnglish, "wurzel", kFuncNone },
        { kGerman, "wurzel", kFuncSqrt },
        { kGerman, "mittelwert", kFuncAvg },
        { kGerman, "sin", kFuncSin },
        { kGerman, "integral", kFuncIntegral },
        { kGerman, "cos", kFuncCos }, // no token: keeps its own name
        { kGerman, "sqrt", kFuncNone },
        { kGerman, "racine", kFuncNone },
        { kFrench, "racine", kFuncSqrt },
        { kFrench, "int\xC3\xA9grale", kFuncIntegral },
        { kFrench, "integral", kFuncNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.language));
        ZCalcFunctionInfo info;
        LocalizeFromTokens(info, resources, c.language);
        EXPECT_EQ(info.languageId, c.language);
        EXPECT_EQ(FunctionNamed(info, QString::fromUtf8(c.typed)), c.expected);
    }

    // The one legacy record names its function by the standard name.
    ASSERT_EQ(resources.GetNumCalculatorLegacyTokens(), 1);
    QString standardName;
    QString legacyName;
    unsigned short legacyLanguage = 0;
    ASSERT_TRUE(resources.GetCalculatorLegacyTokenByIndex(0, standardName, legacyLanguage, legacyName));
    EXPECT_EQ(legacyLanguage, kGerman);
    EXPECT_EQ(legacyName, QStringLiteral("wurz"));
    ZCalcFunctionInfo info;
    EXPECT_EQ(TableFunctionNamed(info, standardName), kFuncSqrt);
}

TEST(CalcFunctionInfo, ProgramTokenFileAndEnglishTextsNameTableFunctions)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    const ZResourceManager& texts = ZResourceManager::sInstance;
    // A manager of the test's own: loading tokens adds to those loaded
    // before, and the process's manager may hold them already.
    ZResourceManager resources;
    ASSERT_TRUE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));
    ASSERT_EQ(resources.GetLanguageIDList(), (QList<unsigned short> { kEnglish }));
    ASSERT_EQ(resources.GetNumCalculatorTokenIDs(), 60);

    ZCalcFunctionInfo info;
    for (int j = 0; j < resources.GetNumCalculatorTokenIDs(); ++j) {
        unsigned int tokenId = 0;
        const QStringList names = resources.GetCalculatorTokenListByIndex(j, tokenId);
        SCOPED_TRACE(tokenId);
        ASSERT_EQ(names.size(), 1);
        EXPECT_NE(TableFunctionNamed(info, names.first()), kFuncNone) << names.first().toStdString();
        // The interface text of the same number holds the same name.
        EXPECT_EQ(texts.LoadStringResource(tokenId), names.first());
    }
    // The English Greek letter names, pi left out.
    QString name;
    QString lower;
    QString upper;
    for (int n = 0; n < 24; ++n) {
        if (n == kGreekPi)
            continue;
        ASSERT_TRUE(info.GetGreekSymbolInfo(n, name, lower, upper));
        EXPECT_EQ(texts.LoadStringResource(9073u + static_cast<unsigned int>(n)), name);
    }
}

TEST(CalcFunctionInfo, GreekLettersByIndexAndByTypedName)
{
    ZCalcFunctionInfo info;
    ASSERT_EQ(info.GetNumGreekSymbols(), 24);
    // Lower case skips the final sigma, upper case the unassigned U+03A2.
    for (int n = 0; n < 24; ++n) {
        SCOPED_TRACE(n);
        const char32_t lowerCode = 0x03B1 + n + (n >= kGreekSigma ? 1 : 0);
        const char32_t upperCode = 0x0391 + n + (n >= kGreekSigma ? 1 : 0);
        EXPECT_EQ(QString::fromUtf8(info.GetGreekSymbolAsUTF8(n, false)), QString::fromUcs4(&lowerCode, 1));
        EXPECT_EQ(QString::fromUtf8(info.GetGreekSymbolAsUTF8(n, true)), QString::fromUcs4(&upperCode, 1));
    }
    EXPECT_EQ(info.GetGreekSymbolAsUTF8(24, false), nullptr);
    EXPECT_EQ(info.GetGreekSymbolAsUTF8(-1, true), nullptr);

    struct Case
    {
        const char* typed;
        const char* letter; // null: no letter
    };
    const Case cases[] = {
        { "pi", "\u03C0" },
        { "Pi", "\u03A0" },
        { "PI", "\u03A0" },
        { "pI", "\u03A0" },
        { "alpha", "\u03B1" },
        { "Alpha", "\u0391" },
        { "sigma", "\u03C3" },
        { "omega", "\u03C9" },
        { "OMEGA", "\u03A9" },
        { "pie", nullptr },
        { "p", nullptr },
        { "", nullptr },
        { "\u03C0", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8(c.typed)), Text(c.letter));
    }
    EXPECT_EQ(info.GetGreekSymbolAsUTF8(static_cast<const char*>(nullptr)), nullptr);

    QString name;
    QString lower;
    QString upper;
    ASSERT_TRUE(info.GetGreekSymbolInfo(kGreekLambda, name, lower, upper));
    EXPECT_EQ(name, QStringLiteral("lambda"));
    EXPECT_EQ(lower, QString(QChar(0x03BB)));
    EXPECT_EQ(upper, QString(QChar(0x039B)));
    EXPECT_FALSE(info.GetGreekSymbolInfo(24, name, lower, upper));
}

TEST(CalcFunctionInfo, LocalizedGreekNamesReplaceTheEnglishOnesUntilTheTableGoes)
{
    {
        ZCalcFunctionInfo info;
        info.LocalizeGreekLetterName(kGreekMu, QStringLiteral("my"));
        info.LocalizeGreekLetterName(kGreekMu, QStringLiteral("mü"));
        info.LocalizeGreekLetterName(static_cast<GreekLetter>(24), QStringLiteral("none"));
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8("m\xC3\xBC")), "\u03BC");
        // Only ASCII letters fold: the capital of a non-ASCII name is typed
        // with the same non-ASCII bytes.
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8("M\xC3\xBC")), "\u039C");
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8("M\xC3\x9C")), "<null>");
        EXPECT_EQ(info.GetGreekSymbolAsUTF8("mu"), nullptr);
        EXPECT_EQ(info.GetGreekSymbolAsUTF8("my"), nullptr);
        EXPECT_EQ(info.GetGreekSymbolAsUTF8("none"), nullptr);
        QString name;
        QString lower;
        QString upper;
        ASSERT_TRUE(info.GetGreekSymbolInfo(kGreekMu, name, lower, upper));
        EXPECT_EQ(name, QStringLiteral("mü"));

        // An empty name gives the letter its English name back.
        info.LocalizeGreekLetterName(kGreekNu, QStringLiteral("ny"));
        info.LocalizeGreekLetterName(kGreekNu, QString());
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8("nu")), "\u03BD");

        // Names of lengths no English name has are found too: one letter,
        // and longer than any length the lookup tells apart.
        const std::string longName(70, 'w');
        const std::string longerName(71, 'w');
        info.LocalizeGreekLetterName(kGreekPi, QStringLiteral("p"));
        info.LocalizeGreekLetterName(kGreekRho, QString::fromStdString(longName));
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8("p")), "\u03C0");
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8("P")), "\u03A0");
        EXPECT_EQ(Text(info.GetGreekSymbolAsUTF8(longName.c_str())), "\u03C1");
        EXPECT_EQ(info.GetGreekSymbolAsUTF8(longerName.c_str()), nullptr);
        EXPECT_EQ(info.GetGreekSymbolAsUTF8("q"), nullptr);
    }
    // The names live in the shared letter table and go with the table that
    // set them.
    ZCalcFunctionInfo later;
    EXPECT_EQ(Text(later.GetGreekSymbolAsUTF8("mu")), "\u03BC");
    EXPECT_EQ(Text(later.GetGreekSymbolAsUTF8("pi")), "\u03C0");
    EXPECT_EQ(later.GetGreekSymbolAsUTF8("p"), nullptr);
}

} // namespace CalcFunctionInfoTestNs
