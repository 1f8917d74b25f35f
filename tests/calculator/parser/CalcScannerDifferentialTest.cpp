#include "doubles/GrammarTestDriver.h"
#include "doubles/ReferenceCalcScanner.h"

#include "calculator/parser/ZCalcScanner.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <random>
#include <string>
#include <utility>
#include <vector>

// The product scanner against the rule-by-rule reference it replaced: every
// text of the corpus, in both start states and with either decimal mark,
// must give the same tokens, values, locations and driver calls.

namespace CalcScannerDifferentialTestNs {

// The grammar test driver with a log of every call the scanner makes that
// has an effect or an answer the scanner uses.
class RecordingDriver : public LvTest::GrammarTestDriver
{
public:
    RecordingDriver()
    {
        AddFunction("max", false);
        AddFunction("sqrt", false);
        AddFunction("g2", true);
    }

    void SetInterpretNextTokenAsUnaryOperatorIsOk(bool signAllowed, int token) override
    {
        log += "sign " + std::to_string(signAllowed) + " " + std::to_string(token) + "\n";
        GrammarTestDriver::SetInterpretNextTokenAsUnaryOperatorIsOk(signAllowed, token);
    }
    void FoundOpenParen(int column) override
    {
        log += "open " + std::to_string(column) + "\n";
        GrammarTestDriver::FoundOpenParen(column);
    }
    void FoundCloseParen(int column) override
    {
        log += "close " + std::to_string(column) + "\n";
        GrammarTestDriver::FoundCloseParen(column);
    }
    void SetLocationSpan(
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn) override
    {
        log += "span " + Span(beginLine, beginColumn, endLine, endColumn) + "\n";
    }
    void SetErrorSpan(unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn) override
    {
        log += "error span " + Span(beginLine, beginColumn, endLine, endColumn) + "\n";
    }
    void ReportLexicalError(ZCalcParserLib::ExpressionValidity validity, char* text, unsigned beginLine,
        unsigned beginColumn, unsigned endLine, unsigned endColumn) override
    {
        log += "lexical " + std::to_string(validity) + " '" + Text(text) + "' "
            + Span(beginLine, beginColumn, endLine, endColumn) + "\n";
    }
    void ReportToken(int token, char* text, int position) override
    {
        log += "listed " + std::to_string(token) + " '" + Text(text) + "' @" + std::to_string(position)
            + "\n";
    }
    void ReportLexicalErrorToken(ZCalcParserLib::ExpressionValidity validity, char* text, int position,
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn) override
    {
        log += "listed lexical " + std::to_string(validity) + " '" + Text(text) + "' @"
            + std::to_string(position) + " " + Span(beginLine, beginColumn, endLine, endColumn) + "\n";
    }
    meassymref* LookupMeasurement(const char* text) override
    {
        log += "measurement '" + Text(text) + "'\n";
        return GrammarTestDriver::LookupMeasurement(text);
    }
    symbol* LookupName(const char* name, bool& isFunction) override
    {
        symbol* found = ICalculationGrammarDriver::LookupName(name, isFunction);
        log += "name '" + Text(name) + "' " + std::to_string(isFunction) + "\n";
        return found;
    }
    bool IsUserFunctionSymbol(symbol* sym) override
    {
        const bool user = GrammarTestDriver::IsUserFunctionSymbol(sym);
        log += "user function " + std::to_string(user) + "\n";
        return user;
    }

    std::string log;

private:
    static std::string Text(const char* text) { return text ? text : "<null>"; }
    static std::string Span(unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
    {
        return std::to_string(beginLine) + "." + std::to_string(beginColumn) + "-" + std::to_string(endLine)
            + "." + std::to_string(endColumn);
    }
};

// Scans the text to its end with the scanner and returns the log of tokens,
// values, locations and driver calls. Texts the scanner keeps until the input
// changes are read again at the end: they must still say what they said.
template<class Scanner>
std::string ScanLog(Scanner& scanner, const QByteArray& text, bool listing, bool decimalComma)
{
    RecordingDriver driver;
    driver.decimalComma = decimalComma;
    scanner.SetInput(text, listing ? Scanner::StartState::TokenListing : Scanner::StartState::Normal);
    std::vector<std::pair<const char*, std::string>> kept;
    yy::CalculationParser::value_type value;
    yy::location location;
    std::string& log = driver.log;
    for (int guard = 0; guard < 1000000; ++guard) {
        value.text = nullptr;
        const int token = scanner.Lex(&value, &location, driver);
        log += "token " + std::to_string(token) + " at " + std::to_string(location.begin.line) + "."
            + std::to_string(location.begin.column) + "-" + std::to_string(location.end.line) + "."
            + std::to_string(location.end.column) + " in "
            + (location.begin.filename ? *location.begin.filename : std::string("<none>"));
        switch (token) {
        case 258:
        case 262:
            log += " '" + std::string(value.text ? value.text : "<null>") + "'";
            kept.emplace_back(value.text, value.text ? value.text : "");
            break;
        case 259:
        case 260:
        case 261:
            log += " '" + std::string(value.text ? value.text : "<null>") + "'";
            delete[] value.text;
            break;
        case 263:
        case 264:
        case 265:
            log += " '" + std::string(value.sym ? value.sym->name : "<null>") + "'";
            break;
        case 266:
            log += " '"
                + std::string(
                    value.measurement && value.measurement->nameNode ? value.measurement->nameNode : "<null>")
                + "'";
            if (value.measurement) {
                delete[] value.measurement->nameNode;
                delete value.measurement;
            }
            break;
        case 279:
            log += " " + std::to_string(value.compare);
            break;
        default:
            break;
        }
        log += "\n";
        if (token == 0)
            break;
    }
    for (const auto& [pointer, said] : kept) {
        if ((pointer ? pointer : "") != said)
            log += "kept text changed: '" + said + "'\n";
    }
    log += "lines " + std::to_string(scanner.GetLineNumber()) + "\n";
    return log;
}

// ---------------------------------------------------------------- corpus

// Every string literal of the calculator tests' sources (adjacent literals
// joined), read from the source tree.
std::vector<QByteArray> LiteralsOfTestSources()
{
    std::vector<QByteArray> texts;
    QDirIterator files(QStringLiteral(LORVANTA_SOURCE_DIR "/tests/calculator"),
        { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray source = file.readAll();
        const int size = source.size();
        const auto at = [&](int i) { return i < size ? source.at(i) : '\0'; };
        const auto isHex = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        };
        QByteArray current;
        bool open = false; // a literal ended and another may join it
        int i = 0;
        while (i < size) {
            const char c = source.at(i);
            if (c == '/' && at(i + 1) == '/') {
                while (i < size && source.at(i) != '\n')
                    ++i;
                continue;
            }
            if (c == '/' && at(i + 1) == '*') {
                const int end = source.indexOf("*/", i + 2);
                i = end < 0 ? size : end + 2;
                continue;
            }
            if (c == '\'' && i > 0 && !isHex(at(i - 1))) {
                // A character literal.
                i += at(i + 1) == '\\' ? 2 : 1;
                while (i < size && source.at(i) != '\'')
                    ++i;
                ++i;
                continue;
            }
            if (c == 'R' && at(i + 1) == '"') {
                const int paren = source.indexOf('(', i + 2);
                if (paren < 0)
                    break;
                const QByteArray delimiter = ")" + source.mid(i + 2, paren - i - 2) + "\"";
                const int end = source.indexOf(delimiter, paren + 1);
                if (end < 0)
                    break;
                current += source.mid(paren + 1, end - paren - 1);
                open = true;
                i = end + delimiter.size();
                continue;
            }
            if (c == '"') {
                ++i;
                while (i < size && source.at(i) != '"') {
                    if (source.at(i) != '\\') {
                        current += source.at(i++);
                        continue;
                    }
                    const char e = at(i + 1);
                    i += 2;
                    switch (e) {
                    case 'n':
                        current += '\n';
                        break;
                    case 't':
                        current += '\t';
                        break;
                    case 'r':
                        current += '\r';
                        break;
                    case 'x': {
                        int byte = 0;
                        while (i < size && isHex(source.at(i)))
                            byte = byte * 16 + QByteArray(1, source.at(i++)).toInt(nullptr, 16);
                        current += static_cast<char>(byte & 0xFF);
                        break;
                    }
                    case '0':
                    case '1':
                    case '2':
                    case '3': {
                        int byte = e - '0';
                        for (int digits = 1; digits < 3 && at(i) >= '0' && at(i) <= '7'; ++digits)
                            byte = byte * 8 + (source.at(i++) - '0');
                        current += static_cast<char>(byte & 0xFF);
                        break;
                    }
                    default:
                        current += e;
                        break;
                    }
                }
                ++i;
                open = true;
                continue;
            }
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            const bool prefix = (c == 'u' && at(i + 1) == '8' && at(i + 2) == '"');
            if (prefix) {
                i += 2;
                continue;
            }
            if (!blank && open) {
                texts.push_back(current);
                current.clear();
                open = false;
            }
            ++i;
        }
        if (open)
            texts.push_back(current);
    }
    return texts;
}

// Random texts made of the language's pieces, each piece in several forms,
// joined with or without blanks.
std::vector<QByteArray> GeneratedTexts(int count, unsigned seed)
{
    static const char* const kPieces[] = {
        // Numbers.
        "0",
        "12",
        "3.25",
        "1.5e-3",
        "2E+5",
        "1e",
        "1e+",
        "1.",
        ".5",
        ".",
        "1..2",
        "1,5",
        ",5",
        "1,5e3",
        "1,",
        "1.5.6",
        "7e.5",
        "\xD9\xA3\xD9\xAB\xD9\xA5",
        "\xD9\xAB",
        "\xEF\xBC\x91\xEF\xBC\x92",
        "\xDB\xB1",
        "90\xC2\xB0",
        "1,5\xC2\xB0",
        "\xD9\xA3\xC2\xB0",
        "1e\xC2\xB0",
        "2.\xC2\xB0",
        "\xD9\xA3x",
        "\xD9\xA3.5",
        "\xD9\xA3"
        "e5",
        // Superscripts.
        "\xC2\xB2",
        "\xC2\xB3",
        "\xC2\xB9",
        "\xE2\x81\xB0",
        "\xE2\x81\xB4",
        "\xE2\x81\xB9",
        "\xE2\x81\xBB",
        "\xE2\x81\xBA",
        "\xE2\x81\xBB\xC2\xB9",
        "\xE2\x81\xBA\xC2\xB2\xC2\xB3",
        // Names, functions, Greek letters.
        "x",
        "alpha",
        "a_1",
        "a.b",
        "x2",
        "sin",
        "f",
        "Sin",
        "max",
        "sqrt",
        "g2",
        "e",
        "E",
        "\xCE\xB1",
        "\xCE\x94x",
        "\xC2\xB5",
        "\xE2\x82\xAC",
        "\xC2\xB0"
        "C",
        "\xE2\x84\x9D",
        "\xE2\x84\x9Dx",
        "_a",
        "a\xC2\xB0",
        "\xCF\x80",
        "\xE4\xB8\xAD\xE6\x96\x87",
        // References and quoted names.
        "[Temperature (K)]",
        "[Position, Run 1]",
        "[a\nb]",
        "[",
        "]",
        "[x",
        "[\xC2\xB0"
        "C]",
        "[[a]]",
        "\"a b\"",
        "\"",
        "\"x\n",
        "\"\"",
        "\"a]\"",
        // Operators and comparisons.
        "+",
        "-",
        "*",
        "/",
        "^",
        "(",
        ")",
        "{",
        "}",
        "=",
        "==",
        "<",
        ">",
        "<=",
        ">=",
        "<>",
        ",",
        ";",
        "..",
        "\xCB\x96",
        "\xCB\x97",
        "\xE2\x88\x92",
        "\xC3\x97",
        "\xE2\x9C\x95",
        "\xE2\x9C\x96",
        "\xC3\xB7",
        "\xE2\x81\x84",
        "\xE2\x88\x95",
        "\xE2\x89\xA4",
        "\xE2\x89\xA5",
        "\xE2\x89\xA0",
        "\xE2\x89\xA1",
        "\xE2\x88\x9E",
        "+\xE2\x88\x9E",
        "-\xE2\x88\x9E",
        "+\xC3\x97",
        "-\xCE\xB1",
        "=<",
        "=>",
        "<<",
        ">>",
        // Blanks, line breaks, comments, continuation lines.
        " ",
        "\t",
        "\xC2\xA0",
        "\n",
        "//c",
        "// note\n",
        "\\\n",
        "\\",
        "\r",
        "/ /",
        // Invalid bytes and broken characters.
        "@",
        "#",
        "!",
        "\xC2",
        "\xE2\x81",
        "\xF0\x9F\x98\x80",
        "\x80",
        "\xFF",
        "\xC0\xAF",
        "\xED\xA0\x80",
        "\xE0\x80\x80",
        "\xC2\xAC",
        "\xE2\x9C\x93",
        "@@@",
        "\xE2\x80\x80",
        "\xEF\xBF\xBF",
    };
    constexpr int kPieceCount = static_cast<int>(sizeof(kPieces) / sizeof(kPieces[0]));
    std::mt19937 random(seed);
    const auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        QByteArray text;
        const int pieces = 1 + below(n % 10 == 0 ? 60 : 12);
        for (int p = 0; p < pieces; ++p) {
            text += kPieces[below(kPieceCount)];
            const int gap = below(10);
            if (gap < 3)
                text += ' ';
            else if (gap == 3)
                text += QByteArray(1 + below(3), ' ');
        }
        if (below(4) == 0)
            text += QByteArray(1, '\0') + kPieces[below(kPieceCount)];
        if (below(2) == 0)
            text += '\n';
        texts.push_back(text);
    }
    // Random bytes, weighted to the ones the rules look at.
    static const char kBytes[] = "0123456789.,eE+-*/^()[]{}\"\\\n "
                                 "\t=<>;ab_\xC2\xB0\xB2\xA0\xE2\x81\x88\x9E\xBB\xCE\xB1\xD9\xA3\xAB\x80\xFF";
    for (int n = 0; n < count / 4; ++n) {
        QByteArray text;
        const int length = 1 + below(40);
        for (int k = 0; k < length; ++k)
            text += kBytes[below(static_cast<int>(sizeof(kBytes)) - 1)];
        texts.push_back(text);
    }
    // Deep nesting and long runs.
    texts.push_back(QByteArray(300, '(') + "1" + QByteArray(300, ')') + "\n");
    texts.push_back(QByteArray(5000, '7') + "\xC2\xB0");
    texts.push_back("[" + QByteArray(5000, 'r'));
    texts.push_back(QByteArray(3000, '"') + "\n" + QByteArray(3000, '[') + "\n");
    return texts;
}

struct Mismatch
{
    QByteArray text;
    bool listing = false;
    bool decimalComma = false;
    std::string expected;
    std::string actual;
};

std::vector<Mismatch> CompareOver(const std::vector<QByteArray>& texts, int& compared)
{
    std::vector<Mismatch> mismatches;
    LvTest::ReferenceCalcScanner reference;
    ZCalcScanner scanner;
    for (const QByteArray& text : texts) {
        for (const bool listing : { false, true }) {
            for (const bool decimalComma : { false, true }) {
                const std::string expected = ScanLog(reference, text, listing, decimalComma);
                const std::string actual = ScanLog(scanner, text, listing, decimalComma);
                ++compared;
                if (expected != actual && mismatches.size() < 5)
                    mismatches.push_back({ text, listing, decimalComma, expected, actual });
            }
        }
    }
    return mismatches;
}

void ExpectNoMismatch(const std::vector<Mismatch>& mismatches)
{
    for (const Mismatch& mismatch : mismatches) {
        ADD_FAILURE() << "text: '" << mismatch.text.toStdString() << "' (hex "
                      << mismatch.text.toHex().toStdString() << ")" << (mismatch.listing ? " listing" : "")
                      << (mismatch.decimalComma ? " decimal comma" : "") << "\nreference:\n"
                      << mismatch.expected << "scanner:\n"
                      << mismatch.actual;
    }
}

TEST(CalcScannerDifferentialTest, TextsOfTheCalculatorTestsScanAsTheReferenceScansThem)
{
    const std::vector<QByteArray> literals = LiteralsOfTestSources();
    // The corpus must be the tests' texts, not an empty read of the tree.
    ASSERT_GT(literals.size(), 1000u);
    std::vector<QByteArray> texts;
    for (const QByteArray& literal : literals) {
        texts.push_back(literal);
        texts.push_back(literal + '\n');
    }
    int compared = 0;
    ExpectNoMismatch(CompareOver(texts, compared));
    EXPECT_EQ(compared, static_cast<int>(texts.size()) * 4);
}

TEST(CalcScannerDifferentialTest, GeneratedTextsScanAsTheReferenceScansThem)
{
    int compared = 0;
    ExpectNoMismatch(CompareOver(GeneratedTexts(20000, 20261218u), compared));
    EXPECT_GT(compared, 80000);
}

TEST(CalcScannerDifferentialTest, OperatorsNextToBlanksAndOtherBytesScanAsTheReferenceScansThem)
{
    // One-byte operators after blanks and tabs, at the start and the end of
    // the text, before the bytes that make them part of a longer token, and
    // the sign state before, inside and after a model range.
    const std::vector<QByteArray> pieces = {
        "a+b",
        "a +\tb",
        "\t*\t",
        "(  )",
        ") (",
        "x=-1",
        "x ==1",
        "x = =1",
        "1//c",
        "1 / /2",
        "1 /",
        "1,2",
        "f(a ,b)",
        "f(a , -b)",
        "+\xE2\x88\x9E",
        "- \xE2\x88\x9E",
        "-\xE2\x82\xAC",
        "+\xE2\x81\xBB\xC2\xB9",
        "a ^ -2",
        "a  ;",
        "2*",
        "2* ",
        "*",
        "+",
        " -",
        "\xFF*",
        "*\xC3\xA9",
        "\x80 +",
        "a\\\n+b",
        "[x] )",
        "{0 .. 1; +2}",
        "{0 .. 1 ; -2} + 1",
        "2\n*3",
        "2 -\n-3",
        "   ",
        "1 \xC2\xA0+ 2",
        "2 - -3 + +4",
        "(-1)*(+1)",
        "a <b> c",
        QByteArray("1 +\0 2", 6),
    };
    // Each piece also after a first token, where the scanner has already
    // read part of the text.
    std::vector<QByteArray> texts;
    for (const QByteArray& piece : pieces) {
        for (const QByteArray& text : { piece, "y" + piece, "y " + piece, "2\t" + piece }) {
            texts.push_back(text);
            texts.push_back(text + '\n');
        }
    }
    int compared = 0;
    ExpectNoMismatch(CompareOver(texts, compared));
    EXPECT_EQ(compared, static_cast<int>(texts.size()) * 4);
}

TEST(CalcScannerDifferentialTest, TextsGivenAsPointersScanAsTheReferenceScansThem)
{
    LvTest::ReferenceCalcScanner reference;
    ZCalcScanner scanner;
    for (const char* text : { "x = 2\n", "", "[a", "\xE2\x81\xBB\xC2\xB9\n" }) {
        SCOPED_TRACE(text);
        RecordingDriver referenceDriver;
        RecordingDriver driver;
        reference.SetInput(text);
        scanner.SetInput(text);
        yy::CalculationParser::value_type value;
        yy::location referenceLocation;
        yy::location location;
        for (int guard = 0; guard < 100; ++guard) {
            value.text = nullptr;
            const int expected = reference.Lex(&value, &referenceLocation, referenceDriver);
            if (expected >= 259 && expected <= 261)
                delete[] value.text;
            value.text = nullptr;
            const int actual = scanner.Lex(&value, &location, driver);
            if (actual >= 259 && actual <= 261)
                delete[] value.text;
            ASSERT_EQ(actual, expected);
            if (actual == 0)
                break;
        }
        EXPECT_EQ(driver.log, referenceDriver.log);
    }
    scanner.SetInput(static_cast<const char*>(nullptr));
    RecordingDriver driver;
    yy::CalculationParser::value_type value;
    yy::location location;
    EXPECT_EQ(scanner.Lex(&value, &location, driver), 0);
}

} // namespace CalcScannerDifferentialTestNs
