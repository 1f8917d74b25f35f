#include "gui/services/DomGuiUtils.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

namespace DomGuiUtilsTestNs {

TEST(DomGuiUtils, WritesAChildElementOrTheParentItself)
{
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("Item"));
    document.appendChild(parent);
    EXPECT_TRUE(DomGuiUtils::WriteColor(parent, QStringLiteral("FrameColor"), QColor(255, 0, 0)));
    const QDomElement frame = parent.firstChildElement(QStringLiteral("FrameColor"));
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.attribute(QStringLiteral("R")), QStringLiteral("255"));
    EXPECT_EQ(frame.attribute(QStringLiteral("G")), QStringLiteral("0"));
    EXPECT_EQ(frame.attribute(QStringLiteral("B")), QStringLiteral("0"));
    EXPECT_EQ(frame.attribute(QStringLiteral("A")), QStringLiteral("255"));

    EXPECT_TRUE(DomGuiUtils::WriteColor(parent, QString(), QColor(1, 2, 3, 4)));
    EXPECT_EQ(parent.attribute(QStringLiteral("B")), QStringLiteral("3"));
    EXPECT_EQ(parent.childNodes().count(), 1);

    QColor read;
    EXPECT_TRUE(DomGuiUtils::ReadColor(parent, QStringLiteral("FrameColor"), read));
    EXPECT_EQ(read, QColor(255, 0, 0, 255));
    EXPECT_TRUE(DomGuiUtils::ReadColor(parent, read));
    EXPECT_EQ(read, QColor(1, 2, 3, 4));
}

TEST(DomGuiUtils, ReadingStopsAtTheFirstDamagedComponent)
{
    struct Case
    {
        const char* name;
        const char* r;
        const char* g;
        const char* b;
        const char* a;
        bool ok;
        QColor expected;
    };
    const QColor before(10, 20, 30, 40);
    const Case cases[] = {
        { "blue not a number", "1", "2", "x", "4", false, QColor(1, 2, 0, 40) },
        { "red missing", nullptr, "2", "3", "4", false, QColor(0, 20, 30, 40) },
        { "out of range is clamped", "300", "-5", "3", "4", true, QColor(255, 0, 3, 4) },
        { "whole", "5", "6", "7", "8", true, QColor(5, 6, 7, 8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("BackgroundColor"));
        const char* const values[] = { c.r, c.g, c.b, c.a };
        const char* const names[] = { "R", "G", "B", "A" };
        for (int i = 0; i < 4; ++i)
            if (values[i])
                element.setAttribute(QString::fromLatin1(names[i]), QString::fromLatin1(values[i]));
        QColor colour = before;
        EXPECT_EQ(DomGuiUtils::ReadColor(element, colour), c.ok);
        EXPECT_EQ(colour, c.expected);
    }
    QColor colour = before;
    QDomElement none;
    EXPECT_FALSE(DomGuiUtils::ReadColor(none, colour));
    EXPECT_FALSE(DomGuiUtils::ReadColor(none, QString(), colour));
    EXPECT_EQ(colour, before);
}

} // namespace DomGuiUtilsTestNs
