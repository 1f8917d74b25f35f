// The rich-text converter over arbitrary bytes, as a saved note or a pasted
// text can hand it.
#include "base/richtext/ZRtfToHtmlConverter.h"

#include <QString>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string rtf(reinterpret_cast<const char*>(data), size); // terminated by its 0
    QString html;
    ZRtfToHtmlConverter converter;
    converter.Convert(rtf.c_str(), html);
    return 0;
}
