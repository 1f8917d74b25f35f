#pragma once

#include "app/shell/IMainWindowDialogs.h"

#include <QList>
#include <QPrintDialog>
#include <QStringList>

#include <functional>

// Answers the main window's dialogs from a script and records what was asked.
// Message boxes take their answers in order; once the script runs out a box
// answers NoButton (closed without a choice).
class ScriptedDialogs : public IMainWindowDialogs
{
public:
    struct Message
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    struct FileQuestion
    {
        QString caption;
        QString folder;
        QString filter;
    };

    QList<QMessageBox::StandardButton> mAnswers;
    QList<Message> mMessages;
    QString mOpenAnswer;
    QString mSaveAnswer;
    QList<FileQuestion> mOpenQuestions;
    QList<FileQuestion> mSaveQuestions;
    // Runs in place of the print dialog; answers whether it was accepted.
    std::function<bool(QPrintDialog&)> mPrint;
    int mPrintDialogs = 0;

    QString GetOpenFileName(
        QWidget* /*parent*/, const QString& caption, const QString& folder, const QString& filter) override
    {
        mOpenQuestions.append({ caption, folder, filter });
        return mOpenAnswer;
    }
    QString GetSaveFileName(
        QWidget* /*parent*/, const QString& caption, const QString& folder, const QString& filter) override
    {
        mSaveQuestions.append({ caption, folder, filter });
        return mSaveAnswer;
    }
    QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, QWidget* /*parent*/, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) override
    {
        mMessages.append({ icon, title, text, buttons, defaultButton });
        return mAnswers.isEmpty() ? QMessageBox::NoButton : mAnswers.takeFirst();
    }
    bool RunPrintDialog(QPrintDialog& dialog) override
    {
        ++mPrintDialogs;
        return mPrint ? mPrint(dialog) : false;
    }
    void RunPageSetupDialog(QPageSetupDialog& /*dialog*/) override { }
    void RunPrintPreviewDialog(QPrintPreviewDialog& /*dialog*/) override { }
};
