#include "datarepository/storage/PlainNumbers.h"

#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace PlainNumbersTestNs {

ZDataValue Imaginary(double number)
{
    ZDataValue value(number);
    value.SetFlags(ZDataValue::ImaginaryKind);
    return value;
}

TEST(PlainNumbersTest, CopiesRealAndTextValuesAndRefusesAnyOther)
{
    struct Case
    {
        const char* what;
        QVector<ZDataValue> values;
        unsigned int count;
        bool plain;
        std::vector<double> numbers;
    };
    const Case cases[] = {
        { "real and text",
            { ZDataValue(1.5), ZDataValue(ZStringValue(QStringLiteral("2.5"))), ZDataValue(-0.0) }, 3, true,
            { 1.5, 2.5, -0.0 } },
        { "attributes kept out", { ZDataValue(ZDataValue::Excluded, 4.0) }, 1, true, { 4.0 } },
        { "nothing asked", {}, 0, true, {} },
        { "an empty value", { ZDataValue(1.0), ZDataValue() }, 2, false, {} },
        { "an imaginary value", { Imaginary(2.0), ZDataValue(1.0) }, 2, false, {} },
        { "fewer values than asked", { ZDataValue(1.0) }, 2, false, {} },
        { "more values than asked", { ZDataValue(1.0), ZDataValue(2.0) }, 1, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> numbers(c.count + 1, 99.0);
        EXPECT_EQ(PlainNumbers::Copy(c.values, c.count, numbers.data()), c.plain);
        if (!c.plain)
            continue;
        for (unsigned int k = 0; k < c.count; ++k) {
            EXPECT_EQ(numbers[k], c.numbers[k]);
            EXPECT_EQ(std::signbit(numbers[k]), std::signbit(c.numbers[k]));
        }
        // Nothing is written past the block.
        EXPECT_EQ(numbers[c.count], 99.0);
    }
}

} // namespace PlainNumbersTestNs
