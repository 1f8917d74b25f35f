// The calculator language front end over arbitrary text: the standard
// functions are known, every other name is an undefined symbol. Each input
// is parsed twice, as typed and staged, and once with a decimal comma, the
// ways an edited calculation reaches the parser.
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/ZCalcParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    parser.SetFunctionInfo(&functionInfo);
    if (!parser.AddStandardFunctions())
        std::abort();
    parser.ParseFromString(text.c_str(), false);
    parser.ParseFromString(text.c_str(), true);
    parser.SetUsesDecimalComma(true);
    parser.ParseFromString(text.c_str(), false);
    return 0;
}
