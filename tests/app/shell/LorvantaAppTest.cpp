#include "app/shell/LorvantaApp.h"

#include "datacommon/enums/ZInterfaceEnums.h"

#include <gtest/gtest.h>

// The interface family written at exit: the analog interfaces have their own
// values, adapters, function generators and the computer's own devices are not
// counted, and none or several counted interfaces give the digital family.
TEST(LorvantaApp, InterfaceFamilyForTheInterfacesPresent)
{
    using Type = ZData::InterfaceType;
    struct Case
    {
        QList<int> types;
        int family;
        const char* what;
    };
    const Case cases[] = {
        { {}, 1, "none" },
        { { Type::TS7 }, 3, "one TS7" },
        { { Type::TS5 }, 2, "one TS5" },
        { { Type::DigitalAdapter }, 1, "a digital adapter only" },
        { { Type::DigitalAdapter, Type::Computer, Type::TS7 }, 3, "uncounted beside one TS7" },
        { { Type::Tamsor }, 1, "one wired digital interface" },
        { { Type::OceanOptics }, 0, "one spectrometer" },
        { { Type::TS7, Type::TS5 }, 1, "two counted" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LorvantaApp::InterfaceFamilyFor(c.types), c.family);
    }
}
