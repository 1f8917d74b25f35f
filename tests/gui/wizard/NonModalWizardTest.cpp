#include "support/SpinUntil.h"

#include "gui/wizard/ZNonModalWizard.h"
#include "gui/wizard/ZNonModalWizardPage.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace NonModalWizardTestNs {

// A step that records its hooks into a shared log.
class RecordingPage : public ZResponsiveStepPage
{
public:
    RecordingPage(ZNonModalWizard* wizard, QString name, QStringList* log)
        : ZResponsiveStepPage(wizard)
        , mName(std::move(name))
        , mLog(log)
    { }

    void initializePage() override { Note(QStringLiteral("init")); }
    void cleanupPage() override { Note(QStringLiteral("cleanup")); }
    void enterPage(int previousId) override
    {
        Note(QStringLiteral("enter(%1)").arg(previousId));
        if (onEnter)
            onEnter();
    }
    void leavePage(int nextId) override { Note(QStringLiteral("leave(%1)").arg(nextId)); }
    bool isCommitPage() const override { return commit; }
    bool isComplete() const override { return complete; }
    bool validatePage() override
    {
        Note(QStringLiteral("validate"));
        return valid;
    }
    int nextId() const override { return forcedNext == -2 ? ZResponsiveStepPage::nextId() : forcedNext; }

    bool commit = false;
    bool complete = true;
    bool valid = true;
    int forcedNext = -2;
    std::function<void()> onEnter;

private:
    void Note(const QString& what) { mLog->append(mName + QLatin1Char(':') + what); }

    QString mName;
    QStringList* mLog;
};

class Wizard : public ::testing::Test
{
protected:
    RecordingPage* AddPage(ZNonModalWizard& wizard, int id)
    {
        auto* page = new RecordingPage(&wizard, QString::number(id), &log);
        wizard.setPage(id, page);
        return page;
    }
    static QString NextText(ZNonModalWizard& wizard)
    {
        return wizard.GetNavButton(ZNonModalWizard::NextButton)->text();
    }
    static bool BackEnabled(ZNonModalWizard& wizard)
    {
        return wizard.GetNavButton(ZNonModalWizard::BackButton)->isEnabled();
    }
    static bool NextEnabled(ZNonModalWizard& wizard)
    {
        return wizard.GetNavButton(ZNonModalWizard::NextButton)->isEnabled();
    }

    QStringList log;
};

} // namespace NonModalWizardTestNs

using NonModalWizardTestNs::Wizard;

TEST_F(Wizard, StartPageAppearsWhenAdded)
{
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::StackedPages);
    EXPECT_EQ(wizard.objectName(), QStringLiteral("WizardFrame"));
    EXPECT_TRUE(wizard.AreControlsInitialized());
    EXPECT_FALSE(wizard.GetNavButton(ZNonModalWizard::HelpButton)->isVisibleTo(&wizard));
    wizard.setStartId(0);
    EXPECT_EQ(wizard.currentId(), -1);
    EXPECT_FALSE(BackEnabled(wizard));
    EXPECT_EQ(NextText(wizard), QStringLiteral("Next"));

    QSignalSpy changed(&wizard, &ZNonModalWizard::currentIdChanged);
    auto* first = AddPage(wizard, 0);
    EXPECT_EQ(wizard.currentId(), 0);
    EXPECT_EQ(first->GetStepIndicator()->text(), QStringLiteral("1"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(log, QStringList({ "0:init", "0:enter(-1)" }));

    // Invalid pages are ignored; the first page for an id stays.
    wizard.setPage(-1, new NonModalWizardTestNs::RecordingPage(&wizard, "x", &log));
    wizard.setPage(0, new NonModalWizardTestNs::RecordingPage(&wizard, "y", &log));
    wizard.setPage(5, nullptr);
    EXPECT_EQ(wizard.pageIds(), QList<int>({ 0 }));
    EXPECT_EQ(wizard.page(0), first);
}

TEST_F(Wizard, ForwardAndBackThroughSparseIds)
{
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::StackedPages);
    wizard.setStartId(0);
    AddPage(wizard, 0);
    auto* third = AddPage(wizard, 3);
    auto* fourth = AddPage(wizard, 4);
    EXPECT_EQ(wizard.lastId(), 4);
    EXPECT_EQ(wizard.pageIndex(third), 3);
    log.clear();

    wizard.GetNavButton(ZNonModalWizard::NextButton)->click();
    wizard.next();
    EXPECT_EQ(wizard.currentId(), 4);
    EXPECT_EQ(third->GetStepIndicator()->text(), QStringLiteral("2"));
    EXPECT_EQ(fourth->GetStepIndicator()->text(), QStringLiteral("3"));
    EXPECT_EQ(wizard.GetHistory(), QList<int>({ 0, 3, 4 }));
    EXPECT_TRUE(BackEnabled(wizard));
    EXPECT_EQ(log,
        QStringList({ "0:validate", "0:leave(3)", "3:init", "3:enter(0)", "3:validate", "3:leave(4)",
            "4:init", "4:enter(3)" }));
    log.clear();

    wizard.GetNavButton(ZNonModalWizard::BackButton)->click();
    wizard.back();
    EXPECT_EQ(wizard.currentId(), 0);
    EXPECT_EQ(wizard.GetHistory(), QList<int>({ 0 }));
    EXPECT_FALSE(BackEnabled(wizard));
    EXPECT_EQ(log,
        QStringList({ "4:leave(3)", "4:cleanup", "3:enter(4)", "3:leave(0)", "3:cleanup", "0:enter(3)" }));
    log.clear();
    wizard.back(); // fewer than two history entries
    EXPECT_TRUE(log.isEmpty());
    // A stacked page comes back with its height after Back.
    EXPECT_GT(fourth->maximumHeight(), 0);
}

TEST_F(Wizard, FinishAndValidation)
{
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::StackedPages);
    wizard.setStartId(0);
    auto* first = AddPage(wizard, 0);
    auto* last = AddPage(wizard, 1);
    QSignalSpy finished(&wizard, &ZNonModalWizard::wizardFinished);
    QSignalSpy changed(&wizard, &ZNonModalWizard::currentIdChanged);

    first->valid = false;
    log.clear();
    wizard.next();
    EXPECT_EQ(wizard.currentId(), 0);
    EXPECT_EQ(log, QStringList({ "0:validate" }));
    EXPECT_EQ(changed.size(), 0);

    first->valid = true;
    wizard.next();
    last->valid = false; // the last page finishes without validation
    log.clear();
    wizard.next();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(wizard.currentId(), 1);
    EXPECT_TRUE(log.isEmpty());

    QSignalSpy aborted(&wizard, &ZNonModalWizard::wizardAborted);
    QSignalSpy help(&wizard, &ZNonModalWizard::helpRequested);
    wizard.GetNavButton(ZNonModalWizard::CancelButton)->click();
    wizard.GetNavButton(ZNonModalWizard::HelpButton)->click();
    EXPECT_EQ(aborted.size(), 1);
    EXPECT_EQ(help.size(), 1);
}

TEST_F(Wizard, CommitAndCompleteStates)
{
    ZNonModalWizard::SetLocalizedWizardButtonString(ZNonModalWizard::FinishButton, QStringLiteral("Done"));
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::StackedPages);
    wizard.setStartId(0);
    auto* first = AddPage(wizard, 0);
    auto* commit = AddPage(wizard, 1);
    commit->commit = true;
    commit->complete = false;
    wizard.next();
    EXPECT_EQ(NextText(wizard), QStringLiteral("Done"));
    EXPECT_FALSE(NextEnabled(wizard));

    // A page that is not current changes nothing.
    first->complete = false;
    emit first->completeChanged();
    EXPECT_FALSE(NextEnabled(wizard));
    commit->complete = true;
    emit first->completeChanged();
    EXPECT_FALSE(NextEnabled(wizard));
    emit commit->completeChanged();
    EXPECT_TRUE(NextEnabled(wizard));
    commit->commit = false;
    emit commit->commitChanged();
    EXPECT_EQ(NextText(wizard), QStringLiteral("Next"));

    wizard.SetNavButtonContent(ZNonModalWizard::HelpButton, QIcon(), QStringLiteral("?"));
    EXPECT_EQ(wizard.GetNavButton(ZNonModalWizard::HelpButton)->text(), QStringLiteral("?"));
    wizard.SetNavButtonEnabled(ZNonModalWizard::CancelButton, false);
    EXPECT_FALSE(wizard.GetNavButton(ZNonModalWizard::CancelButton)->isEnabled());
    wizard.SetNavButtonEnabled(ZNonModalWizard::FinishButton, false); // no button of its own
    ZNonModalWizard::SetLocalizedWizardButtonString(ZNonModalWizard::FinishButton, QStringLiteral("Finish"));
}

TEST_F(Wizard, RestartCleansUpNewestFirst)
{
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::StackedPages);
    wizard.setStartId(0);
    AddPage(wizard, 0);
    AddPage(wizard, 1);
    AddPage(wizard, 2);
    wizard.next();
    wizard.next();
    log.clear();
    wizard.restart();
    EXPECT_EQ(
        log, QStringList({ "2:leave(0)", "2:cleanup", "1:cleanup", "0:cleanup", "0:init", "0:enter(-1)" }));
    EXPECT_EQ(wizard.currentId(), 0);
    EXPECT_EQ(wizard.GetHistory(), QList<int>({ 0 }));
    EXPECT_FALSE(BackEnabled(wizard));
}

TEST_F(Wizard, MoveInsideEnterPageWins)
{
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::StackedPages);
    wizard.setStartId(0);
    AddPage(wizard, 0);
    auto* skipping = AddPage(wizard, 1);
    auto* target = AddPage(wizard, 2);
    skipping->complete = false;
    skipping->onEnter = [&wizard]() { wizard.next(); };
    QSignalSpy changed(&wizard, &ZNonModalWizard::currentIdChanged);
    wizard.next();
    EXPECT_EQ(wizard.currentId(), 2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(NextEnabled(wizard)); // not reset from the skipped page
    EXPECT_EQ(target->GetStepIndicator()->text(), QStringLiteral("3"));
}

TEST_F(Wizard, SlidingStepsOpenAndClose)
{
    ZNonModalWizard wizard(nullptr, ZNonModalWizard::SlidingSteps);
    auto* title = new QLabel(QStringLiteral("Title"));
    wizard.SetTitleWidget(title);
    EXPECT_EQ(title->parentWidget(), &wizard);
    wizard.setStartId(0);
    auto* first = AddPage(wizard, 0);
    auto* second = AddPage(wizard, 1);
    second->SetPromptLabel(QStringLiteral("Choose"));
    second->SetControl(new QLabel(QStringLiteral("control")));
    wizard.resize(300, 400);
    wizard.show();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return first->maximumHeight() == 16777215; }));
    EXPECT_FALSE(second->isVisible());

    wizard.next();
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(first->isVisible()); // earlier steps stay visible
    EXPECT_TRUE(LvTest::SpinUntil([&] { return second->maximumHeight() == 16777215; }));

    wizard.back();
    EXPECT_EQ(wizard.currentId(), 0);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !second->isVisible(); }));
    EXPECT_EQ(second->maximumHeight(), 0);
    EXPECT_TRUE(first->isVisible());
}
