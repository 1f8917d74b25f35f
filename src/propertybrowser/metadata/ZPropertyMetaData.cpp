#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include "base/log/ZAssert.h"
#include "base/text/ZResourceManager.h"
#include "propertybrowser/ZPropertyBrowserLog.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QVariant>
#include <QXmlStreamWriter>

namespace ZPropertyMetaDataNs {

const QString sTrue = QStringLiteral("true");
const QString sFalse = QStringLiteral("false");
const QString sSignalSlotPair = QStringLiteral("signalSlotPair");

QString DoubleText(double value)
{
    return QVariant(value).toString();
}

QString GeneralText(double value)
{
    return QString::number(value, 'g', 6);
}

// The value form each element name must have.
enum class Form { Text, Bool, Int, Numbers, Quad, Pattern, IconFile, IconList, Connection };

const QHash<QString, Form>& ElementForms()
{
    static const QHash<QString, Form> forms {
        { QStringLiteral("displayName"), Form::Text },
        { QStringLiteral("toolTip"), Form::Text },
        { QStringLiteral("whatsThis"), Form::Text },
        { QStringLiteral("status"), Form::Text },
        { QStringLiteral("enabled"), Form::Bool },
        { QStringLiteral("visible"), Form::Bool },
        { QStringLiteral("facing"), Form::Int },
        { QStringLiteral("level"), Form::Int },
        { QStringLiteral("Category"), Form::Text },
        { QStringLiteral("IsTopLevelItem"), Form::Bool },
        { QStringLiteral("propertyGroupID"), Form::Int },
        { QStringLiteral("showDisplayName"), Form::Bool },
        { QStringLiteral("StateDisplayName"), Form::Text },
        { QStringLiteral("ListDisplayName"), Form::Text },
        { QStringLiteral("UserControlledUndoCommand"), Form::Bool },
        { QStringLiteral("toolBarSeparatorBefore"), Form::Bool },
        { QStringLiteral("toolBarSeparatorAfter"), Form::Bool },
        { QStringLiteral("menuSeparatorBefore"), Form::Bool },
        { QStringLiteral("menuSeperatorAfter"), Form::Bool },
        { QStringLiteral("minimum"), Form::Numbers },
        { QStringLiteral("maximum"), Form::Numbers },
        { QStringLiteral("singleStep"), Form::Numbers },
        { QStringLiteral("rangeLowerString"), Form::Text },
        { QStringLiteral("rangeUpperString"), Form::Text },
        { QStringLiteral("precision"), Form::Int },
        { QStringLiteral("exponent"), Form::Int },
        { QStringLiteral("decimals"), Form::Int },
        { QStringLiteral("constraint"), Form::Quad },
        { QStringLiteral("suffix"), Form::Text },
        { QStringLiteral("stringAsDouble"), Form::Bool },
        { QStringLiteral("rx"), Form::Pattern },
        { QStringLiteral("showSliderValue"), Form::Bool },
        { QStringLiteral("sliderValuesAreTime"), Form::Bool },
        { QStringLiteral("maxWidgetHeight"), Form::Int },
        { QStringLiteral("maxWidgetWidth"), Form::Int },
        { QStringLiteral("minWidgetHeight"), Form::Int },
        { QStringLiteral("minWidgetWidth"), Form::Int },
        { QStringLiteral("fileDialogFilters"), Form::Text },
        { QStringLiteral("fileDialogOptions"), Form::Int },
        { QStringLiteral("showHWTriggerMeasurement"), Form::Bool },
        { QStringLiteral("showUEDMeasurement"), Form::Bool },
        { QStringLiteral("stateButtonTriggersMenu"), Form::Bool },
        { QStringLiteral("checkable"), Form::Bool },
        { QStringLiteral("icon"), Form::IconFile },
        { QStringLiteral("showIconText"), Form::Bool },
        { QStringLiteral("splitButton"), Form::Bool },
        { QStringLiteral("enumIcons"), Form::IconList },
        { QStringLiteral("enumsAsButtonGroup"), Form::Bool },
        { QStringLiteral("enumsInCombo"), Form::Bool },
        { QStringLiteral("persistMenu"), Form::Bool },
        { sSignalSlotPair, Form::Connection },
    };
    return forms;
}

bool IsBoolText(const QString& text)
{
    const QString lower = text.toLower();
    return lower == sTrue || lower == sFalse;
}

bool IsIntText(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// count numbers joined by "," (no blanks), each finite.
bool IsNumberList(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !qIsFinite(value))
            return false;
    }
    return true;
}

// An icon is named by a bare file name inside the icon folder: no folder
// part, no way out of the folder.
bool IsIconFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String("..") && name != QLatin1String(".");
}

bool CheckValue(const QDomElement& element, Form form, bool allowConnections, QString* why)
{
    const QString text = element.text();
    switch (form) {
    case Form::Text:
        return true;
    case Form::Bool:
        if (IsBoolText(text))
            return true;
        *why = QStringLiteral("is not true or false");
        return false;
    case Form::Int:
        if (IsIntText(text))
            return true;
        *why = QStringLiteral("is not an integer");
        return false;
    case Form::Numbers:
        if (IsNumberList(text, 1) || IsNumberList(text, 2))
            return true;
        *why = QStringLiteral("is not a number or a pair of numbers");
        return false;
    case Form::Quad:
        if (IsNumberList(text, 4))
            return true;
        *why = QStringLiteral("is not four numbers");
        return false;
    case Form::Pattern:
        if (QRegularExpression(text).isValid())
            return true;
        *why = QStringLiteral("is not a valid regular expression");
        return false;
    case Form::IconFile:
        if (IsIconFileName(text))
            return true;
        *why = QStringLiteral("is not a bare icon file name");
        return false;
    case Form::IconList: {
        const QStringList names = text.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        for (const QString& name : names) {
            if (!IsIconFileName(name)) {
                *why = QStringLiteral("holds a name that is not a bare icon file name");
                return false;
            }
        }
        return true;
    }
    case Form::Connection: {
        if (!allowConnections) {
            *why = QStringLiteral("is not taken from outside text");
            return false;
        }
        const QString signal = element.attribute(QStringLiteral("signal"));
        const QString slot = element.attribute(QStringLiteral("slot"));
        if (signal.startsWith(QLatin1Char('2')) && slot.startsWith(QLatin1Char('1')) && signal.size() > 3
            && slot.size() > 3)
            return true;
        *why = QStringLiteral("needs a signal (\"2...\") and a slot (\"1...\")");
        return false;
    }
    }
    return false;
}

} // namespace ZPropertyMetaDataNs

ZPropertyMetaData::ZPropertyMetaData(const QString& propertyName)
    : mPropertyName(propertyName)
{ }

void ZPropertyMetaData::Clear()
{
    mAttributes.clear();
    mAttributeTextIds.clear();
    mXml.clear();
}

void ZPropertyMetaData::Initialize(int displayNameTextId)
{
    Z_ASSERT(displayNameTextId != 0);
    Clear();
    SetDisplayName(displayNameTextId);
    SetToolTip(displayNameTextId);
    SetEnabled(true);
    SetFacing(PropertyFlags::AllFacing);
    SetLevel(PropertyFlags::AllLevels);
    SetShowSliderValue(true);
}

void ZPropertyMetaData::Initialize(const QString& displayName)
{
    Z_ASSERT(!displayName.isEmpty());
    Clear();
    SetDisplayName(displayName);
    SetToolTip(displayName);
    SetEnabled(true);
    SetFacing(PropertyFlags::AllFacing);
    SetLevel(PropertyFlags::AllLevels);
    SetShowSliderValue(true);
}

bool ZPropertyMetaData::SetAttribute(const QString& name, const QString& text)
{
    if (text.isEmpty())
        return false;
    mAttributes.insert(name, text);
    return true;
}

void ZPropertyMetaData::SetAttribute(const QString& name, int textId)
{
    if (SetAttribute(name, ZResourceManager::sInstance.LoadStringResource(static_cast<unsigned int>(textId))))
        mAttributeTextIds.insert(name, textId);
}

QString ZPropertyMetaData::GetAttribute(const QString& name) const
{
    return mAttributes.value(name);
}

int ZPropertyMetaData::GetAttributeRsrcId(const QString& name) const
{
    return mAttributeTextIds.value(name, 0);
}

void ZPropertyMetaData::SetBool(const QString& name, bool value)
{
    SetAttribute(name, value ? ZPropertyMetaDataNs::sTrue : ZPropertyMetaDataNs::sFalse);
}

void ZPropertyMetaData::SetInt(const QString& name, int value)
{
    SetAttribute(name, QString::number(value));
}

void ZPropertyMetaData::SetDisplayName(int textId)
{
    SetAttribute(QStringLiteral("displayName"), textId);
}

void ZPropertyMetaData::SetDisplayName(const QString& text)
{
    SetAttribute(QStringLiteral("displayName"), text);
}

void ZPropertyMetaData::SetToolTip(int textId)
{
    SetAttribute(QStringLiteral("toolTip"), textId);
}

void ZPropertyMetaData::SetToolTip(const QString& text)
{
    SetAttribute(QStringLiteral("toolTip"), text);
}

void ZPropertyMetaData::SetWhatsThis(int textId)
{
    SetAttribute(QStringLiteral("whatsThis"), textId);
}

void ZPropertyMetaData::SetWhatsThis(const QString& text)
{
    SetAttribute(QStringLiteral("whatsThis"), text);
}

void ZPropertyMetaData::SetStatus(int textId)
{
    SetAttribute(QStringLiteral("status"), textId);
}

void ZPropertyMetaData::SetStatus(const QString& text)
{
    SetAttribute(QStringLiteral("status"), text);
}

void ZPropertyMetaData::SetEnabled(bool enabled)
{
    SetBool(QStringLiteral("enabled"), enabled);
}

void ZPropertyMetaData::SetVisible(bool visible)
{
    SetBool(QStringLiteral("visible"), visible);
}

void ZPropertyMetaData::SetFacing(QFlags<PropertyFlags::Facing> facing)
{
    SetInt(QStringLiteral("facing"), static_cast<int>(facing));
}

void ZPropertyMetaData::SetLevel(QFlags<PropertyFlags::Level> level)
{
    SetInt(QStringLiteral("level"), static_cast<int>(level));
}

void ZPropertyMetaData::SetCategoryName(const QString& name)
{
    SetAttribute(QStringLiteral("Category"), name);
}

void ZPropertyMetaData::AddSubCategory(const QString& name)
{
    SetAttribute(QStringLiteral("Category"),
        GetAttribute(QStringLiteral("Category")) + QChar(sCategorySeparator) + name);
}

void ZPropertyMetaData::SetIsTopLevelItem(bool topLevel)
{
    SetBool(QStringLiteral("IsTopLevelItem"), topLevel);
}

void ZPropertyMetaData::SetPropertyGroupID(int id)
{
    SetInt(QStringLiteral("propertyGroupID"), id);
}

void ZPropertyMetaData::SetShowDisplayName(bool show)
{
    SetBool(QStringLiteral("showDisplayName"), show);
}

void ZPropertyMetaData::SetStateDisplayName(const QString& text)
{
    SetAttribute(QStringLiteral("StateDisplayName"), text);
}

void ZPropertyMetaData::SetListDisplayName(const QString& text)
{
    SetAttribute(QStringLiteral("ListDisplayName"), text);
}

void ZPropertyMetaData::SetUserControlledUndoCommand(bool userControlled)
{
    SetBool(QStringLiteral("UserControlledUndoCommand"), userControlled);
}

void ZPropertyMetaData::SetToolBarSeparatorBefore(bool separator)
{
    SetBool(QStringLiteral("toolBarSeparatorBefore"), separator);
}

void ZPropertyMetaData::SetToolBarSeparatorAfter(bool separator)
{
    SetBool(QStringLiteral("toolBarSeparatorAfter"), separator);
}

void ZPropertyMetaData::SetMenuSeparatorBefore(bool separator)
{
    SetBool(QStringLiteral("menuSeparatorBefore"), separator);
}

void ZPropertyMetaData::SetMenuSeparatorAfter(bool separator)
{
    SetBool(QStringLiteral("menuSeperatorAfter"), separator);
}

void ZPropertyMetaData::SetSuffix(const QString& suffix)
{
    SetAttribute(QStringLiteral("suffix"), suffix);
}

void ZPropertyMetaData::SetTextAttributes(bool stringAsDouble)
{
    SetBool(QStringLiteral("stringAsDouble"), stringAsDouble);
}

void ZPropertyMetaData::SetRegularExpressionAttribute(const QString& pattern)
{
    SetAttribute(QStringLiteral("rx"), pattern);
}

void ZPropertyMetaData::SetShowSliderValue(bool show)
{
    SetBool(QStringLiteral("showSliderValue"), show);
}

void ZPropertyMetaData::SetSliderValuesAreTime(bool time)
{
    SetBool(QStringLiteral("sliderValuesAreTime"), time);
}

void ZPropertyMetaData::SetMaxWidgetHeight(int height)
{
    SetInt(QStringLiteral("maxWidgetHeight"), height);
}

void ZPropertyMetaData::SetMaxWidgetWidth(int width)
{
    SetInt(QStringLiteral("maxWidgetWidth"), width);
}

void ZPropertyMetaData::SetMinWidgetHeight(int height)
{
    SetInt(QStringLiteral("minWidgetHeight"), height);
}

void ZPropertyMetaData::SetMinWidgetWidth(int width)
{
    SetInt(QStringLiteral("minWidgetWidth"), width);
}

void ZPropertyMetaData::SetFileDialogFilter(const QString& filter)
{
    SetAttribute(QStringLiteral("fileDialogFilters"), filter);
}

void ZPropertyMetaData::SetFileDialogOptions(int options)
{
    SetInt(QStringLiteral("fileDialogOptions"), options);
}

void ZPropertyMetaData::SetShowOnlyHWTriggerMeasurements(bool only)
{
    SetBool(QStringLiteral("showHWTriggerMeasurement"), only);
}

void ZPropertyMetaData::SetShowUEDMeasurements(bool show)
{
    SetBool(QStringLiteral("showUEDMeasurement"), show);
}

void ZPropertyMetaData::SetStateButtonTriggersMenu(bool triggers)
{
    SetBool(QStringLiteral("stateButtonTriggersMenu"), triggers);
}

void ZPropertyMetaData::SetCheckableAttribute(bool checkable)
{
    SetBool(QStringLiteral("checkable"), checkable);
}

void ZPropertyMetaData::SetIconFileAttribute(const QString& fileName)
{
    SetAttribute(QStringLiteral("icon"), fileName);
}

void ZPropertyMetaData::SetShowIconTextAttribute(bool show)
{
    SetBool(QStringLiteral("showIconText"), show);
}

void ZPropertyMetaData::SetUseSplitButtonAttribute(bool split)
{
    SetBool(QStringLiteral("splitButton"), split);
}

void ZPropertyMetaData::SetEnumIconsAttribute(const QStringList& files)
{
    QString text;
    for (const QString& file : files)
        text += file + QLatin1Char('\t');
    SetAttribute(QStringLiteral("enumIcons"), text);
}

void ZPropertyMetaData::SetEnumsAsGroupAttribute(bool asGroup)
{
    SetBool(QStringLiteral("enumsAsButtonGroup"), asGroup);
}

void ZPropertyMetaData::SetEnumsInComboAttribute(bool inCombo)
{
    SetBool(QStringLiteral("enumsInCombo"), inCombo);
}

void ZPropertyMetaData::SetPersistMenuAttribute(bool persist)
{
    SetBool(QStringLiteral("persistMenu"), persist);
}

void ZPropertyMetaData::SetPointFAttributes(int decimals)
{
    SetInt(QStringLiteral("decimals"), decimals);
}

void ZPropertyMetaData::SetIntAttributes(int minimum, int maximum, int singleStep)
{
    SetInt(QStringLiteral("minimum"), minimum);
    SetInt(QStringLiteral("maximum"), maximum);
    SetInt(QStringLiteral("singleStep"), singleStep);
    if (maximum < minimum)
        qCDebug(lcPropertyBrowser).nospace() << "Bad int range. min=" << minimum << ", max=" << maximum;
}

void ZPropertyMetaData::SetIntAttributes(
    const QString& lowerText, const QString& upperText, int minimum, int maximum, int singleStep)
{
    SetAttribute(QStringLiteral("rangeLowerString"), lowerText);
    SetAttribute(QStringLiteral("rangeUpperString"), upperText);
    SetIntAttributes(minimum, maximum, singleStep);
}

void ZPropertyMetaData::SetDoubleAttributes(double minimum, double maximum, int precision, int exponent)
{
    SetAttribute(QStringLiteral("minimum"), ZPropertyMetaDataNs::DoubleText(minimum));
    SetAttribute(QStringLiteral("maximum"), ZPropertyMetaDataNs::DoubleText(maximum));
    SetInt(QStringLiteral("precision"), precision);
    SetInt(QStringLiteral("exponent"), exponent);
    if (maximum < minimum)
        qCDebug(lcPropertyBrowser).nospace() << "Bad QDouble range. min=" << minimum << ", max=" << maximum;
}

void ZPropertyMetaData::SetDoubleAttributes(
    double minimum, double maximum, double singleStep, int precision, int exponent)
{
    SetAttribute(QStringLiteral("singleStep"), ZPropertyMetaDataNs::GeneralText(singleStep));
    SetDoubleAttributes(minimum, maximum, precision, exponent);
}

void ZPropertyMetaData::SetSizeAttributes(const QSize& minimum, const QSize& maximum)
{
    SetAttribute(QStringLiteral("minimum"),
        QString::number(minimum.width()) + QLatin1Char(',') + QString::number(minimum.height()));
    SetAttribute(QStringLiteral("maximum"),
        QString::number(maximum.width()) + QLatin1Char(',') + QString::number(maximum.height()));
    if (maximum.width() < minimum.width() || maximum.height() < minimum.height())
        qCDebug(lcPropertyBrowser).nospace() << "Bad QSize range. min=" << minimum << ", max=" << maximum;
}

void ZPropertyMetaData::SetSizeFAttributes(const QSizeF& minimum, const QSizeF& maximum, int decimals)
{
    using ZPropertyMetaDataNs::GeneralText;
    SetAttribute(QStringLiteral("minimum"),
        GeneralText(minimum.width()) + QLatin1Char(',') + GeneralText(minimum.height()));
    SetAttribute(QStringLiteral("maximum"),
        GeneralText(maximum.width()) + QLatin1Char(',') + GeneralText(maximum.height()));
    SetInt(QStringLiteral("decimals"), decimals);
    const bool widthOk = qFuzzyCompare(qMax(minimum.width(), maximum.width()), maximum.width());
    const bool heightOk = qFuzzyCompare(qMax(minimum.height(), maximum.height()), maximum.height());
    if (!widthOk || !heightOk)
        qCDebug(lcPropertyBrowser).nospace() << "Bad QSizeF range. min=" << minimum << ", max=" << maximum;
}

void ZPropertyMetaData::SetContraintRectAttribute(const QRect& rect)
{
    SetAttribute(QStringLiteral("constraint"),
        QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
}

void ZPropertyMetaData::SetConstraintRectFAttributes(const QRectF& rect, int decimals)
{
    using ZPropertyMetaDataNs::DoubleText;
    SetAttribute(QStringLiteral("constraint"),
        DoubleText(rect.x()) + QLatin1Char(',') + DoubleText(rect.y()) + QLatin1Char(',')
            + DoubleText(rect.width()) + QLatin1Char(',') + DoubleText(rect.height()));
    SetInt(QStringLiteral("decimals"), decimals);
}

void ZPropertyMetaData::AddSignalSlotPair(const QString& signal, const QString& slot)
{
    mSignalSlotPairs.append(qMakePair(signal, slot));
}

QString ZPropertyMetaData::GetXml()
{
    if (!mXml.isEmpty())
        return mXml;
    const QString text = WriteXml(mPropertyName);
    if (CheckXml(text))
        mXml = text;
    return mXml;
}

QString ZPropertyMetaData::WriteXml(const QString& rootName) const
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(rootName);
    for (auto it = mAttributes.cbegin(); it != mAttributes.cend(); ++it)
        writer.writeTextElement(it.key(), it.value());
    for (const auto& pair : mSignalSlotPairs) {
        writer.writeEmptyElement(ZPropertyMetaDataNs::sSignalSlotPair);
        writer.writeAttribute(QStringLiteral("signal"), pair.first);
        writer.writeAttribute(QStringLiteral("slot"), pair.second);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return text;
}

bool ZPropertyMetaData::CheckXml(const QString& text)
{
    QDomDocument document(QStringLiteral("tmpdoc"));
    QString error;
    if (!document.setContent(text, &error)) {
        qCDebug(lcPropertyBrowser).noquote() << "Bad XML: " + error;
        return false;
    }
    if (!document.documentElement().hasChildNodes()) {
        qCDebug(lcPropertyBrowser).noquote() << "Bad XML: No content";
        return false;
    }
    return true;
}

bool ZPropertyMetaData::SetXml(const QString& text)
{
    if (!CheckXml(text))
        return false;
    QString reason;
    if (!Validate(mPropertyName, text, false, &reason)) {
        qCWarning(lcPropertyBrowser).noquote()
            << QStringLiteral("Property metadata of \"%1\" refused: %2").arg(mPropertyName, reason);
        return false;
    }
    mXml = text;
    return true;
}

bool ZPropertyMetaData::Validate(
    const QString& propertyName, const QString& xml, bool allowConnections, QString* reason)
{
    QString why;
    const bool ok = [&] {
        QDomDocument document(QStringLiteral("tmpXML"));
        QString error;
        if (!document.setContent(xml, &error)) {
            why = QStringLiteral("the text is not XML (%1)").arg(error);
            return false;
        }
        const QDomElement root = document.firstChildElement(propertyName);
        if (root.isNull()) {
            why = QStringLiteral("no element \"%1\"").arg(propertyName);
            return false;
        }
        const auto& forms = ZPropertyMetaDataNs::ElementForms();
        for (QDomElement element = root.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            const QString tag = element.tagName();
            const auto form = forms.constFind(tag);
            if (form == forms.cend()) {
                why = QStringLiteral("unknown element \"%1\"").arg(tag);
                return false;
            }
            if (form.value() != ZPropertyMetaDataNs::Form::Connection
                && !element.firstChildElement().isNull()) {
                why = QStringLiteral("element \"%1\" holds elements").arg(tag);
                return false;
            }
            QString valueWhy;
            if (!ZPropertyMetaDataNs::CheckValue(element, form.value(), allowConnections, &valueWhy)) {
                why = QStringLiteral("element \"%1\" %2").arg(tag, valueWhy);
                return false;
            }
        }
        return true;
    }();
    if (!ok && reason)
        *reason = why;
    return ok;
}
