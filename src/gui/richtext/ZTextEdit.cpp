#include "gui/richtext/ZTextEdit.h"

#include "app/api/IWorkspace.h"
#include "gui/api/IClipboardManager.h"
#include "gui/richtext/ZTextContextMenu.h"
#include "gui/services/ZViewSceneTransformer.h"
#include "gui/undo/ZUndoStack.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalMapper>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

QString ZTextEdit::mEditCommandString = QStringLiteral("!Text Edit!");

namespace ZTextEditNs {

const QString MathMLFormat = QStringLiteral("application/x-qt-windows-mime;value=\"MathML\"");
const QString MathMLPresentationFormat
    = QStringLiteral("application/x-qt-windows-mime;value=\"MathML Presentation\"");

bool FuzzyEqual(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x() + 1, b.x() + 1) && qFuzzyCompare(a.y() + 1, b.y() + 1)
        && qFuzzyCompare(a.width() + 1, b.width() + 1) && qFuzzyCompare(a.height() + 1, b.height() + 1);
}

} // namespace ZTextEditNs

ZTextEdit::ZTextEdit(QWidget* parent, bool useEditStack)
    : QTextEdit(parent)
    , mUseEditStack(useEditStack)
{
    Initialize();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(document(), &QTextDocument::undoCommandAdded, this, &ZTextEdit::SlotUndoCommandAdded);
}

ZTextEdit::ZTextEdit(const QFont& font, int width, QWidget* parent, bool useEditStack)
    : QTextEdit(parent)
    , mMaxWidth(width)
    , mUseEditStack(useEditStack)
{
    Initialize();
    setFont(font);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(width);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft);
    connect(document(), &QTextDocument::undoCommandAdded, this, &ZTextEdit::SlotUndoCommandAdded);
}

ZTextEdit::~ZTextEdit()
{
    delete mContextMenu;
    delete mCharacterMapper;
}

void ZTextEdit::Initialize()
{
    mContextMenu = new QMenu();
    mCharacterMapper = new QSignalMapper();
    connect(mCharacterMapper, &QSignalMapper::mappedInt, this, &ZTextEdit::SlotInsertUnicodeChar);
    connect(document(), &QTextDocument::contentsChanged, this, &ZTextEdit::SlotTextChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &ZTextEdit::SlotCursorPositionChanged);
}

// -- Modes ---------------------------------------------------------------------------

void ZTextEdit::SetAutoScaleFontToFit(bool scale)
{
    mAutoScaleFontToFit = scale;
    if (!scale) {
        setLineWrapMode(QTextEdit::WidgetWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return;
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One format for the whole text, so that scaling changes it evenly.
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    QTextCursor walker(document());
    walker.movePosition(QTextCursor::Start);
    walker.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = walker.charFormat();
    walker.movePosition(QTextCursor::Start);
    walker.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    walker.setCharFormat(format);
    cursor.setPosition(position);
    setTextCursor(cursor);
    if (size().isValid())
        ScaleFont();
}

void ZTextEdit::SetGrowHeight(bool grow)
{
    mGrowHeight = grow;
    if (grow) {
        mAutoScaleFontToFit = false;
        mGrowWidth = false;
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
}

void ZTextEdit::SetGrowWidth(bool grow)
{
    mGrowWidth = grow;
    if (grow) {
        mAutoScaleFontToFit = false;
        mGrowHeight = false;
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
}

void ZTextEdit::SetAutoGrow(bool grow)
{
    mAutoGrow = grow;
    if (grow) {
        mAutoScaleFontToFit = false;
        mGrowHeight = false;
        mGrowWidth = false;
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
}

void ZTextEdit::SetMaxWidth(unsigned int width)
{
    mMaxWidth = static_cast<int>(width);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(mMaxWidth);
}

void ZTextEdit::SetValidator(QRegularExpressionValidator* validator)
{
    if (!validator)
        return;
    mValidator = validator;
    validator->setParent(this);
}

void ZTextEdit::SetValidatorExpression(QRegularExpression& expression)
{
    if (mValidator)
        mValidator->setRegularExpression(expression);
}

// -- Completion ------------------------------------------------------------------------

void ZTextEdit::SetCompleter(QCompleter* completer)
{
    if (mCompleter)
        mCompleter->disconnect(this);
    mCompleter = completer;
    if (!completer)
        return;
    completer->setWidget(this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(
        completer, QOverload<const QString&>::of(&QCompleter::activated), this, &ZTextEdit::InsertCompletion);
}

void ZTextEdit::InsertCompletion(QString completion)
{
    if (!mCompleter || mCompleter->widget() != this)
        return;
    QTextCursor cursor = textCursor();
    const int extra = completion.length() - mCompleter->completionPrefix().length();
    cursor.movePosition(QTextCursor::Left);
    cursor.movePosition(QTextCursor::EndOfWord);
    if (extra > 0)
        cursor.insertText(completion.right(extra));
    setTextCursor(cursor);
}

QString ZTextEdit::TextUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

// -- Text operations ----------------------------------------------------------------------

void ZTextEdit::SetAlignmentOnAllParagraphs(Qt::Alignment alignment)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    while (true) {
        setAlignment(alignment);
        QTextCursor next = textCursor();
        const int before = next.position();
        next.movePosition(QTextCursor::NextBlock);
        if (next.position() == before)
            break;
        setTextCursor(next);
    }
}

void ZTextEdit::SlotInsertUnicodeChar(int code)
{
    const auto character = static_cast<char32_t>(code);
    insertPlainText(QString::fromUcs4(&character, 1));
}

void ZTextEdit::SetVerticalAlignmentOfSelection(QTextCharFormat::VerticalAlignment alignment)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format = cursor.charFormat();
    format.setVerticalAlignment(alignment);
    cursor.setCharFormat(format);
    setTextCursor(cursor);
}

void ZTextEdit::SlotSuperScript()
{
    SetVerticalAlignmentOfSelection(QTextCharFormat::AlignSuperScript);
}

void ZTextEdit::SlotSubScript()
{
    SetVerticalAlignmentOfSelection(QTextCharFormat::AlignSubScript);
}

void ZTextEdit::SlotCursorPositionChanged() { }

// -- Undo --------------------------------------------------------------------------------

void ZTextEdit::SlotUndoCommandAdded()
{
    ZUndoStack* stack = ZUndoStack::Instance();
    if (!stack)
        return;
    auto* command = new ZUndoTextEditCommand(this, KeystrokeCommandId, mEditCommandString);
    if (mUseEditStack)
        stack->PushEditStack(command);
    else
        stack->Push(command);
}

ZUndoTextEditCommand::ZUndoTextEditCommand(ZTextEdit* edit, int id, const QString& text)
    : QUndoCommand(text)
    , mId(id)
    , mEdit(edit)
{ }

void ZUndoTextEditCommand::redo()
{
    if (mFirstRedo) {
        mFirstRedo = false;
        return;
    }
    if (mEdit)
        mEdit->redo();
}

void ZUndoTextEditCommand::undo()
{
    if (mEdit)
        mEdit->undo();
}

// -- Keys ---------------------------------------------------------------------------------

void ZTextEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (mCompleter && mCompleter->popup() && mCompleter->popup()->isVisible()) {
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
            || key == Qt::Key_Enter) {
            event->ignore();
            return;
        }
    }
    if (mAsEditor) {
        bool handled = true;
        if (key == Qt::Key_Tab)
            emit TabPressed();
        else if (key == Qt::Key_Escape)
            emit EscapePressed();
        else if (!mAllowMultiLine && (key == Qt::Key_Return || key == Qt::Key_Enter))
            emit EnterPressed();
        else if (!mAllowMultiLine && key == Qt::Key_Up)
            emit UpArrowPressed();
        else if (!mAllowMultiLine && key == Qt::Key_Down)
            emit DownArrowPressed();
        else
            handled = false;
        if (handled)
            return;
    }
    const QTextCharFormat remembered = textCursor().charFormat();
    if (event->matches(QKeySequence::Italic)) {
        setFontItalic(true);
    } else if (event->matches(QKeySequence::Underline)) {
        setFontUnderline(true);
    } else {
        if (mValidator && !event->text().isEmpty() && key != Qt::Key_Backspace && key != Qt::Key_Delete) {
            QString text = event->text();
            int pos = 0;
            if (mValidator->validate(text, pos) == QValidator::Invalid)
                return;
        }
        QTextEdit::keyPressEvent(event);
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        QTextCharFormat normal = remembered;
        normal.setVerticalAlignment(QTextCharFormat::AlignNormal);
        QTextCursor cursor = textCursor();
        cursor.setCharFormat(normal);
        if (!cursor.hasSelection())
            setCurrentCharFormat(normal);
    }
    if (mGrowHeight && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const int width = static_cast<int>(std::ceil(document()->idealWidth()));
        setLineWrapColumnOrWidth(width);
        resize(width, static_cast<int>(document()->size().height()));
    }
    if (!mCompleter)
        return;
    const bool modifierOnly
        = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && event->text().isEmpty();
    if (modifierOnly)
        return;
    const QString word = TextUnderCursor();
    if (word.isEmpty()) {
        mCompleter->popup()->hide();
        return;
    }
    if (word != mCompleter->completionPrefix()) {
        mCompleter->setCompletionPrefix(word);
        mCompleter->popup()->setCurrentIndex(mCompleter->completionModel()->index(0, 0));
    }
    QRect rect = cursorRect();
    rect.setWidth(mCompleter->popup()->sizeHintForColumn(0)
        + mCompleter->popup()->verticalScrollBar()->sizeHint().width());
    mCompleter->complete(rect);
}

// -- Focus, menu and size -------------------------------------------------------------------

void ZTextEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (focusPolicy() == Qt::NoFocus) {
        event->ignore();
        return;
    }
    if (IClipboardManager* manager = IClipboardManager::Instance()) {
        QStringList formats { QStringLiteral("text/plain"), QStringLiteral("text/html"),
            ZTextEditNs::MathMLFormat, ZTextEditNs::MathMLPresentationFormat };
        const bool editable = !isReadOnly();
        manager->SetTarget(this, formats, SIGNAL(copyAvailable(bool)), editable ? SLOT(cut()) : nullptr,
            SLOT(copy()), editable ? SLOT(paste()) : nullptr, nullptr, nullptr);
    }
    emit copyAvailable(textCursor().hasSelection());
    if (mUseEditStack) {
        if (ZUndoStack* stack = ZUndoStack::Instance())
            stack->ActivateEditStack();
    }
}

void ZTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    const bool popup = event->reason() == Qt::PopupFocusReason;
    if (!popup) {
        if (IClipboardManager* manager = IClipboardManager::Instance())
            manager->ClearTarget();
        if (mUseEditStack) {
            if (ZUndoStack* stack = ZUndoStack::Instance())
                stack->DeactivateEditStack(true);
        }
    }
    if (mAsEditor && mContextMenu && !mContextMenu->isVisible() && !popup)
        emit EditingFinished();
}

void ZTextEdit::BuildContextMenu()
{
    ZTextContextMenu::Build(mContextMenu,
        ZTextContextMenu::StateOf(
            document(), textCursor(), !isReadOnly(), textInteractionFlags(), canPaste()),
        this);
}

void ZTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (IWorkspace* workspace = IWorkspace::sInstance)
        workspace->PopulateTextEditMenu(this, mContextMenu, mCharacterMapper);
    else
        BuildContextMenu();
    emit AboutToShowContextMenu(mContextMenu);
    ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
    if (transformer && transformer->DisplayMenu(this, mContextMenu, event->pos()))
        return;
    mContextMenu->exec(event->globalPos());
}

QSize ZTextEdit::sizeHint() const
{
    if (mGrowHeight)
        return QSize(mMaxWidth, static_cast<int>(document()->size().height()));
    return QTextEdit::sizeHint();
}

QSize ZTextEdit::minimumSizeHint() const
{
    if (mGrowHeight)
        return QSize(mMaxWidth, static_cast<int>(document()->size().height()));
    return QTextEdit::minimumSizeHint();
}

void ZTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (mGrowHeight || mGrowWidth)
        emit SizeChanged(size());
    if (mAutoScaleFontToFit && event->size().height() >= 0 && event->oldSize().width() >= 0)
        ScaleFont();
}

void ZTextEdit::SlotTextChange()
{
    if (mAutoScaleFontToFit) {
        ScaleFont();
    } else if (mGrowHeight) {
        const int height = static_cast<int>(document()->size().height() + 2 * frameWidth());
        if (height != this->height()) {
            resize(width(), height);
            updateGeometry();
        }
    } else if (mGrowWidth) {
        const int documentWidth = static_cast<int>(document()->size().width());
        if (documentWidth != width())
            resize(documentWidth, height());
    } else if (mAutoGrow) {
        // The widget lays its text out lazily; finish it before measuring.
        document()->documentLayout()->documentSize();
        const QRectF frame = document()->documentLayout()->frameBoundingRect(document()->rootFrame());
        if (frame.width() > width() || frame.height() > height()) {
            setGeometry(QRect(pos(),
                QSize(static_cast<int>(std::ceil(frame.width())),
                    static_cast<int>(std::ceil(frame.height())))));
            updateGeometry();
        }
    }
}

void ZTextEdit::ScaleFont()
{
    if (!document() || !document()->documentLayout())
        return;
    const QRectF box(0, 0, width(), height());
    auto textRect
        = [this] { return document()->documentLayout()->frameBoundingRect(document()->rootFrame()); };
    QRectF text = textRect();
    if ((text.width() == 0 && text.height() == 0) || document()->isEmpty() || !mAutoScaleFontToFit)
        return;
    using ZTextEditNs::FuzzyEqual;
    int fruitless = 0;
    if (box.contains(text) && !FuzzyEqual(box, text)) {
        while (box.contains(text)) {
            if (FuzzyEqual(box, text))
                break;
            const QRectF before = text;
            zoomIn(1);
            text = textRect();
            if (FuzzyEqual(before, text)) {
                if (fruitless == 10)
                    break;
                ++fruitless;
            }
        }
    }
    if (!box.contains(text) && !FuzzyEqual(box, text)) {
        int shrinkFruitless = 0;
        while (!box.contains(text)) {
            if (FuzzyEqual(box, text) || font().pointSize() < 2)
                break;
            const QRectF before = text;
            zoomOut(1);
            text = textRect();
            if (FuzzyEqual(before, text)) {
                if (shrinkFruitless == 10)
                    break;
                ++shrinkFruitless;
            }
        }
    }
}
