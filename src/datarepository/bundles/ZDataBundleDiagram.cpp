#include "datacommon/enums/ZBundleEnums.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZPreviewDataFixedStringValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataFixedValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataSlidingWindowAdapter.h"
#include "datarepository/adapters/ZPreviewFixedLengthAdapter.h"
#include "datarepository/adapters/ZQuickCalcAdapter.h"
#include "datarepository/adapters/ZSmoothAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "gui/api/IDiagramScene.h"
#include "hwresource/api/IHWResourceInfo.h"

namespace ZDataBundleDiagramNs {

QString Address(const void* object)
{
    return QString::number(quintptr(object), 16);
}

QString QuickCalcLabel(int type)
{
    switch (type) {
    case ZData::QuickCalcType::Squared:
        return QStringLiteral("q\u00B2");
    case ZData::QuickCalcType::Cubed:
        return QStringLiteral("q\u00B3");
    case ZData::QuickCalcType::SquareRoot:
        return QStringLiteral("\u221A q");
    case ZData::QuickCalcType::Inverse:
        return QStringLiteral("1/q");
    case ZData::QuickCalcType::InverseSquared:
        return QStringLiteral("1/q\u00B2");
    case ZData::QuickCalcType::Negate:
        return QStringLiteral("-q");
    case ZData::QuickCalcType::NaturalLog:
        return QStringLiteral("ln(q)");
    default:
        return QStringLiteral("QC?");
    }
}

QString DataSetLabel(ZDataAdapter& adapter, int inputIndex)
{
    ZData::IDataInfo* info = adapter.GetDataInfo();
    if (!info)
        return QStringLiteral("DS%1").arg(inputIndex);
    if (!info->GetDataMeasurement())
        return info->GetName();
    return QStringLiteral("%1 (0x%2)").arg(info->GetName(), Address(info))
        + QStringLiteral("\n%1/%2:%3")
              .arg(info->GetDataSetID().toString().left(10))
              .arg(int(info->GetDataGroup()))
              .arg(info->GetDataGroupNumber())
        + QStringLiteral("\n%1").arg(adapter.GetDataSize());
}

// The label of one link of an input's chain.
QString AdapterLabel(ZDataAdapter& adapter, int inputIndex)
{
    switch (adapter.GetAdapterType()) {
    case ZData::DataAdapterType::DataInput:
        return QStringLiteral("Input %1(0x%2)").arg(inputIndex).arg(Address(&adapter));
    case ZData::DataAdapterType::DataSet:
        return DataSetLabel(adapter, inputIndex);
    case ZData::DataAdapterType::Constant:
        return QStringLiteral("Const%1").arg(inputIndex);
    case ZData::DataAdapterType::Selection:
        return QStringLiteral("sel");
    case ZData::DataAdapterType::UnitConverter: {
        const ZUnitConverter& converter = static_cast<ZUnitConverterAdapter&>(adapter).mUnitConverter;
        return QStringLiteral("[%1->%2]")
            .arg(IHWResourceInfo::LocalizedUnitNameOrEmpty(converter.GetInUnit()),
                IHWResourceInfo::LocalizedUnitNameOrEmpty(converter.GetOutUnit()));
    }
    case ZData::DataAdapterType::QuickCalc:
        return QuickCalcLabel(static_cast<ZQuickCalcAdapter&>(adapter).GetQuickCalcType());
    case ZData::DataAdapterType::Offset:
    case ZData::DataAdapterType::XOffset:
    case ZData::DataAdapterType::DateTimeOffset:
        return QStringLiteral("+%1").arg(static_cast<ZAdapterOffset&>(adapter).GetOffset());
    case ZData::DataAdapterType::SoftTrigger:
        return QStringLiteral("Soft Triger");
    case ZData::DataAdapterType::ConditionTester:
        return QStringLiteral("Start Stop Condition");
    case ZData::DataAdapterType::Smooth:
        return QStringLiteral("smooth(%1)").arg(static_cast<ZSmoothAdapter&>(adapter).GetSpan());
    case ZData::DataAdapterType::PreviewFixedValue:
        return static_cast<ZPreviewDataFixedValueAdapter&>(adapter).GetDiagramDescription();
    case ZData::DataAdapterType::PreviewFixedLength:
        return static_cast<ZPreviewFixedLengthAdapter&>(adapter).GetDiagramDescription();
    case ZData::DataAdapterType::PreviewSlidingWindow:
        return static_cast<ZPreviewDataSlidingWindowAdapter&>(adapter).GetDiagramDescription();
    case ZData::DataAdapterType::PreviewFixedStringValue:
        return static_cast<ZPreviewDataFixedStringValueAdapter&>(adapter).GetDiagramDescription();
    default:
        return QStringLiteral("%1").arg(int(adapter.GetAdapterType()));
    }
}

// One coloured node, a level below its parent's.
IDiagramItem* AddNode(
    IDiagramScene* scene, int level, IDiagramItem* parent, const QString& label, unsigned int colour)
{
    IDiagramItem* item = scene->AddDiagramItem(level, DiagramShapes::Rectangle, label, parent);
    if (item)
        item->SetItemColor(colour);
    return item;
}

} // namespace ZDataBundleDiagramNs

void ZDataBundle::ShowBundleDiagram(IDiagramScene* scene, unsigned int colour)
{
    if (scene)
        ConstructBundleDiagram(scene, nullptr, colour);
}

void ZDataBundle::ShowBundlesDiagram(
    IDiagramScene* scene, const QList<ZDataBundle*>& bundles, const QList<unsigned int>& colours)
{
    if (!scene)
        return;
    IDiagramItem* set = ZDataBundleDiagramNs::AddNode(scene, 0, nullptr, QStringLiteral("BundleSet"), 0);
    for (int i = 0; i < bundles.size(); ++i)
        if (bundles.at(i))
            bundles.at(i)->ConstructBundleDiagram(scene, set, i < colours.size() ? colours.at(i) : 0u);
}

void ZDataBundle::ConstructBundleDiagram(IDiagramScene* scene, IDiagramItem* parent, unsigned int colour)
{
    using namespace ZDataBundleDiagramNs;
    if (!scene)
        return;
    const int mode = int(d->mEffectiveAlignmentMode);
    const QString modeName
        = mode >= 0 && mode < 4 ? ZData::ZAlignmentMode::names[mode] : QString::number(mode);
    const QString label = QStringLiteral("Bundle(0x%1)\nAligned:%2").arg(Address(this), modeName)
        + QStringLiteral("\nlast index=%1").arg(int(d->mLastCommonRow));
    const int level = parent ? 1 : 0;
    IDiagramItem* bundleItem = AddNode(scene, level, parent, label, colour);
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        IDiagramItem* under = bundleItem;
        int depth = level + 1;
        for (ZDataAdapter* adapter = input; adapter; adapter = adapter->GetUpstreamAdapter())
            under = AddNode(scene, depth++, under, AdapterLabel(*adapter, input->GetInputIndex()), colour);
    }
}
