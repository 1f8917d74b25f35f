#pragma once

#include "base/types/ZListType.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace LvTest {

// An edited object whose properties face the menu: a choice, three flags, a
// text and a number (the last two have no menu editor). mSeparators gives
// "before"/"after" menu separators; mDisabled and mHidden switch entries.
class MenuTestObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ZListType Mode READ GetMode WRITE SetMode)
    Q_PROPERTY(bool First READ GetFirst WRITE SetFirst)
    Q_PROPERTY(bool Second READ GetSecond WRITE SetSecond)
    Q_PROPERTY(bool Third READ GetThird WRITE SetThird)
    Q_PROPERTY(QString Label READ GetLabel WRITE SetLabel)
    Q_PROPERTY(int Count READ GetCount WRITE SetCount)

public:
    explicit MenuTestObject(QObject* parent = nullptr)
        : QObject(parent)
    {
        mMode.mNames = QStringList { QStringLiteral("Lines"), QStringLiteral("Points") };
        mMode.mCurrentIndex = 0;
    }

    ZListType GetMode() const { return mMode; }
    void SetMode(const ZListType& mode) { mMode = mode; }
    bool GetFirst() const { return mFirst; }
    void SetFirst(bool on) { mFirst = on; }
    bool GetSecond() const { return mSecond; }
    void SetSecond(bool on) { mSecond = on; }
    bool GetThird() const { return mThird; }
    void SetThird(bool on) { mThird = on; }
    QString GetLabel() const { return QStringLiteral("label"); }
    void SetLabel(const QString&) { }
    int GetCount() const { return 1; }
    void SetCount(int) { }

    Q_INVOKABLE QString GetMetaData(QString name)
    {
        if (mExcluded.contains(name))
            return QString();
        ZPropertyMetaData metaData(name);
        metaData.Initialize(name + mSuffix);
        metaData.SetFacing(QFlags<PropertyFlags::Facing>(4));
        const QString separators = mSeparators.value(name);
        if (separators.contains(QLatin1String("before")))
            metaData.SetMenuSeparatorBefore(true);
        if (separators.contains(QLatin1String("after")))
            metaData.SetMenuSeparatorAfter(true);
        if (mDisabled.contains(name))
            metaData.SetEnabled(false);
        if (mHidden.contains(name))
            metaData.SetVisible(false);
        return metaData.GetXml();
    }

    ZListType mMode;
    bool mFirst = true;
    bool mSecond = false;
    bool mThird = false;
    QHash<QString, QString> mSeparators;
    QStringList mDisabled;
    QStringList mHidden;
    QStringList mExcluded;
    QString mSuffix = QStringLiteral(" entry"); // after the name: the display name

signals:
    void UpdateProperties(bool metaData);
};

} // namespace LvTest
