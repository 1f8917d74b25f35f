#include "app/workbook/items/LVDataOptionsProperty.h"

#include <QDomDocument>
#include <QSignalSpy>

namespace LVDataOptionsPropertyTestNs {

TEST(LVDataOptionsPropertyTest, AnswersFromTheOptionsAndThePageShown)
{
    // The display's page is page 3; the user moves through the pages.
    struct Step
    {
        int pageShown;
        bool responding;
    };
    struct Case
    {
        const char* name;
        bool fromPriorPages;
        QList<Step> steps;
    };
    const Case cases[] = {
        { "both options", true, { { 1, true }, { 2, true }, { 4, false }, { 3, true } } },
        { "own page only", false, { { 1, false }, { 4, false }, { 3, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVDataOptionsProperty options;
        options.SetAddNewDataSetsFromPriorPages(c.fromPriorPages);
        int shown = 3;
        for (const Step& step : c.steps) {
            if (step.pageShown == 3)
                options.SetItemActive();
            else if (shown == 3)
                options.SetItemInactive(step.pageShown < 3);
            else
                options.SetAfterCurrentPage(step.pageShown < 3);
            shown = step.pageShown;
            EXPECT_EQ(options.IsResponding(), step.responding) << step.pageShown;
        }
    }
}

TEST(LVDataOptionsPropertyTest, AnnouncesOnlyChangesAndSavesBothOptions)
{
    LVDataOptionsProperty options;
    QSignalSpy spy(&options, &LVDataOptionsProperty::SignalRespondToNewDataSets);
    options.SetAddNewDataSets(false);
    options.SetAddNewDataSets(false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataOptions"));
    options.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("AddNewDataSets")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("AddNewDataSetsFromPriorPages")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attributes().count(), 2);

    LVDataOptionsProperty opened;
    QDomElement empty = document.createElement(QStringLiteral("DataOptions"));
    opened.Open(empty);
    EXPECT_TRUE(opened.GetAddNewDataSets());
    opened.Open(element);
    EXPECT_FALSE(opened.GetAddNewDataSets());
    EXPECT_FALSE(opened.IsResponding());
}

} // namespace LVDataOptionsPropertyTestNs
