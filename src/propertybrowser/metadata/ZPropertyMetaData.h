#pragma once

#include "propertybrowser/metadata/PropertyFlags.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QRect;
class QRectF;
class QSize;
class QSizeF;

// Builds the metadata text of one Qt property: an XML document whose root is
// named after the property and whose child elements say on which surfaces the
// property is offered, how it is labelled and how its editor behaves. An
// object's GetMetaData(QString) creates one, calls a few setters and answers
// GetXml(). A plain value object.
class ZPropertyMetaData
{
public:
    // The code unit between the names of a category path.
    static constexpr ushort sCategorySeparator = 0xD83D;

    explicit ZPropertyMetaData(const QString& propertyName);

    // Empties attributes, text ids and the built text; the signal/slot pairs
    // and the property name stay.
    void Clear();
    // Clear(), then label and tool tip, enabled, facing 7, level 7 and
    // "showSliderValue".
    void Initialize(int displayNameTextId);
    void Initialize(const QString& displayName);

    // Stores a non-empty text; an empty text changes nothing and answers false.
    bool SetAttribute(const QString& name, const QString& text);
    // Stores the numbered interface text and records its number.
    void SetAttribute(const QString& name, int textId);
    QString GetAttribute(const QString& name) const;
    int GetAttributeRsrcId(const QString& name) const;
    QString GetPropertyName() const { return mPropertyName; }

    void SetDisplayName(int textId);
    void SetDisplayName(const QString& text);
    void SetToolTip(int textId);
    void SetToolTip(const QString& text);
    void SetWhatsThis(int textId);
    void SetWhatsThis(const QString& text);
    void SetStatus(int textId);
    void SetStatus(const QString& text);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetFacing(QFlags<PropertyFlags::Facing> facing);
    void SetLevel(QFlags<PropertyFlags::Level> level);
    void SetCategoryName(const QString& name);
    void AddSubCategory(const QString& name);
    void SetIsTopLevelItem(bool topLevel);
    void SetPropertyGroupID(int id);
    void SetShowDisplayName(bool show);
    void SetStateDisplayName(const QString& text);
    void SetListDisplayName(const QString& text);
    void SetUserControlledUndoCommand(bool userControlled);
    void SetToolBarSeparatorBefore(bool separator);
    void SetToolBarSeparatorAfter(bool separator);
    void SetMenuSeparatorBefore(bool separator);
    void SetMenuSeparatorAfter(bool separator);
    void SetSuffix(const QString& suffix);
    void SetTextAttributes(bool stringAsDouble);
    void SetRegularExpressionAttribute(const QString& pattern);
    void SetShowSliderValue(bool show);
    void SetSliderValuesAreTime(bool time);
    void SetMaxWidgetHeight(int height);
    void SetMaxWidgetWidth(int width);
    void SetMinWidgetHeight(int height);
    void SetMinWidgetWidth(int width);
    void SetFileDialogFilter(const QString& filter);
    void SetFileDialogOptions(int options);
    void SetShowOnlyHWTriggerMeasurements(bool only);
    void SetShowUEDMeasurements(bool show);
    void SetStateButtonTriggersMenu(bool triggers);
    void SetCheckableAttribute(bool checkable);
    void SetIconFileAttribute(const QString& fileName);
    void SetShowIconTextAttribute(bool show);
    void SetUseSplitButtonAttribute(bool split);
    void SetEnumIconsAttribute(const QStringList& files);
    void SetEnumsAsGroupAttribute(bool asGroup);
    void SetEnumsInComboAttribute(bool inCombo);
    void SetPersistMenuAttribute(bool persist);
    void SetPointFAttributes(int decimals);

    // Ranges: the elements are written first, then a bad range is logged.
    void SetIntAttributes(int minimum, int maximum, int singleStep);
    void SetIntAttributes(
        const QString& lowerText, const QString& upperText, int minimum, int maximum, int singleStep);
    void SetDoubleAttributes(double minimum, double maximum, int precision, int exponent);
    void SetDoubleAttributes(double minimum, double maximum, double singleStep, int precision, int exponent);
    void SetSizeAttributes(const QSize& minimum, const QSize& maximum);
    void SetSizeFAttributes(const QSizeF& minimum, const QSizeF& maximum, int decimals);
    void SetContraintRectAttribute(const QRect& rect);
    void SetConstraintRectFAttributes(const QRectF& rect, int decimals);

    void AddSignalSlotPair(const QString& signal, const QString& slot);

    // The document, built and checked once and then kept until Clear();
    // empty when the check fails.
    QString GetXml();
    // The document under another root name, neither kept nor checked.
    QString WriteXml(const QString& rootName) const;
    // Whether the text parses and its root element has content.
    static bool CheckXml(const QString& text);
    // Takes a finished text from outside (a saved file, another object). The
    // text must pass CheckXml and Validate for this property and may carry no
    // connections; otherwise nothing is taken, a log line says why, and the
    // answer is false.
    bool SetXml(const QString& text);

    // Checks a metadata text of the property before any of it is applied:
    // the root element, every element name (only the names this builder
    // writes) and every value form. With allowConnections false a
    // "signalSlotPair" refuses the text. On refusal reason says why.
    static bool Validate(
        const QString& propertyName, const QString& xml, bool allowConnections, QString* reason);

private:
    void SetBool(const QString& name, bool value);
    void SetInt(const QString& name, int value);

    QString mPropertyName;
    QList<QPair<QString, QString>> mSignalSlotPairs;
    QMap<QString, QString> mAttributes;
    QMap<QString, int> mAttributeTextIds;
    QString mXml;
};
