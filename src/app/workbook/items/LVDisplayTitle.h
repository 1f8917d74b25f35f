#pragma once

#include "base/types/ZListType.h"
#include "base/xml/ISavable.h"
#include "gui/richtext/ZTextItemWidget.h"

#include <QFont>
#include <QString>

// The one-line, editable title of a display in its item frame. Every finished
// edit that changed the text is one undo command; Escape restores the text of
// the edit's start. The frame owns it as a child item.
class LVDisplayTitle : public ZTextItemWidget, public ISavable
{
    Q_OBJECT
    Q_PROPERTY(bool TitleReadOnly READ GetTitleReadOnly WRITE SetTitleReadOnly)
    Q_PROPERTY(QFont TitleFont READ GetTitleFont WRITE SetTitleFont)
    // Spelled as saved files and settings spell it.
    Q_PROPERTY(ZListType TitleAligment READ GetTitleAligment WRITE SetTitleAligment)

public:
    LVDisplayTitle(const QString& text, Qt::Alignment alignment, const QFont& font, QGraphicsItem* parent);

    bool GetTitleReadOnly() const { return mReadOnly; }
    void SetTitleReadOnly(bool readOnly);
    QFont GetTitleFont() const { return font(); }
    void SetTitleFont(const QFont& font);
    ZListType GetTitleAligment() const { return mAlignment; }
    void SetTitleAligment(const ZListType& alignment);

    void SetAlignment(Qt::Alignment alignment) override;
    // Adopts the title settings of the settings store.
    void ApplySettings();

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    Q_INVOKABLE QString GetMetaData(QString propertyName);

signals:
    void UpdateProperty(QObject* object, const char* propertyName, bool updateMetaData);
    void UpdateProperties(bool updateMetaData);

public slots:
    void SlotEscapePressed();
    void SlotEnterPressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PushRename(const QString& before, const QString& after);

    ZListType mAlignment;
    bool mReadOnly = false;
    // The HTML when editing began; empty while no edit is under way.
    QString mTextAtEditStart;
    QString mInitialText;
};
