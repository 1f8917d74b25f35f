#pragma once

#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "doubles/TestDisplayContent.h"
#include "gui/undo/ZUndoStack.h"
#include "support/EnglishTexts.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace LvTest {

// A page scene of 800 x 600 without a page, the English texts, the test
// displays registered under the display types' class names, and a recording
// undo stack.
class WorkbookSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadEnglishTexts());
        TestDisplayContent::RegisterTestDisplays();
    }

    void SetUp() override
    {
        ZUndoStack::InitInstance(true);
        TestDisplayContent::Journal().clear();
        mScene = std::make_unique<WorkbookPageContentScene>(nullptr, nullptr);
        mScene->setSceneRect(0, 0, 800, 600);
    }

    void TearDown() override
    {
        mScene.reset();
        ZUndoStack::ExitInstance();
    }

    static DisplayPluginSpec Spec(const char* className)
    {
        DisplayPluginSpec spec;
        EXPECT_TRUE(
            DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(QString::fromLatin1(className), spec));
        return spec;
    }

    WorkbookItem* Add(const char* className)
    {
        QMimeData none;
        return mScene->AddNewDisplay(Spec(className), none);
    }

    static TestDisplayContent* Content(WorkbookItem* item)
    {
        return item ? qobject_cast<TestDisplayContent*>(item->GetContentWidget()) : nullptr;
    }

    std::unique_ptr<WorkbookPageContentScene> mScene;
};

} // namespace LvTest
