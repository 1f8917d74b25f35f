#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;
class ZProgressTask;

// Drives the main window's one progress dialog across nested progress tasks:
// each running task owns a section of the bar, a step of the innermost task
// is worth its section divided by its step count, and a nested task's
// progress is not counted twice by its parent's next step. The main window
// owns one and forwards its workspace progress operations to it. A cancelled
// dialog makes the next update throw ProgressCancelException. Main thread
// only; the bar's animation sleeps 5 ms per unit on the calling thread.
class ZProgressDialogHelper
{
public:
    ZProgressDialogHelper();
    ~ZProgressDialogHelper();
    ZProgressDialogHelper(const ZProgressDialogHelper&) = delete;
    ZProgressDialogHelper& operator=(const ZProgressDialogHelper&) = delete;

    // The dialog, created on first use (range 0 to 100, frameless,
    // window-modal; the title is not shown).
    QProgressDialog* GetProgressDialog(bool cancellable, const QString& title, const QString& label,
        const QString& cancelText, QWidget* parent);
    // The dialog held now, or null.
    QProgressDialog* GetCurrentProgressDialog() const;
    void RemoveProgressDialog();
    void TaskStarted(ZProgressTask* task);
    void TaskUpdated(ZProgressTask* task);
    void TaskCompleted(ZProgressTask* task);
    // Dialog units one step of the innermost running task is worth; -1
    // without a dialog.
    double GetProgressSectionSize() const;

private:
    // Moves the bar from its value by units, one unit at a time; throws
    // ProgressCancelException when the dialog was cancelled.
    void Advance(int units);

    QPointer<QProgressDialog> mDialog;
    bool mNestedTaskCompleted = false;
    QList<double> mSectionSizes;
    QList<double> mSectionPositions;
};
