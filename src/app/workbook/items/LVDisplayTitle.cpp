#include "app/workbook/items/LVDisplayTitle.h"

#include "app/workbook/commands/WorkbookUndoCommands.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QDomElement>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextOption>

namespace LVDisplayTitleNs {
QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

Qt::Alignment AlignmentOfIndex(int index)
{
    switch (index) {
    case 0:
        return Qt::AlignLeft;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// Document undo is off while the title sets its own text.
class UndoOff
{
public:
    explicit UndoOff(QTextDocument* document)
        : mDocument(document)
    {
        mDocument->setUndoRedoEnabled(false);
    }
    ~UndoOff() { mDocument->setUndoRedoEnabled(true); }
    UndoOff(const UndoOff&) = delete;
    UndoOff& operator=(const UndoOff&) = delete;

private:
    QTextDocument* mDocument;
};
} // namespace LVDisplayTitleNs

LVDisplayTitle::LVDisplayTitle(
    const QString& text, Qt::Alignment alignment, const QFont& font, QGraphicsItem* parent)
    : ZTextItemWidget(parent, true, false)
{
    SetListenToGuiAppearanceChanges(true);
    const bool rightToLeft = QGuiApplication::isRightToLeft();
    mAlignment.AddName(LVDisplayTitleNs::Text(rightToLeft ? 10766 : 10768), true);
    mAlignment.AddName(LVDisplayTitleNs::Text(10770), true);
    mAlignment.mCurrentIndex = 1;
    mAlignment.AddName(LVDisplayTitleNs::Text(rightToLeft ? 10768 : 10766), true);
    {
        LVDisplayTitleNs::UndoOff undoOff(document());
        SetGrowHeight(true);
        setFont(font);
        SetSingleLineEditor(true);
        setPlainText(text);
        SetAlignment(alignment);
    }
    setObjectName(QStringLiteral("LVDisplayTitle"));
    mInitialText = text;
    mTextAtEditStart = toHtml();
    connect(this, &ZTextItemWidget::EnterPressed, this, &LVDisplayTitle::SlotEnterPressed);
    connect(this, &ZTextItemWidget::EditingFinished, this, &LVDisplayTitle::SlotEnterPressed);
    connect(this, &ZTextItemWidget::EscapePressed, this, &LVDisplayTitle::SlotEscapePressed);
}

void LVDisplayTitle::SetTitleReadOnly(bool readOnly)
{
    mReadOnly = readOnly;
    SetReadOnly(readOnly);
}

void LVDisplayTitle::SetTitleFont(const QFont& newFont)
{
    QFont copy = newFont;
    // The title keeps a fixed pixel size.
    if (copy.pointSize() != -1)
        copy.setPixelSize(QFontInfo(copy).pixelSize());
    // Character formats go: the title shows plain text in one font.
    const QString text = toPlainText();
    document()->clear();
    setFont(copy);
    setPlainText(text);
    emit UpdateProperty(this, "TitleFont", false);
    updateGeometry();
}

void LVDisplayTitle::SetTitleAligment(const ZListType& alignment)
{
    mAlignment = alignment;
    SetAlignment(LVDisplayTitleNs::AlignmentOfIndex(mAlignment.mCurrentIndex));
}

void LVDisplayTitle::SetAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        mAlignment.mCurrentIndex = 0;
    else if (alignment & Qt::AlignHCenter)
        mAlignment.mCurrentIndex = 1;
    else if (alignment & Qt::AlignRight)
        mAlignment.mCurrentIndex = 2;
    const QString text = toPlainText();
    document()->clear();
    document()->setDefaultTextOption(QTextOption(alignment));
    setPlainText(text);
    emit UpdateProperty(this, "TitleAligment", false);
}

void LVDisplayTitle::ApplySettings()
{
    ZSettings settings;
    SetTitleReadOnly(settings.value(QStringLiteral("TitleReadOnly"), false).toBool());
    if (settings.contains(QStringLiteral("TitleFont")))
        SetTitleFont(QFont(settings.value(QStringLiteral("TitleFont")).toString()));
    ZListType alignment = mAlignment;
    alignment.mCurrentIndex = settings.value(QStringLiteral("TitleAligment"), 0).toInt();
    SetTitleAligment(alignment);
}

void LVDisplayTitle::Save(QDomElement& element)
{
    QDomElement title = element.ownerDocument().createElement(QStringLiteral("DisplayTitle"));
    title.setAttribute(QStringLiteral("Font"), font().toString());
    title.setAttribute(QStringLiteral("DisplayTitleText"), toHtml());
    DomUtils::WriteBool(title, QStringLiteral("ReadOnly"), mReadOnly);
    DomUtils::WriteListType(title, QStringLiteral("Alignment"), mAlignment);
    element.appendChild(title);
}

void LVDisplayTitle::Open(QDomElement& element)
{
    LVDisplayTitleNs::UndoOff undoOff(document());
    const QString fontText = element.attribute(QStringLiteral("Font"));
    QFont savedFont;
    if (!fontText.isEmpty() && savedFont.fromString(fontText))
        setFont(savedFont);
    const QString html = element.attribute(QStringLiteral("DisplayTitleText"));
    if (!html.isEmpty())
        setHtml(html);
    mReadOnly = element.attribute(QStringLiteral("ReadOnly")) == DomUtils::TrueText;
    SetReadOnly(mReadOnly);
    DomUtils::ReadListType(element, QStringLiteral("Alignment"), mAlignment);
    SetAlignment(LVDisplayTitleNs::AlignmentOfIndex(mAlignment.mCurrentIndex));
    emit UpdateProperty(this, "TitleAligment", false);
}

QString LVDisplayTitle::GetMetaData(QString propertyName)
{
    ZPropertyMetaData metaData(propertyName);
    metaData.SetCategoryName(LVDisplayTitleNs::Text(10978));
    struct Entry
    {
        const char* name;
        int displayName;
        PropertyFlags::Facings facing;
        const char* icon;
    };
    const Entry entries[] = {
        { "TitleFont", 10873, PropertyFlags::BrowserFacing, "display_Text.ico" },
        { "TitleReadOnly", 10876, PropertyFlags::BrowserFacing | PropertyFlags::MenuFacing, nullptr },
        { "TitleAligment", 10879, PropertyFlags::BrowserFacing, nullptr },
    };
    for (const Entry& entry : entries) {
        if (propertyName != QLatin1String(entry.name))
            continue;
        metaData.SetDisplayName(entry.displayName);
        metaData.SetToolTip(entry.displayName + 1);
        metaData.SetWhatsThis(entry.displayName + 2);
        metaData.SetFacing(entry.facing);
        if (entry.icon)
            metaData.SetIconFileAttribute(QString::fromLatin1(entry.icon));
    }
    return metaData.GetXml();
}

void LVDisplayTitle::SlotEnterPressed()
{
    if (!hasFocus())
        return;
    const QString after = toHtml();
    const QString before = mTextAtEditStart;
    mTextAtEditStart.clear();
    {
        const QSignalBlocker blocker(this);
        clearFocus();
    }
    if (before != after)
        PushRename(before, after);
}

void LVDisplayTitle::SlotEscapePressed()
{
    const QString before = mTextAtEditStart;
    mTextAtEditStart.clear();
    clearFocus();
    LVDisplayTitleNs::UndoOff undoOff(document());
    setHtml(before);
}

void LVDisplayTitle::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (mReadOnly)
        event->ignore();
    else
        ZTextItemWidget::mousePressEvent(event);
}

void LVDisplayTitle::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (mReadOnly)
        event->ignore();
    else
        ZTextItemWidget::mouseMoveEvent(event);
}

void LVDisplayTitle::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A first click on an untouched title selects it for overtyping.
    if (event->button() == Qt::LeftButton && toPlainText() == mInitialText && !textCursor().hasSelection()) {
        selectAll();
        return;
    }
    ZTextItemWidget::mouseReleaseEvent(event);
}

void LVDisplayTitle::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (mReadOnly)
        event->ignore();
    else
        ZTextItemWidget::mouseDoubleClickEvent(event);
}

void LVDisplayTitle::focusInEvent(QFocusEvent* event)
{
    if (mReadOnly) {
        event->ignore();
        return;
    }
    mTextAtEditStart = toHtml();
    ZTextItemWidget::focusInEvent(event);
    emit UpdateProperties(true);
}

void LVDisplayTitle::focusOutEvent(QFocusEvent* event)
{
    const QString after = toHtml();
    const QString before = mTextAtEditStart;
    if (event->reason() != Qt::PopupFocusReason)
        ClearSelection();
    ZTextItemWidget::focusOutEvent(event);
    if (before != after && !before.isEmpty())
        PushRename(before, after);
    mTextAtEditStart.clear();
    emit UpdateProperties(true);
}

void LVDisplayTitle::keyPressEvent(QKeyEvent* event)
{
    ZTextItemWidget::keyPressEvent(event);
}

void LVDisplayTitle::PushRename(const QString& before, const QString& after)
{
    ZUndoStack::Instance()->Push(new RenameTitleCommand(this, before, after));
}
