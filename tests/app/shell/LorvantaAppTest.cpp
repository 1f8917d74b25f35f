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

TEST(LorvantaApp, StyleSheetFontSizesScaleForTheLanguage)
{
    struct Case
    {
        const char* line;
        double factor;
        const char* scaled;
    };
    const Case cases[] = {
        { "QLabel { font-size: 12px; }", 1.333333333333, "QLabel { font-size: 15px; }" },
        { "font-size: 10px;", 1.333333333333, "font-size: 13px;" },
        { "font-size: 9px;", 1.333333333333, "font-size: 11px;" },
        { "font-size: 12px;", 2.0, "font-size: 24px;" },
        { "color: red;", 2.0, "color: red;" },
        { "font-size: large;", 2.0, "font-size: large;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LorvantaApp::ScaleStyleSheetFontSizes(QString::fromUtf8(c.line), c.factor),
            QString::fromUtf8(c.scaled) + QStringLiteral("\n"));
    }
}

TEST(LorvantaApp, RightToLeftRulesRewriteTheBlockAfterTheirMarker)
{
    const QString marker = QStringLiteral("/*lang=rtlleft->right,right->left*/\n");
    const QString original = QStringLiteral("A { margin-left: 1px; }\n") + marker
        + QStringLiteral("B { margin-left: 2px; padding-right: 3px; }\n");
    QString text = original;
    LorvantaApp::ApplyRightToLeftStyleRules(text, true);
    // Pairs are not trimmed and apply in order, so both sides end as "left".
    EXPECT_EQ(text,
        QStringLiteral("A { margin-left: 1px; }\n") + marker
            + QStringLiteral("B { margin-left: 2px; padding-left: 3px; }\n"));

    text = original;
    LorvantaApp::ApplyRightToLeftStyleRules(text, false);
    EXPECT_TRUE(text.startsWith(original));
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("QMenu::item { padding: 3px 25px 3px 25px; border: 1px solid transparent; }")));
}

// The calculator must be able to tell the decimal point from the argument
// separator. A pair it cannot use takes the language resource's separators;
// right-to-left languages with native digits use "," as the decimal point.
TEST(LorvantaApp, SeparatorsTheCalculatorCannotUseComeFromTheLanguageResource)
{
    const QString resourcePoint = QStringLiteral(".");
    const QString resourceSeparator = QStringLiteral(";");
    const struct
    {
        const char* point;
        const char* separator;
        bool rightToLeftNativeDigits;
        bool withResource;
        int verdict;
        const char* pointAfter;
        const char* separatorAfter;
    } cases[] = {
        { ".", ",", false, true, 0, ".", "," },
        { ",", ";", false, true, 0, ",", ";" },
        { ",", ",", false, true, 4, ",", ";" }, // both the same
        { ",", ",", false, false, 4, ",", "," }, // no resource: kept
        { "x", ",", false, true, 1, ".", "," }, // unknown decimal point
        { ".", ":", false, true, 2, ".", ";" }, // unknown separator
        { "", "", false, true, 7, ".", ";" }, // nothing usable
        { ".", ",", true, true, 4, ",", ";" }, // "," as point, then the resource's separator
        { ".", ";", true, true, 0, ",", ";" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " " + c.separator + (c.rightToLeftNativeDigits ? " rtl" : ""));
        QString point = QString::fromUtf8(c.point);
        QString separator = QString::fromUtf8(c.separator);
        EXPECT_EQ(
            LorvantaApp::ReconcileSeparators(point, separator, c.rightToLeftNativeDigits,
                c.withResource ? &resourcePoint : nullptr, c.withResource ? &resourceSeparator : nullptr),
            c.verdict);
        EXPECT_EQ(point, QString::fromUtf8(c.pointAfter));
        EXPECT_EQ(separator, QString::fromUtf8(c.separatorAfter));
    }
}
