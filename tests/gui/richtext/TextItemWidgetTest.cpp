#include "doubles/FakeClipboardManager.h"
#include "doubles/FakeWorkspace.h"

#include "gui/mathml/QtMmlWidget.h"
#include "gui/richtext/ZTextItemWidget.h"
#include "gui/undo/ZUndoStack.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace TextItemWidgetTestNs {

const QString MathMLFormat = QStringLiteral("application/x-qt-windows-mime;value=\"MathML\"");
const QString MathMLPresentationFormat
    = QStringLiteral("application/x-qt-windows-mime;value=\"MathML Presentation\"");

// Items in a scene, driven by key and focus events sent through the scene.
class TextItem : public ::testing::Test
{
protected:
    void SetUp() override { ZUndoStack::InitInstance(true); }
    void TearDown() override { ZUndoStack::ExitInstance(); }

    ZTextItemWidget* Add(bool useEditStack)
    {
        auto* item = new ZTextItemWidget(nullptr, useEditStack);
        mScene.addItem(item);
        item->SetReadOnly(false);
        return item;
    }
    void Key(ZTextItemWidget* item, int key, const QString& text = QString(),
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        mScene.sendEvent(item, &event);
    }
    void Type(ZTextItemWidget* item, const QString& text)
    {
        for (const QChar c : text)
            Key(item, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                QString(c));
    }
    void Sequence(ZTextItemWidget* item, QKeySequence::StandardKey standard)
    {
        const QKeySequence sequence(standard);
        const int combined = sequence[0];
        Key(item, combined & ~Qt::KeyboardModifierMask, QString(),
            Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    }
    void Focus(ZTextItemWidget* item, bool in, Qt::FocusReason reason = Qt::OtherFocusReason)
    {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, reason);
        mScene.sendEvent(item, &event);
    }
    static int FormulaCount(const QTextDocument* document)
    {
        int count = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().objectType() == ZTextItemWidget::FormulaObjectType)
                    count += it.fragment().length();
            }
        }
        return count;
    }

    QGraphicsScene mScene;
};

TEST_F(TextItem, EditStackUndoesTypingUntilTheFocusGoes)
{
    ZTextItemWidget* item = Add(true);
    Focus(item, true);
    Type(item, QStringLiteral("abc"));
    ASSERT_EQ(item->toPlainText().toStdString(), "abc");
    Sequence(item, QKeySequence::Undo);
    EXPECT_TRUE(item->toPlainText().isEmpty());
    Sequence(item, QKeySequence::Redo);
    EXPECT_EQ(item->toPlainText().toStdString(), "abc");

    Focus(item, false);
    Focus(item, true);
    Sequence(item, QKeySequence::Undo);
    EXPECT_EQ(item->toPlainText().toStdString(), "abc");
}

TEST_F(TextItem, MainStackItemsUndoWithTheDocumentEdits)
{
    ZTextItemWidget* item = Add(false);
    Focus(item, true);
    Type(item, QStringLiteral("ab"));
    EXPECT_TRUE(ZUndoStack::Instance()->CanUndo());
    Focus(item, false);
    ZUndoStack::Instance()->Undo();
    EXPECT_TRUE(item->toPlainText().isEmpty());
}

TEST_F(TextItem, FirstRedoOfAKeystrokeCommandChangesNothing)
{
    ZTextItemWidget* item = Add(false);
    item->setPlainText(QStringLiteral("x"));
    QTextCursor cursor = item->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("y"));
    QSignalSpy replayed(item, &ZTextItemWidget::UndoRedoOccurred);
    ZUndoTextEditGraphicsItemCommand command(item, QStringLiteral("Typing"));
    command.redo();
    EXPECT_EQ(item->toPlainText().toStdString(), "xy");
    EXPECT_EQ(replayed.count(), 0);
    command.undo();
    EXPECT_EQ(item->toPlainText().toStdString(), "x");
    command.redo();
    EXPECT_EQ(item->toPlainText().toStdString(), "xy");
    EXPECT_EQ(replayed.count(), 2);
}

TEST_F(TextItem, FormulasTravelAsMathMLUnderFourFormats)
{
    ZTextItemWidget* source = Add(false);
    QMimeData pasted;
    pasted.setData(MathMLFormat,
        QByteArrayLiteral("<?xml version=\"1.0\"?><mml:math><mml:mfrac><mml:mi>a</mml:mi><mml:mi>b</mml:mi>"
                          "</mml:mfrac></mml:math>"));
    ASSERT_TRUE(source->CanInsertFromMimeData(&pasted) || !pasted.hasText());
    source->InsertFromMimeData(&pasted);
    ASSERT_EQ(FormulaCount(source->document()), 1);

    // Without prefix and declaration the same formula.
    ZTextItemWidget* plain = Add(false);
    QMimeData bare;
    bare.setData(
        MathMLPresentationFormat, QByteArrayLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>"));
    plain->InsertFromMimeData(&bare);
    ASSERT_EQ(FormulaCount(plain->document()), 1);

    QTextCursor select = source->textCursor();
    select.setPosition(0);
    select.setPosition(1, QTextCursor::KeepAnchor);
    source->setTextCursor(select);
    std::unique_ptr<QMimeData> copied(source->CreateMimeDataFromSelection());
    const QByteArray mathML = copied->data(MathMLFormat);
    ASSERT_FALSE(mathML.isEmpty());
    EXPECT_NE(mathML.indexOf("<mml:mfrac>"), -1);
    for (const QString& format :
        { MathMLPresentationFormat, QStringLiteral("text/plain"), QStringLiteral("text/html") })
        EXPECT_EQ(copied->data(format), mathML);

    select = plain->textCursor();
    select.setPosition(0);
    select.setPosition(1, QTextCursor::KeepAnchor);
    plain->setTextCursor(select);
    std::unique_ptr<QMimeData> fromBare(plain->CreateMimeDataFromSelection());
    EXPECT_EQ(fromBare->data(MathMLFormat), mathML);

    ZTextItemWidget* target = Add(false);
    target->InsertFromMimeData(copied.get());
    EXPECT_EQ(FormulaCount(target->document()), 1);
    // The inline formula takes its room in the text.
    EXPECT_GT(target->document()->size().height(), 0);
}

// The bounding box of non-white pixels of the scene drawn into an image.
QRect InkOf(QGraphicsScene& scene, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

TEST_F(TextItem, InlineFormulasAndSingleLineTextAreDrawn)
{
    ZTextItemWidget* item = Add(false);
    QMimeData data;
    data.setData(MathMLFormat, QByteArrayLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>"));
    item->InsertFromMimeData(&data);
    const QRect formulaInk = InkOf(mScene, QSize(200, 100));
    ASSERT_FALSE(formulaInk.isNull());
    // A fraction: the ink is taller than one line of the item's font.
    EXPECT_GT(formulaInk.height(), QFontMetrics(item->font()).height());

    delete item;
    ZTextItemWidget* line = Add(false);
    line->SetSingleLineEditor(true);
    line->setGeometry(QRectF(0, 0, 150, 30));
    line->setPlainText(QStringLiteral("single line"));
    const QRect lineInk = InkOf(mScene, QSize(200, 100));
    ASSERT_FALSE(lineInk.isNull());
    EXPECT_LE(lineInk.right(), 150);
}

TEST_F(TextItem, PlainTextIsNeverReadAsMarkup)
{
    ZTextItemWidget* item = Add(false);
    QMimeData data;
    data.setText(QStringLiteral("<b>bold</b> &amp;"));
    item->InsertFromMimeData(&data);
    EXPECT_EQ(item->toPlainText().toStdString(), "<b>bold</b> &amp;");

    QMimeData empty;
    empty.setData(MathMLFormat, QByteArray("\0<math/>", 8));
    const QString before = item->toPlainText();
    item->InsertFromMimeData(&empty);
    EXPECT_EQ(item->toPlainText(), before);
}

TEST_F(TextItem, ValidatorDropsRefusedKeysButNotDeletion)
{
    ZTextItemWidget* item = Add(false);
    item->SetValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
    Focus(item, true);
    Type(item, QStringLiteral("1a2"));
    EXPECT_EQ(item->toPlainText().toStdString(), "12");
    Key(item, Qt::Key_Backspace);
    EXPECT_EQ(item->toPlainText().toStdString(), "1");

    QMimeData letters;
    letters.setText(QStringLiteral("abc"));
    EXPECT_FALSE(item->CanInsertFromMimeData(&letters));
}

TEST_F(TextItem, EditorKeysAreSignalledNotTyped)
{
    ZTextItemWidget* item = Add(false);
    item->SetAsEditor(true);
    QSignalSpy enter(item, &ZTextItemWidget::EnterPressed);
    QSignalSpy tab(item, &ZTextItemWidget::TabPressed);
    QSignalSpy escape(item, &ZTextItemWidget::EscapePressed);
    QSignalSpy down(item, &ZTextItemWidget::DownArrowPressed);
    Focus(item, true);
    Type(item, QStringLiteral("a"));
    Key(item, Qt::Key_Return, QStringLiteral("\r"));
    Key(item, Qt::Key_Tab, QStringLiteral("\t"));
    Key(item, Qt::Key_Escape);
    Key(item, Qt::Key_Down);
    EXPECT_EQ(item->toPlainText().toStdString(), "a");
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(escape.count(), 1);
    EXPECT_EQ(down.count(), 1);
}

TEST_F(TextItem, PopupFocusLossKeepsSelectionTargetAndEditStack)
{
    FakeClipboardManager manager;
    ZTextItemWidget* item = Add(true);
    QSignalSpy finished(item, &ZTextItemWidget::EditingFinished);
    Focus(item, true);
    EXPECT_EQ(manager.mTarget, item);
    EXPECT_EQ(manager.mFormats.size(), 4);
    EXPECT_FALSE(manager.mPasteSlot.isEmpty());
    Type(item, QStringLiteral("abc"));
    item->selectAll();

    Focus(item, false, Qt::PopupFocusReason);
    EXPECT_TRUE(item->textCursor().hasSelection());
    EXPECT_EQ(manager.mClearCount, 0);
    EXPECT_TRUE(ZUndoStack::Instance()->IsEditStackActive());
    EXPECT_EQ(finished.count(), 0);

    Focus(item, false, Qt::TabFocusReason);
    EXPECT_FALSE(item->textCursor().hasSelection());
    EXPECT_EQ(manager.mClearCount, 1);
    EXPECT_FALSE(ZUndoStack::Instance()->IsEditStackActive());
    EXPECT_EQ(finished.count(), 1);

    item->SetReadOnly(true);
    Focus(item, true);
    EXPECT_TRUE(manager.mPasteSlot.isEmpty());
    EXPECT_TRUE(manager.mCutSlot.isEmpty());
}

TEST_F(TextItem, ZoomInStepsPixelSizesAndRefusesNonPositiveSizes)
{
    ZTextItemWidget* item = Add(false);
    QFont font = item->font();
    font.setPixelSize(12);
    item->setFont(font);
    item->ZoomIn(-20);
    EXPECT_EQ(item->font().pixelSize(), 12);
    item->ZoomIn(2);
    EXPECT_EQ(item->font().pixelSize(), 14);
}

TEST_F(TextItem, SingleLineEditorScrollsToTheCursorAndBackOnFocusLoss)
{
    ZTextItemWidget* item = Add(false);
    item->SetSingleLineEditor(true);
    item->setGeometry(QRectF(0, 0, 40, 20));
    Focus(item, true);
    Type(item, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_GT(item->HorizontalOffset(), 0);
    EXPECT_LT(item->transform().dx(), 0);
    Focus(item, false);
    EXPECT_EQ(item->HorizontalOffset(), 0);
    EXPECT_EQ(item->transform().dx(), 0);
}

TEST_F(TextItem, GrowingFollowsTheDocument)
{
    ZTextItemWidget* item = Add(false);
    item->setGeometry(QRectF(5, 5, 30, 10));
    item->SetGrowHeight(true);
    item->SetGrowWidth(true);
    item->setPlainText(QStringLiteral("A longer line\nand another"));
    const QSizeF documentSize = item->document()->size();
    EXPECT_EQ(item->geometry().topLeft(), QPointF(5, 5));
    EXPECT_NEAR(item->geometry().height(), documentSize.height(), 0.5);
}

TEST_F(TextItem, PixelAndBackGivesThePointSizesAgain)
{
    ZTextItemWidget* item = Add(false);
    item->setHtml(
        QStringLiteral("<span style=\"font-size:10pt\">small</span><span style=\"font-size:20pt\">big</span>"
                       "<p></p>"));
    item->UpdateFonts(false);
    QTextBlock block = item->document()->begin();
    auto it = block.begin();
    EXPECT_GT(it.fragment().charFormat().intProperty(QTextFormat::FontPixelSize), 0);
    EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontPointSize));
    item->UpdateFonts(true);
    block = item->document()->begin();
    it = block.begin();
    EXPECT_DOUBLE_EQ(it.fragment().charFormat().fontPointSize(), 10.0);
    ++it;
    EXPECT_DOUBLE_EQ(it.fragment().charFormat().fontPointSize(), 20.0);
    EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontPixelSize));
}

TEST_F(TextItem, UnrecoverableLegacySwitchOnlyWhileAnExperimentOpens)
{
    ZTextItemWidget* item = Add(false);
    item->setHtml(QStringLiteral("<span style=\"font-size:10pt\">text</span>"));
    item->UpdateFonts(false);
    auto pointSize
        = [item] { return item->document()->begin().begin().fragment().charFormat().fontPointSize(); };
    ASSERT_EQ(pointSize(), 0.0);

    item->UpdateLegacyFonts(true, false); // no workspace
    EXPECT_EQ(pointSize(), 0.0);
    FakeWorkspace workspace;
    item->UpdateLegacyFonts(true, false); // not opening
    EXPECT_EQ(pointSize(), 0.0);
    workspace.mOpening = true;
    item->UpdateLegacyFonts(true, false);
    EXPECT_DOUBLE_EQ(pointSize(), 10.0);
    // The conversion is no step of the document's own history.
    EXPECT_FALSE(item->document()->isUndoAvailable());
    EXPECT_TRUE(item->document()->isUndoRedoEnabled());
}

TEST_F(TextItem, OwnContextMenuOffersTheEditEntries)
{
    ZTextItemWidget* item = Add(false);
    item->setPlainText(QStringLiteral("text"));
    item->BuildContextMenu();
    QStringList labels;
    for (QAction* action : item->ContextMenu()->actions()) {
        if (!action->isSeparator())
            labels << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_EQ(labels.size(), 6);
    item->SetReadOnly(true);
    item->setTextInteractionFlags(Qt::TextSelectableByMouse);
    item->BuildContextMenu();
    int entries = 0;
    for (QAction* action : item->ContextMenu()->actions())
        entries += action->isSeparator() ? 0 : 1;
    EXPECT_EQ(entries, 2); // Copy and Select All
}

} // namespace TextItemWidgetTestNs
