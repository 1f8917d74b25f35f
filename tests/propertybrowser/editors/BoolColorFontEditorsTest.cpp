#include "doubles/EditorTestSupport.h"

#include "propertybrowser/editors/ZBoolButton.h"
#include "propertybrowser/editors/ZBoolEdit.h"
#include "propertybrowser/editors/ZColorButton.h"
#include "propertybrowser/editors/ZColorEditWidget.h"
#include "propertybrowser/editors/ZCommandButton.h"
#include "propertybrowser/editors/ZFontButtonEditor.h"
#include "propertybrowser/editors/ZFontEditWidget.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace BoolColorFontEditorsTestNs {

// A parent that records the keys its children leave to it.
class KeyCatcher : public QWidget
{
public:
    QList<int> mKeys;

protected:
    void keyPressEvent(QKeyEvent* event) override { mKeys << event->key(); }
};

// Answers the next colour dialog with the colour; an invalid colour cancels.
void AnswerColorDialog(const QColor& color)
{
    LvTest::OnNextModalDialog([color](QDialog* dialog) {
        if (!color.isValid()) {
            dialog->reject();
            return;
        }
        if (auto* colors = qobject_cast<QColorDialog*>(dialog))
            colors->setCurrentColor(color);
        dialog->accept();
    });
}

void AnswerFontDialog(const QFont& font)
{
    LvTest::OnNextModalDialog([font](QDialog* dialog) {
        if (auto* fonts = qobject_cast<QFontDialog*>(dialog))
            fonts->setCurrentFont(font);
        dialog->accept();
    });
}

QString LabelTexts(QWidget& widget)
{
    QStringList texts;
    for (QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

} // namespace BoolColorFontEditorsTestNs

using BoolColorFontEditorsTest = LvTest::EditorTest;
using BoolColorFontEditorsTestNs::LabelTexts;

TEST_F(BoolColorFontEditorsTest, BoolCellTogglesOnLeftClicksAnywhere)
{
    ZProperty* property = NewProperty();
    property->SetDuplicateValue(true);
    ZBoolEdit edit(nullptr);
    edit.resize(200, 20);
    QSignalSpy commits(&edit, &ZBoolEdit::ValueChanged);
    edit.Initialize(property, QVariant(false));
    auto* box = edit.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), PropertyUtils::sMixedValueLabel);

    QTest::mouseClick(&edit, Qt::RightButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_FALSE(edit.isChecked());
    EXPECT_EQ(commits.count(), 0);
    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_TRUE(edit.isChecked());
    EXPECT_EQ(commits.count(), 1);
    EXPECT_TRUE(edit.GetValue());

    // A value from the model replaces the mixed label.
    edit.SetValue(QVariant(false));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(edit.isChecked());
}

TEST_F(BoolColorFontEditorsTest, BoolButtonCommitsEachClick)
{
    ZProperty* property = NewProperty(QStringLiteral("Grid"));
    property->SetDisplayNameVisible(true);
    ZBoolButton button(nullptr);
    QSignalSpy commits(&button, &ZBoolButton::ValueChanged);
    button.Initialize(property, QVariant(true));
    EXPECT_EQ(button.objectName(), QStringLiteral("ZBoolButton"));
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(button.text(), QStringLiteral("Grid"));
    EXPECT_TRUE(button.isChecked());
    button.click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_FALSE(button.GetValue());
    button.SetValue(QVariant(true));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(commits.count(), 1);
}

TEST_F(BoolColorFontEditorsTest, ColorCellReportsEveryChosenColour)
{
    ZProperty* property = NewProperty(QStringLiteral("Colour"));
    property->SetDuplicateValue(true);
    ZColorEditWidget edit(nullptr);
    QSignalSpy commits(&edit, &ZColorEditWidget::ValueChanged);
    edit.Initialize(property, QVariant(QColor(Qt::red)));
    EXPECT_TRUE(LabelTexts(edit).contains(PropertyUtils::sMixedValueLabel));
    auto* button = edit.findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);

    // The same colour chosen again still reports.
    BoolColorFontEditorsTestNs::AnswerColorDialog(QColor(Qt::red));
    button->click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(edit.GetValue(), QColor(Qt::red));
    EXPECT_FALSE(LabelTexts(edit).contains(PropertyUtils::sMixedValueLabel));

    BoolColorFontEditorsTestNs::AnswerColorDialog(QColor(Qt::blue));
    button->click();
    ASSERT_EQ(commits.count(), 2);
    EXPECT_EQ(edit.GetValue(), QColor(Qt::blue));

    // Cancelled: nothing.
    BoolColorFontEditorsTestNs::AnswerColorDialog(QColor());
    button->click();
    EXPECT_EQ(commits.count(), 2);
    EXPECT_EQ(edit.GetValue(), QColor(Qt::blue));
}

TEST_F(BoolColorFontEditorsTest, ColorButtonKeepsThePropertyIcon)
{
    ZProperty* property = NewProperty(QStringLiteral("Colour"));
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::green);
    property->SetIcon(QIcon(pixmap));
    ZColorButton button(nullptr);
    QSignalSpy commits(&button, &ZColorButton::ValueChanged);
    button.Initialize(property, QVariant(QColor(Qt::red)));
    const qint64 icon = button.icon().cacheKey();
    EXPECT_EQ(button.text(), QStringLiteral("Colour"));
    BoolColorFontEditorsTestNs::AnswerColorDialog(QColor(Qt::yellow));
    button.click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(button.GetValue(), QColor(Qt::yellow));
    EXPECT_EQ(button.icon().cacheKey(), icon);
}

TEST_F(BoolColorFontEditorsTest, FontEditorsReportOnlyOtherFonts)
{
    ZProperty* property = NewProperty(QStringLiteral("Font"));
    property->SetDuplicateValue(true);
    QFont font(QStringLiteral("Sans"), 10);
    ZFontEditWidget edit(nullptr);
    QSignalSpy commits(&edit, &ZFontEditWidget::ValueChanged);
    edit.Initialize(property, QVariant(font));
    EXPECT_TRUE(
        LabelTexts(edit).contains(PropertyUtils::sMixedValueFormat.arg(PropertyUtils::FontValueText(font))));
    auto* button = edit.findChild<ZFontButton*>();
    ASSERT_NE(button, nullptr);

    // Cancelled: nothing.
    LvTest::OnNextModalDialog([](QDialog* dialog) { dialog->reject(); });
    button->click();
    EXPECT_EQ(commits.count(), 0);

    QFont bigger = font;
    bigger.setPointSize(14);
    BoolColorFontEditorsTestNs::AnswerFontDialog(bigger);
    button->click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(edit.GetValue().pointSize(), 14);
    EXPECT_TRUE(LabelTexts(edit).contains(PropertyUtils::FontValueText(edit.GetValue())));

    // The font it holds chosen again: no change to report.
    BoolColorFontEditorsTestNs::AnswerFontDialog(edit.GetValue());
    button->click();
    EXPECT_EQ(commits.count(), 1);

    ZFontButtonEditor fontButton(nullptr);
    QSignalSpy buttonCommits(&fontButton, &ZFontButtonEditor::ValueChanged);
    fontButton.Initialize(property, QVariant(font));
    EXPECT_EQ(fontButton.text(), QStringLiteral("Font"));
    BoolColorFontEditorsTestNs::AnswerFontDialog(bigger);
    fontButton.click();
    ASSERT_EQ(buttonCommits.count(), 1);
    EXPECT_EQ(fontButton.GetValue().pointSize(), 14);
}

TEST_F(BoolColorFontEditorsTest, DialogButtonsLeaveReturnAndEscapeToTheBrowser)
{
    BoolColorFontEditorsTestNs::KeyCatcher browser;
    auto* color = new ZColorEditWidget(&browser);
    auto* font = new ZFontEditWidget(&browser);
    auto* colorButton = color->findChild<QToolButton*>();
    auto* fontButton = font->findChild<ZFontButton*>();
    for (QWidget* button : { static_cast<QWidget*>(colorButton), static_cast<QWidget*>(fontButton) }) {
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Escape);
        QTest::keyClick(button, Qt::Key_Enter);
    }
    EXPECT_EQ(browser.mKeys,
        QList<int>({ Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter, Qt::Key_Return, Qt::Key_Escape,
            Qt::Key_Enter }));
}

TEST_F(BoolColorFontEditorsTest, CommandButtonReportsEachClickWhenEnabled)
{
    ZProperty* property = NewProperty(QStringLiteral("Reset"));
    property->SetDisplayNameVisible(true);
    ZCommandButton button(nullptr);
    QSignalSpy commits(&button, &ZCommandButton::ValueChanged);
    button.Initialize(property, QVariant());
    EXPECT_EQ(button.text(), QStringLiteral("Reset"));
    button.click();
    button.click();
    EXPECT_EQ(commits.count(), 2);

    property->setEnabled(false);
    button.Initialize(property, QVariant());
    EXPECT_FALSE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(commits.count(), 2);
}
