#pragma once

#include <QAbstractTextDocumentLayout>
#include <QGraphicsLayoutItem>
#include <QGraphicsTextItem>
#include <QMap>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextOption>
#include <QUndoCommand>
#include <QVector>

class QMenu;
class QMimeData;
class QRegularExpression;
class QRegularExpressionValidator;
class QSignalMapper;

// The rich-text editing item of the graphics scenes, also usable in a
// graphics layout: keystroke undo through the application undo stack, a
// single-line editor mode with horizontal scrolling, key signals for editors,
// growing with its text, a validator for typed text, formulas on the
// clipboard as MathML, a context menu the workspace may fill, and font sizes
// switched between points and pixels for the legacy font mode. Main thread
// only.
class ZTextItemWidget : public QGraphicsTextItem, public QGraphicsLayoutItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsLayoutItem)

public:
    // The object type and property number of an inline formula.
    static constexpr int FormulaObjectType = 4097;

    explicit ZTextItemWidget(QGraphicsItem* parent = nullptr, bool useEditStack = false, bool unused = false);
    ~ZTextItemWidget() override;

    static void SetEditCommandString(const QString& text) { mEditCommandString = text; }
    static QString EditCommandString() { return mEditCommandString; }

    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;
    void setGeometry(const QRectF& rect) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    virtual void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    void SetAsEditor(bool asEditor);
    bool IsAsEditor() const { return mAsEditor; }
    void SetSingleLineEditor(bool singleLine);
    bool IsSingleLineEditor() const { return mSingleLineEditor; }
    void SetLineWrapMode(QTextOption::WrapMode mode);
    void SetGrowHeight(bool grow);
    void SetGrowWidth(bool grow);
    void SetShrinkWidthAndHeight(bool shrink) { mShrinkWidthAndHeight = shrink; }
    void SetValidator(QRegularExpressionValidator* validator);
    void SetValidatorExpression(QRegularExpression& expression);
    void SetListenToGuiAppearanceChanges(bool listen);
    bool UsesEditStack() const { return mUseEditStack; }

    virtual void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment Alignment() const;
    void SetTextColor(const QColor& color);
    QColor TextColor() const;
    void MoveCursor(
        QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    void ClearSelection();
    void ZoomIn(int delta);
    QRectF cursorRect() const;
    QTextCursor cursorForPosition(const QPointF& pos) const;
    double HorizontalOffset() const { return mHorizontalOffset; }

    virtual QMimeData* CreateMimeDataFromSelection() const;
    virtual void InsertFromMimeData(const QMimeData* source);
    virtual bool CanInsertFromMimeData(const QMimeData* source) const;

    // Switches every fragment between pixel sizes and the point sizes
    // recorded when switching to pixels.
    void UpdateFonts(bool toPointSizes);

    QMenu* ContextMenu() const { return mContextMenu; }
    QSignalMapper* CharacterMapper() const { return mCharacterMapper; }
    void BuildContextMenu();

    bool mDrawFocusFrame = false;
    bool mEmitIdealSize = false;
    bool mKeepSelectionOnFocusOut = false;
    QVector<QAbstractTextDocumentLayout::Selection> mExtraSelections;

signals:
    void DocumentPageSizeChanged(const QSizeF& size);
    void IdealSizeChanged(const QSizeF& size);
    void EnsureCursorVisible();
    void EnterPressed();
    void EscapePressed();
    void TabPressed();
    void DownArrowPressed();
    void EditingFinished();
    void copyAvailable(bool available);
    void CursorPositionChanged();
    void AboutToShowContextMenu(QMenu* menu);
    void UndoRedoOccurred();
    void focused(bool hasFocus);

public slots:
    bool CanPaste();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void SlotInsertUnicodeChar(int code);
    void SliderValueChanged(int value);
    void SlotEnsureCursorVisible();
    void SlotEditorSizeChanged(const QSizeF& size);
    virtual void SlotUndoCommandAdded();
    void UpdateLegacyFonts(bool isUsingLegacyFonts, bool isRecoverable);

    // Emits UndoRedoOccurred for a replayed keystroke command.
    void PrivateUndoRedoOccurred() { emit UndoRedoOccurred(); }

protected:
    void timerEvent(QTimerEvent* event) override;
    bool sceneEvent(QEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void InsertFormula(const QString& mathML);
    void ApplyTranslation();
    bool TouchToMouse(QEvent* event);

    bool mCursorBlinkOn = false;
    int mBlinkTimer = -1;
    QMenu* mContextMenu = nullptr; // owned
    QSignalMapper* mCharacterMapper = nullptr; // owned
    bool mSingleLineEditor = false;
    bool mUseEditStack = false;
    bool mAsEditor = false;
    bool mGrowHeight = false;
    bool mGrowWidth = false;
    bool mShrinkWidthAndHeight = false;
    double mHorizontalOffset = 0;
    int mVerticalOffset = 0;
    int mCursorPositionAtPress = 0;
    QRegularExpressionValidator* mValidator = nullptr; // owned through Qt parenting
    QMap<int, int> mLegacyPointSizes;

    static QString mEditCommandString;
};

// Replays one step of a text item's document history; the first redo does
// nothing (the typing has already happened).
class ZUndoTextEditGraphicsItemCommand : public QUndoCommand
{
public:
    ZUndoTextEditGraphicsItemCommand(ZTextItemWidget* item, const QString& text);
    void redo() override;
    void undo() override;
    void PrivateUndoRedoOccurred();

private:
    bool mFirstRedo = true;
    QPointer<ZTextItemWidget> mItem;
};

// The embedded vertical scroll bar of the boxed text editor: its minimum size
// hint is empty so that the box can be as small as its owner makes it.
class ZScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    using QScrollBar::QScrollBar;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};
