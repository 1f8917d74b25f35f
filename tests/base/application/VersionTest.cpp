#include "base/application/ZVersion.h"

#include "LorvantaVersion.h"

#include <gtest/gtest.h>

TEST(VersionTest, TextGivesFourNumbersAndZeroForWhatIsMissing)
{
    const struct
    {
        const char* text;
        int major, minor, build, revision;
    } cases[] = {
        { "2.5.1.42", 2, 5, 1, 42 },
        { "3.1", 3, 1, 0, 0 },
        { "", 0, 0, 0, 0 },
        { ".42", 0, 42, 0, 0 },
        { "2.5.1.", 2, 5, 1, 0 },
        { "1.x.3.4", 1, 0, 3, 4 },
        { "1.2.3.4.5", 1, 2, 3, 4 },
        { "0x10.08.3b.99999999999", 0, 8, 0, 0 },
        { "-1.2.3.4", -1, 2, 3, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ZVersion version(QString::fromLatin1(c.text));
        EXPECT_EQ(version.GetMajor(), c.major);
        EXPECT_EQ(version.GetMinor(), c.minor);
        EXPECT_EQ(version.GetBuild(), c.build);
        EXPECT_EQ(version.GetRevision(), c.revision);
    }
}

TEST(VersionTest, DefaultAndNullAreZeroAndTextFormsRoundTrip)
{
    EXPECT_EQ(ZVersion().ToString(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(ZVersion::Null.ToString(), QStringLiteral("0.0.0.0"));
    const ZVersion version(QStringLiteral("2.5.1.42"));
    EXPECT_EQ(version.ToString(), QStringLiteral("2.5.1.42"));
    EXPECT_EQ(version.ToShortString(), QStringLiteral("2.5.1"));
}

TEST(VersionTest, FromResourceIsTheShortVersionAndTheBuildNumber)
{
    const QString text = ZVersion::fromResource();
    EXPECT_EQ(text, QStringLiteral(LORVANTA_VERSION_SHORT "." LORVANTA_BUILD_NUMBER));
    const ZVersion version = ZVersion::fromResource();
    EXPECT_EQ(version.ToString(), text);
}
