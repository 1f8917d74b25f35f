// The layering checker on small trees written for each test.

#include "LayerTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace IncludeLayeringTestNs {

// A low library with an api target and a sub-library, and a high library that
// declares the low one only.
const char* const kTable = "low|src/low|\n"
                           "lownet|src/low/net|low\n"
                           "high_api|src/high/api|low\n"
                           "high|src/high|low,high_api\n";

class IncludeLayeringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mRoot.isValid());
        QString error;
        ASSERT_TRUE(mTable.Parse(QString::fromLatin1(kTable), &error)) << error.toStdString();
    }

    void Write(const QString& path, const QByteArray& text)
    {
        const QString full = mRoot.filePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QStringList Violations(QStringList* unmapped = nullptr) const
    {
        QStringList texts;
        for (const LvLayout::IncludeViolation& violation :
            LvLayout::CheckIncludes(mRoot.path(), mTable, unmapped))
            texts.append(violation.ToString());
        return texts;
    }

    QTemporaryDir mRoot;
    LvLayout::LayerTable mTable;
};

TEST_F(IncludeLayeringTest, FilesMapToTheInnermostTargetFolder)
{
    struct Case
    {
        const char* path;
        const char* target;
    };
    const Case cases[] = {
        { "src/low/Value.h", "low" },
        { "src/low/area/Deep.cpp", "low" },
        { "src/low/net/Download.cpp", "lownet" },
        { "src/high/api/IHigh.h", "high_api" },
        { "src/high/High.cpp", "high" },
        { "src/lower/Other.h", "" }, // a folder name that merely starts like one
        { "tests/low/ValueTest.cpp", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mTable.TargetOfPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.target));
    }
}

TEST_F(IncludeLayeringTest, DeclaredAndOwnHeadersPass)
{
    Write("src/low/Value.h", "#pragma once\n");
    Write("src/low/Value.cpp", "#include \"low/Value.h\"\n#include \"Value.h\"\n#include <QString>\n");
    Write("src/high/api/IHigh.h", "#pragma once\n#include \"low/Value.h\"\n");
    Write("src/high/High.cpp",
        "#include \"high/api/IHigh.h\"\n#include \"low/Value.h\"\n#include \"Generated.h\"\n");
    Write("src/low/net/Download.cpp", "#include \"low/Value.h\"\n");
    QStringList unmapped;
    EXPECT_EQ(Violations(&unmapped), QStringList());
    EXPECT_EQ(unmapped, QStringList());
}

TEST_F(IncludeLayeringTest, UndeclaredHeaderIsReportedWithFileLineAndHeader)
{
    Write("src/low/Value.h", "#pragma once\n");
    Write("src/high/High.h", "#pragma once\n");
    Write("src/high/api/IHigh.h", "#pragma once\n");
    Write("src/low/net/Download.cpp", "#include \"low/Value.h\"\n");
    // Upward includes: a library into a higher one and into its api target, an
    // api header into its own library, a library into its sub-library.
    Write("src/low/Value.cpp",
        "#include \"low/Value.h\"\n"
        "\n"
        "  #  include \"high/High.h\"\n"
        "#include \"high/api/IHigh.h\"\n");
    Write("src/high/api/IHigh2.h", "#pragma once\n#include \"high/High.h\"\n");
    Write("src/low/Uses.cpp", "#include \"low/net/Download.h\"\n");
    EXPECT_EQ(Violations(),
        QStringList({
            "src/high/api/IHigh2.h:2: includes \"high/High.h\" of high, which high_api does not declare",
            "src/low/Uses.cpp:1: includes \"low/net/Download.h\" of lownet, which low does not declare",
            "src/low/Value.cpp:3: includes \"high/High.h\" of high, which low does not declare",
            "src/low/Value.cpp:4: includes \"high/api/IHigh.h\" of high_api, which low does not declare",
        }));
}

TEST_F(IncludeLayeringTest, HeaderBesideTheFileBelongsToItsFolder)
{
    Write("src/low/net/Download.h", "#pragma once\n");
    Write("src/low/net/Download.cpp", "#include \"Download.h\"\n");
    Write("src/low/Value.cpp", "#include \"net/Download.h\"\n");
    EXPECT_EQ(Violations(),
        QStringList(
            { "src/low/Value.cpp:1: includes \"net/Download.h\" of lownet, which low does not declare" }));
}

TEST_F(IncludeLayeringTest, FilesOutsideEveryTargetAreListed)
{
    Write("src/stray/Loose.cpp", "#include \"high/High.h\"\n");
    QStringList unmapped;
    EXPECT_EQ(Violations(&unmapped), QStringList());
    EXPECT_EQ(unmapped, QStringList({ "src/stray/Loose.cpp" }));
}

TEST(LayerTableTest, CyclesAreReportedOnceEach)
{
    struct Case
    {
        const char* name;
        const char* table;
        QStringList cycles;
    };
    const Case cases[] = {
        { "layers", "base|src/base|\napp_api|src/app/api|base\nlib|src/lib|base,app_api\n", {} },
        { "library and api", "base|src/base|app_api\napp_api|src/app/api|base\n",
            { "app_api -> base -> app_api" } },
        { "three", "a|src/a|b\nb|src/b|c\nc|src/c|a\nd|src/d|a\n", { "a -> b -> c -> a" } },
        { "self", "a|src/a|a\n", { "a -> a" } },
        { "third party and unknown names", "a|src/a|Qt5::Core,missing\n", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LvLayout::LayerTable table;
        QString error;
        ASSERT_TRUE(table.Parse(QString::fromLatin1(c.table), &error)) << error.toStdString();
        EXPECT_EQ(table.Cycles(), c.cycles);
    }
}

TEST(LayerTableTest, ApiTargetsUseOnlyApiTargetsBaseAndDatacommon)
{
    LvLayout::LayerTable table;
    QString error;
    ASSERT_TRUE(table.Parse(QStringLiteral("base|src/base|\n"
                                           "datacommon|src/datacommon|base\n"
                                           "lib|src/lib|base\n"
                                           "low_api|src/low/api|base,datacommon,Qt5::Core\n"
                                           "lib_api|src/lib/api|low_api,lib,base\n"),
        &error))
        << error.toStdString();
    EXPECT_EQ(table.ApiDependencyViolations(), QStringList({ "lib_api -> lib" }));
}

TEST(LayerTableTest, MalformedRowIsRefused)
{
    LvLayout::LayerTable table;
    QString error;
    EXPECT_FALSE(table.Parse(QStringLiteral("base|src/base|\nbroken row\n"), &error));
    EXPECT_EQ(error, QStringLiteral("row 2 is not <target>|<folders>|<dependencies>: broken row"));
}

} // namespace IncludeLayeringTestNs
