#include "gui/richtext/ZTextEditGraphicsItem.h"

#include "gui/appearance/IGUIAppearance.h"
#include "gui/richtext/ZTextItemWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QGraphicsLinearLayout>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneWheelEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace ZTextEditGraphicsItemNs {

bool FuzzyEqual(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x() + 1, b.x() + 1) && qFuzzyCompare(a.y() + 1, b.y() + 1)
        && qFuzzyCompare(a.width() + 1, b.width() + 1) && qFuzzyCompare(a.height() + 1, b.height() + 1);
}

} // namespace ZTextEditGraphicsItemNs

ZTextEditGraphicsItem::ZTextEditGraphicsItem(QGraphicsItem* parent, bool useEditStack)
    : QGraphicsWidget(parent)
{
    setCursor(Qt::IBeamCursor);
    mTextItem = new ZTextItemWidget(this, useEditStack);
    mTextItem->SetReadOnly(false);
    mTextItem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    mScrollBar = new ZScrollBar(Qt::Vertical);
    mScrollBar->setObjectName(QStringLiteral("EmbeddedVerticalScrollBar"));
    mScrollBarProxy = new QGraphicsProxyWidget(this);
    mScrollBarProxy->setWidget(mScrollBar);
    mScrollBarProxy->hide();
    mScrollBarProxy->setMinimumHeight(0);
    mScrollBarProxy->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    mScrollBarProxy->setFocusProxy(mTextItem);

    mLayout = new QGraphicsLinearLayout(Qt::Horizontal);
    mLayout->setSpacing(0);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->addItem(mTextItem);
    setLayout(mLayout);
    setFocusProxy(mTextItem);

    connect(mTextItem, &ZTextItemWidget::DocumentPageSizeChanged, this,
        &ZTextEditGraphicsItem::DocumentPageSizeChanged);
    connect(mScrollBar, &QScrollBar::valueChanged, mTextItem, &ZTextItemWidget::SliderValueChanged);
    connect(
        mTextItem, &ZTextItemWidget::EnsureCursorVisible, this, &ZTextEditGraphicsItem::EnsureCursorVisible);
    connect(mTextItem, &ZTextItemWidget::EnterPressed, this, &ZTextEditGraphicsItem::EnterPressed);
    connect(mTextItem, &ZTextItemWidget::EscapePressed, this, &ZTextEditGraphicsItem::EscapePressed);
    connect(mTextItem, &ZTextItemWidget::CursorPositionChanged, this,
        &ZTextEditGraphicsItem::CursorPositionChanged);
    connect(mTextItem, &ZTextItemWidget::AboutToShowContextMenu, this,
        &ZTextEditGraphicsItem::AboutToShowContextMenu);
    connect(mTextItem->document(), &QTextDocument::contentsChanged, this,
        &ZTextEditGraphicsItem::SlotContentsChanged);
    connect(mTextItem, &ZTextItemWidget::AboutToShowContextMenu, this,
        &ZTextEditGraphicsItem::SlotAboutToShowContextMenu);
    connect(mTextItem, &ZTextItemWidget::focused, this, &ZTextEditGraphicsItem::OnTextBoxFocusChanged);
    mTextItem->setInputMethodHints(
        mTextItem->inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhMultiLine);
}

bool ZTextEditGraphicsItem::IsScrollBarShown() const
{
    return mScrollBarProxy && mScrollBarProxy->isVisible();
}

bool ZTextEditGraphicsItem::IsReadOnly() const
{
    return mTextItem ? mTextItem->IsReadOnly() : false;
}

void ZTextEditGraphicsItem::SetReadOnly(bool readOnly)
{
    if (mTextItem)
        mTextItem->SetReadOnly(readOnly);
}

void ZTextEditGraphicsItem::SetAlignment(Qt::Alignment alignment)
{
    if (mTextItem)
        mTextItem->SetAlignment(alignment);
}

Qt::Alignment ZTextEditGraphicsItem::Alignment() const
{
    return mTextItem ? mTextItem->Alignment() : Qt::AlignLeft;
}

QColor ZTextEditGraphicsItem::TextColor() const
{
    return mTextItem ? mTextItem->TextColor() : QColor();
}

void ZTextEditGraphicsItem::SetTextColor(const QColor& color)
{
    if (mTextItem)
        mTextItem->SetTextColor(color);
}

QFont ZTextEditGraphicsItem::CurrentFont() const
{
    return mTextItem ? mTextItem->textCursor().charFormat().font() : QFont();
}

void ZTextEditGraphicsItem::SetCurrentFont(const QFont& font)
{
    if (!mTextItem)
        return;
    QTextCharFormat format;
    format.setFont(font);
    QTextCursor cursor = mTextItem->textCursor();
    cursor.mergeCharFormat(format);
    mTextItem->setTextCursor(cursor);
}

QTextCursor ZTextEditGraphicsItem::TextCursor() const
{
    return mTextItem ? mTextItem->textCursor() : QTextCursor();
}

void ZTextEditGraphicsItem::SetHtml(const QString& html)
{
    if (mTextItem)
        mTextItem->setHtml(html);
}

void ZTextEditGraphicsItem::SetPlainText(const QString& text)
{
    if (mTextItem)
        mTextItem->setPlainText(text);
}

QString ZTextEditGraphicsItem::ToPlainText() const
{
    return mTextItem ? mTextItem->toPlainText() : QString();
}

QString ZTextEditGraphicsItem::ToHtml() const
{
    return mTextItem ? mTextItem->toHtml() : QString();
}

void ZTextEditGraphicsItem::SetLineWrapMode(QTextOption::WrapMode mode)
{
    if (mTextItem)
        mTextItem->SetLineWrapMode(mode);
}

void ZTextEditGraphicsItem::SetShrinkWidthAndHeight(bool shrink)
{
    if (mTextItem)
        mTextItem->SetShrinkWidthAndHeight(shrink);
}

void ZTextEditGraphicsItem::SetContentsMargins(double left, double top, double right, double bottom)
{
    mLayout->setContentsMargins(left, top, right, bottom);
}

void ZTextEditGraphicsItem::Undo()
{
    if (mTextItem)
        mTextItem->document()->undo();
}

void ZTextEditGraphicsItem::Redo()
{
    if (mTextItem)
        mTextItem->document()->redo();
}

QMimeData* ZTextEditGraphicsItem::CreateMimeDataFromSelection() const
{
    return mTextItem ? mTextItem->CreateMimeDataFromSelection() : nullptr;
}

void ZTextEditGraphicsItem::InsertFromMimeData(const QMimeData* source)
{
    if (mTextItem)
        mTextItem->InsertFromMimeData(source);
}

bool ZTextEditGraphicsItem::CanInsertFromMimeData(const QMimeData* source) const
{
    return mTextItem ? mTextItem->CanInsertFromMimeData(source) : false;
}

void ZTextEditGraphicsItem::SetAutoScaleFontToFit(bool scale)
{
    mAutoScaleFontToFit = scale;
    if (scale)
        ScaleFont();
}

void ZTextEditGraphicsItem::SlotContentsChanged()
{
    if (mAutoScaleFontToFit)
        ScaleFont();
    emit TextChanged();
}

void ZTextEditGraphicsItem::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    if (mAutoScaleFontToFit)
        ScaleFont();
    QGraphicsWidget::resizeEvent(event);
}

bool ZTextEditGraphicsItem::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange && mTextItem) {
        mTextItem->setFont(font());
        if (mAutoScaleFontToFit)
            ScaleFont();
        update();
    }
    return QGraphicsWidget::event(event);
}

void ZTextEditGraphicsItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!mScrollBar)
        return;
    const QPoint pos = event->pos().toPoint();
    const QPoint delta
        = event->orientation() == Qt::Vertical ? QPoint(0, event->delta()) : QPoint(event->delta(), 0);
    QWheelEvent wheel(pos, mScrollBar->mapToGlobal(pos), QPoint(), delta, event->buttons(),
        event->modifiers(), Qt::NoScrollPhase, false);
    QApplication::sendEvent(mScrollBar, &wheel);
}

void ZTextEditGraphicsItem::SetVerticalAlignmentOfSelection(QTextCharFormat::VerticalAlignment alignment)
{
    if (!mTextItem)
        return;
    QTextCursor cursor = mTextItem->textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format = cursor.charFormat();
    format.setVerticalAlignment(alignment);
    cursor.setCharFormat(format);
    mTextItem->setTextCursor(cursor);
}

void ZTextEditGraphicsItem::SlotSuperScript()
{
    SetVerticalAlignmentOfSelection(QTextCharFormat::AlignSuperScript);
}

void ZTextEditGraphicsItem::SlotSubScript()
{
    SetVerticalAlignmentOfSelection(QTextCharFormat::AlignSubScript);
}

void ZTextEditGraphicsItem::SlotAboutToShowContextMenu(QMenu* menu)
{
    AboutToShowContextMenuEvent.Fire(this, menu);
}

void ZTextEditGraphicsItem::OnTextBoxFocusChanged(bool /*hasFocus*/) { }

void ZTextEditGraphicsItem::ScaleFont()
{
    if (!mTextItem || !mTextItem->document() || !mTextItem->document()->documentLayout())
        return;
    QTextDocument* document = mTextItem->document();
    const QRectF box(QPointF(0, 0), size());
    auto textRect
        = [document] { return document->documentLayout()->frameBoundingRect(document->rootFrame()); };
    QRectF text = textRect();
    if ((text.width() == 0 && text.height() == 0) || document->isEmpty())
        return;
    if (!mAutoScaleFontToFit) {
        update();
        return;
    }
    using ZTextEditGraphicsItemNs::FuzzyEqual;
    int fruitless = 0;
    if (box.contains(text) && !FuzzyEqual(box, text)) {
        while (box.contains(text)) {
            if (FuzzyEqual(box, text))
                break;
            const QRectF before = text;
            mTextItem->ZoomIn(1);
            text = textRect();
            if (FuzzyEqual(before, text)) {
                if (fruitless == 10)
                    break;
                ++fruitless;
            }
        }
    }
    if (!box.contains(text) && !FuzzyEqual(box, text)) {
        IGUIAppearance* appearance = IGUIAppearance::Instance();
        const bool legacy = appearance && appearance->IsUsingLegacyFonts();
        auto fontSize = [&] {
            const QFont current = mTextItem->font();
            return legacy ? current.pointSize() : QFontInfo(current).pixelSize();
        };
        int shrinkFruitless = 0;
        int currentSize = fontSize();
        while (!box.contains(text)) {
            if (FuzzyEqual(box, text) || currentSize < 2)
                break;
            const QRectF before = text;
            mTextItem->ZoomIn(-1);
            text = textRect();
            if (FuzzyEqual(before, text)) {
                if (shrinkFruitless == 10)
                    break;
                ++shrinkFruitless;
            }
            currentSize = fontSize();
        }
    }
    update();
}

void ZTextEditGraphicsItem::DocumentPageSizeChanged(const QSizeF& docSize)
{
    if (!mAutoGrowHeight && !mAutoGrowWidth) {
        UpdateScrollbar();
        return;
    }
    // Setting the geometry lays the text out again, which reports its size
    // once more (wrapping at a new width changes the height): follow such
    // nested reports here, a bounded number of times, instead of recursing.
    if (mFollowingDocument > 0) {
        mDocumentSizePending = true;
        return;
    }
    ++mFollowingDocument;
    QSizeF current = docSize;
    for (int round = 0; round < 10; ++round) {
        mDocumentSizePending = false;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        mLayout->getContentsMargins(&left, &top, &right, &bottom);
        const double width = (mAutoGrowWidth ? current.width() : size().width()) + left + right;
        const double height = (mAutoGrowHeight ? current.height() : size().height()) + top + bottom;
        setGeometry(QRectF(pos(), QSizeF(width, height)));
        if (!mDocumentSizePending)
            break;
        current = mTextItem->document()->size();
    }
    --mFollowingDocument;
    emit DocumentSizeChanged(size());
}

void ZTextEditGraphicsItem::UpdateScrollbar()
{
    if (mAutoScaleFontToFit || !mTextItem)
        return;
    const double visible = mTextItem->geometry().height();
    const double documentHeight = mTextItem->document()->size().height();
    if (documentHeight > visible) {
        if (!mScrollBarProxy->isVisible()) {
            mScrollBarProxy->show();
            mLayout->addItem(mScrollBarProxy);
        }
    } else {
        mLayout->removeItem(mScrollBarProxy);
        mScrollBarProxy->hide();
        mScrollBar->setValue(0);
    }
    mScrollBar->setRange(0, qMax(0, static_cast<int>(documentHeight - visible)));
    mScrollBar->setPageStep(static_cast<int>(visible));
}

void ZTextEditGraphicsItem::EnsureCursorVisible()
{
    if (!mTextItem || mTextItem->IsSingleLineEditor())
        return;
    QTextDocument* document = mTextItem->document();
    const QTextCursor cursor = mTextItem->textCursor();
    const QTextBlock block = document->findBlock(cursor.position());
    if (!block.isValid() || !block.layout())
        return;
    const QTextLine line = block.layout()->lineForTextPosition(cursor.position() - block.position());
    if (!line.isValid())
        return;
    const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
    const double visible = mTextItem->geometry().height();
    mScrollBar->setValue(static_cast<int>(blockRect.top() + line.y() + line.height() - visible));
}
