#include "gui/widgets/ZLineEdit.h"

#include "app/api/IWorkspace.h"
#include "gui/api/IClipboardManager.h"
#include "gui/services/ZViewSceneTransformer.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QSignalMapper>
#include <QStringList>

ZLineEdit::ZLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    Initialize();
    setFocusPolicy(Qt::StrongFocus);
}

ZLineEdit::ZLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    Initialize();
}

ZLineEdit::~ZLineEdit()
{
    delete mContextMenu;
    delete mSignalMapper;
}

void ZLineEdit::Initialize()
{
    mContextMenu = new QMenu();
    mSignalMapper = new QSignalMapper();
    connect(this, &QLineEdit::selectionChanged, this, &ZLineEdit::SlotSelectionChanged);
    connect(mSignalMapper, &QSignalMapper::mappedInt, this, &ZLineEdit::SlotInsertUnicodeChar);
}

void ZLineEdit::AddSpecialKey(Qt::Key key)
{
    if (!mSpecialKeys.contains(key))
        mSpecialKeys.append(key);
}

void ZLineEdit::SlotInsertUnicodeChar(int hexValue)
{
    const auto code = static_cast<char32_t>(hexValue);
    insert(QString::fromUcs4(&code, 1));
}

void ZLineEdit::SlotSelectionChanged()
{
    emit copyAvailable(hasSelectedText());
}

void ZLineEdit::AcceptCurrentText()
{
    if (!mTrackEdits)
        return;
    const QString previous = mAcceptedText;
    mAcceptedText = text();
    if (mAcceptedText != previous)
        emit EditAccepted();
}

void ZLineEdit::keyPressEvent(QKeyEvent* event)
{
    const auto key = static_cast<Qt::Key>(event->key());
    if (mSpecialKeys.contains(key)) {
        emit specialKeyPressed(key);
        return;
    }
    if (mTrapUndoRedo) {
        if (event->matches(QKeySequence::Undo)) {
            emit invokedUndoRedo(true);
            return;
        }
        if (event->matches(QKeySequence::Redo)) {
            emit invokedUndoRedo(false);
            return;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit EnterPressed();
        AcceptCurrentText();
    } else if (key == Qt::Key_Escape) {
        if (mTrackEdits)
            setText(mAcceptedText);
        emit EscapePressed();
    }
    QLineEdit::keyPressEvent(event);
}

void ZLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (IClipboardManager* manager = IClipboardManager::Instance()) {
        QStringList formats { QStringLiteral("text/plain") };
        const bool editable = !isReadOnly();
        manager->SetTarget(this, formats, SIGNAL(copyAvailable(bool)), editable ? SLOT(cut()) : nullptr,
            SLOT(copy()), editable ? SLOT(paste()) : nullptr, nullptr, nullptr);
    }
    emit copyAvailable(hasSelectedText());
    if (mTrackEdits)
        mAcceptedText = text();
}

void ZLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        if (IClipboardManager* manager = IClipboardManager::Instance())
            manager->ClearTarget();
    }
    AcceptCurrentText();
}

void ZLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    IWorkspace* workspace = IWorkspace::sInstance;
    if (!workspace) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    workspace->PopulateLineEditMenu(this, mContextMenu, mSignalMapper);
    emit AboutToShowContextMenu(mContextMenu);
    ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
    if (!transformer || !transformer->DisplayMenu(this, mContextMenu, event->pos()))
        mContextMenu->exec(event->globalPos());
    event->accept();
}
