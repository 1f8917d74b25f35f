#include "app/shell/IMainWindowDialogs.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

QString MainWindowDialogs::GetOpenFileName(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString MainWindowDialogs::GetSaveFileName(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QMessageBox::StandardButton MainWindowDialogs::ShowMessage(QMessageBox::Icon icon, QWidget* parent,
    const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    const int answer = box.exec();
    return buttons.testFlag(QMessageBox::StandardButton(answer)) ? QMessageBox::StandardButton(answer)
                                                                 : QMessageBox::NoButton;
}

bool MainWindowDialogs::RunPrintDialog(QPrintDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void MainWindowDialogs::RunPageSetupDialog(QPageSetupDialog& dialog)
{
    dialog.exec();
}

void MainWindowDialogs::RunPrintPreviewDialog(QPrintPreviewDialog& dialog)
{
    dialog.exec();
}
