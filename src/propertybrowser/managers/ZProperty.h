#pragma once

#include "propertybrowser/model/QtProperty.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QWidget;
class ZPropertyPrivate;

// The browser property of every value manager: a QtProperty with the
// presentation data the object controller takes from the property metadata
// (named attributes, category, facing, icon, choice names and icons, the
// mixed-value flag) and the connections between an editor and the edited
// object. Created only by ZPropertyManagerBase::createProperty.
class ZProperty : public QtProperty
{
public:
    explicit ZProperty(QtAbstractPropertyManager* manager);
    ~ZProperty() override;

    QVariant GetAttribute(const QString& name) const;
    // "enumNames", "enumIcons" and "flagNames" go to their fields.
    void SetAttribute(const QString& name, const QVariant& value);

    QString GetCategoryName() const;
    void SetCategoryName(const QString& name);
    int GetPropertyGroupID() const;
    void SetPropertyGroupID(int id);
    int GetUserFacing() const;
    void SetUserFacing(int facing);
    int GetLevel() const;
    void SetLevel(int level);
    QIcon GetIcon() const;
    void SetIcon(const QIcon& icon);
    bool IsUserControlledUndoCommand() const;
    void SetUserControlledUncoCommand(bool userControlled);
    bool IsCheckable() const;
    void SetCheckable(bool checkable);
    bool IsTopLevelItem() const;
    void SetTopLevelItem(bool topLevel);
    QVariant GetValue() const;
    void SetValue(const QVariant& value);
    int GetValueType() const;
    void SetValueType(int typeId);
    int GetFileDialogOptions() const;
    void SetFileDialogOptions(int options);
    bool IsDuplicateValue() const;
    // Marks this property and every ZProperty below it.
    void SetDuplicateValue(bool duplicate);
    QString GetStateDisplayName() const;
    void SetStateDisplayName(const QString& name);
    QString GetListDisplayName() const;
    void SetListDisplayName(const QString& name);
    QStringList GetEnumNames() const;
    void SetEnumNames(const QStringList& names);
    QStringList GetFlagNames() const;
    void SetFlagNames(const QStringList& names);
    QStringList GetEnumIconNames() const;
    QMap<int, QIcon> GetEnumIcons() const;
    void SetEnumIcons(const QMap<int, QIcon>& icons);
    void SetEnumIcons(const QStringList& names);
    QList<QPair<QString, QString>> GetSignalSlotPairs() const;
    void AddSignalSlotPair(const QString& signal, const QString& slot);
    // Connects each recorded editor signal to the object's slot.
    void ConnectSignalSlots(QObject* object, QWidget* editor) const;

    QRegularExpression GetRegularExpression() const;
    void SetRegularExpression(const QRegularExpression& expression);

    void SetEnabled(bool enabled);
    void SetToolTip(const QString& text);
    void SetStatusTip(const QString& text);
    void SetWhatsThis(const QString& text);
    void SetModified(bool modified);
    void PropertyChanged();

    bool IsDisplayNameVisible() const;
    void SetDisplayNameVisible(bool visible);
    int GetMaxWidgetHeight() const;
    void SetMaxWidgetHeight(int height);
    int GetMaxWidgetWidth() const;
    void SetMaxWidgetWidth(int width);
    int GetMinWidgetHeight() const;
    void SetMinWidgetHeight(int height);
    int GetMinWidgetWidth() const;
    void SetMinWidgetWidth(int width);
    QString GetFileDialogFilters() const;
    void SetFileDialogFilters(const QString& filters);
    bool AreSliderValuesTime() const;
    void SetSliderValuesAreTime(bool time);
    bool IsSliderValueVisible() const;
    void SetSliderValueVisible(bool visible);
    bool GetShowUEDMeasurements() const;
    void SetShowUEDMeasurements(bool show);
    bool GetShowOnlyHWTriggeredMeasurements() const;
    void SetShowOnlyHWTriggeredMeasurements(bool only);
    bool GetStateButtonTriggersMenu() const;
    void SetStateButtonTriggersMenu(bool triggers);
    bool IsMenuSeparatorBefore() const;
    void SetMenuSepartorBefore(bool separator);
    bool IsMenuSeparatorAfter() const;
    void SetMenuSepartorAfter(bool separator);
    bool IsToolBarSepeartorBefore() const;
    void SetToolBarSepeartorBefore(bool separator);
    bool IsToolBarSepeartorAfter() const;
    void SetToolBarSepeartorAfter(bool separator);

private:
    bool BoolAttribute(const char* name) const;
    int IntAttribute(const char* name) const;

    std::unique_ptr<ZPropertyPrivate> d;
};
