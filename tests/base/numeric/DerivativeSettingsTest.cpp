#include "base/numeric/ZDerivativeSettings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <gtest/gtest.h>

namespace DerivativeSettingsTestNs {

// The owner's element parsed from text.
QDomElement Parse(QDomDocument& document, const QString& text)
{
    EXPECT_TRUE(document.setContent(text));
    return document.documentElement();
}

} // namespace DerivativeSettingsTestNs

TEST(DerivativeSettingsTest, SaveAppendsADerivativeChildThatOpensAgain)
{
    ZDerivativeSettings settings;
    settings.SetAlgorithm(3);
    settings.SetSpan(7);
    settings.SetIsAdaptive(true);

    QDomDocument document;
    QDomElement owner = DerivativeSettingsTestNs::Parse(document, QStringLiteral("<Owner><Other/></Owner>"));
    settings.Save(owner);
    const QDomElement saved = owner.lastChildElement();
    EXPECT_EQ(saved.tagName().toStdString(), "Derivative");
    EXPECT_EQ(saved.previousSiblingElement().tagName().toStdString(), "Other");
    EXPECT_EQ(saved.attributes().count(), 3);
    EXPECT_EQ(saved.attribute(QStringLiteral("Algorithm")).toStdString(), "3");
    EXPECT_EQ(saved.attribute(QStringLiteral("Span")).toStdString(), "7");
    EXPECT_EQ(saved.attribute(QStringLiteral("IsAdaptive")).toStdString(), "TRUE");

    ZDerivativeSettings reopened;
    reopened.Open(owner);
    EXPECT_EQ(reopened.GetAlgorithm(), 3);
    EXPECT_EQ(reopened.GetSpan(), 7);
    EXPECT_TRUE(reopened.GetIsAdaptive());

    // Through the interfaces, as sensor measurements and their owners use them.
    IDerivativeSettings& asSettings = reopened;
    asSettings.SetIsAdaptive(false);
    ISavable& asSavable = reopened;
    asSavable.Save(owner);
    EXPECT_EQ(owner.lastChildElement().attribute(QStringLiteral("IsAdaptive")).toStdString(), "FALSE");
}

TEST(DerivativeSettingsTest, OpenReadsTheChildOfOlderFilesAndFillsDefaults)
{
    struct Case
    {
        const char* xml;
        bool adaptiveBefore;
        int algorithm;
        int span;
        bool adaptive;
    };
    const Case cases[] = {
        { "<Owner><Derivatives Algorithm=\"2\" Span=\"9\" IsAdaptive=\"1\"/></Owner>", false, 2, 9, true },
        { "<Owner><Derivatives Algorithm=\"2\"/><Derivative Algorithm=\"4\" Span=\"11\"/></Owner>", true, 4,
            11, true },
        // Within the child, missing or damaged numbers read as 0 and 5; a
        // missing flag keeps its value, any text but "TRUE" or "1" is false.
        { "<Owner><Derivative/></Owner>", true, 0, 5, true },
        { "<Owner><Derivative Algorithm=\"x1\" Span=\"7.5\" IsAdaptive=\"true\"/></Owner>", true, 0, 5,
            false },
        // Without either child nothing changes.
        { "<Owner><Derivativ Algorithm=\"3\"/></Owner>", true, 1, 13, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ZDerivativeSettings settings;
        settings.SetAlgorithm(1);
        settings.SetSpan(13);
        settings.SetIsAdaptive(c.adaptiveBefore);
        QDomDocument document;
        QDomElement owner = DerivativeSettingsTestNs::Parse(document, QString::fromLatin1(c.xml));
        settings.Open(owner);
        EXPECT_EQ(settings.GetAlgorithm(), c.algorithm);
        EXPECT_EQ(settings.GetSpan(), c.span);
        EXPECT_EQ(settings.GetIsAdaptive(), c.adaptive);
    }

    ZDerivativeSettings fresh;
    QDomDocument document;
    QDomElement empty = DerivativeSettingsTestNs::Parse(document, QStringLiteral("<Owner/>"));
    fresh.Open(empty);
    EXPECT_EQ(fresh.GetAlgorithm(), 0);
    EXPECT_EQ(fresh.GetSpan(), 5);
    EXPECT_FALSE(fresh.GetIsAdaptive());
}
