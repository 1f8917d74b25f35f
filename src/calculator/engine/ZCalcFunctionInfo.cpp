#include "calculator/engine/ZCalcFunctionInfo.h"

#include "base/log/ZAssert.h"
#include "calculator/engine/CalcText.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace ZCalcFunctionInfoNs {

using namespace ZCalcParserLib;

struct FunctionRow
{
    FuncType function;
    ProcessingType processing;
    int32_t argumentCount;
    ArgType arguments[4];
    ArgType result;
    const char* name;
    const char* mathML; // null when the function writes its name
};

constexpr ArgType kAny = kArgNumberOrMeasurement;
constexpr ArgType kData = kArgMeasurement;
constexpr ArgType kLiteral = kArgNumberLiteral;

// clang-format off
const FunctionRow kFunctionRows[] = {
    { kFuncAdd,            kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "+",             nullptr },
    { kFuncSubtract,       kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "-",             nullptr },
    { kFuncMultiply,       kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "*",             nullptr },
    { kFuncDivide,         kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "/",             nullptr },
    { kFuncLess,           kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "<",             "&lt;" },
    { kFuncGreater,        kProcessingPointwise,   2, { kAny, kAny },                           kAny,       ">",             "&gt;" },
    { kFuncLessEqual,      kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "<=",            "&le;" },
    { kFuncGreaterEqual,   kProcessingPointwise,   2, { kAny, kAny },                           kAny,       ">=",            "&GreaterEqual;" },
    { kFuncEqual,          kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "==",            "&equiv;" },
    { kFuncNotEqual,       kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "<>",            "&NotEqual;" },
    { kFuncPower,          kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "^",             nullptr },
    { kFuncSin,            kProcessingPointwise,   1, { kAny },                                 kAny,       "sin",           nullptr },
    { kFuncCos,            kProcessingPointwise,   1, { kAny },                                 kAny,       "cos",           nullptr },
    { kFuncTan,            kProcessingPointwise,   1, { kAny },                                 kAny,       "tan",           nullptr },
    { kFuncArcsin,         kProcessingPointwise,   1, { kAny },                                 kAny,       "arcsin",        nullptr },
    { kFuncArccos,         kProcessingPointwise,   1, { kAny },                                 kAny,       "arccos",        nullptr },
    { kFuncArctan,         kProcessingPointwise,   1, { kAny },                                 kAny,       "arctan",        nullptr },
    { kFuncExp,            kProcessingPointwise,   1, { kAny },                                 kAny,       "exp",           nullptr },
    { kFuncTenPower,       kProcessingPointwise,   1, { kAny },                                 kAny,       "10^",           nullptr },
    { kFuncPow,            kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "pow",           nullptr },
    { kFuncReciprocal,     kProcessingPointwise,   1, { kAny },                                 kAny,       "^(-1)",         nullptr },
    { kFuncAbs,            kProcessingPointwise,   1, { kAny },                                 kAny,       "abs",           nullptr },
    { kFuncSquare,         kProcessingPointwise,   1, { kAny },                                 kAny,       "^2",            nullptr },
    { kFuncLn,             kProcessingPointwise,   1, { kAny },                                 kAny,       "ln",            nullptr },
    { kFuncLog,            kProcessingPointwise,   1, { kAny },                                 kAny,       "log",           nullptr },
    { kFuncSqrt,           kProcessingPointwise,   1, { kAny },                                 kAny,       "sqrt",          "&Sqrt;" },
    { kFuncFactorial,      kProcessingPointwise,   1, { kAny },                                 kAny,       "factorial",     nullptr },
    { kFuncNot,            kProcessingPointwise,   1, { kAny },                                 kAny,       "not",           "&not;" },
    { kFuncAnd,            kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "and",           "&and;" },
    { kFuncOr,             kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "or",            "&or;" },
    { kFuncXor,            kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "xor",           nullptr },
    { kFuncNand,           kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "nand",          nullptr },
    { kFuncNor,            kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "nor",           nullptr },
    { kFuncMin,            kProcessingCumulative,  1, { kData },                                kData,      "min",           nullptr },
    { kFuncMax,            kProcessingCumulative,  1, { kData },                                kData,      "max",           nullptr },
    { kFuncAvg,            kProcessingCumulative,  1, { kData },                                kData,      "avg",           nullptr },
    { kFuncStddev,         kProcessingCumulative,  1, { kData },                                kData,      "stddev",        nullptr },
    { kFuncCount,          kProcessingCumulative,  1, { kData },                                kData,      "count",         nullptr },
    { kFuncSum,            kProcessingCumulative,  1, { kData },                                kData,      "sum",           nullptr },
    { kFuncIntegral,       kProcessingIndependent, 2, { kData, kArgMeasurementReference },      kData,      "integral",      "&int;" },
    { kFuncDerivative,     kProcessingIndependent, 3, { kArgIntegerAtLeast2, kData, kArgMeasurementReference }, kData, "derivative", "&dd;" },
    { kFuncFirst,          kProcessingCumulative,  1, { kData },                                kData,      "first",         nullptr },
    { kFuncPrevious,       kProcessingIndependent, 2, { kArgIntegerAtLeast1, kData },           kData,      "previous",      nullptr },
    { kFuncPeriod,         kProcessingWave,        4, { kLiteral, kLiteral, kLiteral, kData },  kArgNumber, "period",        nullptr },
    { kFuncAmplitude,      kProcessingWave,        4, { kLiteral, kLiteral, kLiteral, kData },  kArgNumber, "amplitude",     nullptr },
    { kFuncPeakamp,        kProcessingPeak,        2, { kLiteral, kData },                      kData,      "peakamp",       nullptr },
    { kFuncLimit,          kProcessingBounded,     3, { kLiteral, kLiteral, kData },            kData,      "limit",         nullptr },
    { kFuncFilter,         kProcessingLookup,      3, { kLiteral, kLiteral, kData },            kData,      "filter",        nullptr },
    { kFuncSmooth,         kProcessingSmooth,      2, { kArgOddIntegerAtLeast5, kData },        kData,      "smooth",        nullptr },
    { kFuncAvgfilter,      kProcessingWave,        2, { kArgIntegerAtLeast2, kData },           kData,      "avgfilter",     nullptr },
    { kFuncChgfilter,      kProcessingPeak,        2, { kLiteral, kData },                      kData,      "chgfilter",     nullptr },
    { kFuncTimefilter,     kProcessingLookup,      2, { kLiteral, kData },                      kData,      "timefilter",    nullptr },
    { kFuncRandom,         kProcessingPointwise,   0, { },                                      kArgNumber, "random",        nullptr },
    { kFuncMod,            kProcessingPointwise,   2, { kAny, kAny },                           kAny,       "mod",           nullptr },
    { kFuncInrange,        kProcessingBounded,     3, { kLiteral, kLiteral, kData },            kData,      "inrange",       nullptr },
    { kFuncTimeof,         kProcessingBounded,     1, { kData },                                kData,      "timeof",        nullptr },
    { kFuncValueAt,        kProcessingLookup,      2, { kArgIntegerAtLeast1, kData },           kData,      "valueAt",       nullptr },
    { kFuncTimeAt,         kProcessingLookup,      2, { kArgIntegerAtLeast1, kData },           kData,      "timeAt",        nullptr },
    { kFuncTimeAtValue,    kProcessingLookup,      2, { kData, kLiteral },                      kData,      "timeAtValue",   nullptr },
    { kFuncOutputswitch,   kProcessingOutput,      1, { kAny },                                 kAny,       "outputswitch",  nullptr },
    { kFuncOutputvoltage,  kProcessingOutput,      1, { kAny },                                 kAny,       "outputvoltage", nullptr },
    { kFuncOutputstate,    kProcessingOutput,      3, { kArgNumber, kArgNumber, kAny },         kAny,       "outputstate",   nullptr },
    { kFuncNeg,            kProcessingOutput,      1, { kAny },                                 kAny,       "neg",           nullptr },
    { kFuncDiff,           kProcessingIndependent, 2, { kArgIntegerAtLeast1, kData },           kData,      "diff",          nullptr },
    { kFuncFinalValue,     kProcessingSingleton,   1, { kData },                                kArgNumber, "finalValue",    nullptr },
    { kFuncSingleMin,      kProcessingSingleton,   1, { kData },                                kArgNumber, "singleMin",     nullptr },
    { kFuncSingleMax,      kProcessingSingleton,   1, { kData },                                kArgNumber, "singleMax",     nullptr },
    { kFuncSingleAvg,      kProcessingSingleton,   1, { kData },                                kArgNumber, "singleAvg",     nullptr },
    { kFuncSingleStddev,   kProcessingSingleton,   1, { kData },                                kArgNumber, "singleStddev",  nullptr },
    { kFuncSingleCount,    kProcessingSingleton,   1, { kData },                                kArgNumber, "singleCount",   nullptr },
    { kFuncSingleSum,      kProcessingSingleton,   1, { kData },                                kArgNumber, "singleSum",     nullptr },
};
// clang-format on

constexpr unsigned int kFunctionCount = sizeof(kFunctionRows) / sizeof(kFunctionRows[0]);
static_assert(kFunctionCount == 71, "one row per built-in function");

struct AliasRow
{
    FuncType function;
    const char* name;
};

const AliasRow kAliasRows[] = {
    { kFuncSin, "sen" },
};

constexpr unsigned int kAliasCount = sizeof(kAliasRows) / sizeof(kAliasRows[0]);

struct GreekRow
{
    GreekLetter letter;
    const char* name;
    char* localizedName; // owned copy (new[]), null until set
    const char* lower;
    const char* upper;
    // Bytes of the name in use (the localized one when set): a lookup
    // compares only names of the typed length.
    size_t nameLength = std::char_traits<char>::length(name);
};

// Shared by the whole program, like the letters themselves; the localized
// names are set by the function table that the calculation manager owns.
GreekRow gGreekRows[] = {
    { kGreekAlpha, "alpha", nullptr, "\u03B1", "\u0391" },
    { kGreekBeta, "beta", nullptr, "\u03B2", "\u0392" },
    { kGreekGamma, "gamma", nullptr, "\u03B3", "\u0393" },
    { kGreekDelta, "delta", nullptr, "\u03B4", "\u0394" },
    { kGreekEpsilon, "epsilon", nullptr, "\u03B5", "\u0395" },
    { kGreekZeta, "zeta", nullptr, "\u03B6", "\u0396" },
    { kGreekEta, "eta", nullptr, "\u03B7", "\u0397" },
    { kGreekTheta, "theta", nullptr, "\u03B8", "\u0398" },
    { kGreekIota, "iota", nullptr, "\u03B9", "\u0399" },
    { kGreekKappa, "kappa", nullptr, "\u03BA", "\u039A" },
    { kGreekLambda, "lambda", nullptr, "\u03BB", "\u039B" },
    { kGreekMu, "mu", nullptr, "\u03BC", "\u039C" },
    { kGreekNu, "nu", nullptr, "\u03BD", "\u039D" },
    { kGreekXi, "xi", nullptr, "\u03BE", "\u039E" },
    { kGreekOmicron, "omicron", nullptr, "\u03BF", "\u039F" },
    { kGreekPi, "pi", nullptr, "\u03C0", "\u03A0" },
    { kGreekRho, "rho", nullptr, "\u03C1", "\u03A1" },
    { kGreekSigma, "sigma", nullptr, "\u03C3", "\u03A3" },
    { kGreekTau, "tau", nullptr, "\u03C4", "\u03A4" },
    { kGreekUpsilon, "upsilon", nullptr, "\u03C5", "\u03A5" },
    { kGreekPhi, "phi", nullptr, "\u03C6", "\u03A6" },
    { kGreekChi, "chi", nullptr, "\u03C7", "\u03A7" },
    { kGreekPsi, "psi", nullptr, "\u03C8", "\u03A8" },
    { kGreekOmega, "omega", nullptr, "\u03C9", "\u03A9" },
};

constexpr int kGreekCount = static_cast<int>(sizeof(gGreekRows) / sizeof(gGreekRows[0]));
static_assert(kGreekCount == 24, "one row per Greek letter");

// Bit n set when some name in use is n bytes long (bit 63: 63 or more), so a
// lookup of a length no name has, such as every one-letter name, reads no row.
uint64_t LengthBit(size_t length)
{
    return uint64_t(1) << (length < 63 ? length : 63);
}

uint64_t GreekNameLengths()
{
    uint64_t lengths = 0;
    for (const GreekRow& row : gGreekRows)
        lengths |= LengthBit(row.nameLength);
    return lengths;
}

uint64_t gGreekNameLengths = GreekNameLengths();

const FunctionRow* Row(unsigned int index)
{
    return index < kFunctionCount ? &kFunctionRows[index] : nullptr;
}

const FunctionRow* RowOf(FuncType function)
{
    for (const FunctionRow& row : kFunctionRows) {
        if (row.function == function)
            return &row;
    }
    return nullptr;
}

GreekRow* GreekRowOf(GreekLetter letter)
{
    for (GreekRow& row : gGreekRows) {
        if (row.letter == letter)
            return &row;
    }
    return nullptr;
}

const char* GreekName(const GreekRow& row)
{
    return row.localizedName != nullptr ? row.localizedName : row.name;
}

// Equality that folds ASCII letters only; other bytes must match exactly, so
// UTF-8 sequences are never folded into each other.
bool EqualIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

} // namespace ZCalcFunctionInfoNs

ZCalcFunctionInfo::~ZCalcFunctionInfo()
{
    using namespace ZCalcParserLib;
    for (ZCalcFunctionInfoNs::GreekRow& row : ZCalcFunctionInfoNs::gGreekRows) {
        FreeCalcText(row.localizedName);
        row.localizedName = nullptr;
        row.nameLength = std::strlen(row.name);
    }
    ZCalcFunctionInfoNs::gGreekNameLengths = ZCalcFunctionInfoNs::GreekNameLengths();
}

int ZCalcFunctionInfo::GetFunctionCount() const
{
    return static_cast<int>(ZCalcFunctionInfoNs::kFunctionCount);
}

int ZCalcFunctionInfo::GetAliasCount() const
{
    return static_cast<int>(ZCalcFunctionInfoNs::kAliasCount);
}

ZCalcParserLib::FuncType ZCalcFunctionInfo::GetFunctionType(unsigned int index) const
{
    using namespace ZCalcParserLib;
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    return row != nullptr ? row->function : kFuncNone;
}

ZCalcParserLib::ProcessingType ZCalcFunctionInfo::GetProcessingType(unsigned int index) const
{
    using namespace ZCalcParserLib;
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    return row != nullptr ? row->processing : kProcessingOutput;
}

bool ZCalcFunctionInfo::RequiresTransform(unsigned int index) const
{
    using namespace ZCalcParserLib;
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    return row != nullptr && row->processing >= kProcessingBounded && row->processing <= kProcessingSingleton;
}

const char* ZCalcFunctionInfo::GetFunctionName(unsigned int index) const
{
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    if (row == nullptr)
        return nullptr;
    const char* localized = LocalizedName(row->function);
    return localized != nullptr ? localized : row->name;
}

const char* ZCalcFunctionInfo::GetFunctionNameByIndex(unsigned int index) const
{
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    return row != nullptr ? row->name : nullptr;
}

QString ZCalcFunctionInfo::GetFunctionNameString(unsigned int index) const
{
    return QString::fromUtf8(GetFunctionName(index));
}

int ZCalcFunctionInfo::GetFunctionArgCount(unsigned int index) const
{
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    return row != nullptr ? row->argumentCount : 0;
}

ZCalcParserLib::ArgType ZCalcFunctionInfo::GetFunctionArgType(unsigned int index, int argument) const
{
    using namespace ZCalcParserLib;
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    if (row == nullptr || argument < 0 || argument >= row->argumentCount)
        return kArgNone;
    return row->arguments[argument < 3 ? argument : 3];
}

ZCalcParserLib::ArgType ZCalcFunctionInfo::GetFunctionReturnType(unsigned int index) const
{
    using namespace ZCalcParserLib;
    const auto* row = ZCalcFunctionInfoNs::Row(index);
    return row != nullptr ? row->result : kArgNone;
}

ZCalcParserLib::FuncType ZCalcFunctionInfo::GetFunctionAliasType(unsigned int index) const
{
    using namespace ZCalcParserLib;
    return index < ZCalcFunctionInfoNs::kAliasCount ? ZCalcFunctionInfoNs::kAliasRows[index].function
                                                    : kFuncNone;
}

const char* ZCalcFunctionInfo::GetFunctionAliasName(unsigned int index) const
{
    return index < ZCalcFunctionInfoNs::kAliasCount ? ZCalcFunctionInfoNs::kAliasRows[index].name : nullptr;
}

unsigned int ZCalcFunctionInfo::GetFunctionIndex(ZCalcParserLib::FuncType function) const
{
    const auto* row = ZCalcFunctionInfoNs::RowOf(function);
    return row != nullptr ? static_cast<unsigned int>(row - ZCalcFunctionInfoNs::kFunctionRows)
                          : ZCalcFunctionInfoNs::kFunctionCount;
}

const char* ZCalcFunctionInfo::GetFunctionName(ZCalcParserLib::FuncType function) const
{
    const auto* row = ZCalcFunctionInfoNs::RowOf(function);
    if (row == nullptr)
        return nullptr;
    const char* localized = LocalizedName(function);
    return localized != nullptr ? localized : row->name;
}

const char* ZCalcFunctionInfo::GetLocalizedFunctionName(ZCalcParserLib::FuncType function)
{
    const char* localized = LocalizedName(function);
    if (localized == nullptr)
        return nullptr;
    // Cut a name too long for the buffer before the character that does not
    // fit whole, so the buffer always holds valid UTF-8.
    int length = static_cast<int>(std::strlen(localized));
    if (length > kNameBufferSize - 1) {
        length = kNameBufferSize - 1;
        while (length > 0 && (static_cast<unsigned char>(localized[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(mNameBuffer, localized, static_cast<size_t>(length));
    mNameBuffer[length] = '\0';
    return mNameBuffer;
}

QString ZCalcFunctionInfo::GetFunctionNameString(ZCalcParserLib::FuncType function) const
{
    return QString::fromUtf8(GetFunctionName(function));
}

int ZCalcFunctionInfo::GetFunctionArgCount(ZCalcParserLib::FuncType function) const
{
    const auto* row = ZCalcFunctionInfoNs::RowOf(function);
    return row != nullptr ? row->argumentCount : 0;
}

const char* ZCalcFunctionInfo::GetFunctionMML(ZCalcParserLib::FuncType function) const
{
    const auto* row = ZCalcFunctionInfoNs::RowOf(function);
    if (row == nullptr)
        return nullptr;
    return row->mathML != nullptr ? row->mathML : row->name;
}

const char* ZCalcFunctionInfo::GetFunctionMML(ZCalcParserLib::FuncType function, const char* fallback) const
{
    const auto* row = ZCalcFunctionInfoNs::RowOf(function);
    return row != nullptr && row->mathML != nullptr ? row->mathML : fallback;
}

bool ZCalcFunctionInfo::ConvertsToSingletonValue(ZCalcParserLib::FuncType function)
{
    using namespace ZCalcParserLib;
    return function >= kFuncFinalValue && function <= kFuncSingleSum;
}

void ZCalcFunctionInfo::LocalizeFunctionName(ZCalcParserLib::FuncType function, const QString& name)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (ZCalcFunctionInfoNs::RowOf(function) == nullptr)
        return;
    if (name.isEmpty()) {
        mLocalizedNames.remove(function);
        mLocalizedNamesUtf8.remove(function);
        return;
    }
    mLocalizedNames.insert(function, name);
    mLocalizedNamesUtf8.insert(function, name.toUtf8());
}

int ZCalcFunctionInfo::GetNumGreekSymbols() const
{
    return ZCalcFunctionInfoNs::kGreekCount;
}

void ZCalcFunctionInfo::LocalizeGreekLetterName(ZCalcParserLib::GreekLetter letter, const QString& name)
{
    using namespace ZCalcParserLib;
    ZCalcFunctionInfoNs::GreekRow* row = ZCalcFunctionInfoNs::GreekRowOf(letter);
    if (row == nullptr)
        return;
    FreeCalcText(row->localizedName);
    row->localizedName = nullptr;
    if (!name.isEmpty())
        row->localizedName = DuplicateCalcText(name.toUtf8().constData());
    row->nameLength = std::strlen(ZCalcFunctionInfoNs::GreekName(*row));
    ZCalcFunctionInfoNs::gGreekNameLengths = ZCalcFunctionInfoNs::GreekNameLengths();
}

const char* ZCalcFunctionInfo::GetGreekSymbolAsUTF8(int index, bool upperCase) const
{
    if (index < 0 || index >= ZCalcFunctionInfoNs::kGreekCount)
        return nullptr;
    const auto& row = ZCalcFunctionInfoNs::gGreekRows[index];
    return upperCase ? row.upper : row.lower;
}

const char* ZCalcFunctionInfo::GetGreekSymbolAsUTF8(const char* name) const
{
    return name != nullptr ? GetGreekSymbolAsUTF8(name, std::strlen(name)) : nullptr;
}

const char* ZCalcFunctionInfo::GetGreekSymbolAsUTF8(const char* name, size_t length) const
{
    if (name == nullptr)
        return nullptr;
    // Folding ASCII case keeps the length: other lengths cannot match.
    if ((ZCalcFunctionInfoNs::gGreekNameLengths & ZCalcFunctionInfoNs::LengthBit(length)) == 0)
        return nullptr;
    for (const auto& row : ZCalcFunctionInfoNs::gGreekRows) {
        if (row.nameLength != length)
            continue;
        const char* rowName = ZCalcFunctionInfoNs::GreekName(row);
        if (std::memcmp(name, rowName, length) == 0)
            return row.lower;
        if (ZCalcFunctionInfoNs::EqualIgnoringAsciiCase(name, rowName))
            return row.upper;
    }
    return nullptr;
}

bool ZCalcFunctionInfo::GetGreekSymbolInfo(int index, QString& name, QString& lower, QString& upper) const
{
    if (index < 0 || index >= ZCalcFunctionInfoNs::kGreekCount)
        return false;
    const auto& row = ZCalcFunctionInfoNs::gGreekRows[index];
    name = QString::fromUtf8(ZCalcFunctionInfoNs::GreekName(row));
    lower = QString::fromUtf8(row.lower);
    upper = QString::fromUtf8(row.upper);
    return true;
}

const char* ZCalcFunctionInfo::LocalizedName(ZCalcParserLib::FuncType function) const
{
    const auto found = mLocalizedNamesUtf8.constFind(function);
    return found != mLocalizedNamesUtf8.constEnd() ? found.value().constData() : nullptr;
}
