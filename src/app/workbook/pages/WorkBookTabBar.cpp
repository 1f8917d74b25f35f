#include "app/workbook/pages/WorkBookTabBar.h"

#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "gui/widgets/ZGuiEvents.h"
#include "gui/widgets/ZLineEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

WorkBookTabBar::WorkBookTabBar(Workbook* workbook)
    : QTabBar(workbook)
    , mEditor(new ZLineEdit(this))
    , mWorkbook(workbook)
{
    setDrawBase(false);
    mEditor->hide();
    connect(mEditor, &QLineEdit::editingFinished, this, qOverload<>(&WorkBookTabBar::EditingFinished));
    connect(mEditor, &ZLineEdit::EscapePressed, this, &WorkBookTabBar::EditingCanceled);
    connect(mEditor, &QLineEdit::textEdited, this, &WorkBookTabBar::SlotTextEdited);
    connect(this, &QTabBar::currentChanged, this, &WorkBookTabBar::currentIndexChanged);
    connect(this, &QTabBar::tabMoved, this, &WorkBookTabBar::SlotTabMoved);
    setUsesScrollButtons(true);
}

void WorkBookTabBar::UpdateCloseButtons(int from, int to)
{
    const auto side
        = QTabBar::ButtonPosition(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, this));
    QWidget* newButton = tabButton(to, side);
    QWidget* oldButton = from != to ? tabButton(from, side) : nullptr;
    if (!mWorkbook)
        return;
    if (newButton) {
        newButton->show();
        WorkbookPage* page = mWorkbook->GetPage(to);
        newButton->setEnabled(
            page && !page->GetLockPage() && !mWorkbook->IsMasterPageAt(to) && !mWorkbook->IsGeneratingAt(to));
    }
    if (oldButton)
        oldButton->hide();
}

void WorkBookTabBar::HideInactiveCloseButtons()
{
    for (int i = 0; i < count(); ++i) {
        if (i == currentIndex())
            continue;
        for (QTabBar::ButtonPosition side : { QTabBar::RightSide, QTabBar::LeftSide })
            if (QWidget* button = tabButton(i, side))
                button->hide();
    }
}

void WorkBookTabBar::SetCloseButtonEnabled(int index, bool enabled)
{
    const auto side
        = QTabBar::ButtonPosition(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, this));
    if (QWidget* button = tabButton(index, side))
        button->setEnabled(enabled);
}

void WorkBookTabBar::mousePressEvent(QMouseEvent* event)
{
    mPreviousIndex = currentIndex();
    if (mEditing)
        return;
    QTabBar::mousePressEvent(event);
}

void WorkBookTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!mEditing)
        QTabBar::mouseMoveEvent(event);
}

void WorkBookTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mEditing)
        QTabBar::mouseReleaseEvent(event);
}

void WorkBookTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    WorkbookPage* page = mWorkbook ? mWorkbook->GetCurrentPage() : nullptr;
    if (!page || page->IsMasterPage() || page->GetLockPage()) {
        event->ignore();
        return;
    }
    if (mEditing)
        return;
    const int index = tabAt(event->pos());
    if (index >= 0)
        setCurrentIndex(index);
    StartEditing();
}

void WorkBookTabBar::keyReleaseEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::NextChild) || event->matches(QKeySequence::PreviousChild)) {
        event->ignore();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void WorkBookTabBar::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(ZDelayedResizeEvent::DelayedResizeEventType)) {
        if (mEditing)
            PlaceEditor();
        return;
    }
    QTabBar::customEvent(event);
}

void WorkBookTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    mPreviousIndex = currentIndex();
    UpdateCloseButtons(mPreviousIndex, index);
    setCurrentIndex(index);
}

void WorkBookTabBar::currentIndexChanged(int index)
{
    UpdateCloseButtons(mPreviousIndex, index);
}

void WorkBookTabBar::SlotTabMoved(int from, int to)
{
    if (mPreviousIndex == from)
        mPreviousIndex = to;
}

void WorkBookTabBar::PlaceEditor()
{
    mEditor->setGeometry(tabRect(mEditedIndex).translated(1, 0));
}

void WorkBookTabBar::StartEditing()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    mStartText = tabText(index);
    mEditedIndex = index;
    PlaceEditor();
    mEditor->setFont(font());
    mEditor->setText(mStartText);
    mEditor->setAlignment(Qt::AlignCenter);
    mEditor->show();
    mEditor->selectAll();
    mEditor->setFocus();
    mEditor->raise();
    mEditing = true;
}

void WorkBookTabBar::SlotTextEdited(const QString& text)
{
    if (mEditedIndex < 0 || mEditedIndex >= count())
        return;
    setTabText(mEditedIndex, text);
    QCoreApplication::postEvent(this, new ZDelayedResizeEvent());
}

void WorkBookTabBar::EditingFinished()
{
    if (!mEditing)
        return;
    mEditing = false;
    mEditor->hide();
    const QString text = mEditor->text();
    if (text != mStartText)
        emit EditingFinished(text, mStartText);
}

void WorkBookTabBar::EditingCanceled()
{
    if (!mEditing)
        return;
    mEditing = false;
    mEditor->hide();
    if (mEditedIndex >= 0 && mEditedIndex < count())
        setTabText(mEditedIndex, mStartText);
}
