#include "app/workbook/toolbars/ConfigurableToolBar.h"
#include "app/workbook/toolbars/QActionLabel.h"
#include "gui/undo/ZUndoStack.h"
#include "gui/widgets/ViewModelAction.h"
#include "gui/widgets/ZToolButton.h"
#include "support/EnglishTexts.h"

#include <QAction>
#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>

namespace ConfigurableToolBarTestNs {

// Stands for the page a bar stands on; the bars never touch it.
char sPageStandIn = 0;
WorkbookPage* StandInPage()
{
    return reinterpret_cast<WorkbookPage*>(&sPageStandIn);
}

// What the page's visibility command does: sets each element's visibility,
// and back on undo.
class ApplyVisibility : public QUndoCommand
{
public:
    explicit ApplyVisibility(const ConfigurableFrame::VisibilityChanges& changes)
        : mChanges(changes)
    { }
    void redo() override { Apply(false); }
    void undo() override { Apply(true); }

private:
    void Apply(bool invert)
    {
        for (const auto& change : qAsConst(mChanges)) {
            const bool visible = invert ? !change.second : change.second;
            if (auto* action = qobject_cast<QAction*>(change.first))
                action->setVisible(visible);
            else if (auto* widget = qobject_cast<QWidget*>(change.first))
                widget->setVisible(visible);
        }
    }
    ConfigurableFrame::VisibilityChanges mChanges;
};

QUndoCommand* MakeCommand(ConfigurableFrame& /*bar*/, const ConfigurableFrame::VisibilityChanges& changes)
{
    return new ApplyVisibility(changes);
}

// A bar with the three title widgets and three widget elements.
class TestBar : public ConfigurableToolBar
{
public:
    explicit TestBar(QWidget* parent)
        : ConfigurableToolBar(parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("TitleFrameLabel"));
        layout->addWidget(label);
        auto* close = new ZToolButton(this);
        close->setObjectName(QStringLiteral("CloseButton"));
        layout->addWidget(close);
        auto* visibility = new ZToolButton(this);
        visibility->setObjectName(QStringLiteral("VisibilityButton"));
        layout->addWidget(visibility);
        for (const char* name : { "Alpha", "Beta", "Gamma" }) {
            auto* element = new QLabel(QString::fromLatin1(name), this);
            element->setObjectName(QString::fromLatin1(name));
            layout->addWidget(element);
            mWidgets.append(element);
            AddVisibilityMenuItem(element, QString::fromLatin1(name), QIcon());
        }
        SetupTitleFrame();
    }
    int GetToolBarKind() const override { return Kind::ToolPalette; }
    QString GetVisibilityButtonToolTip() const override { return QStringLiteral("tip"); }
    // Opens the check-entry menu, ticks entries with the visibility menu open
    // and closes it.
    void TickInMenu(const QList<int>& entries)
    {
        connect(
            this, &ConfigurableFrame::AboutToShowVisibilityMenu, this,
            [this, entries]() {
                QTimer::singleShot(0, this, [this, entries]() {
                    QMenu* menu = GetVisibilityEntriesMenu();
                    if (menu)
                        for (int index : entries)
                            menu->actions().at(index)->trigger();
                    mVisibilityMenu->close();
                });
            },
            Qt::UniqueConnection);
        ViewOptionsButtonHit();
        disconnect(this, &ConfigurableFrame::AboutToShowVisibilityMenu, this, nullptr);
    }
    QList<QWidget*> mWidgets;
};

class BarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LvTest::LoadEnglishTexts()); }
    void SetUp() override
    {
        ZUndoStack::InitInstance(true);
        ConfigurableFrame::SetVisibilityCommandFactory(&MakeCommand);
        mHost = std::make_unique<QWidget>();
        mBar = new TestBar(mHost.get());
        mHost->show();
    }
    void TearDown() override
    {
        mHost.reset();
        ConfigurableFrame::SetVisibilityCommandFactory(nullptr);
        ConfigurableToolBar::SetRunMode(false);
        ZUndoStack::ExitInstance();
    }
    std::unique_ptr<QWidget> mHost;
    TestBar* mBar = nullptr;
};

TEST_F(BarTest, MenuTextsJoinBrokenWords)
{
    mBar->ClearVisibilityMenuItems();
    EXPECT_EQ(mBar->GetVisibilityMenuItemCount(), 0);
    mBar->AddVisibilityMenuItem(mBar, QStringLiteral("Spec-\ntral An-\nalysis"), QIcon());
    mBar->AddVisibilityMenuItem(mBar, QStringLiteral("Bar\nMeter"), QIcon());
    EXPECT_EQ(mBar->GetVisibilityMenuText(0), QStringLiteral("Spectral Analysis"));
    EXPECT_EQ(mBar->GetVisibilityMenuText(1), QStringLiteral("Bar Meter"));
    EXPECT_FALSE(mBar->IsVisibilityChangedByUser(5));
    mBar->SetVisibilityChangedByUser(-1, true); // ignored
}

TEST_F(BarTest, ClosingIsAnUndoStepThatSignalsBeforeTheVisibilityChanges)
{
    QStringList events;
    QObject::connect(
        mBar, &ConfigurableToolBar::SignalClosedStatusChanged, mBar, [&events, this](bool closed) {
            events << QStringLiteral("%1 while %2").arg(closed).arg(mBar->isVisible() ? "shown" : "hidden");
        });
    mBar->SetClosed(true, true);
    EXPECT_TRUE(mBar->IsClosed());
    EXPECT_FALSE(mBar->isVisible());
    EXPECT_EQ(ZUndoStack::Instance()->Index(), 1);
    ZUndoStack::Instance()->Undo();
    EXPECT_FALSE(mBar->IsClosed());
    EXPECT_TRUE(mBar->isVisible());
    EXPECT_EQ(events, QStringList({ QStringLiteral("1 while shown"), QStringLiteral("0 while hidden") }));
    CloseConfigurableToolBar command(mBar, true);
    EXPECT_EQ(command.text(), QStringLiteral("Close Tool Palette"));
    CloseConfigurableToolBar none(nullptr, true);
    none.redo(); // nothing to close
}

TEST_F(BarTest, UntickingAnEntryHidesItAsAnUndoStep)
{
    mBar->SetPage(StandInPage());
    mBar->TickInMenu({ 1 });
    EXPECT_TRUE(mBar->mWidgets[0]->isVisible());
    EXPECT_FALSE(mBar->mWidgets[1]->isVisible());
    EXPECT_TRUE(mBar->IsVisibilityChangedByUser(1));
    EXPECT_FALSE(mBar->IsVisibilityChangedByUser(0));
    EXPECT_EQ(mBar->GetVisibilityEntriesMenu(), nullptr); // gone once closed
    ZUndoStack::Instance()->Undo();
    EXPECT_TRUE(mBar->mWidgets[1]->isVisible());
    EXPECT_TRUE(mBar->IsVisibilityChangedByUser(1));

    // Off a page the menu changes nothing.
    mBar->SetPage(nullptr);
    mBar->TickInMenu({ 0 });
    EXPECT_TRUE(mBar->mWidgets[0]->isVisible());
}

TEST_F(BarTest, ShowsOneElementByNameAloneOrBesideTheOthers)
{
    mBar->SetPage(StandInPage());
    mBar->mWidgets[1]->hide();
    const int index = ZUndoStack::Instance()->Index();
    EXPECT_TRUE(mBar->ShowVisibilityElement(QStringLiteral("Beta"), false, false));
    EXPECT_FALSE(mBar->mWidgets[1]->isVisible());
    EXPECT_EQ(ZUndoStack::Instance()->Index(), index);

    EXPECT_TRUE(mBar->ShowVisibilityElement(QStringLiteral("Beta"), true, true));
    EXPECT_FALSE(mBar->mWidgets[0]->isVisible());
    EXPECT_TRUE(mBar->mWidgets[1]->isVisible());
    EXPECT_FALSE(mBar->mWidgets[2]->isVisible());
    EXPECT_EQ(ZUndoStack::Instance()->Index(), index + 1);
    EXPECT_FALSE(mBar->ShowVisibilityElement(QStringLiteral("Beta"), true, true));
}

TEST_F(BarTest, SavesAndOpensItsStateWithoutSignals)
{
    const struct
    {
        const char* xml;
        bool configurable;
        bool closable;
        bool visible;
    } cases[] = {
        { "<Bar/>", true, true, true },
        { "<Bar VisibilityConfigurable=\"FALSE\" Closable=\"TRUE\" Visible=\"FALSE\"/>", false, true, false },
        { "<Bar Closable=\"FALSE\"/>", true, false, true },
    };
    QSignalSpy closedSignals(mBar, &ConfigurableToolBar::SignalClosedStatusChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TestBar bar(mHost.get());
        bar.show();
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QString::fromLatin1(c.xml)));
        QDomElement element = document.documentElement();
        bar.Open(element);
        EXPECT_EQ(!bar.GetVisibilityButton()->isHidden(), c.configurable);
        EXPECT_EQ(!bar.GetCloseButton()->isHidden(), c.closable);
        EXPECT_EQ(bar.isVisible(), c.visible);
        EXPECT_EQ(bar.IsClosed(), !c.visible);

        QDomElement saved = document.createElement(QStringLiteral("Saved"));
        bar.Save(saved);
        EXPECT_EQ(
            saved.attribute(QStringLiteral("VisibilityConfigurable")), c.configurable ? "TRUE" : "FALSE");
        EXPECT_EQ(saved.attribute(QStringLiteral("Closable")), c.closable ? "TRUE" : "FALSE");
        EXPECT_EQ(saved.attribute(QStringLiteral("Visible")), c.visible ? "TRUE" : "FALSE");
    }
    EXPECT_EQ(closedSignals.count(), 0);
}

TEST_F(BarTest, LockAndRunModeHideTheTitleButtons)
{
    mBar->SetLocked(true);
    EXPECT_TRUE(mBar->GetCloseButton()->isHidden());
    EXPECT_TRUE(mBar->GetVisibilityButton()->isHidden());
    mBar->SetLocked(false);
    EXPECT_FALSE(mBar->GetCloseButton()->isHidden());
    EXPECT_EQ(mBar->GetVisibilityButton()->toolTip(), QStringLiteral("tip"));
    EXPECT_EQ(mBar->GetCloseButton()->iconSize(), QSize(10, 10));
    mBar->SetTitleButtonsEnabled(false);
    EXPECT_FALSE(mBar->GetCloseButton()->isEnabled());

    ConfigurableToolBar::SetRunMode(true);
    TestBar runBar(mHost.get());
    EXPECT_TRUE(runBar.GetCloseButton()->isHidden());
    EXPECT_TRUE(runBar.GetVisibilityButton()->isHidden());
}

TEST(ActionLabelTest, FollowsItsOneViewModelAction)
{
    QWidget host;
    auto* label = new QActionLabel(&host);
    host.show();
    ViewModelAction action(QStringLiteral("12.5 s"), nullptr);
    ViewModelAction second(QStringLiteral("other"), nullptr);
    label->addAction(&action);
    EXPECT_EQ(label->text(), QStringLiteral("12.5 s"));
    action.SetText(QStringLiteral("13.0 s"));
    EXPECT_EQ(label->text(), QStringLiteral("13.0 s"));
    action.SetEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    action.SetVisible(false);
    EXPECT_FALSE(label->isVisible());
    action.SetVisible(true);
    label->addAction(&second);
    EXPECT_EQ(label->text(), QStringLiteral("13.0 s"));
    label->removeAction(&action);
    action.SetText(QStringLiteral("later"));
    EXPECT_EQ(label->text(), QStringLiteral("13.0 s"));
}

} // namespace ConfigurableToolBarTestNs
