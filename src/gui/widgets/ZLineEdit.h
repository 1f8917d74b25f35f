#pragma once

#include <QLineEdit>
#include <QString>
#include <QVector>

class QMenu;
class QSignalMapper;

// The application's single-line text field: an edit-accepted notice that
// fires only when the text really changed, Escape back to the last accepted
// text, keys its owner can claim, undo and redo keys its owner can take over,
// a context menu the workspace fills (with special characters), and the
// clipboard manager's target while it has the focus. Main thread only.
class ZLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ZLineEdit(QWidget* parent = nullptr);
    ZLineEdit(const QString& text, QWidget* parent);
    ~ZLineEdit() override;

    void TrapUndoRedo(bool trap) { mTrapUndoRedo = trap; }
    void AddSpecialKey(Qt::Key key);
    void SetSpecialKeys(QVector<Qt::Key> keys) { mSpecialKeys = std::move(keys); }

    // Reported to the owner instead of handled by the field.
    bool mTrapUndoRedo = false;
    // The field keeps its accepted text, raises EditAccepted and reverts on
    // Escape.
    bool mTrackEdits = true;
    QString mAcceptedText;
    QVector<Qt::Key> mSpecialKeys;

signals:
    void EnterPressed();
    void EscapePressed();
    void EditAccepted();
    void specialKeyPressed(Qt::Key key);
    void invokedUndoRedo(bool undoInvoked);
    void AboutToShowContextMenu(QMenu* contextMenu);
    void copyAvailable(bool available);

protected slots:
    void SlotInsertUnicodeChar(int hexValue);
    void SlotSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Initialize();
    void AcceptCurrentText();

    QMenu* mContextMenu = nullptr; // owned
    QSignalMapper* mSignalMapper = nullptr; // owned
};
