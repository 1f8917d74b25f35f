#include "datarepository/parameters/ZDataParameterDataInfo.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"
#include "datarepository/interfaces/ITrialMeasurement.h"

#include <QVariant>

namespace ZDataParameterDataInfoNs {

using RunNameDelegate = ZTwoArgDelegate<ZRunParameterDataInfo, ZRunParameterDataInfo,
    ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs&>;
using TrialNameDelegate = ZTwoArgDelegate<ZTrialParameterTrialInfo, ZTrialParameterTrialInfo,
    ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs&>;

} // namespace ZDataParameterDataInfoNs

// ---- Common answers ------------------------------------------------------------------

template<class Face>
ZDataParameterDataInfo<Face>::ZDataParameterDataInfo(
    ZData::IDataParameterReferenceMeasurementAccess* access, const ExperimentUID& setID, unsigned int number)
    : mAccess(access)
    , mSetID(setID)
    , mNumber(number)
{ }

template<class Face> ZDataParameterDataInfo<Face>::~ZDataParameterDataInfo() = default;

template<class Face> ZData::IDataMeasurement* ZDataParameterDataInfo<Face>::GetDataMeasurement()
{
    return mAccess ? mAccess->GetDataMeasurement() : nullptr;
}

template<class Face> ZDataToken ZDataParameterDataInfo<Face>::GetDataToken()
{
    ZDataToken token = mAccess ? mAccess->GetMeasurementToken() : ZDataToken();
    token.SetDataSetID(mSetID);
    return token;
}

template<class Face> bool ZDataParameterDataInfo<Face>::IsSameSet(const ZDataToken& token)
{
    if (!mAccess || token.GetDataSourceID() != mAccess->GetDataSourceID())
        return false;
    return token.GetDataSetID() == mSetID;
}

template<class Face> ZColor ZDataParameterDataInfo<Face>::GetDataSetColor()
{
    return mSymbol ? mSymbol->GetColor() : ZColor();
}

template<class Face> ZDataSymbol ZDataParameterDataInfo<Face>::GetDataSetSymbol()
{
    if (!mSymbol) {
        mSymbol = std::make_unique<ZDataSymbol>();
        // Shape first, then colour: the order the sequences are drawn in matters.
        mSymbol->SetShape(ZDataSymbol::NextShapeOnly());
        mSymbol->SetColor(ZDataSymbol::NextColorOnly());
    }
    return *mSymbol;
}

template<class Face> bool ZDataParameterDataInfo<Face>::StoreSymbol(const ZDataSymbol& symbol)
{
    if (mSymbol && *mSymbol == symbol)
        return false;
    if (!mSymbol)
        mSymbol = std::make_unique<ZDataSymbol>();
    *mSymbol = symbol;
    return true;
}

template class ZDataParameterDataInfo<ZData::IDataInfo>;
template class ZDataParameterDataInfo<ZData::ITrialInfo>;

// ---- Run entry -------------------------------------------------------------------------

ZRunParameterDataInfo::ZRunParameterDataInfo(ZData::IDataParameterReferenceMeasurementAccess* access,
    const ExperimentUID& setID, unsigned int runNumber)
    : ZDataParameterDataInfo(access, setID, runNumber)
{
    using namespace ZDataParameterDataInfoNs;
    mAdapter.Initialize(access, runNumber);
    if (ZData::IDataParameterControl* control = ZData::RunParameterControl())
        control->RunNameChangedEvent.AddDelegate(
            RunNameDelegate(this, &ZRunParameterDataInfo::OnRunNameChanged));
}

ZRunParameterDataInfo::~ZRunParameterDataInfo()
{
    using namespace ZDataParameterDataInfoNs;
    if (ZData::IDataParameterControl* control = ZData::RunParameterControl())
        control->RunNameChangedEvent.RemoveDelegate(
            RunNameDelegate(this, &ZRunParameterDataInfo::OnRunNameChanged));
}

QString ZRunParameterDataInfo::GetName()
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    QVariant value;
    if (!control || control->GetRunParameterValue(value, mNumber, ZData::DataParameter::RunName) != 0)
        return QString();
    return value.toString();
}

void ZRunParameterDataInfo::SetName(const QString& name)
{
    if (ZData::IDataParameterControl* control = ZData::RunParameterControl()) {
        QVariant value(name);
        control->SetRunParameterValue(mNumber, ZData::DataParameter::RunName, value);
    }
}

void ZRunParameterDataInfo::SetStartTimeToUse(const ZDateTime& start)
{
    if (ZData::IDataParameterControl* control = ZData::RunParameterControl()) {
        QVariant value(start.GetQDateTime());
        control->SetRunParameterValue(mNumber, ZData::DataParameter::RunStartTime, value);
    }
}

ZDateTime ZRunParameterDataInfo::ReadRunTime(const ExperimentUID& parameter) const
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    // Unformatted, so that the value converts back to a date-time.
    QVariant value(QStringLiteral("NoFormat"));
    if (!control || control->GetRunParameterValue(value, mNumber, parameter) != 0 || !value.isValid())
        return ZDateTime();
    return ZDateTime(value.toDateTime());
}

ZDateTime ZRunParameterDataInfo::GetStartTime()
{
    return ReadRunTime(ZData::DataParameter::RunStartTime);
}

ZDateTime ZRunParameterDataInfo::GetStopTime()
{
    return ReadRunTime(ZData::DataParameter::RunStopTime);
}

void ZRunParameterDataInfo::SetDataSetSymbol(const ZDataSymbol& symbol)
{
    if (!StoreSymbol(symbol))
        return;
    if (SymbolChanged.HasDelegates()) {
        ZData::ZDataSymbolChangedEventArgs args(*mSymbol);
        SymbolChanged.Fire(*this, args);
    }
}

void ZRunParameterDataInfo::OnRunNameChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    if (args.mDataGroup != GetDataGroup() || args.mGroupNumber != GetDataGroupNumber()
        || args.mRowID != mSetID)
        return;
    if (!NameChanged.HasDelegates())
        return;
    ZData::ZDataSetNameChangedEventArgs nameArgs(args.mNewValue.toString());
    NameChanged.Fire(*this, nameArgs);
}

// ---- Trial entry -------------------------------------------------------------------------

ZTrialParameterTrialInfo::ZTrialParameterTrialInfo(ZData::IDataParameterReferenceMeasurementAccess* access,
    const ExperimentUID& setID, unsigned int trialNumber)
    : ZDataParameterDataInfo(access, setID, trialNumber)
{
    using namespace ZDataParameterDataInfoNs;
    mAdapter.Initialize(access, trialNumber);
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl())
        control->TrialNameChangedEvent.AddDelegate(
            TrialNameDelegate(this, &ZTrialParameterTrialInfo::OnTrialNameChanged));
}

ZTrialParameterTrialInfo::~ZTrialParameterTrialInfo()
{
    using namespace ZDataParameterDataInfoNs;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl())
        control->TrialNameChangedEvent.RemoveDelegate(
            TrialNameDelegate(this, &ZTrialParameterTrialInfo::OnTrialNameChanged));
}

QString ZTrialParameterTrialInfo::GetName()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    QVariant value;
    if (!control || control->GetTrialParameterValue(value, mNumber, ZData::DataParameter::TrialName) != 0)
        return QString();
    return value.toString();
}

void ZTrialParameterTrialInfo::SetName(const QString& name)
{
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        QVariant value(name);
        control->SetTrialParameterValue(mNumber, ZData::DataParameter::TrialName, value);
    }
    if (TrialNameChanged.HasDelegates()) {
        ZData::ZTrialNameChangedEventArgs args(name);
        TrialNameChanged.Fire(*this, args);
    }
}

void ZTrialParameterTrialInfo::SetDataSetSymbol(const ZDataSymbol& symbol)
{
    if (!StoreSymbol(symbol))
        return;
    if (TrialSymbolChanged.HasDelegates()) {
        ZData::ZDataSymbolChangedEventArgs args(*mSymbol);
        TrialSymbolChanged.Fire(*this, args);
    }
}

ZData::ITrialMeasurement* ZTrialParameterTrialInfo::GetTrialMeasurement()
{
    ZData::IDataMeasurement* measurement = GetDataMeasurement();
    return measurement ? dynamic_cast<ZData::ITrialMeasurement*>(measurement) : nullptr;
}

bool ZTrialParameterTrialInfo::ContainsRun(unsigned int runNumber)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    return control && control->GetCorrespondingTrialNumberForRunNumber(runNumber) == mNumber;
}

bool ZTrialParameterTrialInfo::HasValidValue()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control || !mAccess)
        return false;
    QVariant value;
    return control->GetTrialParameterValue(value, mNumber, mAccess->GetDataSourceID()) == 0
        && !value.toString().isEmpty();
}

void ZTrialParameterTrialInfo::OnTrialNameChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    if (args.mDataGroup != GetDataGroup() || args.mGroupNumber != GetDataGroupNumber()
        || args.mRowID != mSetID)
        return;
    if (!TrialNameChanged.HasDelegates())
        return;
    ZData::ZTrialNameChangedEventArgs nameArgs(args.mNewValue.toString());
    TrialNameChanged.Fire(*this, nameArgs);
}
