#include "gui/richtext/ZTextItemWidget.h"

#include "app/api/IWorkspace.h"
#include "base/text/QStringHelper.h"
#include "gui/ZGuiLog.h"
#include "gui/api/IClipboardManager.h"
#include "gui/appearance/IGUIAppearance.h"
#include "gui/mathml/QtMmlWidget.h"
#include "gui/mathml/ZMathMLTextObject.h"
#include "gui/richtext/ZTextContextMenu.h"
#include "gui/services/ZViewSceneTransformer.h"
#include "gui/undo/ZUndoStack.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneResizeEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalMapper>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTouchEvent>

#include <cmath>
#include <optional>

QString ZTextItemWidget::mEditCommandString = QStringLiteral("!Text Edit!");

namespace ZTextItemWidgetNs {

const QString MathMLFormat = QStringLiteral("application/x-qt-windows-mime;value=\"MathML\"");
const QString MathMLPresentationFormat
    = QStringLiteral("application/x-qt-windows-mime;value=\"MathML Presentation\"");

bool FuzzyEqual(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x() + 1, b.x() + 1) && qFuzzyCompare(a.y() + 1, b.y() + 1)
        && qFuzzyCompare(a.width() + 1, b.width() + 1) && qFuzzyCompare(a.height() + 1, b.height() + 1);
}

// Formula text as pasted: up to the first zero character, without an XML
// declaration and without the "mml:" prefixes.
QString CleanMathML(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    const int zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    if (text.contains(QLatin1String("<?xml"))) {
        const int end = text.indexOf(QLatin1Char('>'));
        text.remove(0, end + 1);
    }
    text.remove(QStringLiteral("mml:"));
    return text;
}

} // namespace ZTextItemWidgetNs

ZTextItemWidget::ZTextItemWidget(QGraphicsItem* parent, bool useEditStack, bool /*unused*/)
    : QGraphicsTextItem(parent)
    , mUseEditStack(useEditStack)
{
    QtMmlDocument::RegisterMetaType();
    setGraphicsItem(this);
    setCursor(Qt::IBeamCursor);
    setDefaultTextColor(Qt::black);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    mContextMenu = new QMenu();
    mCharacterMapper = new QSignalMapper();
    // Inline formulas draw themselves.
    document()->documentLayout()->registerHandler(FormulaObjectType, new ZMathMLTextObject(this));
    connect(document(), &QTextDocument::undoCommandAdded, this, &ZTextItemWidget::SlotUndoCommandAdded);
    connect(mCharacterMapper, &QSignalMapper::mappedInt, this, &ZTextItemWidget::SlotInsertUnicodeChar);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &ZTextItemWidget::DocumentPageSizeChanged);
}

ZTextItemWidget::~ZTextItemWidget()
{
    delete mContextMenu;
    delete mCharacterMapper;
}

// -- Modes ---------------------------------------------------------------------

void ZTextItemWidget::SetReadOnly(bool readOnly)
{
    setTextInteractionFlags(readOnly
            ? Qt::NoTextInteraction
            : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
}

bool ZTextItemWidget::IsReadOnly() const
{
    return !(textInteractionFlags() & Qt::TextEditable);
}

void ZTextItemWidget::SetAsEditor(bool asEditor)
{
    mAsEditor = asEditor;
    SetReadOnly(!asEditor);
    if (!asEditor && mSingleLineEditor)
        SetSingleLineEditor(false);
}

void ZTextItemWidget::SetSingleLineEditor(bool singleLine)
{
    mSingleLineEditor = singleLine;
    QTextOption option = document()->defaultTextOption();
    if (singleLine) {
        mAsEditor = true;
        SetReadOnly(false);
        option.setWrapMode(QTextOption::NoWrap);
        connect(this, &ZTextItemWidget::EnsureCursorVisible, this, &ZTextItemWidget::SlotEnsureCursorVisible,
            Qt::UniqueConnection);
    } else {
        setTextInteractionFlags(Qt::NoTextInteraction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disconnect(
            this, &ZTextItemWidget::EnsureCursorVisible, this, &ZTextItemWidget::SlotEnsureCursorVisible);
    }
    document()->setDefaultTextOption(option);
    updateGeometry();
}

void ZTextItemWidget::SetLineWrapMode(QTextOption::WrapMode mode)
{
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(mode);
    document()->setDefaultTextOption(option);
}

void ZTextItemWidget::SetGrowHeight(bool grow)
{
    mGrowHeight = grow;
    if (grow)
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ZTextItemWidget::SlotEditorSizeChanged, Qt::UniqueConnection);
}

void ZTextItemWidget::SetGrowWidth(bool grow)
{
    mGrowWidth = grow;
    if (grow)
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ZTextItemWidget::SlotEditorSizeChanged, Qt::UniqueConnection);
}

void ZTextItemWidget::SetValidator(QRegularExpressionValidator* validator)
{
    if (!validator)
        return;
    mValidator = validator;
    validator->setParent(this);
}

void ZTextItemWidget::SetValidatorExpression(QRegularExpression& expression)
{
    if (mValidator)
        mValidator->setRegularExpression(expression);
}

void ZTextItemWidget::SetListenToGuiAppearanceChanges(bool listen)
{
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    if (!appearance)
        return;
    if (listen)
        connect(appearance, &IGUIAppearance::UpdateLegacyFonts, this, &ZTextItemWidget::UpdateLegacyFonts,
            Qt::UniqueConnection);
    else
        disconnect(appearance, &IGUIAppearance::UpdateLegacyFonts, this, &ZTextItemWidget::UpdateLegacyFonts);
}

// -- Text operations -------------------------------------------------------------

void ZTextItemWidget::SetAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(format);
    setTextCursor(cursor);
}

Qt::Alignment ZTextItemWidget::Alignment() const
{
    const Qt::Alignment alignment = textCursor().blockFormat().alignment();
    return alignment ? alignment : Qt::AlignLeft;
}

void ZTextItemWidget::SetTextColor(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    QTextCursor cursor = textCursor();
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

QColor ZTextItemWidget::TextColor() const
{
    return textCursor().charFormat().foreground().color();
}

void ZTextItemWidget::MoveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(operation, mode);
    setTextCursor(cursor);
}

void ZTextItemWidget::ClearSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.clearSelection();
    setTextCursor(cursor);
    emit copyAvailable(false);
}

void ZTextItemWidget::selectAll()
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    emit copyAvailable(true);
}

void ZTextItemWidget::SlotInsertUnicodeChar(int code)
{
    const auto character = static_cast<char32_t>(code);
    QTextCursor cursor = textCursor();
    cursor.insertText(QString::fromUcs4(&character, 1));
    setTextCursor(cursor);
}

void ZTextItemWidget::ZoomIn(int delta)
{
    QFont itemFont = font();
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    if (appearance && appearance->IsUsingLegacyFonts()) {
        const int size = itemFont.pointSize() + delta;
        if (size > 0) {
            itemFont.setPointSize(size);
            setFont(itemFont);
            update();
        }
        return;
    }
    const int current = itemFont.pixelSize() > 0 ? itemFont.pixelSize() : QFontInfo(itemFont).pixelSize();
    const int size = current + delta;
    if (size > 0) {
        itemFont.setPixelSize(size);
        setFont(itemFont);
        update();
    }
}

QRectF ZTextItemWidget::cursorRect() const
{
    return boundingRect();
}

QTextCursor ZTextItemWidget::cursorForPosition(const QPointF& pos) const
{
    QTextCursor cursor = textCursor();
    const int position = document()->documentLayout()->hitTest(pos, Qt::FuzzyHit);
    cursor.setPosition(position < 0 ? 0 : position);
    return cursor;
}

// -- Clipboard --------------------------------------------------------------------

void ZTextItemWidget::copy()
{
    if (textCursor().hasSelection())
        QApplication::clipboard()->setMimeData(CreateMimeDataFromSelection());
}

void ZTextItemWidget::cut()
{
    if (IsReadOnly() || !textCursor().hasSelection())
        return;
    copy();
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    setTextCursor(cursor);
    emit copyAvailable(false);
}

void ZTextItemWidget::paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (CanInsertFromMimeData(data))
        InsertFromMimeData(data);
}

bool ZTextItemWidget::CanPaste()
{
    return CanInsertFromMimeData(QApplication::clipboard()->mimeData());
}

QMimeData* ZTextItemWidget::CreateMimeDataFromSelection() const
{
    auto* data = new QMimeData();
    const QTextCursor cursor = textCursor();
    // A single selected formula travels as its MathML text.
    if (cursor.selectionEnd() - cursor.selectionStart() == 1) {
        QTextCursor single(document());
        single.setPosition(cursor.selectionEnd());
        const QVariant formula = single.charFormat().property(FormulaObjectType);
        if (single.charFormat().objectType() == FormulaObjectType
            && formula.canConvert<QSharedPointer<QtMmlDocument>>()) {
            const auto documentPointer = formula.value<QSharedPointer<QtMmlDocument>>();
            if (documentPointer) {
                const QByteArray text = documentPointer->toString().toUtf8();
                data->setData(ZTextItemWidgetNs::MathMLFormat, text);
                data->setData(ZTextItemWidgetNs::MathMLPresentationFormat, text);
                data->setData(QStringLiteral("text/plain"), text);
                data->setData(QStringLiteral("text/html"), text);
                return data;
            }
        }
    }
    const QTextDocumentFragment fragment = cursor.selection();
    data->setText(fragment.toPlainText());
    data->setData(QStringLiteral("text/html"), fragment.toHtml("utf-8").toUtf8());
    return data;
}

bool ZTextItemWidget::CanInsertFromMimeData(const QMimeData* source) const
{
    if (!source)
        return false;
    const QString text = source->text();
    if (!text.isEmpty()) {
        if (!mValidator)
            return true;
        QString copy = text;
        int pos = 0;
        return mValidator->validate(copy, pos) != QValidator::Invalid;
    }
    return source->hasHtml();
}

void ZTextItemWidget::InsertFormula(const QString& mathML)
{
    if (mathML.isEmpty())
        return;
    auto formula = QSharedPointer<QtMmlDocument>::create();
    QString message;
    if (!formula->setContent(mathML, &message)) {
        // Not a formula after all: keep the user's text as text.
        qCDebug(lcGui) << "Pasted MathML does not load:" << message;
        textCursor().insertText(mathML);
        return;
    }
    QTextCharFormat format;
    format.setObjectType(FormulaObjectType);
    format.setProperty(FormulaObjectType, QVariant::fromValue(formula));
    QTextCursor cursor = textCursor();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    setTextCursor(cursor);
}

void ZTextItemWidget::InsertFromMimeData(const QMimeData* source)
{
    if (!source || IsReadOnly())
        return;
    qCDebug(lcGui) << "Inserting formats" << source->formats();
    const bool hasMathML = source->hasFormat(ZTextItemWidgetNs::MathMLFormat);
    if (hasMathML || source->hasFormat(ZTextItemWidgetNs::MathMLPresentationFormat)) {
        const QByteArray bytes = source->data(
            hasMathML ? ZTextItemWidgetNs::MathMLFormat : ZTextItemWidgetNs::MathMLPresentationFormat);
        InsertFormula(ZTextItemWidgetNs::CleanMathML(bytes));
    } else if (source->hasHtml()) {
        const QString plain = source->text();
        if (!plain.isEmpty() && plain.contains(QLatin1String("mml:"))) {
            InsertFormula(QString(plain).remove(QStringLiteral("mml:")));
        } else {
            QString html = source->html();
            IGUIAppearance* appearance = IGUIAppearance::Instance();
            if (appearance && !appearance->IsUsingLegacyFonts()) {
                const QScreen* screen = QGuiApplication::primaryScreen();
                QStringHelper::ConvertFontPointSizeToPixelSize(
                    html, screen ? qRound(screen->logicalDotsPerInchX()) : 96);
            }
            textCursor().insertFragment(QTextDocumentFragment::fromHtml(html, document()));
        }
    } else if (source->hasText()) {
        // Plain text stays plain text, whatever it looks like.
        textCursor().insertFragment(QTextDocumentFragment::fromPlainText(source->text()));
    }
    if (!mSingleLineEditor)
        emit DocumentPageSizeChanged(document()->size());
    emit EnsureCursorVisible();
}

// -- Undo -----------------------------------------------------------------------------

void ZTextItemWidget::SlotUndoCommandAdded()
{
    ZUndoStack* stack = ZUndoStack::Instance();
    if (!stack)
        return;
    auto* command = new ZUndoTextEditGraphicsItemCommand(this, mEditCommandString);
    if (mUseEditStack)
        stack->PushEditStack(command);
    else
        stack->Push(command);
}

ZUndoTextEditGraphicsItemCommand::ZUndoTextEditGraphicsItemCommand(ZTextItemWidget* item, const QString& text)
    : QUndoCommand(text)
    , mItem(item)
{ }

void ZUndoTextEditGraphicsItemCommand::redo()
{
    if (mFirstRedo) {
        mFirstRedo = false;
        return;
    }
    if (mItem && mItem->document()) {
        mItem->document()->redo();
        PrivateUndoRedoOccurred();
    }
}

void ZUndoTextEditGraphicsItemCommand::undo()
{
    if (mItem && mItem->document()) {
        mItem->document()->undo();
        PrivateUndoRedoOccurred();
    }
}

void ZUndoTextEditGraphicsItemCommand::PrivateUndoRedoOccurred()
{
    if (mItem)
        mItem->PrivateUndoRedoOccurred();
}

// -- Context menu and focus ---------------------------------------------------------

void ZTextItemWidget::BuildContextMenu()
{
    ZTextContextMenu::Build(mContextMenu,
        ZTextContextMenu::StateOf(
            document(), textCursor(), !IsReadOnly(), textInteractionFlags(), CanPaste()),
        this);
}

void ZTextItemWidget::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (IWorkspace* workspace = IWorkspace::sInstance)
        workspace->PopulateTextItemMenu(this, mContextMenu, mCharacterMapper);
    else
        BuildContextMenu();
    emit AboutToShowContextMenu(mContextMenu);
    ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
    if (transformer && transformer->DisplayMenu(this, mContextMenu, event->pos()))
        return;
    mContextMenu->exec(QCursor::pos());
    event->accept();
}

void ZTextItemWidget::focusInEvent(QFocusEvent* event)
{
    QGraphicsTextItem::focusInEvent(event);
    if (IClipboardManager* manager = IClipboardManager::Instance()) {
        QStringList formats { QStringLiteral("text/plain"), QStringLiteral("text/html"),
            ZTextItemWidgetNs::MathMLFormat, ZTextItemWidgetNs::MathMLPresentationFormat };
        const bool editable = !IsReadOnly();
        manager->SetTarget(this, formats, SIGNAL(copyAvailable(bool)), editable ? SLOT(cut()) : nullptr,
            SLOT(copy()), editable ? SLOT(paste()) : nullptr, nullptr, nullptr);
    }
    emit copyAvailable(textCursor().hasSelection());
    if (mUseEditStack) {
        if (ZUndoStack* stack = ZUndoStack::Instance())
            stack->ActivateEditStack();
    }
    if (mSingleLineEditor && mBlinkTimer < 0)
        mBlinkTimer = startTimer(qMax(1, QApplication::cursorFlashTime() / 2));
    emit focused(true);
}

void ZTextItemWidget::focusOutEvent(QFocusEvent* event)
{
    if (mSingleLineEditor) {
        mHorizontalOffset = 0;
        ApplyTranslation();
        mCursorBlinkOn = false;
        if (mBlinkTimer >= 0) {
            killTimer(mBlinkTimer);
            mBlinkTimer = -1;
        }
    }
    QGraphicsTextItem::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason) {
        if (IClipboardManager* manager = IClipboardManager::Instance())
            manager->ClearTarget();
        if (mUseEditStack) {
            if (ZUndoStack* stack = ZUndoStack::Instance())
                stack->DeactivateEditStack(true);
        }
    }
    if (!mKeepSelectionOnFocusOut && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        ClearSelection();
    if (mContextMenu && !mContextMenu->isVisible() && reason != Qt::PopupFocusReason)
        emit EditingFinished();
    emit focused(false);
}

// -- Keys, mouse and touch ------------------------------------------------------------

void ZTextItemWidget::keyPressEvent(QKeyEvent* event)
{
    const int before = textCursor().position();
    const int key = event->key();
    if (mAsEditor) {
        if (key == Qt::Key_Down) {
            emit DownArrowPressed();
            return;
        }
        if (key == Qt::Key_Escape) {
            emit EscapePressed();
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit EnterPressed();
            return;
        }
    }
    ZUndoStack* stack = ZUndoStack::Instance();
    if (event->matches(QKeySequence::Undo)) {
        if (stack)
            stack->Undo();
    } else if (event->matches(QKeySequence::Redo)) {
        if (stack)
            stack->Redo();
    } else if (event->matches(QKeySequence::Paste) && CanPaste()) {
        paste();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else {
        if (mValidator && key != Qt::Key_Backspace && key != Qt::Key_Delete && !event->text().isEmpty()) {
            QString text = event->text();
            int pos = 0;
            if (mValidator->validate(text, pos) == QValidator::Invalid)
                return;
        }
        QGraphicsTextItem::keyPressEvent(event);
    }
    if (textCursor().position() != before)
        emit CursorPositionChanged();
    if (!mSingleLineEditor)
        emit DocumentPageSizeChanged(document()->size());
    if (mEmitIdealSize)
        emit IdealSizeChanged(QSizeF(document()->idealWidth(), document()->size().height()));
    if (mShrinkWidthAndHeight)
        document()->adjustSize();
    emit EnsureCursorVisible();
    emit copyAvailable(textCursor().hasSelection());
}

void ZTextItemWidget::keyReleaseEvent(QKeyEvent* event)
{
    QGraphicsTextItem::keyReleaseEvent(event);
}

void ZTextItemWidget::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    mCursorPositionAtPress = textCursor().position();
    QGraphicsTextItem::mousePressEvent(event);
}

void ZTextItemWidget::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton) {
        if (textCursor().position() != mCursorPositionAtPress)
            emit CursorPositionChanged();
        emit copyAvailable(textCursor().hasSelection());
    }
}

void ZTextItemWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && textCursor().position() != mCursorPositionAtPress)
        emit CursorPositionChanged();
}

bool ZTextItemWidget::TouchToMouse(QEvent* event)
{
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->touchPoints().isEmpty())
        return true;
    const QTouchEvent::TouchPoint& point = touch->touchPoints().first();
    QEvent::Type type = QEvent::GraphicsSceneMouseMove;
    if (event->type() == QEvent::TouchBegin)
        type = QEvent::GraphicsSceneMousePress;
    else if (event->type() == QEvent::TouchEnd)
        type = QEvent::GraphicsSceneMouseRelease;
    QGraphicsSceneMouseEvent mouse(type);
    const QPointF scenePos = point.scenePos();
    mouse.setPos(mapFromScene(scenePos));
    mouse.setScenePos(scenePos);
    mouse.setScreenPos(point.screenPos().toPoint());
    mouse.setButton(Qt::LeftButton);
    mouse.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    mouse.setButtonDownPos(Qt::LeftButton, mapFromScene(scenePos));
    mouse.setButtonDownScenePos(Qt::LeftButton, scenePos);
    mouse.setButtonDownScreenPos(Qt::LeftButton, point.screenPos().toPoint());
    mouse.setModifiers(touch->modifiers());
    if (type == QEvent::GraphicsSceneMousePress)
        mousePressEvent(&mouse);
    else if (type == QEvent::GraphicsSceneMouseRelease)
        mouseReleaseEvent(&mouse);
    else
        mouseMoveEvent(&mouse);
    return true;
}

bool ZTextItemWidget::sceneEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (mAsEditor && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
            emit TabPressed();
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return TouchToMouse(event);
    default:
        break;
    }
    return QGraphicsTextItem::sceneEvent(event);
}

// -- Geometry and painting -------------------------------------------------------------

void ZTextItemWidget::setGeometry(const QRectF& rect)
{
    if (ZTextItemWidgetNs::FuzzyEqual(rect, geometry()))
        return;
    const QSizeF oldSize = geometry().size();
    prepareGeometryChange();
    setPos(rect.topLeft());
    QGraphicsLayoutItem::setGeometry(rect);
    if (!qFuzzyCompare(document()->textWidth(), rect.width()))
        document()->setTextWidth(rect.width());
    if (!mSingleLineEditor)
        emit DocumentPageSizeChanged(document()->size());
    QGraphicsSceneResizeEvent resize;
    resize.setOldSize(oldSize);
    resize.setNewSize(rect.size());
    if (scene())
        scene()->sendEvent(this, &resize);
}

QRectF ZTextItemWidget::boundingRect() const
{
    const QRectF layoutRect = geometry();
    if (layoutRect.isEmpty())
        return QGraphicsTextItem::boundingRect();
    return QRectF(QPointF(0, 0), layoutRect.size());
}

QSizeF ZTextItemWidget::sizeHint(Qt::SizeHint which, const QSizeF& /*constraint*/) const
{
    constexpr double maximum = 16777215.0;
    switch (which) {
    case Qt::MinimumSize: {
        if (!mSingleLineEditor)
            return QSizeF(0, 0);
        const QTextBlock first = document()->begin();
        double height = 0;
        if (first.isValid() && first.layout() && first.layout()->lineCount() > 0)
            height = first.layout()->lineAt(0).height();
        return QSizeF(0, height + 2 * document()->documentMargin());
    }
    case Qt::PreferredSize: {
        double height = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (!block.layout())
                continue;
            for (int i = 0; i < block.layout()->lineCount(); ++i)
                height += block.layout()->lineAt(i).height();
        }
        return QSizeF(maximum, height);
    }
    default:
        return QSizeF(maximum, maximum);
    }
}

void ZTextItemWidget::SlotEditorSizeChanged(const QSizeF& size)
{
    if (!mGrowHeight && !mGrowWidth)
        return;
    updateGeometry();
    const QRectF current = geometry();
    setGeometry(QRectF(current.topLeft(),
        QSizeF(mGrowWidth ? size.width() : current.width(), mGrowHeight ? size.height() : current.height())));
}

void ZTextItemWidget::ApplyTranslation()
{
    setTransform(QTransform::fromTranslate(-mHorizontalOffset, -mVerticalOffset));
}

void ZTextItemWidget::SlotEnsureCursorVisible()
{
    const double width = boundingRect().width();
    document()->setTextWidth(width);
    const double margin = document()->documentMargin();
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    double x = margin;
    if (block.layout()) {
        const int inBlock = cursor.position() - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        if (line.isValid())
            x = line.cursorToX(inBlock) + margin;
    }
    mHorizontalOffset = (width - margin > x) ? 0 : x - (width - margin);
    ApplyTranslation();
}

void ZTextItemWidget::SliderValueChanged(int value)
{
    mVerticalOffset = value;
    ApplyTranslation();
    update();
}

void ZTextItemWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == mBlinkTimer && mBlinkTimer >= 0) {
        mCursorBlinkOn = !mCursorBlinkOn;
        update();
        return;
    }
    QGraphicsTextItem::timerEvent(event);
}

void ZTextItemWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QStyleOptionGraphicsItem own(*option);
    if (!mDrawFocusFrame)
        own.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (!mSingleLineEditor) {
        QGraphicsTextItem::paint(painter, &own, widget);
        return;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.selections = mExtraSelections;
    context.cursorPosition = (mCursorBlinkOn && isEnabled()) ? textCursor().position() : -1;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        const QPalette palette = QApplication::palette();
        selection.format.setBackground(palette.brush(group, QPalette::Highlight));
        selection.format.setForeground(palette.brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    const QRectF clip = boundingRect().translated(mHorizontalOffset, mVerticalOffset);
    context.clip = clip;
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::Window, Qt::white);
    palette.setBrush(QPalette::WindowText, Qt::black);
    palette.setBrush(QPalette::Text, Qt::black);
    context.palette = palette;
    painter->save();
    const QPainterPath previousClip = painter->clipPath();
    painter->setClipRect(clip, Qt::IntersectClip);
    document()->documentLayout()->draw(painter, context);
    painter->setClipPath(previousClip);
    painter->restore();
}

// -- Legacy fonts ------------------------------------------------------------------------

void ZTextItemWidget::UpdateFonts(bool toPointSizes)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    auto convert = [&](QTextCharFormat format, int position) -> std::optional<QTextCharFormat> {
        if (!format.isValid() || format.objectType() == FormulaObjectType)
            return std::nullopt;
        QFont fragmentFont = format.font();
        if (!toPointSizes) {
            const QFontInfo info(fragmentFont);
            const int pointSize = qRound(info.pointSizeF());
            fragmentFont.setPixelSize(info.pixelSize());
            mLegacyPointSizes.insert(position, pointSize);
            format.setFont(fragmentFont);
            format.clearProperty(QTextFormat::FontPointSize);
            format.setProperty(QTextFormat::FontPixelSize, info.pixelSize());
            return format;
        }
        if (!mLegacyPointSizes.contains(position))
            return std::nullopt;
        format.clearProperty(QTextFormat::FontPixelSize);
        format.setProperty(
            QTextFormat::FontPointSize, static_cast<double>(mLegacyPointSizes.value(position)));
        return format;
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.length() <= 1) {
            QTextCursor blockCursor(block);
            if (auto format = convert(block.charFormat(), block.position()))
                blockCursor.setBlockCharFormat(*format);
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            if (auto format = convert(fragment.charFormat(), fragment.position())) {
                QTextCursor fragmentCursor(document());
                fragmentCursor.setPosition(fragment.position());
                fragmentCursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                fragmentCursor.setCharFormat(*format);
            }
        }
    }
    cursor.endEditBlock();
}

void ZTextItemWidget::UpdateLegacyFonts(bool isUsingLegacyFonts, bool isRecoverable)
{
    if (isRecoverable) {
        UpdateFonts(isUsingLegacyFonts);
        return;
    }
    IWorkspace* workspace = IWorkspace::sInstance;
    if (!workspace || !workspace->IsDocumentOpening() || !isUsingLegacyFonts)
        return;
    document()->setUndoRedoEnabled(false);
    UpdateFonts(true);
    document()->setUndoRedoEnabled(true);
}
