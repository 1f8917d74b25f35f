#include "app/workbook/registry/DisplayPluginSpec.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

const QString DisplayPluginSpec::MimeType = QStringLiteral("DisplayPluginSpec");

void DisplayPluginSpec::GetSizeFractions(double& width, double& height) const
{
    width = mWidthFraction;
    height = mHeightFraction;
}

bool DisplayPluginSpec::SupportsDataType(int dataSourceType) const
{
    return mDataTypes.contains(dataSourceType);
}

void DisplayPluginSpec::WriteToMimeData(QMimeData& data) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << mDisplayName << mIconPath << mDisplayClassName << mItemClassName << mWidthFraction
           << mHeightFraction << mReservedFlag << mHasDataOptions << mShowFrame << mTitleAtBottom
           << mShowTitle << qint32(mTitleAlignment) << mDefaultTitle << qint32(mDataTypes.size());
    for (int code : mDataTypes)
        stream << qint32(code);
    data.setData(MimeType, bytes);
}

bool DisplayPluginSpec::ReadFromMimeData(const QMimeData& data)
{
    if (!data.hasFormat(MimeType))
        return false;
    const QByteArray bytes = data.data(MimeType);
    QDataStream stream(bytes);
    qint32 alignment = 0;
    qint32 count = 0;
    stream >> mDisplayName >> mIconPath >> mDisplayClassName >> mItemClassName >> mWidthFraction
        >> mHeightFraction >> mReservedFlag >> mHasDataOptions >> mShowFrame >> mTitleAtBottom >> mShowTitle
        >> alignment >> mDefaultTitle >> count;
    mTitleAlignment = alignment;
    // The count comes from another program: read only what the bytes hold.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 code = 0;
        stream >> code;
        if (stream.status() == QDataStream::Ok)
            mDataTypes.append(code);
    }
    return stream.status() == QDataStream::Ok;
}
