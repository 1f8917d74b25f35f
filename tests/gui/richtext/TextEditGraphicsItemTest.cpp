#include "gui/richtext/ZTextEditGraphicsItem.h"
#include "gui/richtext/ZTextItemWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace TextEditGraphicsItemTestNs {

class TextBox : public ::testing::Test
{
protected:
    ZTextEditGraphicsItem* Add(const QSizeF& size)
    {
        auto* box = new ZTextEditGraphicsItem();
        mScene.addItem(box);
        box->resize(size);
        return box;
    }
    static int PixelSize(const ZTextEditGraphicsItem* box)
    {
        return QFontInfo(box->TextItem()->font()).pixelSize();
    }

    QGraphicsScene mScene;
};

TEST_F(TextBox, GrowingBoxTakesTheDocumentSizeAndNeverScrolls)
{
    auto* box = new ZTextEditGraphicsItem();
    mScene.addItem(box);
    box->mAutoGrowHeight = true;
    box->mAutoGrowWidth = true;
    box->resize(20, 10);
    QSignalSpy sizes(box, &ZTextEditGraphicsItem::DocumentSizeChanged);
    box->SetPlainText(QStringLiteral("first line\nsecond line\nthird line"));
    ASSERT_GT(sizes.count(), 0);
    const QSizeF documentSize = box->TextItem()->document()->size();
    EXPECT_EQ(sizes.last().at(0).toSizeF(), box->size());
    EXPECT_NEAR(box->size().height(), documentSize.height(), 0.5);
    EXPECT_FALSE(box->IsScrollBarShown());
}

TEST_F(TextBox, TallTextShowsTheScrollBarUntilItFitsAgain)
{
    ZTextEditGraphicsItem* box = Add(QSizeF(120, 40));
    box->SetPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    ASSERT_TRUE(box->IsScrollBarShown());
    const int excess = static_cast<int>(
        box->TextItem()->document()->size().height() - box->TextItem()->geometry().height());
    EXPECT_EQ(box->ScrollBar()->minimum(), 0);
    EXPECT_NEAR(box->ScrollBar()->maximum(), excess, 1);
    box->ScrollBar()->setValue(5);

    box->SetPlainText(QStringLiteral("1"));
    EXPECT_FALSE(box->IsScrollBarShown());
    EXPECT_EQ(box->ScrollBar()->value(), 0);
}

TEST_F(TextBox, AutoScaledTextGrowsWhileItFitsAndShrinksWhenNot)
{
    ZTextEditGraphicsItem* box = Add(QSizeF(300, 120));
    QFont font = box->TextItem()->font();
    font.setPixelSize(10);
    box->TextItem()->setFont(font);
    box->SetPlainText(QStringLiteral("Hi"));
    box->SetAutoScaleFontToFit(true);
    const int grown = PixelSize(box);
    EXPECT_GT(grown, 10);
    const QRectF box0(QPointF(0, 0), box->size());
    QTextDocument* document = box->TextItem()->document();
    EXPECT_TRUE(box0.contains(document->documentLayout()->frameBoundingRect(document->rootFrame())));

    box->SetPlainText(QStringLiteral("Hi there, a much longer text that needs room"));
    EXPECT_LT(PixelSize(box), grown);
    EXPECT_TRUE(box0.contains(document->documentLayout()->frameBoundingRect(document->rootFrame())));
}

TEST_F(TextBox, SuperscriptNeedsASelection)
{
    ZTextEditGraphicsItem* box = Add(QSizeF(200, 50));
    box->SetPlainText(QStringLiteral("x2"));
    const QString before = box->ToHtml();
    box->SlotSuperScript();
    EXPECT_EQ(box->ToHtml(), before);

    QTextCursor cursor = box->TextCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    box->TextItem()->setTextCursor(cursor);
    box->SlotSuperScript();
    QTextCursor probe(box->TextItem()->document());
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

TEST_F(TextBox, PlainTextStaysPlainAndMenusRaiseTheEvent)
{
    ZTextEditGraphicsItem* box = Add(QSizeF(200, 50));
    box->SetPlainText(QStringLiteral("<i>not italic</i>"));
    EXPECT_EQ(box->ToPlainText().toStdString(), "<i>not italic</i>");

    QMenu* raisedMenu = nullptr;
    QMenu menu;
    QObject::connect(box, &ZTextEditGraphicsItem::AboutToShowContextMenu, [&](QMenu* m) { raisedMenu = m; });
    emit box->TextItem()->AboutToShowContextMenu(&menu);
    EXPECT_EQ(raisedMenu, &menu);
}

} // namespace TextEditGraphicsItemTestNs
