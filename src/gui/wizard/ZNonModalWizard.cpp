#include "gui/wizard/ZNonModalWizard.h"

#include "gui/wizard/ZNonModalWizardPage.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ZNonModalWizardNs {

// Class-wide labels, one per NavButton value; the application puts the
// interface-language texts here at start-up.
QString& Label(int button)
{
    static QString labels[5] = { QStringLiteral("Back"), QStringLiteral("Next"), QStringLiteral("Cancel"),
        QStringLiteral("Help"), QStringLiteral("Finish") };
    return labels[button];
}

constexpr int kSlideDurationMs = 250;
constexpr int kNoHeightLimit = 16777215;

} // namespace ZNonModalWizardNs

ZNonModalWizard::ZNonModalWizard(QWidget* parent, WizardType type)
    : QFrame(parent)
    , mWizardType(type)
{
    setObjectName(QStringLiteral("WizardFrame"));
    CreateControls();
}

ZNonModalWizard::~ZNonModalWizard() = default;

void ZNonModalWizard::SetLocalizedWizardButtonString(NavButton button, const QString& text)
{
    if (button < BackButton || button > FinishButton)
        return;
    ZNonModalWizardNs::Label(button) = text;
}

QString ZNonModalWizard::GetLocalizedWizardButtonString(NavButton button)
{
    if (button < BackButton || button > FinishButton)
        return QString();
    return ZNonModalWizardNs::Label(button);
}

QPushButton* ZNonModalWizard::CreateButton(NavButton button)
{
    auto* push = new QPushButton(ZNonModalWizardNs::Label(button), mButtonFrame);
    push->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    push->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return push;
}

void ZNonModalWizard::CreateControls()
{
    if (mWizardType == StackedPages)
        mStack = new QStackedWidget(this);

    mButtonFrame = new QFrame(this);
    mButtonFrame->setObjectName(QStringLiteral("WizardButtonsFrame"));
    mButtonFrame->setFrameStyle(QFrame::Panel);
    mButtonFrame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    auto* buttons = new QHBoxLayout(mButtonFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(5);
    mBackButton = CreateButton(BackButton);
    mNextButton = CreateButton(NextButton);
    mCancelButton = CreateButton(CancelButton);
    mHelpButton = CreateButton(HelpButton);
    buttons->addWidget(mBackButton);
    buttons->addWidget(mNextButton);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mHelpButton);
    connect(mBackButton, &QPushButton::clicked, this, &ZNonModalWizard::back);
    connect(mNextButton, &QPushButton::clicked, this, &ZNonModalWizard::next);
    connect(mCancelButton, &QPushButton::clicked, this, &ZNonModalWizard::wizardAborted);
    connect(mHelpButton, &QPushButton::clicked, this, &ZNonModalWizard::helpRequested);
    mHelpButton->hide();
    mBackButton->setEnabled(false);

    mPageLayout = new QVBoxLayout;
    mPageLayout->setSpacing(0);
    mOuterLayout = new QVBoxLayout(this);
    mOuterLayout->setContentsMargins(0, 0, 0, 0);
    if (mWizardType == StackedPages) {
        mPageLayout->setContentsMargins(0, 0, 0, 0);
        mPageLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        mPageLayout->addWidget(mStack);
        mOuterLayout->setSpacing(0);
    } else {
        mPageLayout->setContentsMargins(10, 0, 10, 0);
        mOuterLayout->setSpacing(10);
    }
    mOuterLayout->addLayout(mPageLayout);
    mOuterLayout->addWidget(mButtonFrame);
}

bool ZNonModalWizard::AreControlsInitialized() const
{
    return mBackButton && mNextButton;
}

QPushButton* ZNonModalWizard::GetNavButton(NavButton button) const
{
    switch (button) {
    case BackButton:
        return mBackButton;
    case NextButton:
        return mNextButton;
    case CancelButton:
        return mCancelButton;
    case HelpButton:
        return mHelpButton;
    default:
        return nullptr;
    }
}

void ZNonModalWizard::SetNavButtonEnabled(NavButton button, bool enabled)
{
    if (QPushButton* push = GetNavButton(button))
        push->setEnabled(enabled);
}

void ZNonModalWizard::SetNavButtonContent(NavButton button, const QIcon& icon, const QString& text)
{
    if (QPushButton* push = GetNavButton(button)) {
        push->setIcon(icon);
        push->setText(text);
    }
}

void ZNonModalWizard::SetTitleWidget(QWidget* widget)
{
    if (mWizardType != SlidingSteps || !widget)
        return;
    mOuterLayout->insertWidget(0, widget);
}

int ZNonModalWizard::pageIndex(const ZNonModalWizardPage* page) const
{
    for (auto it = mPages.cbegin(); it != mPages.cend(); ++it) {
        if (it.value() == page)
            return it.key();
    }
    return -1;
}

void ZNonModalWizard::setPage(int id, ZNonModalWizardPage* page)
{
    if (id == -1 || !page || mPages.contains(id))
        return;
    if (!AreControlsInitialized())
        CreateControls();
    if (mWizardType == StackedPages) {
        mStack->addWidget(page);
    } else {
        mAddedPages.append(page);
        page->setMaximumHeight(0);
        page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        mPageLayout->addWidget(page);
        page->hide();
    }
    mPages.insert(id, page);
    if (id == mStartId)
        restart();
}

void ZNonModalWizard::setStartId(int id)
{
    mStartId = id;
    restart();
}

void ZNonModalWizard::SetNextLabel(NavButton label)
{
    mNextButton->setText(ZNonModalWizardNs::Label(label));
}

void ZNonModalWizard::restart()
{
    if (!mHistory.isEmpty()) {
        if (ZNonModalWizardPage* last = page(mHistory.last()))
            last->leavePage(mStartId);
        for (int i = mHistory.size() - 1; i >= 0; --i)
            cleanupPage(mHistory.at(i));
        mHistory.clear();
    }
    mCurrentId = -1;
    SwitchToPage(mStartId, RestartTransition);
    mBackButton->setEnabled(false);
    SetNextLabel(NextButton);
}

int ZNonModalWizard::nextId() const
{
    const ZNonModalWizardPage* current = currentPage();
    return current ? current->nextId() : -1;
}

void ZNonModalWizard::next()
{
    const int id = nextId();
    if (id == -1) {
        emit wizardFinished();
        return;
    }
    if (ZNonModalWizardPage* current = currentPage()) {
        if (!current->validatePage())
            return;
    }
    SwitchToPage(id, ForwardTransition);
    if (ZNonModalWizardPage* current = currentPage()) {
        if (current->isCommitPage())
            SetNextLabel(FinishButton);
    }
    mBackButton->setEnabled(true);
}

void ZNonModalWizard::back()
{
    if (mHistory.size() < 2)
        return;
    SwitchToPage(mHistory.at(mHistory.size() - 2), BackwardTransition);
    if (ZNonModalWizardPage* current = currentPage()) {
        if (!current->isCommitPage())
            SetNextLabel(NextButton);
    }
    if (mCurrentId == mStartId)
        mBackButton->setEnabled(false);
}

void ZNonModalWizard::OnCurrentPageChanged(int, int, TransitionType) { }

void ZNonModalWizard::initializePage(int id)
{
    if (ZNonModalWizardPage* target = page(id))
        target->initializePage();
}

void ZNonModalWizard::cleanupPage(int id)
{
    ZNonModalWizardPage* target = page(id);
    if (!target)
        return;
    // A stacked page keeps its height: it would come back empty otherwise.
    if (mWizardType == SlidingSteps)
        target->setMaximumHeight(0);
    target->cleanupPage();
}

void ZNonModalWizard::SwitchToPage(int id, TransitionType transition)
{
    if (id == mCurrentId || !mPages.contains(id))
        return;
    ZNonModalWizardPage* newPage = mPages.value(id);
    if (!newPage)
        return;
    const int oldId = mCurrentId;
    ZNonModalWizardPage* animated = newPage;
    bool opening = true;
    auto hideOthers = [this, newPage]() {
        if (mWizardType != SlidingSteps)
            return;
        for (ZNonModalWizardPage* added : qAsConst(mAddedPages)) {
            if (added != newPage)
                added->hide();
        }
    };
    if (oldId != -1) {
        if (ZNonModalWizardPage* oldPage = page(oldId))
            oldPage->leavePage(id);
        switch (transition) {
        case ForwardTransition:
            initializePage(id);
            mHistory.append(id);
            break;
        case BackwardTransition:
            cleanupPage(oldId);
            if (!mHistory.isEmpty() && mHistory.last() == oldId)
                mHistory.removeLast();
            if (mWizardType == SlidingSteps) {
                animated = page(oldId);
                opening = false;
            }
            break;
        case RestartTransition:
            initializePage(id);
            hideOthers();
            mHistory = { id };
            break;
        }
    } else if (transition == RestartTransition) {
        initializePage(id);
        hideOthers();
        mHistory.append(id);
    }

    mCurrentId = id;
    newPage->setPageIndex(mHistory.size() - 1);
    OnCurrentPageChanged(oldId, id, transition);
    newPage->enterPage(oldId);
    if (mCurrentId == id) {
        mNextButton->setEnabled(newPage->isComplete());
        emit currentIdChanged(id);
    }

    if (mWizardType == StackedPages) {
        // After a move made inside the page hooks, the later page stays.
        if (ZNonModalWizardPage* shown = currentPage())
            mStack->setCurrentWidget(shown);
    } else {
        newPage->show();
        if (animated)
            Animate(animated, opening);
    }
}

void ZNonModalWizard::Animate(ZNonModalWizardPage* target, bool opening)
{
    auto* animation = new QPropertyAnimation(target, "maximumHeight", this);
    animation->setDuration(ZNonModalWizardNs::kSlideDurationMs);
    if (opening) {
        animation->setStartValue(target->height());
        animation->setEndValue(target->sizeHint().height());
        connect(animation, &QPropertyAnimation::finished, this, &ZNonModalWizard::OnSlideForwardValueChanged);
    } else {
        animation->setStartValue(target->sizeHint().height());
        animation->setEndValue(0);
        connect(animation, &QPropertyAnimation::finished, this, [this, target]() {
            mClosingPage = target;
            OnSlideBackwardFinished();
        });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZNonModalWizard::OnSlideForwardValueChanged()
{
    if (ZNonModalWizardPage* current = currentPage())
        current->setMaximumHeight(ZNonModalWizardNs::kNoHeightLimit);
    updateGeometry();
}

void ZNonModalWizard::OnSlideBackwardFinished()
{
    // The closed step stays folded away; it is not part of the path now.
    ZNonModalWizardPage* closed = mClosingPage ? mClosingPage.data() : page(mCurrentId + 1);
    mClosingPage = nullptr;
    if (closed && closed != currentPage()) {
        closed->setMaximumHeight(0);
        closed->hide();
    }
}

void ZNonModalWizard::updateNextEnabledState()
{
    if (ZNonModalWizardPage* current = currentPage())
        mNextButton->setEnabled(current->isComplete());
}

void ZNonModalWizard::updateCommitState()
{
    if (ZNonModalWizardPage* current = currentPage()) {
        SetNextLabel(current->isCommitPage() ? FinishButton : NextButton);
        mNextButton->setEnabled(current->isComplete());
    }
}

void ZNonModalWizard::disableNextState()
{
    mNextButton->setEnabled(false);
}
