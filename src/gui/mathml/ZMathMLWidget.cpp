#include "gui/mathml/ZMathMLWidget.h"

#include "gui/mathml/MmlDocument.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

ZMathMLWidget::ZMathMLWidget(QWidget* parent)
    : QtMmlWidget(parent)
{ }

void ZMathMLWidget::SetBaseFontPointSize(int size)
{
    mRequestedPointSize = size;
    _setBaseFontPointSize(size);
}

void ZMathMLWidget::_setBaseFontPointSize(int size)
{
    if (size != baseFontPointSize())
        setBaseFontPointSize(size);
}

void ZMathMLWidget::SetAlignToTopLeft(bool align)
{
    mAlignToTopLeft = align;
    update();
}

QSize ZMathMLWidget::FormulaSize() const
{
    return mmlDocument()->size();
}

bool ZMathMLWidget::SetMMLContent(const QString& text, QString* errorMsg, int* errorLine, int* errorColumn)
{
    if (mRequestedPointSize != baseFontPointSize())
        setBaseFontPointSize(mRequestedPointSize);
    const bool loaded = setContent(text, errorMsg, errorLine, errorColumn);
    mNaturalSize = sizeHint();
    if (mScaleToFit) {
        double factor = 1.0;
        if (RequiresScaleToFit(factor))
            PerformScaleToFit(factor);
        else
            mScaleFactor = 1.0;
    }
    return loaded;
}

bool ZMathMLWidget::RequiresScaleToFit(double& factor) const
{
    const int w = mNaturalSize.width();
    const int h = mNaturalSize.height();
    const int available = width() >= 21 ? width() - 20 : width();
    if (available >= w && height() >= h)
        return false;
    const double heightRatio = height() < h && h > 0 ? static_cast<double>(height()) / h : 1.0;
    const double widthRatio = available < w && w > 0 ? static_cast<double>(available) / w : 1.0;
    factor = qMax(0.5, qMin(heightRatio, widthRatio));
    return true;
}

bool ZMathMLWidget::PerformScaleToFit(double& factor)
{
    const int size = static_cast<int>(mRequestedPointSize * factor);
    if (size >= 4) {
        _setBaseFontPointSize(size);
        mScaleFactor = 1.0;
        return true;
    }
    if (factor == mScaleFactor)
        return false;
    mScaleFactor = factor;
    _setBaseFontPointSize(mRequestedPointSize);
    return true;
}

void ZMathMLWidget::resizeEvent(QResizeEvent* /*event*/)
{
    if (!mScaleToFit)
        return;
    double factor = 1.0;
    if (RequiresScaleToFit(factor)) {
        if (!PerformScaleToFit(factor))
            return;
    } else {
        if (baseFontPointSize() == mRequestedPointSize && mScaleFactor == 1.0)
            return;
        _setBaseFontPointSize(mRequestedPointSize);
        mScaleFactor = 1.0;
    }
    update();
}

void ZMathMLWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (event->rect().intersects(contentsRect()))
        painter.setClipRegion(QRegion(contentsRect()));
    if (mAlignToTopLeft) {
        mmlDocument()->paint(&painter, QPoint(1, 1));
        return;
    }
    if (mScaleToFit && mScaleFactor != 1.0)
        painter.scale(mScaleFactor, mScaleFactor);
    const QSize size = mmlDocument()->size();
    mmlDocument()->paint(
        &painter, QPoint((width() - size.width()) / 2 - x(), (height() - size.height()) / 2));
}

MmlNode* ZMathMLWidget::FindDocumentTableNode() const
{
    for (MmlNode* node = mmlDocument()->rootNode(); node; node = node->firstChild()) {
        if (node->nodeType() == Mml::MtableNode)
            return node;
    }
    return nullptr;
}

QRect ZMathMLWidget::RowDeviceRect(const MmlNode* row) const
{
    return row->deviceRect();
}

QRect ZMathMLWidget::rowRect(int row) const
{
    MmlNode* table = FindDocumentTableNode();
    if (!table || row < 0 || !table->firstChild())
        return {};
    const QPoint firstTopLeft = table->firstChild()->deviceRect().topLeft();
    int index = 0;
    for (MmlNode* node = table->firstChild(); node; node = node->nextSibling(), ++index) {
        if (index == row)
            return node->deviceRect().translated(-firstTopLeft);
    }
    return {};
}

int ZMathMLWidget::FindMousedTableRow(QPoint pos, QRect* rowRect, MmlNode** rowNode)
{
    if (rowRect)
        *rowRect = QRect();
    if (rowNode)
        *rowNode = nullptr;
    MmlNode* table = FindDocumentTableNode();
    if (!table)
        return -1;
    int index = 0;
    for (MmlNode* node = table->firstChild(); node; node = node->nextSibling(), ++index) {
        const QRect rect = RowDeviceRect(node);
        if (rect.contains(QPoint(rect.left() + 1, pos.y()))) {
            if (rowRect)
                *rowRect = rect;
            if (rowNode)
                *rowNode = node;
            return index;
        }
    }
    return -1;
}

void ZMathMLWidget::mousePressEvent(QMouseEvent* event)
{
    const int row = FindMousedTableRow(event->pos());
    if (row >= 0)
        emit MMLTableRowPressed(row);
}

void ZMathMLWidget::mouseMoveEvent(QMouseEvent* event)
{
    QRect rect;
    MmlNode* node = nullptr;
    const int row = FindMousedTableRow(event->pos(), &rect, &node);
    StartDraggingEquationSnapshot(node, rect, row);
}

void ZMathMLWidget::StartDraggingEquationSnapshot(MmlNode* /*row*/, const QRect& /*rowRect*/, int rowIndex)
{
    auto* mimeData = new QMimeData();
    emit MMLDragStarted(rowIndex, mimeData);
    if (!mimeData->hasFormat(QStringLiteral("ZDataToken"))) {
        delete mimeData;
        return;
    }
    auto* drag = new QDrag(this); // deleted by Qt when the drag ends
    drag->setMimeData(mimeData);
    drag->exec(Qt::CopyAction);
}
