#pragma once

#include "base/events/ZEvent.h"

#include <QColor>
#include <QFont>
#include <QGraphicsWidget>
#include <QSizeF>
#include <QTextCursor>
#include <QTextOption>

class QGraphicsLinearLayout;
class QGraphicsProxyWidget;
class QMenu;
class QMimeData;
class ZScrollBar;
class ZTextItemWidget;

// The boxed rich-text editor of the graphics scenes: one text item beside a
// vertical scroll bar shown only while the text is taller than the box. It
// can scale its font so that the text fills the box, or grow with the text.
// Owns its inner item, scroll bar and layout through Qt parenting. Main
// thread only.
class ZTextEditGraphicsItem : public QGraphicsWidget
{
    Q_OBJECT

public:
    explicit ZTextEditGraphicsItem(QGraphicsItem* parent = nullptr, bool useEditStack = false);

    // Raised with this item and the menu before the inner context menu shows.
    ZEvent<QGraphicsItem*, QMenu*> AboutToShowContextMenuEvent;

    bool mAutoGrowHeight = false;
    bool mAutoGrowWidth = false;

    ZTextItemWidget* TextItem() const { return mTextItem; }
    ZScrollBar* ScrollBar() const { return mScrollBar; }
    bool IsScrollBarShown() const;

    void SetAutoScaleFontToFit(bool scale);
    bool IsAutoScaleFontToFit() const { return mAutoScaleFontToFit; }
    bool IsReadOnly() const;
    Qt::Alignment Alignment() const;
    void SetTextColor(const QColor& color);
    void SetLineWrapMode(QTextOption::WrapMode mode);
    void SetShrinkWidthAndHeight(bool shrink);
    void SetContentsMargins(double left, double top, double right, double bottom);
    void Undo();
    void Redo();
    QString ToPlainText() const;
    QString ToHtml() const;

    virtual QColor TextColor() const;
    virtual QFont CurrentFont() const;
    virtual void SetCurrentFont(const QFont& font);
    virtual QTextCursor TextCursor() const;
    virtual void SetAlignment(Qt::Alignment alignment);
    virtual void SetReadOnly(bool readOnly);
    virtual void SetHtml(const QString& html);
    virtual void SetPlainText(const QString& text);
    virtual QMimeData* CreateMimeDataFromSelection() const;
    virtual void InsertFromMimeData(const QMimeData* source);
    virtual bool CanInsertFromMimeData(const QMimeData* source) const;

signals:
    void EnterPressed();
    void EscapePressed();
    void CursorPositionChanged();
    void AboutToShowContextMenu(QMenu* menu);
    void TextChanged();
    void DocumentSizeChanged(const QSizeF& size);

public slots:
    void DocumentPageSizeChanged(const QSizeF& docSize);
    void EnsureCursorVisible();
    void SlotContentsChanged();
    void SlotSuperScript();
    void SlotSubScript();
    void SlotAboutToShowContextMenu(QMenu* menu);
    virtual void OnTextBoxFocusChanged(bool hasFocus);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void ScaleFont();
    void UpdateScrollbar();
    void SetVerticalAlignmentOfSelection(QTextCharFormat::VerticalAlignment alignment);

    ZScrollBar* mScrollBar = nullptr; // owned by its proxy
    QGraphicsProxyWidget* mScrollBarProxy = nullptr;
    ZTextItemWidget* mTextItem = nullptr;
    QGraphicsLinearLayout* mLayout = nullptr;
    bool mAutoScaleFontToFit = false;
    int mFollowingDocument = 0; // re-entrancy guard of DocumentPageSizeChanged
    bool mDocumentSizePending = false;
};
