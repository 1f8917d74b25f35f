#pragma once

#include "app/workbook/items/WorkbookItem.h"

#include <QString>

// The standard item frame: creates its display content by class name through
// the class factory, and saves and opens itself with the content as one
// "WorkbookItem" element. Created by the scene under the class name
// "StdWorkbookItem".
class StdWorkbookItem : public WorkbookItem
{
    Q_OBJECT

public:
    static const QString ClassName;
    // Registers the frame's creator with the class factory; runs once.
    static void RegisterClass();

    StdWorkbookItem();
    ~StdWorkbookItem() override;

    // False when the registry or the class factory does not know the name,
    // or the object made is not a graphics widget; the frame then stays
    // without content.
    bool SetContent(const QString& displayClassName) override;
    QString GetDisplayClassName() const override { return mDisplayClassName; }
    bool WriteTemplate(QDomNode& parent) override;
    void SetLocked(bool locked) override;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private:
    QString mDisplayClassName;
};
