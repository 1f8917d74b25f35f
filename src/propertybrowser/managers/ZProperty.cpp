#include "propertybrowser/managers/ZProperty.h"

#include "base/text/ZResourceManager.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QObject>
#include <QWidget>

class ZPropertyPrivate
{
public:
    QString mCategoryName;
    int mPropertyGroupID = -1;
    int mUserFacing = 0;
    int mLevel = 0;
    QIcon mIcon;
    bool mUserControlledUndoCommand = false;
    bool mCheckable = false;
    bool mTopLevelItem = false;
    QVariant mValue;
    int mValueType = 0;
    int mFileDialogOptions = 0;
    bool mDuplicateValue = false;
    QString mStateDisplayName;
    QString mListDisplayName;
    QStringList mEnumNames;
    QStringList mFlagNames;
    QStringList mEnumIconNames;
    QMap<int, QIcon> mEnumIcons;
    QList<QPair<QString, QString>> mSignalSlotPairs;
    QMap<QString, QVariant> mAttributes;
};

ZProperty::ZProperty(QtAbstractPropertyManager* manager)
    : QtProperty(manager)
    , d(std::make_unique<ZPropertyPrivate>())
{ }

ZProperty::~ZProperty() = default;

QVariant ZProperty::GetAttribute(const QString& name) const
{
    return d->mAttributes.value(name);
}

void ZProperty::SetAttribute(const QString& name, const QVariant& value)
{
    if (name == QLatin1String("enumNames")) {
        SetEnumNames(value.toStringList());
    } else if (name == QLatin1String("enumIcons")) {
        QVariant icons(value);
        SetEnumIcons(icons.convert(qMetaTypeId<QtIconMap>()) ? icons.value<QtIconMap>() : QtIconMap());
    } else if (name == QLatin1String("flagNames")) {
        SetFlagNames(value.toStringList());
    } else {
        d->mAttributes.insert(name, value);
    }
}

QString ZProperty::GetCategoryName() const
{
    return d->mCategoryName;
}

void ZProperty::SetCategoryName(const QString& name)
{
    d->mCategoryName = name;
    d->mAttributes.insert(QStringLiteral("Category"), name);
}

int ZProperty::GetPropertyGroupID() const
{
    return d->mPropertyGroupID;
}

void ZProperty::SetPropertyGroupID(int id)
{
    d->mPropertyGroupID = id;
}

int ZProperty::GetUserFacing() const
{
    return d->mUserFacing;
}

void ZProperty::SetUserFacing(int facing)
{
    d->mUserFacing = facing;
    d->mAttributes.insert(QStringLiteral("facing"), facing);
}

int ZProperty::GetLevel() const
{
    return d->mLevel;
}

void ZProperty::SetLevel(int level)
{
    d->mLevel = level;
    d->mAttributes.insert(QStringLiteral("level"), level);
}

QIcon ZProperty::GetIcon() const
{
    return d->mIcon;
}

void ZProperty::SetIcon(const QIcon& icon)
{
    d->mIcon = icon;
    d->mAttributes.insert(QStringLiteral("icon"), icon);
}

bool ZProperty::IsUserControlledUndoCommand() const
{
    return d->mUserControlledUndoCommand;
}

void ZProperty::SetUserControlledUncoCommand(bool userControlled)
{
    d->mUserControlledUndoCommand = userControlled;
    d->mAttributes.insert(QStringLiteral("UserControlledUndoCommand"), userControlled);
}

bool ZProperty::IsCheckable() const
{
    return d->mCheckable;
}

void ZProperty::SetCheckable(bool checkable)
{
    d->mCheckable = checkable;
    d->mAttributes.insert(QStringLiteral("checkable"), checkable);
}

bool ZProperty::IsTopLevelItem() const
{
    return d->mTopLevelItem;
}

void ZProperty::SetTopLevelItem(bool topLevel)
{
    d->mTopLevelItem = topLevel;
}

QVariant ZProperty::GetValue() const
{
    return d->mValue;
}

void ZProperty::SetValue(const QVariant& value)
{
    d->mValue = value;
}

int ZProperty::GetValueType() const
{
    return d->mValueType;
}

void ZProperty::SetValueType(int typeId)
{
    d->mValueType = typeId;
}

int ZProperty::GetFileDialogOptions() const
{
    return d->mFileDialogOptions;
}

void ZProperty::SetFileDialogOptions(int options)
{
    d->mFileDialogOptions = options;
}

bool ZProperty::IsDuplicateValue() const
{
    return d->mDuplicateValue;
}

void ZProperty::SetDuplicateValue(bool duplicate)
{
    d->mDuplicateValue = duplicate;
    const QList<QtProperty*> subs = subProperties();
    for (QtProperty* sub : subs) {
        if (auto* zSub = dynamic_cast<ZProperty*>(sub))
            zSub->SetDuplicateValue(duplicate);
    }
}

QString ZProperty::GetStateDisplayName() const
{
    return d->mStateDisplayName;
}

void ZProperty::SetStateDisplayName(const QString& name)
{
    d->mStateDisplayName = name;
}

QString ZProperty::GetListDisplayName() const
{
    return d->mListDisplayName;
}

void ZProperty::SetListDisplayName(const QString& name)
{
    d->mListDisplayName = name;
}

QStringList ZProperty::GetEnumNames() const
{
    return d->mEnumNames;
}

void ZProperty::SetEnumNames(const QStringList& names)
{
    if (names == d->mEnumNames)
        return;
    d->mEnumNames = names;
    d->mValue = names.isEmpty() ? -1 : 0;
}

QStringList ZProperty::GetFlagNames() const
{
    return d->mFlagNames;
}

void ZProperty::SetFlagNames(const QStringList& names)
{
    if (names == d->mFlagNames)
        return;
    d->mFlagNames = names;
    d->mValue = names.isEmpty() ? -1 : 0;
}

QStringList ZProperty::GetEnumIconNames() const
{
    return d->mEnumIconNames;
}

QMap<int, QIcon> ZProperty::GetEnumIcons() const
{
    return d->mEnumIcons;
}

void ZProperty::SetEnumIcons(const QMap<int, QIcon>& icons)
{
    d->mEnumIcons = icons;
}

void ZProperty::SetEnumIcons(const QStringList& names)
{
    if (names == d->mEnumIconNames)
        return;
    d->mEnumIconNames = names;
    QMap<int, QIcon> icons;
    for (int i = 0; i < names.size(); ++i)
        icons.insert(i, QIcon(ZResourceManager::sInstance.GetPathToIconResource(names.at(i))));
    SetEnumIcons(icons);
}

QList<QPair<QString, QString>> ZProperty::GetSignalSlotPairs() const
{
    return d->mSignalSlotPairs;
}

void ZProperty::AddSignalSlotPair(const QString& signal, const QString& slot)
{
    d->mSignalSlotPairs.append(qMakePair(signal, slot));
}

void ZProperty::ConnectSignalSlots(QObject* object, QWidget* editor) const
{
    if (!object || !editor)
        return;
    for (const auto& pair : qAsConst(d->mSignalSlotPairs)) {
        const QByteArray signal = pair.first.toLatin1();
        const QByteArray slot = pair.second.toLatin1();
        QObject::connect(editor, signal.constData(), object, slot.constData());
    }
}

QRegularExpression ZProperty::GetRegularExpression() const
{
    if (auto* manager = dynamic_cast<ZStringPropertyManager*>(propertyManager()))
        return manager->GetRegularExpression(const_cast<ZProperty*>(this));
    return QRegularExpression();
}

void ZProperty::SetRegularExpression(const QRegularExpression& expression)
{
    if (expression == GetRegularExpression())
        return;
    if (auto* manager = dynamic_cast<ZStringPropertyManager*>(propertyManager()))
        manager->SetRegularExpression(this, expression);
}

void ZProperty::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    d->mAttributes.insert(QStringLiteral("enabled"), enabled);
}

void ZProperty::SetToolTip(const QString& text)
{
    setToolTip(text);
    d->mAttributes.insert(QStringLiteral("toolTip"), text);
}

void ZProperty::SetStatusTip(const QString& text)
{
    setStatusTip(text);
    d->mAttributes.insert(QStringLiteral("status"), text);
}

void ZProperty::SetWhatsThis(const QString& text)
{
    setWhatsThis(text);
    d->mAttributes.insert(QStringLiteral("whatsThis"), text);
}

void ZProperty::SetModified(bool modified)
{
    setModified(modified);
}

void ZProperty::PropertyChanged()
{
    propertyChanged();
}

bool ZProperty::BoolAttribute(const char* name) const
{
    const QVariant value = d->mAttributes.value(QLatin1String(name));
    return value.canConvert<bool>() ? value.toBool() : false;
}

int ZProperty::IntAttribute(const char* name) const
{
    const QVariant value = d->mAttributes.value(QLatin1String(name));
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : -1;
}

bool ZProperty::IsDisplayNameVisible() const
{
    return BoolAttribute("showDisplayName");
}

void ZProperty::SetDisplayNameVisible(bool visible)
{
    d->mAttributes.insert(QStringLiteral("showDisplayName"), visible);
}

int ZProperty::GetMaxWidgetHeight() const
{
    return IntAttribute("maxWidgetHeight");
}

void ZProperty::SetMaxWidgetHeight(int height)
{
    d->mAttributes.insert(QStringLiteral("maxWidgetHeight"), QString::number(height));
}

int ZProperty::GetMaxWidgetWidth() const
{
    return IntAttribute("maxWidgetWidth");
}

void ZProperty::SetMaxWidgetWidth(int width)
{
    d->mAttributes.insert(QStringLiteral("maxWidgetWidth"), QString::number(width));
}

int ZProperty::GetMinWidgetHeight() const
{
    return IntAttribute("minWidgetHeight");
}

void ZProperty::SetMinWidgetHeight(int height)
{
    d->mAttributes.insert(QStringLiteral("minWidgetHeight"), QString::number(height));
}

int ZProperty::GetMinWidgetWidth() const
{
    return IntAttribute("minWidgetWidth");
}

void ZProperty::SetMinWidgetWidth(int width)
{
    d->mAttributes.insert(QStringLiteral("minWidgetWidth"), QString::number(width));
}

QString ZProperty::GetFileDialogFilters() const
{
    return d->mAttributes.value(QStringLiteral("fileDialogFilters")).toString();
}

void ZProperty::SetFileDialogFilters(const QString& filters)
{
    d->mAttributes.insert(QStringLiteral("fileDialogFilters"), filters);
}

bool ZProperty::AreSliderValuesTime() const
{
    return BoolAttribute("sliderValuesAreTime");
}

void ZProperty::SetSliderValuesAreTime(bool time)
{
    d->mAttributes.insert(QStringLiteral("sliderValuesAreTime"), time);
}

bool ZProperty::IsSliderValueVisible() const
{
    return BoolAttribute("showSliderValue");
}

void ZProperty::SetSliderValueVisible(bool visible)
{
    d->mAttributes.insert(QStringLiteral("showSliderValue"), visible);
}

bool ZProperty::GetShowUEDMeasurements() const
{
    return BoolAttribute("showUEDMeasurement");
}

void ZProperty::SetShowUEDMeasurements(bool show)
{
    d->mAttributes.insert(QStringLiteral("showUEDMeasurement"), show);
}

bool ZProperty::GetShowOnlyHWTriggeredMeasurements() const
{
    return BoolAttribute("showHWTriggerMeasurement");
}

void ZProperty::SetShowOnlyHWTriggeredMeasurements(bool only)
{
    d->mAttributes.insert(QStringLiteral("showHWTriggerMeasurement"), only);
}

bool ZProperty::GetStateButtonTriggersMenu() const
{
    return BoolAttribute("stateButtonTriggersMenu");
}

void ZProperty::SetStateButtonTriggersMenu(bool triggers)
{
    d->mAttributes.insert(QStringLiteral("stateButtonTriggersMenu"), triggers);
}

bool ZProperty::IsMenuSeparatorBefore() const
{
    return BoolAttribute("menuSeparatorBefore");
}

void ZProperty::SetMenuSepartorBefore(bool separator)
{
    d->mAttributes.insert(QStringLiteral("menuSeparatorBefore"), separator);
}

bool ZProperty::IsMenuSeparatorAfter() const
{
    return BoolAttribute("menuSeperatorAfter");
}

void ZProperty::SetMenuSepartorAfter(bool separator)
{
    d->mAttributes.insert(QStringLiteral("menuSeperatorAfter"), separator);
}

bool ZProperty::IsToolBarSepeartorBefore() const
{
    return BoolAttribute("toolBarSeparatorBefore");
}

void ZProperty::SetToolBarSepeartorBefore(bool separator)
{
    d->mAttributes.insert(QStringLiteral("toolBarSeparatorBefore"), separator);
}

bool ZProperty::IsToolBarSepeartorAfter() const
{
    return BoolAttribute("toolBarSeparatorAfter");
}

void ZProperty::SetToolBarSepeartorAfter(bool separator)
{
    d->mAttributes.insert(QStringLiteral("toolBarSeparatorAfter"), separator);
}
