#pragma once

#include <QMessageBox>
#include <QString>

class QPageSetupDialog;
class QPrintDialog;
class QPrintPreviewDialog;
class QWidget;

// The modal dialogs of the main window's commands: file choosers, message
// boxes and the printing dialogs. The window runs every one of them through
// this object so that tests can answer them without a user; the default
// (MainWindowDialogs) runs the real Qt dialogs.
class IMainWindowDialogs
{
public:
    virtual ~IMainWindowDialogs() = default;

    // The chosen path; empty when the user cancelled.
    virtual QString GetOpenFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
        = 0;
    virtual QString GetSaveFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
        = 0;
    // A message box of that icon; the button the user chose (NoButton when
    // the box was closed another way).
    virtual QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, QWidget* parent,
        const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)
        = 0;
    // True when the user accepted the print dialog.
    virtual bool RunPrintDialog(QPrintDialog& dialog) = 0;
    virtual void RunPageSetupDialog(QPageSetupDialog& dialog) = 0;
    virtual void RunPrintPreviewDialog(QPrintPreviewDialog& dialog) = 0;
};

// The real dialogs.
class MainWindowDialogs : public IMainWindowDialogs
{
public:
    QString GetOpenFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString GetSaveFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) override;
    bool RunPrintDialog(QPrintDialog& dialog) override;
    void RunPageSetupDialog(QPageSetupDialog& dialog) override;
    void RunPrintPreviewDialog(QPrintPreviewDialog& dialog) override;
};
