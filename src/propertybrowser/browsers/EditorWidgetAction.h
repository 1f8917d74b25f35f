#pragma once

#include <QPointer>
#include <QWidgetAction>

class QtAbstractPropertyBrowser;
class QtBrowserItem;

// A tool-bar action that creates, on demand, the editor of one browser item
// of a tool-bar browser, or, without an item, the browser's visibility button.
// Its widgets follow the action's tool tip, What's-This text and enabled
// state whenever the action changes.
class EditorWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    EditorWidgetAction(QObject* parent, QtBrowserItem* item, QtAbstractPropertyBrowser* browser);

    QtBrowserItem* GetBrowserItem() const { return mItem; }
    // Sets tool tip, What's-This text and enabled state on every widget made.
    void SetWidgetInfo(const QString& toolTip, const QString& whatsThis, bool enabled);
    QList<QWidget*> GetCreatedWidgets() const { return createdWidgets(); }

protected:
    bool event(QEvent* event) override;
    QWidget* createWidget(QWidget* parent) override;
    void deleteWidget(QWidget* widget) override;

private:
    QtBrowserItem* mItem = nullptr;
    QPointer<QtAbstractPropertyBrowser> mBrowser;
};
