#pragma once

#include "base/types/ZCheckListType.h"
#include "base/types/ZIntMinMaxType.h"
#include "base/types/ZListWithStateType.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace LvTest {

// An edited object with composite values (a check list, a list with state,
// limits), a text and a flag. Every property faces the surfaces of mFacing
// (default: all three); mCategories and mTopLevel place a property, mGroups
// gives its tool-bar group.
class CompositeTestObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ZCheckListType Ticks READ GetTicks WRITE SetTicks)
    Q_PROPERTY(ZListWithStateType Choice READ GetChoice WRITE SetChoice)
    Q_PROPERTY(ZIntMinMaxType Limits READ GetLimits WRITE SetLimits)
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(bool Active READ IsActive WRITE SetActive)
    Q_PROPERTY(int Size READ GetSize WRITE SetSize)

public:
    explicit CompositeTestObject(QObject* parent = nullptr)
        : QObject(parent)
    {
        mTicks.SetNames({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        mTicks.SetChecked(1, true);
        mChoice.mNames = QStringList { QStringLiteral("x"), QStringLiteral("y") };
        mChoice.mCurrentIndex = 0;
        mChoice.mState = true;
        mLimits.mLower = 2;
        mLimits.mUpper = 8;
    }

    ZCheckListType GetTicks() const { return mTicks; }
    void SetTicks(const ZCheckListType& ticks) { mTicks = ticks; }
    ZListWithStateType GetChoice() const { return mChoice; }
    void SetChoice(const ZListWithStateType& choice) { mChoice = choice; }
    ZIntMinMaxType GetLimits() const { return mLimits; }
    void SetLimits(const ZIntMinMaxType& limits) { mLimits = limits; }
    QString GetTitle() const { return mTitle; }
    void SetTitle(const QString& title) { mTitle = title; }
    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    int GetSize() const { return mSize; }
    void SetSize(int size) { mSize = size; }

    Q_INVOKABLE QString GetMetaData(QString name)
    {
        ZPropertyMetaData metaData(name);
        metaData.Initialize(name);
        metaData.SetFacing(QFlags<PropertyFlags::Facing>(mFacing.value(name, 7)));
        if (mCategories.contains(name))
            metaData.SetCategoryName(mCategories.value(name));
        if (mTopLevel.contains(name))
            metaData.SetAttribute(QStringLiteral("IsTopLevelItem"), mTopLevel.value(name));
        if (mGroups.contains(name))
            metaData.SetPropertyGroupID(mGroups.value(name));
        const QString separators = mSeparators.value(name);
        if (separators.contains(QLatin1String("before")))
            metaData.SetToolBarSeparatorBefore(true);
        if (separators.contains(QLatin1String("after")))
            metaData.SetToolBarSeparatorAfter(true);
        if (mHidden.contains(name))
            metaData.SetVisible(false);
        if (mToolTips.contains(name))
            metaData.SetToolTip(mToolTips.value(name));
        return metaData.GetXml();
    }

    ZCheckListType mTicks;
    ZListWithStateType mChoice;
    ZIntMinMaxType mLimits;
    QString mTitle = QStringLiteral("title");
    bool mActive = false;
    int mSize = 3;
    QHash<QString, int> mFacing;
    QHash<QString, QString> mCategories;
    QHash<QString, QString> mTopLevel;
    QHash<QString, int> mGroups;
    // "before", "after" or both: tool-bar separators around the property.
    QHash<QString, QString> mSeparators;
    QStringList mHidden;
    QHash<QString, QString> mToolTips;
};

// Declares SwitchGrouping(int) besides the composite values.
class GroupingTestObject : public CompositeTestObject
{
    Q_OBJECT

public:
    using CompositeTestObject::CompositeTestObject;

signals:
    void SwitchGrouping(int groupingId);
    void UpdateProperties(bool metaData);
};

} // namespace LvTest
