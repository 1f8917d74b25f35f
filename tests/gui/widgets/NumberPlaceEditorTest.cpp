#include "support/EnglishTexts.h"

#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"
#include "gui/widgets/ZNumberPlaceEdit.h"
#include "gui/widgets/ZNumberPlaceEditor.h"
#include "gui/widgets/ZNumberPlaceUnitEditor.h"
#include "gui/widgets/ZToolButton.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace NumberPlaceEditorTestNs {

// Exposes where the cursor is drawn.
class ProbeEdit : public ZNumberPlaceEdit
{
public:
    using QLineEdit::cursorRect;
};

class PlaceEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        ZLocaleSettings::sLocaleSettingsInstance.SetApplicationDecimalPoint(QStringLiteral("."));
        ZNumberFormatter::UpdateCurrentDecimalPoint();
    }

    // A highlighting place edit over the editors' default range.
    static void Prepare(ZNumberPlaceEdit& edit, double value, int place)
    {
        edit.SetNumberRange(0.001, 100000.0);
        edit.SetPlaceValueRange(-3, 4);
        edit.SetDoubleValue(value);
        edit.SetPlaceValue(place);
        edit.SetHighlightPlaceValue(true);
        edit.HighlightPlaceValue();
    }
    static void Wheel(QWidget& widget, int delta)
    {
        QWheelEvent event(QPointF(5, 5), widget.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    }
    // Clicks just after the cursor position pos, so the cursor lands there.
    static void ClickAt(ProbeEdit& edit, int pos)
    {
        edit.deselect();
        edit.setCursorPosition(pos);
        const QPoint point = edit.cursorRect().center() + QPoint(1, 0);
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, point);
    }
};

} // namespace NumberPlaceEditorTestNs

using NumberPlaceEditorTestNs::PlaceEditors;

TEST_F(PlaceEditors, HighlightPadsTheTextToShowThePlace)
{
    struct Case
    {
        double value;
        int place;
        const char* text;
        int selected;
    };
    const Case cases[] = {
        { 5.25, 2, "005.25", 0 },
        { 5.25, -3, "5.250", 4 },
        { 5.25, 0, "5.25", 0 },
        { 5.25, -1, "5.25", 2 },
        { 0.05, 0, "0.05", 0 },
        { 1234, 2, "1234", 1 },
        { 1234, -1, "1234.0", 5 },
        { 12, 3, "0012", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZNumberPlaceEdit edit;
        Prepare(edit, c.value, c.place);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(edit.selectionStart(), c.selected);
        EXPECT_EQ(edit.selectedText().size(), 1);
        EXPECT_EQ(edit.GetDoubleValue(), c.value);
    }
}

TEST_F(PlaceEditors, ArrowKeysStepAndMoveThePlace)
{
    ZNumberPlaceEdit edit;
    Prepare(edit, 5.25, 0);
    edit.SetArrowKeysEnabled(true);
    QSignalSpy arrow(&edit, &ZNumberPlaceEdit::ValueChangedByArrowKey);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(edit.GetDoubleValue(), 6.25);
    QTest::keyClick(&edit, Qt::Key_Right); // to the tenths
    EXPECT_EQ(edit.GetCurrentPlaceValue(), -1);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(edit.GetDoubleValue(), 6.15);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("1"));
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.GetCurrentPlaceValue(), 1);
    EXPECT_EQ(arrow.size(), 2);

    // The place stays within its range.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.GetCurrentPlaceValue(), 4);
    EXPECT_FALSE(edit.SetPlaceValue(5));
    EXPECT_TRUE(edit.SetPlaceValue(4));
    EXPECT_FALSE(edit.IncrementPlaceValue());
}

TEST_F(PlaceEditors, StepsAtTheTopOfTheRange)
{
    ZNumberPlaceEdit edit;
    Prepare(edit, 95000, 4);
    edit.SetArrowKeysEnabled(true);
    QSignalSpy arrow(&edit, &ZNumberPlaceEdit::ValueChangedByArrowKey);
    edit.OnSpecialKeyPressed(Qt::Key_Up);
    EXPECT_EQ(edit.GetDoubleValue(), 95000);
    EXPECT_EQ(edit.ReadDoubleValue(), 95000);
    EXPECT_EQ(arrow.size(), 1); // also when the step was refused

    // With the number edit's rail the bound is shown, the value kept.
    edit.mRangeRail = true;
    edit.OnSpecialKeyPressed(Qt::Key_Up);
    EXPECT_EQ(edit.ReadDoubleValue(), 100000);
    EXPECT_EQ(edit.GetDoubleValue(), 95000);
    QSignalSpy typed(&edit, &ZNumberPlaceEdit::ValueChangedByTextEdit);
    emit edit.editingFinished();
    EXPECT_EQ(edit.GetDoubleValue(), 100000);
    EXPECT_EQ(typed.size(), 1);

    // Without the step rail no step past the range is tried.
    edit.SetDoubleValue(95000);
    edit.SetEnableRangeRail(false);
    edit.OnSpecialKeyPressed(Qt::Key_Up);
    EXPECT_EQ(edit.ReadDoubleValue(), 95000);
    EXPECT_EQ(arrow.size(), 3);
    edit.OnSpecialKeyPressed(Qt::Key_Down);
    EXPECT_EQ(edit.GetDoubleValue(), 85000);
}

TEST_F(PlaceEditors, WheelTypingAndRangeChanges)
{
    ZNumberPlaceEdit edit;
    Prepare(edit, 5, 0);
    QSignalSpy wheel(&edit, &ZNumberPlaceEdit::ValueChangedByWheel);
    Wheel(edit, 120);
    Wheel(edit, 120);
    Wheel(edit, -120);
    Wheel(edit, 0);
    EXPECT_EQ(edit.GetDoubleValue(), 6);
    EXPECT_EQ(wheel.size(), 3);

    QSignalSpy typed(&edit, &ZNumberPlaceEdit::ValueChangedByTextEdit);
    edit.setText(QStringLiteral("42.5"));
    EXPECT_EQ(edit.GetDoubleValue(), 6); // until editing finishes
    emit edit.editingFinished();
    EXPECT_EQ(edit.GetDoubleValue(), 42.5);
    emit edit.editingFinished(); // the same value again
    EXPECT_EQ(typed.size(), 1);

    QSignalSpy constraint(&edit, &ZNumberPlaceEdit::ValueChangedByConstraint);
    edit.mRangeRail = true;
    EXPECT_TRUE(edit.SetNumberRange(0.001, 10.0));
    EXPECT_EQ(edit.GetDoubleValue(), 10);
    EXPECT_EQ(constraint.size(), 1);
    EXPECT_TRUE(edit.SetNumberRange(0.001, 100.0));
    EXPECT_EQ(constraint.size(), 1);
    EXPECT_FALSE(edit.SetNumberRange(0, 10));
    EXPECT_FALSE(edit.SetIntegerValue(3));
}

TEST_F(PlaceEditors, ClickingADigitChoosesItsPlace)
{
    NumberPlaceEditorTestNs::ProbeEdit edit;
    edit.resize(200, 30);
    edit.show();
    Prepare(edit, 5.25, 0);
    ClickAt(edit, 2); // the first decimal
    EXPECT_EQ(edit.GetCurrentPlaceValue(), -1);
    EXPECT_EQ(edit.selectionStart(), 2);
    ClickAt(edit, 0); // the digit left of the point
    EXPECT_EQ(edit.GetCurrentPlaceValue(), 0);
    EXPECT_EQ(edit.selectionStart(), 0);
}

TEST_F(PlaceEditors, EditorReportsHowValuesChanged)
{
    ZNumberPlaceEditor editor(nullptr, QStringLiteral("Hz"), QIcon(), QIcon(), true);
    ZNumberPlaceEdit* edit = editor.GetNumberPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(editor.focusProxy(), edit);
    EXPECT_TRUE(edit->property("PleaseResetMyFocus").toBool());
    ASSERT_NE(editor.GetLabel(), nullptr);
    EXPECT_EQ(editor.GetLeftButton()->text(), QStringLiteral("<"));
    EXPECT_EQ(editor.GetDoubleValue(), 0.1);
    EXPECT_TRUE(editor.SetPlaceValueInfo(-3, 4, -1, true));
    QSignalSpy changed(&editor, &ZNumberPlaceEditor::ValueChanged);

    editor.GetSpinner()->setValue(1);
    EXPECT_EQ(editor.GetSpinner()->value(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), 0.2);
    EXPECT_EQ(changed.at(0).at(1).toInt(), ZNumberPlaceEditor::Spinner);

    edit->OnSpecialKeyPressed(Qt::Key_Down);
    Wheel(*edit, 120);
    edit->setText(QStringLiteral("7"));
    emit edit->editingFinished();
    editor.SetRailValue(true);
    editor.SetNumberRange(0.001, 5.0);
    ASSERT_EQ(changed.size(), 5);
    EXPECT_EQ(changed.at(1).at(1).toInt(), ZNumberPlaceEditor::ArrowKey);
    EXPECT_EQ(changed.at(2).at(1).toInt(), ZNumberPlaceEditor::MouseWheel);
    EXPECT_EQ(changed.at(3).at(1).toInt(), ZNumberPlaceEditor::TypedText);
    EXPECT_EQ(changed.at(3).at(0).toDouble(), 7);
    EXPECT_EQ(changed.at(4).at(1).toInt(), ZNumberPlaceEditor::RangeChange);
    EXPECT_EQ(changed.at(4).at(0).toDouble(), 5);

    // The spinner reports only a change of the text.
    editor.GetSpinner()->setValue(1);
    EXPECT_EQ(changed.size(), 5);
    EXPECT_EQ(editor.GetIntegerValue(), 5);

    // The place buttons move the place.
    editor.GetLeftButton()->click();
    EXPECT_EQ(edit->GetCurrentPlaceValue(), 0);
    editor.GetRightButton()->click();
    editor.GetRightButton()->click();
    EXPECT_EQ(edit->GetCurrentPlaceValue(), -2);

    EXPECT_TRUE(editor.SetNumberValues(0, 10, 3));
    EXPECT_EQ(editor.GetDoubleValue(), 5); // integer forms change nothing
    EXPECT_TRUE(editor.SetNumberValues(1.0, 50.0, 25.0));
    EXPECT_EQ(editor.GetDoubleValue(), 25);
}

TEST_F(PlaceEditors, EditorWithoutControlsDoesNothing)
{
    ZNumberPlaceEditor editor(nullptr);
    EXPECT_EQ(editor.GetNumberPlaceEdit(), nullptr);
    EXPECT_FALSE(editor.SetNumberRange(1.0, 2.0));
    EXPECT_FALSE(editor.SetNumberValues(1.0, 2.0, 1.5));
    EXPECT_FALSE(editor.SetPlaceValueInfo(-1, 1, 0, true));
    EXPECT_EQ(editor.GetDoubleValue(), 0);
    EXPECT_EQ(editor.GetIntegerValue(), 0);
    editor.SetDoubleValue(3);
}

TEST_F(PlaceEditors, UnitEditorConvertsBetweenUnits)
{
    ZNumberPlaceUnitEditor editor(nullptr,
        { QStringLiteral("Hz"), QStringLiteral("kHz"), QStringLiteral("MHz") }, 1000, QIcon(), QIcon(), true,
        true);
    ZToolButton* button = editor.GetUnitButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("SGUnitButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Hz"));
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    editor.SetNumberValues(1.0, 100000.0, 5000.0);
    editor.SetPlaceValueInfo(-3, 4, 3, true);
    ZNumberPlaceEdit* edit = editor.GetNumberPlaceEdit();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("5"));

    QString name;
    double factor = 0;
    ASSERT_TRUE(editor.GetUnitInfoByIndex(2, name, factor));
    EXPECT_EQ(name, QStringLiteral("MHz"));
    EXPECT_EQ(factor, 1e6);
    EXPECT_FALSE(editor.GetUnitInfoByIndex(-1, name, factor));
    EXPECT_FALSE(editor.GetUnitInfoByIndex(3, name, factor));

    editor.GetUnitMenu()->actions().at(1)->trigger();
    EXPECT_EQ(editor.GetUnitIndex(), 1);
    EXPECT_EQ(button->text(), QStringLiteral("kHz"));
    EXPECT_DOUBLE_EQ(edit->GetDoubleValue(), 5);
    EXPECT_DOUBLE_EQ(editor.GetDoubleValue(), 5000);
    double bottom = 0, top = 0;
    ASSERT_TRUE(edit->GetDoubleRange(bottom, top));
    EXPECT_DOUBLE_EQ(bottom, 0.001);
    EXPECT_DOUBLE_EQ(top, 100);
    EXPECT_EQ(edit->GetCurrentPlaceValue(), 0);
    EXPECT_EQ(edit->GetMinPlaceValue(), -6);
    EXPECT_EQ(edit->GetMaxPlaceValue(), 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("5")); // the same digit

    editor.SetDoubleValue(2000);
    EXPECT_DOUBLE_EQ(edit->GetDoubleValue(), 2);
    editor.ChooseUnitByIndex(0);
    EXPECT_DOUBLE_EQ(edit->GetDoubleValue(), 2000);
    EXPECT_EQ(edit->GetCurrentPlaceValue(), 3);
    editor.ChooseUnitByIndex(7); // no such unit
    EXPECT_EQ(editor.GetUnitIndex(), 0);
}

TEST_F(PlaceEditors, UnitEditorCanLeaveTheChoiceToItsOwner)
{
    ZNumberPlaceUnitEditor editor(
        nullptr, { QStringLiteral("m"), QStringLiteral("km") }, 1000, QIcon(), QIcon(), false, false);
    editor.SetNumberValues(1.0, 100000.0, 5000.0);
    QSignalSpy unit(&editor, &ZNumberPlaceUnitEditor::UnitChanged);
    editor.GetUnitMenu()->actions().at(1)->trigger();
    ASSERT_EQ(unit.size(), 1);
    EXPECT_EQ(unit.at(0).at(1).toInt(), 0);
    EXPECT_EQ(unit.at(0).at(2).toInt(), 1);
    EXPECT_EQ(editor.GetUnitButton()->text(), QStringLiteral("m"));
    EXPECT_EQ(editor.GetDoubleValue(), 5000);

    ZNumberPlaceUnitEditor plain(nullptr, {}, 1000, QIcon(), QIcon(), false, true);
    EXPECT_EQ(plain.GetUnitButton(), nullptr);
    QString name;
    double factor = 0;
    EXPECT_FALSE(plain.GetUnitInfoByIndex(0, name, factor));
}
