// The condition attributes of the experiment file's engine section.
#include "experimentcontrol/ExperimentControlFileFormat.h"
#include "experimentcontrol/conditions/ZCondition.h"
#include "experimentcontrol/conditions/ZStartStopCondition.h"

#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "experimentcontrol/ZEventSubscription.h"

namespace ZConditionFileNs {

// The length in seconds; a unit without a conversion to seconds writes the
// number it holds.
double LengthSeconds(const ZDuration& length)
{
    ZDuration seconds(length);
    if (seconds.ConvertTo(ZData::UnitType::Seconds))
        return seconds.ToDouble();
    return length.ToDouble();
}

// A behaviour outside the known ones (a damaged file) keeps fallback.
ZData::TriggerMode::Enum ReadBehavior(const QString& text, ZData::TriggerMode::Enum fallback)
{
    for (int value = 0; value < 7; ++value)
        if (text == ZData::TriggerMode::names[value])
            return ZData::TriggerMode::Enum(value);
    // Other texts read as numbers (a word reads as 0).
    const int number = text.toInt();
    return number >= 0 && number < 7 ? ZData::TriggerMode::Enum(number) : fallback;
}

} // namespace ZConditionFileNs

void ZCondition::Save(QDomElement& element)
{
    namespace Format = ExperimentControlFileFormat;
    element.setAttribute(QStringLiteral("Active"), Format::Flag(mActive));
    element.setAttribute(QStringLiteral("KeepPreData"), Format::Flag(mKeepPreTriggeredData));
    element.setAttribute(QStringLiteral("PreDataLength"),
        Format::Real(ZConditionFileNs::LengthSeconds(mDataLength.mPreTrigger)));
    element.setAttribute(QStringLiteral("PostDataLength"),
        Format::Real(ZConditionFileNs::LengthSeconds(mDataLength.mPostTrigger)));
    element.setAttribute(QStringLiteral("OneShot"), Format::Flag(mOneShot));
    element.setAttribute(QStringLiteral("Threshold"), Format::Real(mThreshold.ToDouble()));
    element.setAttribute(QStringLiteral("Offset"), Format::Real(mOffset.ToDouble()));
    element.setAttribute(QStringLiteral("Behavior"), ZData::TriggerMode::Name(mBehavior));
    element.setAttribute(QStringLiteral("DataSource"), mDataSource.toString());
}

void ZCondition::Open(QDomElement& element)
{
    namespace Format = ExperimentControlFileFormat;
    QString text = element.attribute(QStringLiteral("Active"));
    if (!text.isEmpty())
        mActive = Format::ReadFlag(text);
    text = element.attribute(QStringLiteral("KeepPreData"));
    if (!text.isEmpty())
        mKeepPreTriggeredData = Format::ReadFlag(text);
    text = element.attribute(QStringLiteral("PreDataLength"));
    if (!text.isEmpty())
        mDataLength.mPreTrigger = ZDuration(Format::ReadReal(text), ZData::UnitType::Seconds);
    text = element.attribute(QStringLiteral("PostDataLength"));
    if (!text.isEmpty())
        mDataLength.mPostTrigger = ZDuration(Format::ReadReal(text), ZData::UnitType::Seconds);
    text = element.attribute(QStringLiteral("OneShot"));
    if (!text.isEmpty())
        mOneShot = Format::ReadFlag(text);
    text = element.attribute(QStringLiteral("Threshold"));
    if (!text.isEmpty())
        mThreshold = ZPhysicalQuantity(Format::ReadReal(text), ZData::UnitType::Unitless);
    text = element.attribute(QStringLiteral("Offset"));
    if (!text.isEmpty())
        mOffset = ZPhysicalQuantity(Format::ReadReal(text), ZData::UnitType::Unitless);
    text = element.attribute(QStringLiteral("Behavior"));
    if (!text.isEmpty())
        mBehavior = ZConditionFileNs::ReadBehavior(text, mBehavior);
    text = element.attribute(QStringLiteral("DataSource"));
    if (!text.isEmpty()) {
        mDataSource = ExperimentUID(Format::ReadUuid(text));
        // The repository opens after the engine: the source is hooked when
        // it arrives, or now when it exists already.
        ZData::IRepository* repository = ZData::Repository();
        ZData::IDataSource* source = repository != nullptr && !mDataSource.isNull()
            ? repository->GetDataSource(mDataSource)
            : nullptr;
        if (source != nullptr)
            WatchDataSource(source);
        else if (repository != nullptr && !mDataSource.isNull())
            ExperimentControlEvents::Subscribe(
                repository->DataSourceAdded, this, &ZCondition::OnDataSourceAdded);
    }
}

void ZStartStopCondition::Save(QDomElement& element)
{
    ZCondition::Save(element);
    element.setAttribute(QStringLiteral("UseHardwareTriggering"),
        ExperimentControlFileFormat::Flag(mUseHardwareConditionTriggering));
}

void ZStartStopCondition::Open(QDomElement& element)
{
    ZCondition::Open(element);
    const QString text = element.attribute(QStringLiteral("UseHardwareTriggering"));
    if (!text.isEmpty())
        mUseHardwareConditionTriggering = ExperimentControlFileFormat::ReadFlag(text);
}
