#include "app/workbook/registry/DisplayPluginTemplateSpec.h"

#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <cmath>

const QString DisplayPluginTemplateSpec::MimeType = QStringLiteral("DisplayPluginTemplateSpec");

bool DisplayPluginTemplateSpec::GetPlacement(int index, DisplayPluginPlacement& placement) const
{
    if (index < 0 || index >= mPlacements.size())
        return false;
    placement = mPlacements.at(index);
    return true;
}

bool DisplayPluginTemplateSpec::SupportsDataType(int dataSourceType) const
{
    for (const DisplayPluginPlacement& placement : mPlacements)
        if (placement.mSpec.SupportsDataType(dataSourceType))
            return true;
    return false;
}

bool DisplayPluginTemplateSpec::IsSensibleBounds(const QRectF& bounds)
{
    // As a page's saved displays: a display snapped to the grid or dragged
    // past the edge reaches a little beyond the page.
    const double limit = 4.0;
    const double values[] = { bounds.x(), bounds.y(), bounds.width(), bounds.height() };
    for (double value : values)
        if (!std::isfinite(value) || std::fabs(value) > limit)
            return false;
    return bounds.width() > 0 && bounds.height() > 0;
}

void DisplayPluginTemplateSpec::WriteToMimeData(QMimeData& data) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << mName << mType << mImagePath << qint32(mPlacements.size());
    for (const DisplayPluginPlacement& placement : mPlacements)
        stream << placement.mBounds.x() << placement.mBounds.y() << placement.mBounds.width()
               << placement.mBounds.height() << placement.mSpec.mDisplayClassName;
    data.setData(MimeType, bytes);
}

bool DisplayPluginTemplateSpec::ReadFromMimeData(const QMimeData& data)
{
    if (!data.hasFormat(MimeType))
        return false;
    const QByteArray bytes = data.data(MimeType);
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> mName >> mType >> mImagePath >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    // The payload may come from another program: read only what the bytes
    // hold and keep only registered types at sensible places.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        QString className;
        stream >> left >> top >> width >> height >> className;
        if (stream.status() != QDataStream::Ok)
            break;
        DisplayPluginPlacement placement;
        placement.mBounds = QRectF(left, top, width, height);
        if (!IsSensibleBounds(placement.mBounds)) {
            qCWarning(lcWorkbook) << "Template payload: skipped a display placed outside the page"
                                  << className;
            continue;
        }
        if (!DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(className, placement.mSpec)) {
            qCWarning(lcWorkbook) << "Template payload: skipped an unknown display type" << className;
            continue;
        }
        mPlacements.append(placement);
    }
    return true;
}
