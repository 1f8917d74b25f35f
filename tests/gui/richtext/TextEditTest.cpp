#include "gui/richtext/ZTextEdit.h"
#include "gui/undo/ZUndoStack.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace TextEditTestNs {

class TextEdit : public ::testing::Test
{
protected:
    void SetUp() override { ZUndoStack::InitInstance(true); }
    void TearDown() override { ZUndoStack::ExitInstance(); }
};

TEST_F(TextEdit, ValidatorDropsRefusedKeysButNotDeletion)
{
    ZTextEdit edit;
    edit.SetValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
    QTest::keyClicks(&edit, QStringLiteral("1x2"));
    EXPECT_EQ(edit.toPlainText().toStdString(), "12");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.toPlainText().toStdString(), "1");
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
}

TEST_F(TextEdit, EditorArrowsAreSignalledAndDoNotMoveTheCursor)
{
    ZTextEdit edit;
    edit.mAsEditor = true;
    edit.setPlainText(QStringLiteral("one\ntwo"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(5);
    edit.setTextCursor(cursor);
    QSignalSpy up(&edit, &ZTextEdit::UpArrowPressed);
    QSignalSpy down(&edit, &ZTextEdit::DownArrowPressed);
    QSignalSpy enter(&edit, &ZTextEdit::EnterPressed);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(edit.textCursor().position(), 5);
    EXPECT_EQ(edit.toPlainText().toStdString(), "one\ntwo");
}

TEST_F(TextEdit, EachDocumentEditIsOneSeparateKeystrokeCommand)
{
    ZTextEdit edit;
    ZUndoStack* stack = ZUndoStack::Instance();
    edit.insertPlainText(QStringLiteral("a"));
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit.setTextCursor(cursor);
    edit.insertPlainText(QStringLiteral("b"));
    ASSERT_TRUE(stack->CanUndo());
    stack->Undo();
    EXPECT_EQ(edit.toPlainText().toStdString(), "a");
    stack->Undo();
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    stack->Redo();
    EXPECT_EQ(edit.toPlainText().toStdString(), "a");

    ZUndoTextEditCommand command(&edit, ZTextEdit::KeystrokeCommandId, QStringLiteral("x"));
    EXPECT_EQ(command.id(), 7);
    ZUndoTextEditCommand other(&edit, ZTextEdit::KeystrokeCommandId, QStringLiteral("x"));
    EXPECT_FALSE(command.mergeWith(&other));
}

TEST_F(TextEdit, DeletingOutOfASuperscriptTypesNormalText)
{
    ZTextEdit edit;
    edit.setPlainText(QStringLiteral("x2"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.SlotSuperScript();
    cursor.clearSelection();
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral("y"));
    QTextCursor probe(edit.document());
    probe.setPosition(2);
    EXPECT_EQ(edit.toPlainText().toStdString(), "xy");
    EXPECT_EQ(probe.charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
}

TEST_F(TextEdit, AutoGrowMakesTheWidgetTallerButNeverShorter)
{
    ZTextEdit edit;
    edit.resize(120, 30);
    edit.SetAutoGrow(true);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    for (int line = 0; line < 6; ++line) {
        QTest::keyClicks(&edit, QStringLiteral("line"));
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    const int grown = edit.height();
    EXPECT_GT(grown, 30);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_EQ(edit.height(), grown);
}

TEST_F(TextEdit, EditStackIsClearedWhenTheFocusGoes)
{
    ZTextEdit edit(nullptr, true);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&edit, &in);
    EXPECT_TRUE(ZUndoStack::Instance()->IsEditStackActive());
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    EXPECT_FALSE(ZUndoStack::Instance()->IsEditStackActive());
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(edit.toPlainText().toStdString(), "ab");
}

TEST_F(TextEdit, OpenCompletionPopupKeepsReturnFromTheText)
{
    ZTextEdit edit;
    QCompleter completer(QStringList { QStringLiteral("alpha"), QStringLiteral("alpine") });
    edit.SetCompleter(&completer);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("al"));
    ASSERT_TRUE(completer.popup()->isVisible());
    EXPECT_EQ(completer.completionPrefix().toStdString(), "al");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.toPlainText().toStdString(), "al");

    edit.InsertCompletion(QStringLiteral("alpha"));
    EXPECT_EQ(edit.toPlainText().toStdString(), "alpha");
}

} // namespace TextEditTestNs
