#pragma once

#include "support/EnglishTexts.h"

#include "propertybrowser/managers/ZGroupPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace LvTest {

// The English texts and a manager that hands out browser properties for an
// editor to read; the editors are driven through their widgets.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadEnglishTexts());
        PropertyUtils::LoadTexts();
    }
    ZProperty* NewProperty(const QString& name = QStringLiteral("Value"))
    {
        return static_cast<ZProperty*>(mManager.addProperty(name));
    }

    ZGroupPropertyManager mManager;
};

// Runs action on the next modal dialog from inside its own event loop, once
// it is shown: the way a test answers a dialog that an editor runs with
// exec(). Gives up after many idle turns of the loop.
inline void OnNextModalDialog(std::function<void(QDialog*)> action)
{
    auto* timer = new QTimer;
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, turns, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if ((!dialog || !dialog->isVisible()) && ++*turns < 100000)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            action(dialog);
    });
    timer->start(0);
}

// The same for the next popup (a menu run with exec()).
inline void OnNextPopup(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, turns, action] {
        QWidget* popup = QApplication::activePopupWidget();
        if ((!popup || !popup->isVisible()) && ++*turns < 100000)
            return;
        timer->stop();
        timer->deleteLater();
        if (popup)
            action(popup);
    });
    timer->start(0);
}

} // namespace LvTest
