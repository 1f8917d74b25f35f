#include "datarepository/video/ZRunSetInfo.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IVideoDataSource.h"

#include <QVariant>

ZRunSetInfo::ZRunSetInfo(const ExperimentUID& id, unsigned int groupNumber,
    ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IVideoDataSource* owner)
    : mID(id)
    , mGroupNumber(groupNumber)
    , mDataGroup(group)
    , mSymbol(ZDataSymbol::NextSymbol())
    , mReadOnly(readOnly)
    , mOwner(owner)
{ }

QString ZRunSetInfo::GetName()
{
    if (mDataGroup != ZData::DataParameter::DataGroup::Run)
        return mName;
    ZData::IDataParameterControl* parameters = ZData::RunParameterControl();
    if (parameters == nullptr)
        return QString();
    QVariant value;
    parameters->GetRunParameterValue(value, mGroupNumber, ZData::DataParameter::RunName);
    return value.toString();
}

void ZRunSetInfo::SetName(const QString& name)
{
    if (mDataGroup == ZData::DataParameter::DataGroup::Run) {
        // The run's name parameter is the truth; its change event renames us.
        ZData::IDataParameterControl* parameters = ZData::RunParameterControl();
        if (parameters != nullptr && parameters->RunParameterSetExists(mGroupNumber)) {
            QVariant value(name);
            parameters->SetRunParameterValue(mGroupNumber, ZData::DataParameter::RunName, value);
        }
        return;
    }
    if (name == mName)
        return;
    mName = name;
    if (NameChanged.HasDelegates()) {
        ZData::ZDataSetNameChangedEventArgs args(mName);
        NameChanged.Fire(*this, args);
    }
}

void ZRunSetInfo::OnRunParameterValueChanged(
    ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs& args)
{
    if (args.mDataGroup != mDataGroup || args.mRowID != mID
        || args.mParameterID != ZData::DataParameter::RunName)
        return;
    if (NameChanged.HasDelegates()) {
        ZData::ZDataSetNameChangedEventArgs nameArgs(args.mNewValue.toString());
        NameChanged.Fire(*this, nameArgs);
    }
}

ZDateTime ZRunSetInfo::GetRunTime(const ExperimentUID& parameter)
{
    ZData::IDataParameterControl* parameters = ZData::RunParameterControl();
    if (parameters == nullptr)
        return ZDateTime(QDateTime());
    // Unformatted, so that the value converts back to a date-time.
    QVariant value(QStringLiteral("NoFormat"));
    if (parameters->GetRunParameterValue(value, mGroupNumber, parameter) != 0)
        return ZDateTime(QDateTime());
    return ZDateTime(value.toDateTime());
}

ZDateTime ZRunSetInfo::GetStartTime()
{
    return GetRunTime(ZData::DataParameter::RunStartTime);
}

ZDateTime ZRunSetInfo::GetStopTime()
{
    return GetRunTime(ZData::DataParameter::RunStopTime);
}

ZDataToken ZRunSetInfo::GetDataToken()
{
    ZDataToken token = mOwner ? mOwner->GetDataToken() : ZDataToken();
    token.SetDataSetID(mID);
    return token;
}

bool ZRunSetInfo::IsSameSet(const ZDataToken& token)
{
    return mOwner != nullptr && token.GetDataSourceID() == mOwner->GetDataSourceEUID()
        && token.GetDataSetID() == mID;
}

void ZRunSetInfo::SetDataSetSymbol(const ZDataSymbol& symbol)
{
    if (symbol == mSymbol)
        return;
    mSymbol = symbol;
    if (SymbolChanged.HasDelegates()) {
        ZData::ZDataSymbolChangedEventArgs args(mSymbol);
        SymbolChanged.Fire(*this, args);
    }
}
