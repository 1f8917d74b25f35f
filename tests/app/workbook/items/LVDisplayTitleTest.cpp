#include "app/workbook/items/LVDisplayTitle.h"
#include "gui/undo/ZUndoStack.h"
#include "support/EnglishTexts.h"
#include "support/SpinUntil.h"

#include <QApplication>
#include <QDomDocument>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>

namespace LVDisplayTitleTestNs {

class LVDisplayTitleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LvTest::LoadEnglishTexts()); }

    void SetUp() override
    {
        ZUndoStack::InitInstance(true);
        mTitle = new LVDisplayTitle(QStringLiteral("Graph"), Qt::AlignLeft, QFont(), nullptr);
        mScene.addItem(mTitle);
    }

    void TearDown() override { ZUndoStack::ExitInstance(); }

    // Gives the title the keyboard focus in a shown, active view.
    bool Focus()
    {
        mView = std::make_unique<QGraphicsView>(&mScene);
        mView->show();
        QApplication::setActiveWindow(mView.get());
        mView->setFocus();
        if (!LvTest::SpinUntil([this] { return mScene.isActive(); }, 5000))
            return false;
        mTitle->setFocus(Qt::MouseFocusReason);
        return mTitle->hasFocus();
    }

    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(mView->viewport(), &press);
    }

    QGraphicsScene mScene;
    LVDisplayTitle* mTitle = nullptr; // owned by the scene
    std::unique_ptr<QGraphicsView> mView;
};

TEST_F(LVDisplayTitleTest, SavesAndOpensFontTextReadOnlyFlagAndAlignment)
{
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(17);
    mTitle->setFont(font);
    mTitle->setPlainText(QStringLiteral("Velocity"));
    mTitle->SetTitleReadOnly(true);
    mTitle->SetAlignment(Qt::AlignRight);
    EXPECT_EQ(mTitle->GetTitleAligment().mCurrentIndex, 2);

    QDomDocument document;
    QDomElement item = document.createElement(QStringLiteral("WorkbookItem"));
    mTitle->Save(item);
    QDomElement saved = item.firstChildElement(QStringLiteral("DisplayTitle"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.attribute(QStringLiteral("ReadOnly")), QStringLiteral("TRUE"));
    EXPECT_EQ(saved.firstChildElement(QStringLiteral("Alignment")).attribute(QStringLiteral("Index")),
        QStringLiteral("2"));

    LVDisplayTitle opened(QStringLiteral("Graph"), Qt::AlignHCenter, QFont(), nullptr);
    opened.Open(saved);
    EXPECT_EQ(opened.toPlainText(), QStringLiteral("Velocity"));
    EXPECT_EQ(opened.font().pixelSize(), 17);
    EXPECT_TRUE(opened.GetTitleReadOnly());
    EXPECT_TRUE(opened.IsReadOnly());
    EXPECT_EQ(opened.GetTitleAligment().mCurrentIndex, 2);
    EXPECT_TRUE(opened.document()->defaultTextOption().alignment() & Qt::AlignRight);

    // Lower-case flags and a bad font keep the defaults; a missing element
    // keeps the text.
    saved.setAttribute(QStringLiteral("ReadOnly"), QStringLiteral("true"));
    saved.setAttribute(QStringLiteral("Font"), QStringLiteral(",,,,,,,,,,,,,,,,,,,,,"));
    LVDisplayTitle editable(QStringLiteral("Graph"), Qt::AlignHCenter, font, nullptr);
    editable.Open(saved);
    EXPECT_FALSE(editable.GetTitleReadOnly());
    EXPECT_EQ(editable.font().pixelSize(), 17);
    QDomElement missing;
    editable.Open(missing);
    EXPECT_EQ(editable.toPlainText(), QStringLiteral("Velocity"));
}

TEST_F(LVDisplayTitleTest, FontAndAlignmentLeavePlainTextInOneFont)
{
    mTitle->setHtml(QStringLiteral("<b>Bold</b> and <i>italic</i>"));
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(12);
    mTitle->SetTitleFont(font);
    EXPECT_EQ(mTitle->toPlainText(), QStringLiteral("Bold and italic"));
    EXPECT_FALSE(mTitle->toHtml().contains(QStringLiteral("font-weight:600")));
    EXPECT_EQ(mTitle->font().pointSize(), -1); // kept as a pixel size
    ZListType alignment = mTitle->GetTitleAligment();
    alignment.mCurrentIndex = 1;
    mTitle->SetTitleAligment(alignment);
    EXPECT_TRUE(mTitle->document()->defaultTextOption().alignment() & Qt::AlignHCenter);
}

TEST_F(LVDisplayTitleTest, AFinishedEditIsOneUndoStepAndEscapeRestores)
{
    ASSERT_TRUE(Focus());
    const QString before = mTitle->toHtml();
    mTitle->setPlainText(QStringLiteral("Speed"));
    const int steps = ZUndoStack::Instance()->Index();
    Key(Qt::Key_Return);
    EXPECT_FALSE(mTitle->hasFocus());
    EXPECT_EQ(ZUndoStack::Instance()->Index(), steps + 1);
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(mTitle->toHtml(), before);
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(mTitle->toPlainText(), QStringLiteral("Speed"));

    ASSERT_TRUE(Focus());
    mTitle->setPlainText(QStringLiteral("Scrap"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(mTitle->toPlainText(), QStringLiteral("Speed"));
    EXPECT_EQ(ZUndoStack::Instance()->Index(), steps + 1);

    // An edit that changes nothing leaves no step.
    ASSERT_TRUE(Focus());
    mTitle->clearFocus();
    EXPECT_EQ(ZUndoStack::Instance()->Index(), steps + 1);
}

} // namespace LVDisplayTitleTestNs
