#pragma once

#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "app/workbook/pages/WorkbookPageContentView.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/settings/ZSettings.h"
#include "doubles/TestDisplayContent.h"
#include "gui/undo/ZUndoStack.h"
#include "support/EnglishTexts.h"

#include <QMimeData>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

namespace LvTest {

// A shown workbook of one page on an injected 1920 x 1080 screen area, the
// English texts, the test displays and a recording undo stack.
class WorkbookTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadEnglishTexts());
        TestDisplayContent::RegisterTestDisplays();
    }

    void SetUp() override
    {
        ZSettings().clear();
        ZUndoStack::InitInstance(true);
        Workbook::SetLegacyQuestion([this](QWidget*) {
            ++mQuestions;
            return mConvert;
        });
        mWorkbook = MakeWorkbook(true);
    }

    void TearDown() override
    {
        ZUndoStack::Instance()->Clear();
        mWorkbook.reset();
        ZUndoStack::ExitInstance();
        Workbook::SetLegacyQuestion(nullptr);
        ZSettings().clear();
    }

    static std::unique_ptr<Workbook> MakeWorkbook(bool firstPage)
    {
        auto workbook = std::make_unique<Workbook>(nullptr, firstPage, QRect(0, 0, 1920, 1080));
        workbook->resize(1200, 700);
        workbook->show();
        return workbook;
    }

    static int UndoSteps() { return ZUndoStack::Instance()->Index(); }
    static void Undo() { ZUndoStack::Instance()->Undo(); }
    static void Redo() { ZUndoStack::Instance()->Redo(); }

    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < mWorkbook->count(); ++i)
            texts << mWorkbook->tabText(i);
        return texts;
    }

    static WorkbookItem* AddDisplay(WorkbookPage* page, const char* className)
    {
        DisplayPluginSpec spec;
        EXPECT_TRUE(
            DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(QString::fromLatin1(className), spec));
        QMimeData none;
        WorkbookPageContentScene* scene = page->GetContentView()->EnsureScene();
        return scene->AddNewDisplay(spec, none);
    }

    std::unique_ptr<Workbook> mWorkbook;
    int mQuestions = 0;
    bool mConvert = false;
};

} // namespace LvTest
