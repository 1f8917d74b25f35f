#include "app/shell/LorvantaMessageBoxes.h"

#include "base/text/ZResourceManager.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QList>

namespace LorvantaMessageBoxesTestNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// What a box offered, as the runner saw it.
struct Seen
{
    int runs = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QPair<QString, QMessageBox::ButtonRole>> buttons;
    bool hasParent = true;
};

// Installs a runner that records the box and answers it with answer; the
// real runner comes back afterwards.
class RunnerScope
{
public:
    explicit RunnerScope(std::function<void(QMessageBox&)> answer)
    {
        SetMessageBoxRunner([this, answer](QMessageBox& box) {
            ++seen.runs;
            seen.title = box.windowTitle();
            seen.text = box.text();
            seen.icon = box.icon();
            seen.hasParent = box.parentWidget() != nullptr;
            for (QAbstractButton* button : box.buttons())
                seen.buttons.append({ button->text(), box.buttonRole(button) });
            answer(box);
        });
    }
    ~RunnerScope() { SetMessageBoxRunner({}); }
    RunnerScope(const RunnerScope&) = delete;
    RunnerScope& operator=(const RunnerScope&) = delete;

    Seen seen;
};

QAbstractButton* ButtonOfRole(QMessageBox& box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

} // namespace LorvantaMessageBoxesTestNs

TEST(LorvantaMessageBoxes, WarningHasOneAcceptButtonAndTheCriticalIcon)
{
    using namespace LorvantaMessageBoxesTestNs;
    RunnerScope scope([](QMessageBox&) {});
    ShowWarningMessageBox(QStringLiteral("The camera stopped."));
    const Seen& seen = scope.seen;
    EXPECT_EQ(seen.runs, 1);
    EXPECT_FALSE(seen.hasParent);
    EXPECT_EQ(seen.title, Text(11022));
    EXPECT_EQ(seen.text, QStringLiteral("The camera stopped."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    ASSERT_EQ(seen.buttons.size(), 1);
    EXPECT_EQ(seen.buttons[0].first, Text(5012));
    EXPECT_EQ(seen.buttons[0].second, QMessageBox::AcceptRole);
}

// Only the first button gives Ok; the second, a rejected box and a box
// closed without any button give Cancel.
TEST(LorvantaMessageBoxes, QuestionIsOkOnlyForTheFirstButton)
{
    using namespace LorvantaMessageBoxesTestNs;
    const struct
    {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        QMessageBox::StandardButton result;
    } cases[] = {
        { "first button", [](QMessageBox& box) { ButtonOfRole(box, QMessageBox::AcceptRole)->click(); },
            QMessageBox::Ok },
        { "second button", [](QMessageBox& box) { ButtonOfRole(box, QMessageBox::RejectRole)->click(); },
            QMessageBox::Cancel },
        { "rejected", [](QMessageBox& box) { box.reject(); }, QMessageBox::Cancel },
        { "closed", [](QMessageBox& box) { box.close(); }, QMessageBox::Cancel },
        { "no answer", [](QMessageBox&) {}, QMessageBox::Cancel },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RunnerScope scope(c.answer);
        EXPECT_EQ(ShowQuestionMessageBox(QStringLiteral("Keep the video?")), c.result);
        const Seen& seen = scope.seen;
        EXPECT_EQ(seen.runs, 1);
        EXPECT_FALSE(seen.hasParent);
        EXPECT_EQ(seen.title, Text(11022));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        ASSERT_EQ(seen.buttons.size(), 2);
        EXPECT_EQ(seen.buttons[0].first, Text(5012));
        EXPECT_EQ(seen.buttons[0].second, QMessageBox::AcceptRole);
        EXPECT_EQ(seen.buttons[1].first, Text(5013));
        EXPECT_EQ(seen.buttons[1].second, QMessageBox::RejectRole);
    }
}
