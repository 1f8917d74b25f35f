#pragma once

#include <QPointer>
#include <QTextEdit>
#include <QUndoCommand>

class QCompleter;
class QMenu;
class QRegularExpression;
class QRegularExpressionValidator;
class QSignalMapper;

// The widget counterpart of the rich-text item: keystroke undo through the
// application undo stack, key signals for editors, word completion, a
// validator for typed text, a context menu the workspace may fill, font
// scaling so that the text fills the widget, and growing with the text. Main
// thread only.
class ZTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    // The id of every keystroke command of this widget.
    static constexpr int KeystrokeCommandId = 7;

    explicit ZTextEdit(QWidget* parent = nullptr, bool useEditStack = false);
    ZTextEdit(const QFont& font, int width, QWidget* parent = nullptr, bool useEditStack = false);
    ~ZTextEdit() override;

    static void SetEditCommandString(const QString& text) { mEditCommandString = text; }

    void SetAutoScaleFontToFit(bool scale);
    void SetGrowHeight(bool grow);
    void SetGrowWidth(bool grow);
    void SetAutoGrow(bool grow);
    void SetAllowMultiLine(bool allow) { mAllowMultiLine = allow; }
    void SetUseScratchEditUndoStack(bool use) { mUseEditStack = use; }
    void SetMaxWidth(unsigned int width);
    void SetValidator(QRegularExpressionValidator* validator);
    void SetValidatorExpression(QRegularExpression& expression);
    void SetCompleter(QCompleter* completer);
    QCompleter* Completer() const { return mCompleter; }
    QString TextUnderCursor() const;
    void SetAlignmentOnAllParagraphs(Qt::Alignment alignment);
    void BuildContextMenu();
    QMenu* ContextMenu() const { return mContextMenu; }
    QSignalMapper* CharacterMapper() const { return mCharacterMapper; }
    void ScaleFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool mAsEditor = false;

signals:
    void TabPressed();
    void UpArrowPressed();
    void DownArrowPressed();
    void EnterPressed();
    void EscapePressed();
    void EditingFinished();
    void SizeChanged(const QSize& size);
    void AboutToShowContextMenu(QMenu* menu);

public slots:
    void InsertCompletion(QString completion);
    void SlotSuperScript();
    void SlotSubScript();
    void SlotInsertUnicodeChar(int code);
    virtual void SlotCursorPositionChanged();
    virtual void SlotUndoCommandAdded();
    void SlotTextChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Initialize();
    void SetVerticalAlignmentOfSelection(QTextCharFormat::VerticalAlignment alignment);

    QMenu* mContextMenu = nullptr; // owned
    QCompleter* mCompleter = nullptr; // not owned
    QSignalMapper* mCharacterMapper = nullptr; // owned
    QRegularExpressionValidator* mValidator = nullptr; // owned through Qt parenting
    bool mAutoScaleFontToFit = false;
    bool mGrowHeight = false;
    bool mGrowWidth = false;
    bool mAutoGrow = false;
    bool mAllowMultiLine = false;
    int mMaxWidth = 0;
    bool mUseEditStack = false;

    static QString mEditCommandString;
};

// Replays one step of a text edit's document history; the first redo does
// nothing (the typing has already happened). Never merged.
class ZUndoTextEditCommand : public QUndoCommand
{
public:
    ZUndoTextEditCommand(ZTextEdit* edit, int id, const QString& text);
    void redo() override;
    void undo() override;
    int id() const override { return mId; }

private:
    bool mFirstRedo = true;
    int mId;
    QPointer<ZTextEdit> mEdit;
};
