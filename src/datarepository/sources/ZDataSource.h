#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/format/ZNumberFormatter.h"
#include "base/types/ZColor.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/units/ZDataUnitInfo.h"
#include "datarepository/api/ZDataSourceEventArgs.h"

#include <QList>
#include <QString>
#include <QVector>
#include <memory>

class QDomElement;

namespace ZData {
class IDataSource;
}

// The implementation base of every data source the repository holds: the
// identifier, names and naming convention, generic type, units, formatter,
// visibility, accuracy and uncertainty settings, typical bounds, preferred
// colour and the relationships to other sources. It does not derive from
// ZData::IDataSource: each concrete class adds its kind's interface as a
// second base through ZDataSourceFace, which forwards the interface's
// operations here and fires that interface's events from the raise
// operations. The repository owns sources.
class ZDataSource : public ZEventHandlerHost
{
public:
    ZDataSource();
    ~ZDataSource() override;

    ZDataSource(const ZDataSource&) = delete;
    ZDataSource& operator=(const ZDataSource&) = delete;

    // The object behind a source's face, for the kinds the repository holds
    // (constants, immediate calculations, video and data measurements); null
    // otherwise.
    static ZDataSource* FromHeldFace(ZData::IDataSource* face);

    virtual ZDataToken GetDataToken();
    virtual ZData::DataSourceType::Enum GetDataSourceType() = 0;
    // 0 constants and immediate calculations, 1 measurements, 2 video, 3 index, 4 frequency.
    virtual int GetDataSourceCategory() = 0;
    virtual ZData::DataType::Enum GetDataType() = 0;
    virtual ExperimentUID GetDataSourceEUID();
    virtual ZData::GenericMeasurementType::Enum GetGenericMeasurementType();
    virtual bool IsUserCreated();
    virtual ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup();
    virtual bool GetVisible();
    virtual void SetVisible(bool visible);
    virtual QString GetCustomGenericMeasurementTypeString();
    virtual void SetCustomGenericMeasurementTypeString(const QString& text);
    virtual QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask);
    virtual QString GetGenericName();
    virtual QString GetMeasurementName();
    virtual void SetMeasurementName(const QString& name);
    virtual QString GetLongName();
    virtual QString GetQualifiedLongName();
    virtual void SetLongName(const QString& name);
    virtual QString GetShortName();
    virtual QString GetQualifiedShortName();
    virtual void SetShortName(const QString& name);
    virtual QString GetSymbolName();
    virtual void SetSymbolName(const QString& name);
    virtual QString GetQualifiedSymbolName();
    virtual void SetShowMeasurementSymbol(bool show);
    virtual bool GetShowMeasurementSymbol();
    // Sensor measurements keep a name qualifier; the base has none.
    virtual void SetDataSourceNameQualifier(const QString& qualifier);
    virtual QString GetDataSourceNameQualifier();
    virtual void SetShowDataSourceNameQualifier(bool show);
    virtual bool GetShowDataSourceNameQualifier();
    virtual void SetShowSymbolQualifierName(bool show);
    virtual bool GetShowSymbolQualifierName();
    virtual ZData::NamingConventionID::Enum GetNamingConvention();
    virtual void SetNamingConvention(ZData::NamingConventionID::Enum convention);
    virtual void SetShowUnits(bool show);
    virtual bool GetShowUnits();
    virtual double GetDefaultAccuracy();
    virtual void SetDefaultAccuracy(double accuracy);
    virtual double GetMinimumTypicalValue();
    virtual void SetMinimumTypicalValue(double value);
    virtual double GetMaximumTypicalValue();
    virtual void SetMaximumTypicalValue(double value);
    virtual void ResetDefaults();
    virtual ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType();
    virtual void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum type);
    virtual double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type);
    virtual void SetMinimumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type);
    virtual double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type);
    virtual void SetMaximumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type);
    virtual ZDataToken GetMinimumErrorUncertaintyDataToken();
    virtual void SetMininumErrorUncertaintyDataToken(const ZDataToken& token);
    virtual ZDataToken GetMaximumErrorUncertaintyDataToken();
    virtual void SetMaximumErrorUncertaintyDataToken(const ZDataToken& token);
    virtual void DefaultErrorValuesChanged();
    virtual QString GetDefaultUnitString();
    virtual ZData::UnitType::Enum GetBaseUnit();
    virtual ZData::UnitType::Enum GetDefaultUnit();
    virtual void SetDefaultUnit(ZData::UnitType::Enum unit);
    virtual bool CanSetCustomUnit() = 0;
    virtual void SetCustomUnit(const QString& text, bool flag);
    virtual bool GetListOfValidUnits(QList<ZData::UnitInfo>& list);
    virtual bool CanChangeGenericType() = 0;
    virtual bool CanChangeBaseUnit() = 0;
    virtual void SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit, bool alsoDefault, bool flag);
    virtual void SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Enum type, const QString& text, bool flag);
    virtual void SetNumberFormatter(const ZNumberFormatter& formatter);
    virtual ZNumberFormatter GetNumberFormatter();
    virtual int AddMeasurementReference();
    virtual int RemoveMeasurementReference();
    virtual int GetMeasurementReferenceCount();
    virtual bool DataSetsTrackRuns() = 0;
    virtual bool DataSetCreationFollowsRuns();
    virtual bool DataSetDeletionFollowsRuns();
    virtual bool NewDataSetCopiesPriorDataSet();
    virtual bool IsCalculated() = 0;
    virtual bool HasStopTime();
    virtual bool HasReceivedStopTime();
    // The attributes every source writes into its "DataSource" element; a
    // kind calls these first and adds its own. Opening never fails: missing
    // attributes keep or take their defaults.
    virtual void Save(QDomElement& element);
    virtual void Open(QDomElement& element);
    // Whether Open takes the saved names or keeps those the kind set.
    virtual bool ReadSourceNamesFromFile();
    virtual bool MatchesLongName(const QString& name);
    virtual bool MatchesShortName(const QString& name);
    virtual bool MatchesSymbolName(const QString& name);
    virtual ZData::IDataSource* GetIDataSource() = 0;
    virtual void SetTearDownBegun();
    virtual bool GetUsePreferredColor();
    virtual void SetUsePreferredColor(bool use);
    virtual ZColor GetPreferredColor();
    virtual void SetPreferredColor(const ZColor& color);
    virtual void SetCustomColor(const ExperimentUID& dataSetID, const ZColor& color);

    virtual void RaiseDataSourceTypeChangingEvent(ZData::ZDataSourceTypeChangingArgs& args) = 0;
    // Raises the type-changing event for the repository's source of the
    // identifier (a calculation changing form); nothing when none is found.
    void RaiseDataSourceTypeChangingFor(const ExperimentUID& sourceID, bool restore);
    virtual void RaiseSourceDeletedEvent(ZData::ZDataSourceDeletedEventArgs& args) = 0;
    virtual void RaiseSourceUndeletedEvent(ZData::ZDataSourceUndeletedEventArgs& args) = 0;
    virtual void RaiseBaseUnitChangedEvent(ZData::ZUnitChangedEventArgs& args) = 0;
    virtual void RaiseDefaultUnitChangedEvent(ZData::ZUnitChangedEventArgs& args) = 0;
    virtual void RaiseDefaultNumberFormatterEvent(ZData::ZNumberFormatterChangedEventArgs& args) = 0;
    virtual void RaiseNameChangedEvent(ZData::ZNameChangedEventArgs& args) = 0;
    virtual void RaiseVisibilityChangedEvent(ZData::ZVisibilityChangedEventArgs& args) = 0;
    virtual void RaiseNamingConventionChangedEvent(ZData::ZNamingConventionEventArgs& args) = 0;
    virtual void RaiseShowUnitsChangedEvent(ZData::ZMeasurementShowUnitsArgs& args) = 0;
    virtual void RaiseShowMeasurementChangedEvent(ZData::ZShowMeasurementSymbolArgs& args) = 0;
    virtual void RaiseQualifierNameChangedEvent() = 0;
    virtual void RaiseDefaultErrorChangedEvent(ZData::ZErrorChangedEventArgs& args) = 0;

    bool GetInternal() const { return mInternal; }
    // Hides an internal source (and shows it again) without an event.
    void SetInternal(bool internal);
    bool GetTearDownBegun() const { return mTearDownBegun; }
    // A deleted source stays registered, recoverable, until the repository
    // recovers it or removes it for good.
    bool IsDeleted() const { return mDeleted; }
    void SetDeleted(bool deleted) { mDeleted = deleted; }
    bool GetPersistent() const { return mPersistent; }
    ExperimentUID GetReplacedByDataSourceID() const { return mReplacedByID; }
    ExperimentUID GetReplacesDataSourceID() const { return mReplacesID; }
    // Written by the repository when it replaces one source by another.
    void SetReplacedByDataSourceID(const ExperimentUID& id) { mReplacedByID = id; }
    void SetReplacesDataSourceID(const ExperimentUID& id) { mReplacesID = id; }

    QString GetDataSourceName(ZData::NamingConventionID::Enum convention);
    void _SetCustomUnit(const QString& text, bool notify, bool flag);
    void _SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit,
        bool alsoDefault, bool notify, bool flag);
    void _SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Enum type, const QString& text, bool notify, bool flag);
    // Copies accuracy, uncertainty bounds and type, typical values and tokens;
    // the target raises its error event when anything differed.
    void CopyErrorProperties(ZDataSource* target);

    bool HasDataSourceRelationships(ZDataRelationshipType::Enum type) const;
    bool HasDataSourceRelationships(
        ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum relatedType) const;
    // Adds the entry once and follows the related source's deletion.
    void AddDataSourceRelationship(
        ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum relatedType, const ExperimentUID& id);
    QVector<ExperimentUID> GetRelatedDataSourceIDs(ZDataRelationshipType::Enum type, bool suspended) const;
    QVector<ExperimentUID> GetRelatedDataSourceIDs(
        ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum relatedType) const;

    void OnRelatedDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnRelatedDataSourceUndeleted(ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs& args);

protected:
    struct Relationship
    {
        ZDataRelationshipType::Enum type;
        ZRelatedDataSourceType::Enum relatedType;
        ExperimentUID id;
        bool operator==(const Relationship& other) const
        {
            return type == other.type && relatedType == other.relatedType && id == other.id;
        }
    };

    // Raises the deleted event (recoverable false) when it still has
    // subscribers; concrete destructors call it before their interface goes.
    void RaiseFinalDeletedEvent();

    ExperimentUID mIdentifier;
    ZData::GenericMeasurementType::Enum mGenericType = ZData::GenericMeasurementType::Unknown;
    QString mCustomGenericTypeText;
    QString mMeasurementName;
    QString mLongName;
    QString mShortName;
    QString mSymbolName;
    ZData::UnitType::Enum mBaseUnit = ZData::UnitType::NoUnit;
    ZData::UnitType::Enum mDefaultUnit = ZData::UnitType::NoUnit;
    ZNumberFormatter mNumberFormatter;
    bool mVisible = true;
    bool mInternal = false;
    bool mTearDownBegun = false;
    bool mDeleted = false;
    int mMeasurementReferenceCount = 0;
    std::unique_ptr<QString> mCustomUnitText;
    bool mPersistent = true;
    ZData::NamingConventionID::Enum mNamingConvention = ZData::NamingConventionID::LongName;
    bool mShowUnits = true;
    bool mShowMeasurementSymbol = false;
    double mDefaultAccuracy = 1e-6;
    double mGenericMinimumUncertainty = 0;
    double mGenericMaximumUncertainty = 0;
    double mSpecificMinimumUncertainty = 0;
    double mSpecificMaximumUncertainty = 0;
    double mPercentMinimumUncertainty = 0;
    double mPercentMaximumUncertainty = 0;
    ZData::ErrorUncertaintyType::Enum mErrorUncertaintyType = ZData::ErrorUncertaintyType::Default;
    double mMinimumTypicalValue = 0;
    double mMaximumTypicalValue = 10;
    ZDataToken mMinimumErrorToken;
    ZDataToken mMaximumErrorToken;
    QVector<Relationship> mRelationships;
    QVector<Relationship> mSuspendedRelationships;
    bool mHasStopTime = false;
    bool mHasReceivedStopTime = false;
    ExperimentUID mReplacedByID;
    ExperimentUID mReplacesID;
    bool mUsePreferredColor = false;
    ZColor mPreferredColor;
};
