#include "base/application/ZVersion.h"

#include "LorvantaVersion.h"

#include <QStringList>

ZVersion::ZVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    qint32* const fields[] = { &mMajor, &mMinor, &mBuild, &mRevision };
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        *fields[i] = ok ? value : 0;
    }
}

QString ZVersion::fromResource()
{
    return QStringLiteral(LORVANTA_VERSION_SHORT) + QLatin1Char('.') + QStringLiteral(LORVANTA_BUILD_NUMBER);
}

QString ZVersion::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(mMajor).arg(mMinor).arg(mBuild).arg(mRevision);
}

QString ZVersion::ToShortString() const
{
    return QStringLiteral("%1.%2.%3").arg(mMajor).arg(mMinor).arg(mBuild);
}
