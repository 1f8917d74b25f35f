#include "gui/wizard/ZNonModalWizardPage.h"

#include "gui/wizard/ZNonModalWizard.h"

#include <QGridLayout>
#include <QLabel>

ZNonModalWizardPage::ZNonModalWizardPage(ZNonModalWizard* wizard)
    : QFrame(wizard)
    , mWizard(wizard)
{
    connect(this, &ZNonModalWizardPage::completeChanged, this, &ZNonModalWizardPage::OnCompleteChanged);
    connect(this, &ZNonModalWizardPage::commitChanged, this, &ZNonModalWizardPage::OnCommitChanged);
}

int ZNonModalWizardPage::nextId() const
{
    if (!mWizard)
        return -1;
    const QList<int> ids = mWizard->pageIds();
    const int own = mWizard->pageIndex(this);
    if (own == -1)
        return -1;
    for (int id : ids) {
        if (id > own)
            return id;
    }
    return -1;
}

void ZNonModalWizardPage::OnCompleteChanged()
{
    if (mWizard && mWizard->currentPage() == this)
        mWizard->updateNextEnabledState();
}

void ZNonModalWizardPage::OnCommitChanged()
{
    if (mWizard && mWizard->currentPage() == this)
        mWizard->updateCommitState();
}

ZResponsiveStepPage::ZResponsiveStepPage(ZNonModalWizard* wizard)
    : ZNonModalWizardPage(wizard)
    , mStepIndicator(new QLabel(this))
    , mPrompt(new QLabel(this))
    , mLayout(new QGridLayout(this))
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    mStepIndicator->setObjectName(QStringLiteral("ResponsiveStepIndicator"));
    mStepIndicator->setFrameStyle(QFrame::Box);
    mStepIndicator->setMinimumSize(30, 30);
    mStepIndicator->setMaximumSize(30, 30);
    mStepIndicator->setAlignment(Qt::AlignCenter);
    mStepIndicator->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    mPrompt->setObjectName(QStringLiteral("ResponsiveStepPrompt"));
    mPrompt->setWordWrap(true);
    mPrompt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mLayout->addWidget(mStepIndicator, 0, 0);
    mLayout->addWidget(mPrompt, 0, 1);
    mLayout->setSpacing(10);
    mLayout->setContentsMargins(0, 0, 0, 15);
}

void ZResponsiveStepPage::SetPromptLabel(const QString& text)
{
    mPrompt->setText(text);
}

void ZResponsiveStepPage::SetControl(QWidget* control)
{
    delete mControl;
    mControl = control;
    if (!control)
        return;
    mLayout->addWidget(control, 1, 1);
    control->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ZResponsiveStepPage::setPageIndex(int index)
{
    mStepIndicator->setText(QString::number(index + 1));
}
