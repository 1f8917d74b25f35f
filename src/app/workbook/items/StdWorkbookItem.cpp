#include "app/workbook/items/StdWorkbookItem.h"

#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/api/IEmbeddableContent.h"
#include "app/workbook/items/LVDataOptionsProperty.h"
#include "app/workbook/items/LVDisplayTitle.h"
#include "app/workbook/items/WorkbookItemToolbar.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/classfactory/ZClassFactory.h"
#include "base/settings/ZSettings.h"
#include "base/xml/DomUtils.h"
#include "gui/appearance/IGUIAppearance.h"
#include "gui/services/DomGuiUtils.h"

#include <QDomElement>
#include <QDomNode>
#include <QEvent>

namespace StdWorkbookItemNs {
QObject* Create()
{
    return new StdWorkbookItem();
}

QString TrueFalse(bool value)
{
    return value ? DomUtils::TrueText : DomUtils::FalseText;
}

// Fractions of the scene rectangle; an item on no scene has no page size.
QSizeF PageSize(const WorkbookItem& item)
{
    const QGraphicsScene* graphicsScene = item.scene();
    if (!graphicsScene)
        graphicsScene = item.GetScene();
    return graphicsScene ? graphicsScene->sceneRect().size() : QSizeF();
}
} // namespace StdWorkbookItemNs

const QString StdWorkbookItem::ClassName = QStringLiteral("StdWorkbookItem");

void StdWorkbookItem::RegisterClass()
{
    ZClassFactory::Instance()->RegisterDisplayClass(ClassName, &StdWorkbookItemNs::Create);
}

StdWorkbookItem::StdWorkbookItem() = default;

StdWorkbookItem::~StdWorkbookItem() = default;

bool StdWorkbookItem::SetContent(const QString& displayClassName)
{
    QGraphicsWidget* oldContent = mContentWidget;
    DisplayPluginSpec spec;
    if (!DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(displayClassName, spec)) {
        qCWarning(lcWorkbook) << "Unknown display type:" << displayClassName;
        return false;
    }
    QObject* object = ZClassFactory::Instance()->CreateDisplayClassObject(spec.mDisplayClassName);
    auto* widget = qobject_cast<QGraphicsWidget*>(object);
    if (!widget) {
        qCWarning(lcWorkbook) << "No display of type" << displayClassName << "can be made";
        delete object;
        return false;
    }
    mDisplayClassName = displayClassName;
    mContent = qobject_cast<IEmbeddableContent*>(object);
    if (mContent) {
        mContent->UpdateAppearance();
        mContent->SetWorkbookItem(this);
    }

    QFont font;
    if (IGUIAppearance* appearance = IGUIAppearance::Instance())
        font = appearance->GetDefaultFont();
    if (!mTitle) {
        mTitle = new LVDisplayTitle(spec.mDefaultTitle, Qt::Alignment(spec.mTitleAlignment), font, this);
        mTitle->setFlag(ItemIsFocusable, true);
        mTitle->setFlag(ItemClipsToShape, true);
        mTitle->setFlag(ItemClipsChildrenToShape, true);
        mTitle->installEventFilter(this);
    }

    mContentWidget = widget;
    widget->setParentItem(this);
    widget->setFlag(ItemIsFocusable, true);
    widget->setFlag(ItemClipsToShape, true);
    widget->setFlag(ItemClipsChildrenToShape, true);
    widget->setMinimumSize(0, 0);
    SetBackgroundColor(mBackgroundColor);

    CreateToolBar()->installEventFilter(this);
    if (!mToolBarProxy) {
        mToolBarProxy = new ToolBarProxy(this);
        mToolBarProxy->setFlag(ItemIgnoresTransformations, true);
        mToolBarProxy->setFlag(ItemClipsToShape, true);
        mToolBarProxy->setFlag(ItemClipsChildrenToShape, true);
        mToolBarProxy->setFlag(ItemIsFocusable, false);
        mToolBarProxy->setFlag(ItemIsSelectable, true);
    }
    if (mContent && spec.mHasDataOptions)
        CreateDataOptions();
    SetHideToolBarWhenLocked(!spec.mToolBarWhenLocked);
    if (mScene && !mScene->IsRestoring())
        SetFloatingToolBar(false);
    unsetCursor();
    if (oldContent) {
        widget->setGeometry(oldContent->geometry());
        delete oldContent;
    }
    mShowFrame = spec.mShowFrame;
    update();
    if (mTitle) {
        const bool shown
            = spec.mShowTitle && ZSettings().value(QStringLiteral("WorkbookShowItemTitles"), true).toBool();
        SetShowTitle(shown);
    }
    mTitleAtBottom = spec.mTitleAtBottom;
    mInteractiveWhenLocked = spec.mInteractiveWhenLocked;
    UpdateLayout();
    return true;
}

bool StdWorkbookItem::WriteTemplate(QDomNode& parent)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement display = document.createElement(QStringLiteral("Display"));
    display.setAttribute(QStringLiteral("Type"), GetDisplayClassName());
    const QSizeF page = StdWorkbookItemNs::PageSize(*this);
    const QRectF bounds = boundingRect();
    if (page.width() > 0 && page.height() > 0)
        DomUtils::WriteRect(display, QStringLiteral("Bounds"),
            QRectF(pos().x() / page.width(), pos().y() / page.height(), bounds.width() / page.width(),
                bounds.height() / page.height()));
    QDomElement order = document.createElement(QStringLiteral("ZOrder"));
    order.setAttribute(QStringLiteral("Value"), zValue());
    display.appendChild(order);
    parent.appendChild(display);
    return true;
}

void StdWorkbookItem::SetLocked(bool locked)
{
    WorkbookItem::SetLocked(locked);
    if (mTitle)
        mTitle->SetReadOnly(locked || mTitle->GetTitleReadOnly());
}

void StdWorkbookItem::Save(QDomElement& element)
{
    const QSizeF page = StdWorkbookItemNs::PageSize(*this);
    if (!scene() || page.width() <= 0 || page.height() <= 0)
        return;
    element.setAttribute(QStringLiteral("GUID"), mDisplayClassName);
    element.setAttribute(QStringLiteral("ToolBarPinned"), StdWorkbookItemNs::TrueFalse(GetFloatingToolBar()));
    element.setAttribute(QStringLiteral("ShowFrame"), StdWorkbookItemNs::TrueFalse(mShowFrame));
    element.setAttribute(QStringLiteral("TitleVisible"), StdWorkbookItemNs::TrueFalse(mShowTitle));
    element.setAttribute(
        QStringLiteral("ToolBarHiddenWhenLocked"), StdWorkbookItemNs::TrueFalse(mHideToolBarWhenLocked));
    element.setAttribute(QStringLiteral("ZValue"), zValue());

    const bool written = DomGuiUtils::WriteColor(element, QStringLiteral("BackgroundColor"), mBackgroundColor)
        && DomGuiUtils::WriteColor(element, QStringLiteral("FrameColor"), mFrameColor)
        && DomUtils::WritePoint(
            element, QStringLiteral("Position"), QPointF(pos().x() / page.width(), pos().y() / page.height()))
        && DomUtils::WriteSize(element, QStringLiteral("Size"),
            QSizeF(size().width() / page.width(), size().height() / page.height()));
    if (mDataOptions) {
        QDomElement options = element.ownerDocument().createElement(QStringLiteral("DataOptions"));
        mDataOptions->Save(options);
        element.appendChild(options);
    }
    if (!written)
        return;
    if (WorkbookItemToolbar* toolBar = GetToolBar())
        toolBar->Save(element);
    if (mTitle)
        mTitle->Save(element);
    if (mContent)
        mContent->Save(element);
}

void StdWorkbookItem::Open(QDomElement& element)
{
    mDisplayClassName = element.attribute(QStringLiteral("GUID"));
    const QSizeF page = StdWorkbookItemNs::PageSize(*this);
    if (!scene() && !mScene)
        return;
    QPointF position(0, 0);
    QSizeF fraction(-1, -1);
    DomUtils::ReadPoint(element, QStringLiteral("Position"), position);
    DomUtils::ReadSize(element, QStringLiteral("Size"), fraction);
    DomGuiUtils::ReadColor(element, QStringLiteral("FrameColor"), mFrameColor);
    DomGuiUtils::ReadColor(element, QStringLiteral("BackgroundColor"), mBackgroundColor);
    const QRectF target(position.x() * page.width(), position.y() * page.height(),
        qMax(0.0, fraction.width() * page.width()), qMax(0.0, fraction.height() * page.height()));

    const QString trueText = DomUtils::TrueText;
    const bool floating = element.attribute(QStringLiteral("ToolBarPinned")) == trueText;
    const bool titleShown = element.attribute(QStringLiteral("TitleVisible")) == trueText;
    const bool hideWhenLocked
        = element.attribute(QStringLiteral("ToolBarHiddenWhenLocked"), DomUtils::FalseText) == trueText;
    mShowFrame = element.attribute(QStringLiteral("ShowFrame")) == trueText;
    update();

    if (mContent) {
        QDomElement contentElement = element.firstChildElement(mDisplayClassName);
        if (contentElement.isNull() && mDisplayClassName == QLatin1String("LVImageElement")) {
            mDisplayClassName = QStringLiteral("LVImageAnalysis");
            contentElement = element.firstChildElement(mDisplayClassName);
        }
        if (!contentElement.isNull())
            mContent->Open(contentElement);
    }

    DisplayPluginSpec spec;
    if (DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(mDisplayClassName, spec)) {
        if (spec.mHasDataOptions)
            CreateDataOptions();
        mInteractiveWhenLocked = spec.mInteractiveWhenLocked;
    } else {
        mInteractiveWhenLocked = true;
    }

    WorkbookItemToolbar* toolBar = GetToolBar();
    QDomElement toolBarElement = element.firstChildElement(QStringLiteral("WorkbookToolBar"));
    if (toolBar && !toolBarElement.isNull())
        toolBar->Open(toolBarElement);
    if (mTitle) {
        QDomElement titleElement = element.firstChildElement(QStringLiteral("DisplayTitle"));
        mTitle->Open(titleElement);
    }
    QDomElement optionsElement = element.firstChildElement(QStringLiteral("DataOptions"));
    if (!optionsElement.isNull() && mDataOptions)
        mDataOptions->Open(optionsElement);

    SetFloatingToolBar(floating);
    SetShowTitle(titleShown);
    SetHideToolBarWhenLocked(hideWhenLocked);
    setGeometry(target);
    if (element.hasAttribute(QStringLiteral("ZValue")))
        setZValue(element.attribute(QStringLiteral("ZValue")).toDouble());
    if (toolBar && !floating)
        toolBar->hide();
    emit UpdateProperties(false);
}

bool StdWorkbookItem::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting the frame when its tool bar takes the focus.
    if (watched == GetToolBar() && event->type() == QEvent::FocusIn) {
        if (!isSelected()) {
            if (QGraphicsScene* graphicsScene = scene())
                graphicsScene->clearSelection();
            setSelected(true);
        }
        return true;
    }
    return WorkbookItem::eventFilter(watched, event);
}

bool StdWorkbookItem::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    // The title's own size changes re-run the layout.
    if (watched == mTitle && event->type() == QEvent::GraphicsSceneResize && !mInLayout)
        UpdateLayout();
    return WorkbookItem::sceneEventFilter(watched, event);
}
