#include "gui/text/QFontHelper.h"
#include "gui/text/ZTextElement.h"

#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"

#include <QLocale>

#include <QGraphicsScene>

#include <gtest/gtest.h>

namespace TextElementTestNs {

// An element on a scene, so it can be shown and resized.
class TextElementTest : public ::testing::Test
{
protected:
    ZTextElement* Make(const QString& text)
    {
        auto* element = new ZTextElement(text);
        mScene.addItem(element);
        return element;
    }
    bool Fits(ZTextElement* element, int pixelSize)
    {
        QFont font = element->font();
        font.setPixelSize(pixelSize);
        const QRectF area(QPointF(0, 0), element->size());
        return area.contains(
            QFontHelper::MeasureText(font, element->GetText(), element->GetTextFlags(), area));
    }

    QGraphicsScene mScene;
};

TEST_F(TextElementTest, ANewElementIsCentredAtTwelvePixelsAndFitsItsBounds)
{
    ZTextElement* element = Make(QStringLiteral("Hello"));
    EXPECT_EQ(element->font().pixelSize(), 12);
    EXPECT_EQ(element->GetTextFlags(), int(Qt::AlignCenter));
    EXPECT_TRUE(element->GetAutoFitDisplayWidthToText());
    EXPECT_TRUE(element->GetAutoFitDisplayHeightToText());
    element->SetScaleFontToFitBounds(true);
    EXPECT_FALSE(element->GetAutoFitDisplayWidthToText());
    EXPECT_FALSE(element->GetAutoFitDisplayHeightToText());
    EXPECT_EQ(element->MeasureTextContentBounds(5, 3), QRectF(0, 0, 0, 0));
}

TEST_F(TextElementTest, ResizingScalesTheFontToTheLargestSizeThatFits)
{
    ZTextElement* element = Make(QStringLiteral("Temperature"));
    element->SetScaleFontToFitBounds(true);
    element->resize(120, 30);
    const int small = element->font().pixelSize();
    EXPECT_TRUE(Fits(element, small));
    EXPECT_FALSE(Fits(element, small + 1));
    element->resize(240, 60);
    const int large = element->font().pixelSize();
    EXPECT_TRUE(Fits(element, large));
    EXPECT_FALSE(Fits(element, large + 1));
    EXPECT_GT(large, small * 3 / 2);

    element->SetMaximumFontAllowed(40);
    element->resize(1000, 400);
    EXPECT_EQ(element->font().pixelSize(), 40);
    element->resize(2, 2);
    EXPECT_EQ(element->font().pixelSize(), 1);
}

TEST_F(TextElementTest, AFilledElementKeepsItsFontAndAnEmptyTextChangesNothing)
{
    ZTextElement* element = Make(QString());
    element->SetScaleFontToFitBounds(true);
    element->resize(300, 100);
    EXPECT_EQ(element->font().pixelSize(), 12);

    ZTextElement* filled = Make(QStringLiteral("Pressure"));
    filled->SetScaleFontToFitBounds(true);
    filled->resize(200, 50);
    const int fitted = filled->font().pixelSize();
    // Resized to its own text's bounds: within the tolerance, no change.
    const QRectF bounds
        = QFontHelper::MeasureText(filled->font(), filled->GetText(), filled->GetTextFlags(), QRectF());
    filled->resize(bounds.size());
    EXPECT_EQ(filled->font().pixelSize(), fitted);
}

TEST_F(TextElementTest, TheBoundsFollowTheTextInTheDimensionsAsked)
{
    ZTextElement* element = Make(QStringLiteral("Volume"));
    element->setPos(30, 40);
    element->resize(500, 500);
    element->SetAutoFitDisplayHeightToText(false);
    element->SetAutoFitDisplayWidthToText(false);
    element->SetAutoFitDisplayWidthToText(true);
    EXPECT_LT(element->size().width(), 500);
    EXPECT_EQ(element->size().height(), 500);
    EXPECT_EQ(element->pos(), QPointF(30, 40));

    // Fonts in points and below 3 pixels are left alone.
    element->resize(500, 500);
    QFont points = element->font();
    points.setPointSize(12);
    element->SetTextFont(points);
    element->SetAutoFitDisplayHeightToText(true);
    EXPECT_EQ(element->size(), QSizeF(500, 500));
    element->SetFontPixelSize(2);
    element->ScaleBoundsToFitFont();
    EXPECT_EQ(element->size(), QSizeF(500, 500));
}

TEST_F(TextElementTest, VerticalTextTurnsWithoutResizing)
{
    ZTextElement* element = Make(QStringLiteral("Time"));
    element->resize(80, 20);
    element->SetVerticalOrientation(true);
    EXPECT_EQ(element->rotation(), -90);
    EXPECT_EQ(element->size(), QSizeF(80, 20));
}

TEST_F(TextElementTest, WithEuropeanNumeralsTheTextIsStoredAsGiven)
{
    ZTextElement* element = Make(QString());
    element->setText(QStringLiteral("-12"));
    EXPECT_EQ(element->GetText(), QStringLiteral("-12"));
    EXPECT_FALSE(element->GetText().contains(QStringHelper::mRightToLeftMarker));
}

TEST_F(TextElementTest, ANegativeNumberInNonEuropeanDigitsGetsTheRightToLeftMark)
{
    ZLocaleSettings::SetSystemLocaleOverride(QLocale(QLocale::Arabic, QLocale::Egypt));
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(QStringLiteral("enu"), false);
    ASSERT_FALSE(ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals());
    const QString digits = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationNonEuropeanNumerals();
    ZTextElement* element = Make(QString());
    element->setText(QStringLiteral("-") + digits.at(1));
    EXPECT_EQ(
        element->GetText(), QString(QStringHelper::mRightToLeftMarker) + QStringLiteral("-") + digits.at(1));
    element->setText(QStringLiteral("-x"));
    EXPECT_EQ(element->GetText(), QStringLiteral("-x"));
    element->setText(QStringLiteral("-"));
    EXPECT_EQ(element->GetText(), QStringLiteral("-"));
    ZLocaleSettings::ClearSystemLocaleOverride();
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(QStringLiteral("enu"), false);
}

} // namespace TextElementTestNs
