#include "app/shell/LorvantaMessageBoxes.h"

#include "base/text/ZResourceManager.h"

#include <QPushButton>

#include <utility>

namespace LorvantaMessageBoxesNs {

MessageBoxRunner& Runner()
{
    static MessageBoxRunner runner;
    return runner;
}

void Run(QMessageBox& box)
{
    if (Runner())
        Runner()(box);
    else
        box.exec();
}

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

} // namespace LorvantaMessageBoxesNs

void SetMessageBoxRunner(MessageBoxRunner runner)
{
    LorvantaMessageBoxesNs::Runner() = std::move(runner);
}

void ShowWarningMessageBox(const QString& message)
{
    using LorvantaMessageBoxesNs::Text;
    QMessageBox box(QMessageBox::Critical, Text(11022), message, QMessageBox::NoButton, nullptr);
    box.addButton(Text(5012), QMessageBox::AcceptRole);
    LorvantaMessageBoxesNs::Run(box);
}

QMessageBox::StandardButton ShowQuestionMessageBox(const QString& message)
{
    using LorvantaMessageBoxesNs::Text;
    QMessageBox box(QMessageBox::Question, Text(11022), message, QMessageBox::NoButton, nullptr);
    QPushButton* ok = box.addButton(Text(5012), QMessageBox::AcceptRole);
    box.addButton(Text(5013), QMessageBox::RejectRole);
    LorvantaMessageBoxesNs::Run(box);
    return box.clickedButton() == ok ? QMessageBox::Ok : QMessageBox::Cancel;
}
