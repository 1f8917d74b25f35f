#include "doubles/EditorTestSupport.h"

#include "base/types/ZDoubleType.h"
#include "propertybrowser/editors/ZDirEditor.h"
#include "propertybrowser/editors/ZDoubleSpinBox.h"
#include "propertybrowser/editors/ZScientificNumberEditor.h"
#include "propertybrowser/editors/ZSpinBox.h"
#include "propertybrowser/editors/ZStringEdit.h"
#include "propertybrowser/editors/ZStringLabel.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <limits>

namespace NumberTextEditorsTestNs {

// Whether the widget took the wheel turn for itself.
bool TurnWheel(QWidget* widget)
{
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace NumberTextEditorsTestNs

using NumberTextEditorsTest = LvTest::EditorTest;

TEST_F(NumberTextEditorsTest, SpinBoxReadsLimitsAndCommitsEveryChange)
{
    ZProperty* property = NewProperty();
    property->SetAttribute(QStringLiteral("minimum"), 5);
    ZSpinBox spin(nullptr);
    QSignalSpy commits(&spin, &ZSpinBox::ValueChanged);
    spin.Initialize(property, QVariant(7));
    // A minimum without a maximum keeps the whole 32-bit range.
    EXPECT_EQ(spin.minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(spin.maximum(), std::numeric_limits<int>::max());
    EXPECT_EQ(spin.value(), 7);
    EXPECT_EQ(commits.count(), 0);

    property->SetAttribute(QStringLiteral("maximum"), 9);
    property->SetAttribute(QStringLiteral("singleStep"), 2);
    property->SetDuplicateValue(true);
    spin.Initialize(property, QVariant(6));
    EXPECT_EQ(spin.minimum(), 5);
    EXPECT_EQ(spin.maximum(), 9);
    EXPECT_EQ(spin.singleStep(), 2);
    EXPECT_EQ(spin.suffix(), PropertyUtils::sMixedValueSpaced);
    spin.SetValue(QVariant(8));
    EXPECT_TRUE(spin.suffix().isEmpty());
    EXPECT_EQ(commits.count(), 0);

    // Keyboard tracking: each step commits.
    spin.stepUp();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(spin.GetValue(), 9);

    // A value of another type leaves a new box empty.
    ZSpinBox fresh(nullptr);
    fresh.Initialize(property, QVariant(QStringLiteral("seven")));
    EXPECT_EQ(fresh.GetValue(), 0);
    EXPECT_EQ(fresh.suffix(), QString());
}

// An ignored wheel event goes on to the parent widgets (the browser).
TEST_F(NumberTextEditorsTest, WheelOverSpinBoxesIsLeftToTheBrowser)
{
    QWidget parent;
    auto* spin = new ZSpinBox(&parent);
    auto* doubleSpin = new ZDoubleSpinBox(&parent);
    spin->Initialize(NewProperty(), QVariant(3));
    doubleSpin->Initialize(NewProperty(), QVariant(1.5));
    EXPECT_FALSE(NumberTextEditorsTestNs::TurnWheel(spin));
    EXPECT_FALSE(NumberTextEditorsTestNs::TurnWheel(doubleSpin));
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(doubleSpin->value(), 1.5);
}

TEST_F(NumberTextEditorsTest, DoubleSpinBoxKeepsTheSuffixApart)
{
    ZProperty* property = NewProperty();
    ZDoubleSpinBox spin(nullptr);
    spin.Initialize(property, QVariant(1.25));
    // Without "precision": the spin box's two decimals.
    EXPECT_EQ(spin.decimals(), 2);
    EXPECT_EQ(spin.text(), QStringLiteral("1.25"));

    property->SetAttribute(QStringLiteral("suffix"), QStringLiteral("s"));
    property->SetAttribute(QStringLiteral("precision"), 1);
    property->SetAttribute(QStringLiteral("minimum"), 0.0);
    property->SetAttribute(QStringLiteral("maximum"), 10.0);
    spin.Initialize(property, QVariant(2.5));
    EXPECT_EQ(spin.text(), QStringLiteral("2.5 s"));
    QString typed = QStringLiteral("3.5 s");
    int pos = 3;
    EXPECT_EQ(spin.validate(typed, pos), QValidator::Acceptable);
    EXPECT_EQ(typed, QStringLiteral("3.5 s"));
    typed = QStringLiteral("3x s");
    EXPECT_EQ(spin.validate(typed, pos), QValidator::Invalid);

    property->SetDuplicateValue(true);
    spin.Initialize(property, QVariant(2.5));
    EXPECT_EQ(spin.suffix(), PropertyUtils::sMixedValueFormat.arg(QStringLiteral(" s")));
    spin.SetValue(QVariant(3.0));
    EXPECT_EQ(spin.suffix(), QStringLiteral(" s"));

    // Typing commits only when editing finishes, also unchanged.
    QSignalSpy commits(&spin, &ZDoubleSpinBox::ValueChanged);
    spin.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&spin, QStringLiteral("4.5"));
    EXPECT_EQ(commits.count(), 0);
    QTest::keyClick(&spin, Qt::Key_Return);
    ASSERT_GE(commits.count(), 1);
    EXPECT_EQ(spin.GetValue(), 4.5);
}

TEST_F(NumberTextEditorsTest, ScientificEditorKeepsTheTextAsTyped)
{
    ZProperty* property = NewProperty();
    property->SetAttribute(QStringLiteral("precision"), 2);
    ZScientificNumberEditor editor(nullptr);
    QSignalSpy commits(&editor, &ZScientificNumberEditor::ValueChanged);

    ZDoubleType value;
    value.mValue = 1500;
    value.mText = QStringLiteral("1.5E3");
    editor.Initialize(property, QVariant::fromValue(value));
    EXPECT_EQ(editor.text(), QStringLiteral("1.5E3"));

    // Without a text the editor writes the number with its precision.
    value.mText.clear();
    value.mValue = 2;
    editor.SetValue(QVariant::fromValue(value));
    EXPECT_EQ(editor.text(), QStringLiteral("2.00"));

    editor.setText(QStringLiteral("12.50"));
    emit editor.editingFinished();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(editor.GetValue().mValue, 12.5);
    EXPECT_EQ(editor.GetValue().mText, QStringLiteral("12.50"));

    // A text that is no number is put back and reported to nobody.
    editor.setText(QStringLiteral("abc"));
    emit editor.editingFinished();
    EXPECT_EQ(commits.count(), 1);
    EXPECT_EQ(editor.text(), QStringLiteral("12.50"));

    // A value of another type is ignored.
    editor.SetValue(QVariant(3.0));
    EXPECT_EQ(editor.text(), QStringLiteral("12.50"));
}

TEST_F(NumberTextEditorsTest, StringEditorsShowAndReport)
{
    ZStringPropertyManager strings;
    auto* property = static_cast<ZProperty*>(strings.addProperty(QStringLiteral("Name")));
    property->SetRegularExpression(QRegularExpression(QStringLiteral("[a-z]*")));
    ZStringEdit edit(nullptr);
    QSignalSpy commits(&edit, &ZStringEdit::ValueChanged);
    edit.Initialize(property, QVariant(QStringLiteral("abc")));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    EXPECT_NE(qobject_cast<const QRegularExpressionValidator*>(edit.validator()), nullptr);
    QTest::keyClicks(&edit, QStringLiteral("D9e"));
    EXPECT_EQ(edit.text(), QStringLiteral("abce"));
    emit edit.editingFinished();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(edit.GetValue(), QStringLiteral("abce"));
    // Leaving without a change still reports.
    emit edit.editingFinished();
    EXPECT_EQ(commits.count(), 2);

    // "stringAsDouble" present, even false: a number validator instead.
    property->SetAttribute(QStringLiteral("stringAsDouble"), false);
    ZStringEdit numbers(nullptr);
    numbers.Initialize(property, QVariant(QStringLiteral("1")));
    EXPECT_NE(qobject_cast<const QDoubleValidator*>(numbers.validator()), nullptr);

    ZStringLabel label(nullptr);
    QSignalSpy labelCommits(&label, &ZStringLabel::ValueChanged);
    label.Initialize(nullptr, QVariant(QStringLiteral("Read only")));
    EXPECT_EQ(label.GetValue(), QStringLiteral("Read only"));
    EXPECT_EQ(labelCommits.count(), 0);
}

TEST_F(NumberTextEditorsTest, DirEditorElidesAndOpensTheRightDialog)
{
    QTemporaryDir root;
    const QString deep = root.filePath(QStringLiteral("a-rather-long-folder-name/another-long-folder-name"));
    ASSERT_TRUE(QDir().mkpath(deep));
    ZProperty* property = NewProperty(QStringLiteral("Folder"));
    property->SetFileDialogOptions(QFileDialog::ShowDirsOnly);

    ZDirEditor editor(nullptr);
    editor.resize(600, 24);
    editor.Initialize(property, QVariant::fromValue(QDir(deep)));
    auto* line = editor.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(editor.toolTip(), QDir(deep).absolutePath());
    editor.resize(120, 24);
    EXPECT_TRUE(line->text().contains(QChar(0x2026)));
    EXPECT_EQ(line->toolTip(), QDir(deep).absolutePath());

    // Options 1: a folder dialog; the chosen folder is committed.
    QSignalSpy commits(&editor, &ZDirEditor::ValueChanged);
    QString mode;
    LvTest::OnNextModalDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        mode = files->fileMode() == QFileDialog::ExistingFile ? QStringLiteral("file")
                                                              : QStringLiteral("folder");
        files->setDirectory(root.path());
        files->selectFile(root.path());
        dialog->accept();
    });
    editor.findChild<QToolButton*>(QStringLiteral("ZDirEditorOpenButton"))->click();
    EXPECT_EQ(mode, QStringLiteral("folder"));
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(editor.GetValue().absolutePath(), QDir(root.path()).absolutePath());

    // Options 0: a file dialog with the property's filters; cancelling
    // changes nothing.
    property->SetFileDialogOptions(0);
    property->SetFileDialogFilters(QStringLiteral("Runs (*.run)"));
    editor.Initialize(property, QVariant::fromValue(QDir(deep)));
    QStringList filters;
    LvTest::OnNextModalDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        mode = files->fileMode() == QFileDialog::ExistingFile ? QStringLiteral("file")
                                                              : QStringLiteral("folder");
        filters = files->nameFilters();
        files->reject();
    });
    editor.findChild<QToolButton*>(QStringLiteral("ZDirEditorOpenButton"))->click();
    EXPECT_EQ(mode, QStringLiteral("file"));
    EXPECT_EQ(filters, QStringList { QStringLiteral("Runs (*.run)") });
    EXPECT_EQ(commits.count(), 1);
    EXPECT_EQ(editor.GetValue().absolutePath(), QDir(deep).absolutePath());
}
