#include "datarepository/sources/ZDataSource.h"

#include "base/text/ZLocaleSettings.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QDomElement>
#include <QUuid>

namespace ZDataSourceXmlNs {

// A generic type that older files stored under a code since retired.
constexpr int RetiredGenericType = 71;
constexpr int RetiredGenericTypeReplacement = 34;

ExperimentUID ReadIdentifier(const QDomElement& element, const QString& name)
{
    return ExperimentUID(QUuid(element.attribute(name)));
}

} // namespace ZDataSourceXmlNs

void ZDataSource::Save(QDomElement& element)
{
    element.setAttribute(QStringLiteral("MeasurementName"), GetMeasurementName());
    element.setAttribute(QStringLiteral("LongName"), GetLongName());
    element.setAttribute(QStringLiteral("ShortName"), GetShortName());
    element.setAttribute(QStringLiteral("SymbolName"), GetSymbolName());
    DomUtils::WriteBool(element, QStringLiteral("ShowMeasurementSymbol"), GetShowMeasurementSymbol());
    element.setAttribute(QStringLiteral("BaseUnit"), qlonglong(GetBaseUnit()));
    element.setAttribute(QStringLiteral("DefaultUnit"), qlonglong(GetDefaultUnit()));
    element.setAttribute(QStringLiteral("NamingConvention"), qlonglong(GetNamingConvention()));
    element.setAttribute(QStringLiteral("EUID"), GetDataSourceEUID().toString());
    element.setAttribute(QStringLiteral("GenericType"), qlonglong(mGenericType));
    if (mGenericType == ZData::GenericMeasurementType::Custom)
        element.setAttribute(QStringLiteral("CustomGenMeasTypeString"), mCustomGenericTypeText);
    DomUtils::WriteBool(element, QStringLiteral("Visible"), mVisible);
    if (mCustomUnitText)
        element.setAttribute(QStringLiteral("CustomUnitString"), *mCustomUnitText);
    DomUtils::WriteBool(element, QStringLiteral("ShowUnits"), mShowUnits);
    element.setAttribute(QStringLiteral("DefaultMinimumDisplayValue"), GetMinimumTypicalValue());
    element.setAttribute(QStringLiteral("DefaultMaximumDisplayValue"), GetMaximumTypicalValue());
    element.setAttribute(QStringLiteral("DefaultAccuracy"), GetDefaultAccuracy());
    DomUtils::WriteBool(element, QStringLiteral("UsePreferredColor"), mUsePreferredColor);
    element.setAttribute(QStringLiteral("PreferredColor"), qulonglong(mPreferredColor.GetARGB()));
    const ZData::ErrorUncertaintyType::Enum accuracyType = GetErrorUncertaintyType();
    element.setAttribute(QStringLiteral("AccuracyType"), qlonglong(accuracyType));
    if (accuracyType == ZData::ErrorUncertaintyType::DataSources) {
        // The bounds are other sources' values: only their sources are kept.
        element.setAttribute(QStringLiteral("MinAccuracy"),
            GetMinimumErrorUncertaintyDataToken().GetDataSourceID().toString());
        element.setAttribute(QStringLiteral("MaxAccuracy"),
            GetMaximumErrorUncertaintyDataToken().GetDataSourceID().toString());
    } else {
        element.setAttribute(QStringLiteral("MinAccuracy"), GetMinimumErrorUncertainty(accuracyType));
        element.setAttribute(QStringLiteral("MaxAccuracy"), GetMaximumErrorUncertainty(accuracyType));
    }
    DomUtils::WriteNumberFormatter(
        element, QStringLiteral("DataSourceNumberFormatter"), GetNumberFormatter());

    for (const Relationship& relationship : mRelationships) {
        QDomElement child = element.ownerDocument().createElement(QStringLiteral("DataSourceRelationship"));
        child.setAttribute(QStringLiteral("RelationshipType"), qlonglong(relationship.type));
        child.setAttribute(QStringLiteral("RelationshipDataSourceType"), qlonglong(relationship.relatedType));
        child.setAttribute(QStringLiteral("RelationshipDataSourceID"), relationship.id.toString());
        element.appendChild(child);
    }
}

bool ZDataSource::ReadSourceNamesFromFile()
{
    if (ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile())
        return true;
    switch (GetDataSourceType()) {
    case ZData::DataSourceType::SensorMeasurement: {
        // Timer-based sensors are named by the user, not by the hardware.
        ZData::IDataSource* face = GetIDataSource();
        bool timerBased = false;
        return face && face->IsTimerBased(timerBased) && timerBased;
    }
    case ZData::DataSourceType::Time:
    case ZData::DataSourceType::ExperimentalConstant:
        return false;
    default:
        return true;
    }
}

void ZDataSource::Open(QDomElement& element)
{
    using namespace ZDataSourceXmlNs;

    bool virtualSensor = false;
    DomUtils::ReadBool(element, QStringLiteral("MeasurementIsVirtual"), virtualSensor);
    const bool readNames = (GetDataSourceType() == ZData::DataSourceType::SensorMeasurement && virtualSensor)
        || ReadSourceNamesFromFile();
    if (readNames) {
        SetLongName(element.attribute(QStringLiteral("LongName")));
        SetShortName(element.attribute(QStringLiteral("ShortName")));
        SetSymbolName(element.attribute(QStringLiteral("SymbolName")));
        mMeasurementName = element.attribute(QStringLiteral("MeasurementName"));
    }

    int genericType = element.attribute(QStringLiteral("GenericType")).toInt();
    if (genericType == RetiredGenericType)
        genericType = RetiredGenericTypeReplacement;
    mGenericType = ZData::GenericMeasurementType::Enum(genericType);
    if (mGenericType == ZData::GenericMeasurementType::Custom
        && element.hasAttribute(QStringLiteral("CustomGenMeasTypeString")))
        mCustomGenericTypeText = element.attribute(QStringLiteral("CustomGenMeasTypeString"));

    mIdentifier = ReadIdentifier(element, QStringLiteral("EUID"));

    if (element.hasAttribute(QStringLiteral("CustomUnitString")))
        mCustomUnitText = std::make_unique<QString>(element.attribute(QStringLiteral("CustomUnitString")));
    else
        mCustomUnitText.reset();

    bool showSymbol = false;
    DomUtils::ReadBool(element, QStringLiteral("ShowMeasurementSymbol"), showSymbol);
    SetShowMeasurementSymbol(showSymbol);

    bool visible = mVisible;
    if (DomUtils::ReadBool(element, QStringLiteral("Visible"), visible))
        SetVisible(visible);

    if (element.hasAttribute(QStringLiteral("BaseUnit")))
        mBaseUnit = ZData::UnitType::Enum(element.attribute(QStringLiteral("BaseUnit")).toInt());

    SetDefaultUnit(ZData::UnitType::Enum(element.attribute(QStringLiteral("DefaultUnit")).toInt()));
    SetNamingConvention(
        ZData::NamingConventionID::Enum(element.attribute(QStringLiteral("NamingConvention")).toInt()));
    // Every saved element has "ShowUnits"; without it the current setting stays.
    bool showUnits = mShowUnits;
    DomUtils::ReadBool(element, QStringLiteral("ShowUnits"), showUnits);
    SetShowUnits(showUnits);

    // "DefaultPrecision" of older files is not used.

    SetMinimumTypicalValue(element.attribute(QStringLiteral("DefaultMinimumDisplayValue")).toDouble());
    SetMaximumTypicalValue(element.attribute(QStringLiteral("DefaultMaximumDisplayValue")).toDouble());

    if (element.hasAttribute(QStringLiteral("DefaultAccuracy")))
        SetDefaultAccuracy(element.attribute(QStringLiteral("DefaultAccuracy")).toDouble());

    if (element.hasAttribute(QStringLiteral("AccuracyType"))) {
        const auto type
            = ZData::ErrorUncertaintyType::Enum(element.attribute(QStringLiteral("AccuracyType")).toInt());
        SetErrorUncertaintyType(type);
        if (type == ZData::ErrorUncertaintyType::DataSources) {
            const ZData::UnitType::Enum anyUnit = ZData::UnitType::Enum(-1);
            SetMaximumErrorUncertaintyDataToken(
                ZDataToken(ReadIdentifier(element, QStringLiteral("MaxAccuracy")), ZData::NullSetID,
                    ZData::DataSourceType::Enum(0), anyUnit));
            SetMininumErrorUncertaintyDataToken(
                ZDataToken(ReadIdentifier(element, QStringLiteral("MinAccuracy")), ZData::NullSetID,
                    ZData::DataSourceType::Enum(0), anyUnit));
        } else {
            SetMaximumErrorUncertainty(element.attribute(QStringLiteral("MaxAccuracy")).toDouble(), type);
            SetMinimumErrorUncertainty(element.attribute(QStringLiteral("MinAccuracy")).toDouble(), type);
        }
    }

    ZNumberFormatter formatter;
    DomUtils::ReadNumberFormatter(element, QStringLiteral("DataSourceNumberFormatter"), formatter);
    SetNumberFormatter(formatter);

    mUsePreferredColor = false;
    mPreferredColor = ZColor();
    DomUtils::ReadBool(element, QStringLiteral("UsePreferredColor"), mUsePreferredColor);
    if (element.hasAttribute(QStringLiteral("PreferredColor")))
        mPreferredColor = ZColor(element.attribute(QStringLiteral("PreferredColor")).toUInt());

    for (QDomElement child = element.firstChildElement(QStringLiteral("DataSourceRelationship"));
         !child.isNull(); child = child.nextSiblingElement(QStringLiteral("DataSourceRelationship"))) {
        if (!child.hasAttribute(QStringLiteral("RelationshipDataSourceID")))
            continue;
        Relationship relationship;
        relationship.type = ZDataRelationshipType::Enum(
            child.attribute(QStringLiteral("RelationshipType"), QStringLiteral("-1")).toInt());
        relationship.relatedType = ZRelatedDataSourceType::Enum(
            child.attribute(QStringLiteral("RelationshipDataSourceType"), QStringLiteral("-1")).toInt());
        relationship.id = ReadIdentifier(child, QStringLiteral("RelationshipDataSourceID"));
        mRelationships.append(relationship);
    }
}
