#include "gui/services/ZProgressDialogHelper.h"

#include "app/api/IWorkspace.h"
#include "base/timers/ZProgressTask.h"
#include "base/timers/ZSystemUtility.h"
#include "gui/api/ProgressCancelException.h"

#include <QProgressDialog>

namespace ZProgressDialogHelperNs {
constexpr unsigned int AnimationStepMs = 5;
}

ZProgressDialogHelper::ZProgressDialogHelper() = default;

ZProgressDialogHelper::~ZProgressDialogHelper()
{
    delete mDialog.data();
}

QProgressDialog* ZProgressDialogHelper::GetProgressDialog(
    bool cancellable, const QString& title, const QString& label, const QString& cancelText, QWidget* parent)
{
    Q_UNUSED(title);
    if (mDialog)
        return mDialog;
    auto* dialog
        = new QProgressDialog(label, cancelText, 0, 100, parent, Qt::Dialog | Qt::FramelessWindowHint);
    if (!cancellable)
        dialog->setCancelButton(nullptr);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(true);
    mDialog = dialog;
    if (IWorkspace::sInstance)
        IWorkspace::sInstance->OnProgressDialogShown();
    dialog->setMinimumDuration(500);
    mSectionSizes.append(dialog->maximum());
    dialog->setValue(0);
    return dialog;
}

QProgressDialog* ZProgressDialogHelper::GetCurrentProgressDialog() const
{
    return mDialog;
}

void ZProgressDialogHelper::RemoveProgressDialog()
{
    if (IWorkspace::sInstance)
        IWorkspace::sInstance->OnProgressDialogRemoved();
    mSectionSizes.clear();
    mSectionPositions.clear();
    // Later, so a dialog removed from inside its own signal is not pulled out
    // from under Qt.
    if (mDialog)
        mDialog->deleteLater();
    mDialog = nullptr;
}

double ZProgressDialogHelper::GetProgressSectionSize() const
{
    if (!mDialog)
        return -1.0;
    return mSectionSizes.isEmpty() ? double(mDialog->maximum()) : mSectionSizes.last();
}

void ZProgressDialogHelper::TaskStarted(ZProgressTask* task)
{
    if (!task || !mDialog)
        return;
    const int steps = task->GetTotalSteps();
    double stepSize = 0.0;
    if (steps != 0) {
        if (mSectionSizes.isEmpty())
            mSectionSizes.append(mDialog->maximum());
        stepSize = GetProgressSectionSize() / steps;
    }
    mSectionPositions.append(0.0);
    mSectionSizes.append(stepSize);
    mNestedTaskCompleted = false;
}

void ZProgressDialogHelper::Advance(int units)
{
    // The bar ends exactly units further on, one unit at a time.
    const int start = qMax(0, mDialog->value());
    for (int i = 1; i <= units && mDialog; ++i) {
        mDialog->setValue(start + i);
        if (mDialog && mDialog->wasCanceled())
            throw ProgressCancelException();
        ZSystemUtility::SleepMilliseconds(ZProgressDialogHelperNs::AnimationStepMs);
    }
    if (mDialog && mDialog->wasCanceled())
        throw ProgressCancelException();
}

void ZProgressDialogHelper::TaskUpdated(ZProgressTask* task)
{
    if (!task || !mDialog || task->GetTotalSteps() == 0)
        return;
    const auto pop = [this] { return mSectionPositions.isEmpty() ? 0.0 : mSectionPositions.takeLast(); };
    if (mNestedTaskCompleted) {
        mNestedTaskCompleted = false;
        const double child = pop();
        const double size = GetProgressSectionSize();
        const double previous = pop();
        const double next = previous + size;
        mSectionPositions.append(next);
        // What the nested task counted is already on the bar.
        if (int(child * 10000) <= int(size * 10000))
            Advance(int(next) - (int(child) + int(previous)));
        return;
    }
    const double size = GetProgressSectionSize();
    const double previous = pop();
    const double next = previous + size;
    mSectionPositions.append(next);
    Advance(int(next) - int(previous));
}

void ZProgressDialogHelper::TaskCompleted(ZProgressTask* task)
{
    if (!task || !mDialog)
        return;
    mNestedTaskCompleted = true;
    if (!mSectionSizes.isEmpty())
        mSectionSizes.removeLast();
    const bool outermost = mSectionPositions.size() == 1 && !mSectionSizes.isEmpty()
        && mSectionSizes.last() == double(mDialog->maximum());
    if (!outermost)
        return;
    // From what the outermost task counted up to the end of the bar.
    for (int value = int(mSectionPositions.first()) + 1; mDialog && value <= mDialog->maximum(); ++value) {
        mDialog->setValue(value);
        ZSystemUtility::SleepMilliseconds(ZProgressDialogHelperNs::AnimationStepMs);
    }
    if (mDialog)
        mDialog->accept();
    RemoveProgressDialog();
}
