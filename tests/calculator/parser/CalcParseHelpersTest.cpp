#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/parser/ZCalcMeasurementText.h"
#include "calculator/parser/ZCalcNodeFolding.h"
#include "calculator/parser/ZCalcNumberText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QUuid>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace CalcParseHelpersTestNs {

struct ValueCase
{
    const char* text;
    bool decimalComma;
    double value;
};

std::string TakeText(char* text)
{
    std::string copy = text ? text : "<null>";
    delete[] text;
    return copy;
}

// Nodes of one test, freed singly at the end.
struct NodeScope
{
    ZCalcNodeArray nodes;
    ~NodeScope() { nodes.DestroyNodes(); }
    ASTNode* Number(double value, const char* text, bool degrees = false)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(
            degrees ? ZCalcParserLib::kNodeDegreeNumber : ZCalcParserLib::kNodeNumber, &nodes);
        node->left.number = value;
        node->right.text = ZCalcParserLib::DuplicateCalcText(text);
        return node;
    }
    ASTNode* Node(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(type, &nodes);
        node->left.node = left;
        node->right.node = right;
        return node;
    }
};

TEST(CalcParseHelpersTest, NumberTextsGiveTheirValues)
{
    const std::vector<ValueCase> cases = {
        { "12", false, 12.0 },
        { "1.5e-3", false, 1.5e-3 },
        { "1..2", false, 1.0 },
        { "1.5e-3.4", false, 1.5e-3 },
        { "1,5", true, 1.5 },
        { "1,5", false, 1.0 },
        { ",5", true, 0.5 },
        { "90\xC2\xB0", false, 90.0 },
        { "-5", false, -5.0 },
        { "\xD9\xA3\xD9\xAB\xD9\xA5", false, 3.5 }, // Arabic-Indic 3, separator, 5
        { "\xDB\xB4\xDB\xB2", false, 42.0 }, // Extended Arabic-Indic 42
        { "\xEF\xBC\x91\xEF\xBC\x92", false, 12.0 }, // full-width 12
        { "\xD9\xA1,\xD9\xA5", true, 1.5 },
        { ".", false, 0.0 },
        { "", false, 0.0 },
        { "e5", false, 0.0 },
        { "1e", false, 1.0 },
        { "1e+", false, 1.0 },
        { "2.5\xC2\xB0", false, 2.5 },
        { "7\xC2\xB0x", false, 7.0 },
        { "1\xC2\xB0"
          "5",
            false, 1.0 },
    };
    for (const ValueCase& valueCase : cases)
        EXPECT_DOUBLE_EQ(
            ZCalcNumberText::utf8ToFloat(valueCase.text, valueCase.decimalComma), valueCase.value)
            << "text: " << valueCase.text;
    EXPECT_EQ(ZCalcNumberText::utf8ToFloat(static_cast<const char*>(nullptr), false), 0.0);
    // A number of any length converts without failing.
    const std::string huge(100000, '9');
    EXPECT_TRUE(std::isinf(ZCalcNumberText::utf8ToFloat(huge.c_str(), false))
        || ZCalcNumberText::utf8ToFloat(huge.c_str(), false) == 0.0);
}

TEST(CalcParseHelpersTest, NumberValuesAreBitForBitQtsReading)
{
    // The value of a plain number text is Qt's reading of it (0 when Qt
    // refuses it), whichever way the conversion goes: at the edges of the
    // double range, for zeros and for digits beyond a double's precision.
    const char* const texts[] = { "0", "0.0", "00.000e5", "0.1", "2.5", "1.25e3", "10", ".5", "5.",
        "123456789012345678901234567890", "9007199254740993", "0.30000000000000004", "1.7976931348623157e308",
        "1.7976931348623159e308", "1e309", "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9e-324",
        "1e-330", "1e-400", "3.14159265358979323846264338327950288", "12.5e-3", "9007199254740991",
        "9007199254740992", "1e22", "1e23", "123e-22", "4.5e-25", "0.000001", "1e-0", "7E+00", "5.e2" };
    for (const char* text : texts) {
        bool ok = false;
        const double qtValue = QByteArray(text).toDouble(&ok);
        const double expected = ok ? qtValue : 0.0;
        // The same number with a sign, with text after it, and with a decimal
        // comma where the comma is the decimal mark.
        std::string comma = text;
        for (char& c : comma) {
            if (c == '.')
                c = ',';
        }
        struct Form
        {
            std::string text;
            bool decimalComma;
        };
        const Form forms[] = { { text, false }, { std::string("+") + text, false },
            { std::string(text) + ";7", false }, { std::string(text) + "\xC2\xB0", false }, { comma, true },
            { comma + ";1,5", true }, { std::string(text) + ",5", false } };
        for (const Form& form : forms) {
            const double value = ZCalcNumberText::utf8ToFloat(form.text.c_str(), form.decimalComma);
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
                << "text: " << form.text << " value " << value << " expected " << expected;
        }
    }
}

TEST(CalcParseHelpersTest, GeneratedNumberTextsAreBitForBitQtsReading)
{
    // Numbers of every shape people type or paste: digit counts around the
    // exactly representable limit, fractions, exponents near the powers of
    // ten a double holds exactly, signs, decimal commas.
    std::mt19937 random(5613);
    const auto digitsOf = [&](int count) {
        std::string digits;
        for (int i = 0; i < count; ++i)
            digits += static_cast<char>('0' + random() % 10);
        return digits;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const unsigned sign = random() % 4;
        if (sign == 0)
            text += '-';
        else if (sign == 1)
            text += '+';
        text += digitsOf(static_cast<int>(random() % 19));
        if (random() % 2 != 0)
            text += "." + digitsOf(static_cast<int>(random() % 19));
        if (random() % 2 != 0) {
            text += random() % 2 != 0 ? "e" : "E";
            const unsigned exponentSign = random() % 3;
            if (exponentSign != 0)
                text += exponentSign == 1 ? "-" : "+";
            text += std::to_string(random() % 40);
        }
        bool ok = false;
        const double qtValue = QByteArray(text.c_str()).toDouble(&ok);
        if (!ok)
            continue; // texts without digits: covered by the table above
        std::string comma = text;
        for (char& c : comma) {
            if (c == '.')
                c = ',';
        }
        const double value = ZCalcNumberText::utf8ToFloat(text.c_str(), false);
        const double commaValue = ZCalcNumberText::utf8ToFloat(comma.c_str(), true);
        ASSERT_EQ(std::memcmp(&value, &qtValue, sizeof value), 0)
            << "text: " << text << " value " << value << " expected " << qtValue;
        ASSERT_EQ(std::memcmp(&commaValue, &qtValue, sizeof value), 0)
            << "text: " << comma << " value " << commaValue << " expected " << qtValue;
    }
}

TEST(CalcParseHelpersTest, SuperscriptsBecomeAsciiNumbers)
{
    EXPECT_EQ(TakeText(ZCalcNumberText::superscriptToNumString("\xC2\xB2")), "2");
    EXPECT_EQ(TakeText(ZCalcNumberText::superscriptToNumString("\xE2\x81\xBB\xC2\xB9\xE2\x81\xB0")), "-10");
    EXPECT_EQ(TakeText(ZCalcNumberText::superscriptToNumString("\xE2\x81\xBA\xC2\xB3")), "+3");
    EXPECT_EQ(TakeText(ZCalcNumberText::superscriptToNumString("\xE2\x81\xB4x\xE2\x81\xB9")), "49");
    EXPECT_EQ(TakeText(ZCalcNumberText::superscriptToNumString(nullptr)), "<null>");
    EXPECT_EQ(TakeText(ZCalcNumberText::utf8ToNumString("1,5")), "1,5");
}

TEST(CalcParseHelpersTest, MeasurementReferencesSplitIntoNameUnitAndRun)
{
    struct SplitCase
    {
        const char* text;
        bool parts;
        const char* name;
        const char* unit;
        const char* run;
    };
    const std::vector<SplitCase> cases = {
        { "[Temperature (\xC2\xB0"
          "C), Run 2]",
            true, "[Temperature]",
            "\xC2\xB0"
            "C",
            "Run 2" },
        { "[Position, Run 1]", true, "[Position]", "<null>", "Run 1" },
        { "[v (m/s)]", true, "[v]", "m/s", "<null>" },
        { "[v (m/s (avg))]", true, "[v]", "m/s (avg)", "<null>" },
        { "[a,b]", false, "", "", "" },
        { "[Plain]", false, "", "", "" },
        { "[v (m/s]", false, "", "", "" },
        { "[Temp  (K)]", true, "[Temp ]", "K", "<null>" }, // one blank before the unit goes
        { "[v ()]", true, "[v]", "", "<null>" },
        { "[a, b", true, "[a]", "<null>", "b" },
        { "[m (x)), Run 1]", true, "[m]", "x", "Run 1" },
        { "[m ((x)), Run 1]", true, "[m]", "(x)", "Run 1" },
    };
    for (const SplitCase& splitCase : cases) {
        char* name = nullptr;
        char* unit = nullptr;
        char* run = nullptr;
        const bool parts = ZCalcMeasurementText::ParseMeasurementString(splitCase.text, &name, &unit, &run);
        EXPECT_EQ(parts, splitCase.parts) << "text: " << splitCase.text;
        if (!parts)
            continue;
        EXPECT_EQ(TakeText(name), splitCase.name) << "text: " << splitCase.text;
        EXPECT_EQ(TakeText(unit), splitCase.unit) << "text: " << splitCase.text;
        EXPECT_EQ(TakeText(run), splitCase.run) << "text: " << splitCase.text;
    }

    // A measurement whose name carries the parenthesised part wins.
    char* name = nullptr;
    char* unit = nullptr;
    char* run = nullptr;
    ASSERT_TRUE(ZCalcMeasurementText::ParseMeasurementString("[Temperature (\xC2\xB0"
                                                             "C), Run 2]",
        &name, &unit, &run, [](const char* candidate) {
            return std::string(candidate)
                == "[Temperature (\xC2\xB0"
                   "C)]";
        }));
    EXPECT_EQ(TakeText(name),
        "[Temperature (\xC2\xB0"
        "C)]");
    EXPECT_EQ(TakeText(unit), "<null>");
    EXPECT_EQ(TakeText(run), "Run 2");
}

TEST(CalcParseHelpersTest, IdentitiesAreReadFromBracedUuidTexts)
{
    const QUuid id = QUuid::createUuid();
    const QByteArray text = id.toByteArray() + "\x1A]";
    EXPECT_EQ(StringToExperimentUID(text.constData()), ExperimentUID(id));
    EXPECT_TRUE(StringToExperimentUID("{not-a-uuid-at-all-but-long-enough-xx}").isNull());
    EXPECT_TRUE(StringToExperimentUID("{12}").isNull());
    EXPECT_TRUE(StringToExperimentUID(nullptr).isNull());
}

TEST(CalcParseHelpersTest, MinusSignsFoldIntoLiterals)
{
    using namespace ZCalcParserLib;
    NodeScope scope;
    // '-5': the literal itself takes the sign.
    ASTNode* five = scope.Number(5, "5");
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, five, nullptr), five);
    EXPECT_DOUBLE_EQ(five->left.number, -5.0);
    EXPECT_STREQ(five->right.text, "-5");
    // '-2x': the product's left literal takes it.
    ASTNode* two = scope.Number(2, "2");
    ASTNode* product = scope.Node(kNodeImpliedMultiply, two, scope.Node(kNodeQuantity, nullptr, nullptr));
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, product, nullptr), product);
    EXPECT_STREQ(two->right.text, "-2");
    // '-0', '-(2+x)', '-2^2', a right child, or another kind: no folding.
    ASTNode* zero = scope.Number(0, "0");
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, zero, nullptr), nullptr);
    EXPECT_STREQ(zero->right.text, "0");
    ASTNode* sum = scope.Node(kNodeAdd, scope.Number(2, "2"), nullptr);
    EXPECT_EQ(
        ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, scope.Node(kNodeQuantity, sum, nullptr), nullptr),
        nullptr);
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(
                  kNodeNegate, scope.Node(kNodePower, scope.Number(2, "2"), nullptr), nullptr),
        nullptr);
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, scope.Number(1, "1"), scope.Number(1, "1")),
        nullptr);
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeUnaryPlus, scope.Number(1, "1"), nullptr), nullptr);
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, nullptr, nullptr), nullptr);
    // A degree literal folds like a number.
    ASTNode* degrees = scope.Number(90, "90\xC2\xB0", true);
    EXPECT_EQ(ZCalcNodeFolding::GetConsolidatedNode(kNodeNegate, degrees, nullptr), degrees);
    EXPECT_STREQ(degrees->right.text, "-90\xC2\xB0");
}

} // namespace CalcParseHelpersTestNs
