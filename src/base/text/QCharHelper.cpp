#include "base/text/QCharHelper.h"

#include <cstddef>

namespace QCharHelperNs {

template<std::size_t N> QString BuildFromCodeUnits(const char16_t (&codeUnits)[N])
{
    QString text;
    text.reserve(static_cast<int>(N));
    for (char16_t unit : codeUnits)
        text.append(QChar(unit));
    return text;
}

// The order of each list is what pickers and the calculator's character
// tables show; do not sort.
// clang-format off
constexpr char16_t kSubscriptLetters[] = {
    0x2080, 0x2081, 0x2082, 0x2083, 0x2084, 0x2085, 0x2086, 0x2087, 0x2088, 0x2089,
    0x2090, 0x2091, 0x1D62, 0x2092, 0x1D63, 0x1D64, 0x1D65, 0x2093, 0x2094,
    0x1D66, 0x1D67, 0x1D68, 0x1D69, 0x1D6A,
    0x208A, 0x208B, 0x208C, 0x208D, 0x208E,
};

constexpr char16_t kSuperscriptLetters[] = {
    0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079,
    0x207A, 0x207B,
};

constexpr char16_t kSpecialLetters[] = {
    0x00B1, 0x00B0, 0x0394, 0x2126, 0x00B5, 0x2191, 0x2193, 0x2192, 0x2190, 0x21C6,
    0x221E, 0x2211, 0x03C0, u'>', 0x2265, u'<', 0x2264, 0x221A, 0x2245, 0x222B,
    0x225F, 0x2260, 0x222E, 0x221D,
};
// clang-format on

} // namespace QCharHelperNs

const QString QCharHelper::UNICODE_SUBSCRIPT_LETTERS
    = QCharHelperNs::BuildFromCodeUnits(QCharHelperNs::kSubscriptLetters);
const QString QCharHelper::UNICODE_SUPERSCRIPT_LETTERS
    = QCharHelperNs::BuildFromCodeUnits(QCharHelperNs::kSuperscriptLetters);
const QString QCharHelper::UNICODE_SPECIAL_LETTERS
    = QCharHelperNs::BuildFromCodeUnits(QCharHelperNs::kSpecialLetters);
