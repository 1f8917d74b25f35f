#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/commands/WorkbookUndoCommands.h"
#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/application/ZModuleInstance.h"
#include "base/text/QStringHelper.h"
#include "base/timers/ZProgressTask.h"
#include "base/xml/DomUtils.h"
#include "gui/undo/ZUndoStack.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace WorkbookPageContentSceneSaveNs {

const char* const ItemElement = "WorkbookItem";

// Fractions of the page: a saved display lies at most a few pages away and
// is at most a few pages large. Anything else (or a missing or unreadable
// "Position", "Size" or "ZValue") marks a damaged or foreign element.
bool HasSensiblePlace(const QDomElement& element)
{
    QPointF position(qQNaN(), qQNaN());
    QSizeF size(qQNaN(), qQNaN());
    if (!DomUtils::ReadPoint(element, QStringLiteral("Position"), position)
        || !DomUtils::ReadSize(element, QStringLiteral("Size"), size))
        return false;
    const double limit = 4.0;
    const double values[] = { position.x(), position.y(), size.width(), size.height() };
    for (double value : values)
        if (!std::isfinite(value) || std::fabs(value) > limit)
            return false;
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (element.hasAttribute(QStringLiteral("ZValue"))) {
        bool ok = false;
        const double z = element.attribute(QStringLiteral("ZValue")).toDouble(&ok);
        if (!ok || !std::isfinite(z))
            return false;
    }
    return true;
}

} // namespace WorkbookPageContentSceneSaveNs

void WorkbookPageContentScene::AddTemplate(
    const DisplayPluginTemplateSpec& spec, const QMimeData& tokenData, const QRectF& target)
{
    auto* insert = new InsertItemCommand(this, mPage);
    for (int i = 0; i < spec.mPlacements.size(); ++i) {
        DisplayPluginPlacement placement;
        spec.GetPlacement(i, placement);
        const QRectF rect = GetTemplateItemRect(placement.mBounds, target);
        WorkbookItem* item = CreateDisplayItem(placement.mSpec, tokenData, rect);
        if (!item)
            continue;
        item->setGeometry(SnapRectToGrid(rect));
        insert->AddItem(item);
    }
    if (insert->GetItems().isEmpty()) {
        delete insert;
        return;
    }
    qCDebug(lcWorkbook) << "Add template: " << spec.mName;
    ZUndoStack::Instance()->Push(insert);
}

void WorkbookPageContentScene::Save(QDomElement& element)
{
    QDomDocument document = element.ownerDocument();
    for (QGraphicsItem* graphicsItem : items(Qt::DescendingOrder)) {
        if (graphicsItem->type() != WorkbookItem::Type)
            continue;
        auto* item = static_cast<WorkbookItem*>(graphicsItem);
        QDomElement child
            = document.createElement(QString::fromLatin1(WorkbookPageContentSceneSaveNs::ItemElement));
        item->Save(child);
        element.appendChild(child);
    }
}

void WorkbookPageContentScene::Open(QDomElement& element)
{
    using namespace WorkbookPageContentSceneSaveNs;
    const QString name = QString::fromLatin1(ItemElement);
    mRestoring = true;
    int count = 0;
    for (QDomElement e = element.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        ++count;
    ZProgressTask task(count);
    task.StartTask();
    int restored = 0;
    for (QDomElement e = element.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) {
        QString className = e.attribute(QStringLiteral("GUID"));
        if (className == QLatin1String("LVImageElement"))
            className = QStringLiteral("LVImageAnalysis");
        DisplayPluginSpec spec;
        WorkbookItem* item = nullptr;
        if (!DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(className, spec))
            qCWarning(lcWorkbook) << "Page content: skipped a display of unknown type" << className;
        else if (!HasSensiblePlace(e))
            qCWarning(lcWorkbook) << "Page content: skipped a display without a sensible place" << className;
        else if (!(item = CreateDisplayItem(spec, QMimeData(), GetDefaultDisplayRect(spec))))
            qCWarning(lcWorkbook) << "Page content: could not make a display of type" << className;
        if (item) {
            if (mInsertUndoable) {
                auto* insert = new InsertItemCommand(this, mPage);
                insert->AddItem(item);
                ZUndoStack::Instance()->Push(insert);
                item->Open(e);
            } else {
                AddItem(item, false);
                item->Open(e);
                setFocusItem(nullptr);
            }
            ++restored;
        }
        task.UpdateTask();
    }
    task.CompleteTask();
    qCDebug(lcWorkbook) << "Page content: restored" << restored << "of" << count << "displays";
    clearSelection();
    mRestoring = false;
}

QString WorkbookPageContentScene::GetUserDefinedTemplatesFolder()
{
    return QDir::toNativeSeparators(
        ZModuleInstance::GetResourcePath().absolutePath() + QStringLiteral("/Templates/UserDefined/"));
}

bool WorkbookPageContentScene::WriteTemplate(QDomElement& templateElement)
{
    return WriteTemplate(templateElement, GetUserDefinedTemplatesFolder());
}

bool WorkbookPageContentScene::WriteTemplate(QDomElement& templateElement, const QString& folder)
{
    const QString base = QStringHelper::StripFileExtension(templateElement.attribute(QStringLiteral("Type")));
    const QString fileName = base + QStringLiteral(".png");
    QImage image(512, 512, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        render(&painter, QRectF(0, 0, 512, 512), sceneRect(), Qt::IgnoreAspectRatio);
    }
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QDir::separator()))
        path += QLatin1Char('/');
    if (base.isEmpty() || !image.save(path + fileName))
        return false;

    QDomDocument document = templateElement.ownerDocument();
    QDomElement imageElement = document.createElement(QStringLiteral("Image"));
    imageElement.setAttribute(QStringLiteral("FileName"), fileName);
    templateElement.appendChild(imageElement);
    QDomElement displays = document.createElement(QStringLiteral("DisplayElements"));
    templateElement.appendChild(displays);
    for (WorkbookItem* item : GetWorkbookItems(Qt::AscendingOrder))
        item->WriteTemplate(displays);
    return true;
}
