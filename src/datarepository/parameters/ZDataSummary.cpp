#include "datarepository/parameters/ZDataSummary.h"

#include "datarepository/interfaces/IAnalysisObjectInfo.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"

ZDataSummary::ZDataSummary() = default;

ZDataSummary::ZDataSummary(ZDataSummaryType::Enum type)
    : ZDataSummaryDefinition(type)
{ }

ZDataSummary::~ZDataSummary()
{
    DeleteOwnedPayload();
}

void ZDataSummary::DeleteOwnedPayload()
{
    mParameterReference.reset();
    mCategory.reset();
}

ZDataSummaryDefinition* ZDataSummary::AddChildGroup(ZDataSummaryType::Enum type)
{
    return AddChildNode(type);
}

ZDataSummary* ZDataSummary::AddChildNode(ZDataSummaryType::Enum type)
{
    if (!ZDataSummaryType::IsGroupType(type))
        return nullptr;
    auto child = std::make_unique<ZDataSummary>(type);
    child->mContextText = mContextText;
    ZDataSummary* node = child.get();
    AppendChild(std::move(child));
    return node;
}

ZDataSummary* ZDataSummary::GetChildAtIndex(int index) const
{
    return dynamic_cast<ZDataSummary*>(ZDataSummaryDefinition::GetChildAtIndex(index));
}

void ZDataSummary::SetSensor(Drovek::ISensor* sensor)
{
    const ZDataSummaryType::Enum type = GetSummaryType();
    if (type >= ZDataSummaryType::Sensor && type <= ZDataSummaryType::ExpansionPort)
        mSensor = sensor;
}

void ZDataSummary::SetVideoSensor(Drovek::IVideoSensor* sensor)
{
    if (GetSummaryType() == ZDataSummaryType::VideoSensor)
        mVideoSensor = sensor;
}

void ZDataSummary::SetAnalysisObjectInfo(ZData::IAnalysisObjectInfo* object)
{
    if (GetSummaryType() == ZDataSummaryType::AnalysisObject)
        mAnalysisObject = object;
}

void ZDataSummary::SetDataSource(ZData::IDataSource* source)
{
    if (GetSummaryType() == ZDataSummaryType::DataSource)
        mSource = source;
}

void ZDataSummary::SetDataInfo(ZData::IDataInfo* info)
{
    if (GetSummaryType() == ZDataSummaryType::DataSet)
        mDataInfo = info;
}

void ZDataSummary::SetDataParameterReference(ZDataParameterReference* reference)
{
    // Takes the reference in every case; a node of another type drops it.
    std::unique_ptr<ZDataParameterReference> taken(reference);
    if (ZDataSummaryType::IsDataParamRefType(GetSummaryType()))
        mParameterReference = std::move(taken);
}

void ZDataSummary::SetCategory(ZDataSummaryCategory* category)
{
    // Takes the category in every case; a node of another type drops it.
    std::unique_ptr<ZDataSummaryCategory> taken(category);
    if (ZDataSummaryType::IsCategoryType(GetSummaryType()))
        mCategory = std::move(taken);
}

Drovek::ISensor* ZDataSummary::GetSensor() const
{
    return mSensor;
}

Drovek::IVideoSensor* ZDataSummary::GetVideoSensor() const
{
    return mVideoSensor;
}

ZData::IAnalysisObjectInfo* ZDataSummary::GetAnalysisObjectInfo() const
{
    return mAnalysisObject;
}

ZData::IDataSource* ZDataSummary::GetDataSource() const
{
    return mSource;
}

ZData::IDataInfo* ZDataSummary::GetDataInfo() const
{
    return mDataInfo;
}

ZDataParameterReference* ZDataSummary::GetDataParameterReference() const
{
    return mParameterReference.get();
}

ZDataSummaryCategory* ZDataSummary::GetCategory() const
{
    return mCategory.get();
}

QString ZDataSummary::GetItemName() const
{
    switch (GetSummaryType()) {
    case ZDataSummaryType::Sensor:
        return mSensor ? mSensor->GetName() : QString();
    case ZDataSummaryType::VideoSensor:
        return mVideoSensor ? mVideoSensor->GetName() : QString();
    case ZDataSummaryType::AnalysisObject:
        return mAnalysisObject ? mAnalysisObject->GetObjectName() : QString();
    case ZDataSummaryType::DataSource:
        return mSource ? mSource->GetLongName() : QString();
    case ZDataSummaryType::DataSet:
        return mDataInfo ? mDataInfo->GetName() : QString();
    case ZDataSummaryType::ClockCategory:
    case ZDataSummaryType::UserEnteredCategory:
    case ZDataSummaryType::CalculationsCategory:
    case ZDataSummaryType::CalculationOnlyCategory:
    case ZDataSummaryType::ExperimentConstantsCategory:
    case ZDataSummaryType::VideoCategory:
    case ZDataSummaryType::VideoAnalysisCategory:
    case ZDataSummaryType::HistogramCategory:
    case ZDataSummaryType::SenseAndControlCategory:
        return mCategory ? mCategory->mName : QString();
    default:
        return QString();
    }
}

QString ZDataSummary::toString() const
{
    return toString(this, 0);
}

QString ZDataSummary::toString(const ZDataSummary* node, int depth)
{
    QString text;
    if (node == nullptr)
        return text;
    const QString indent(depth, QLatin1Char(' '));
    for (int k = 0; k < node->GetChildCount(); ++k) {
        const ZDataSummary* child = node->GetChildAtIndex(k);
        if (child == nullptr)
            continue;
        text += indent + child->GetItemName() + QLatin1Char('\n');
        text += toString(child, depth + 1);
    }
    return text;
}
