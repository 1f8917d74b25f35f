#include "propertybrowser/editors/ZDataTokenEditor.h"

#include "base/text/QStringHelper.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/parameters/ZDataSummary.h"
#include "gui/widgets/ZToolButton.h"
#include "interface/api/IInterface.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/editors/IDataSummarySource.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

QString ZDataTokenEditor::sInitialText = QStringLiteral("None");

namespace ZDataTokenEditorNs {

ZData::IDataSource* SourceOf(const ZDataToken& token)
{
    ZData::IRepository* repository = ZData::Repository();
    return repository ? repository->GetDataSource(token.GetDataSourceID()) : nullptr;
}

QString NameAndUnit(ZData::IDataSource* source)
{
    return QStringHelper::BuildMeasurementUnitName(
        source->GetQualifiedLongName(), source->GetDefaultUnitString(), false, false);
}

} // namespace ZDataTokenEditorNs

ZDataTokenEditor::ZDataTokenEditor(QWidget* parent)
    : QWidget(parent)
    , mButton(new ZToolButton(this))
    , mMenu(new QMenu)
{
    mValue.mToken = ZDataToken::EMPTY_TOKEN;
    mButton->setPopupMode(QToolButton::InstantPopup);
    mButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    mButton->setMenu(mMenu);
    connect(mMenu, &QMenu::aboutToShow, this, &ZDataTokenEditor::SlotMenuAboutToShow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mButton);
}

ZDataTokenEditor::~ZDataTokenEditor()
{
    mButton->setMenu(nullptr);
    qDeleteAll(mMenu->actions());
    delete mMenu;
}

QString ZDataTokenEditor::SourceText(const ZDataToken& token)
{
    ZData::IDataSource* source = ZDataTokenEditorNs::SourceOf(token);
    return source ? ZDataTokenEditorNs::NameAndUnit(source) : QString();
}

void ZDataTokenEditor::Initialize(QtProperty* property, const QVariant& value)
{
    SetValue(value);
    if (ZProperty* zProperty = EditorAttributes::AsZProperty(property)) {
        mShowUEDMeasurements = zProperty->GetShowUEDMeasurements();
        mShowOnlyHWTriggered = zProperty->GetShowOnlyHWTriggeredMeasurements();
    }
    if (mValue.mToken == ZDataToken::EMPTY_TOKEN) {
        mButton->setText(sInitialText);
    } else {
        const QString text = SourceText(mValue.mToken);
        if (!text.isEmpty())
            mButton->setText(text);
    }
    SelectItem(mValue);
}

void ZDataTokenEditor::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZDataTokenProperty>(value))
        return;
    mValue = value.value<ZDataTokenProperty>();
    const QString text = SourceText(mValue.mToken);
    if (!text.isEmpty())
        mButton->setText(text);
    emit ValueChanged();
}

void ZDataTokenEditor::SelectItem(const ZDataTokenProperty& token)
{
    mValue = token;
    const QList<QAction*> actions = mMenu->actions();
    for (QAction* action : actions) {
        const ZDataToken listed = ZDataToken::FromArray(action->data().toByteArray());
        if (listed.GetDataSourceID() != token.mToken.GetDataSourceID())
            continue;
        mButton->setDefaultAction(action);
        const QString text = SourceText(token.mToken);
        if (!text.isEmpty())
            mButton->setText(text);
        return;
    }
}

bool ZDataTokenEditor::BelongsToDataTokenPropertyInterface(ZDataSummary* node) const
{
    if (!node || node->GetSummaryType() != ZDataSummaryType::DataSource)
        return false;
    ZData::IDataSource* source = node->GetDataSource();
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement)
        return false;
    auto* measurement = dynamic_cast<ZData::ISensorMeasurement*>(source);
    Drovek::IMeasurement* hardware = measurement ? measurement->GetHardwareMeasurement() : nullptr;
    Drovek::ISensor* sensor = hardware ? hardware->GetSensor() : nullptr;
    Drovek::IInterface* device = sensor ? sensor->GetInterface() : nullptr;
    return device && QUuid(device->GetEUID()) == mValue.mInterfaceId;
}

void ZDataTokenEditor::AddSourceAction(ZDataSummary* node, bool withUnit)
{
    ZData::IDataSource* source = node->GetDataSource();
    const QString text = withUnit ? ZDataTokenEditorNs::NameAndUnit(source) : source->GetQualifiedLongName();
    QAction* action = mMenu->addAction(QIcon(), text);
    action->setData(source->GetDataToken().ToArray());
    connect(action, &QAction::triggered, this, &ZDataTokenEditor::actionTriggered);
}

void ZDataTokenEditor::SlotMenuAboutToShow()
{
    qDeleteAll(mMenu->actions());
    mMenu->clear();
    IDataSummarySource* summaries = IDataSummarySource::Instance();
    if (!summaries)
        return;
    const bool interfaceFilter = !mValue.mInterfaceId.isNull();
    summaries->GetStockMeasurementGroupDefinition(mDefinition);
    ZDataSummary root;
    summaries->GetDataSummaryList(root, mDefinition, DataSummaryFilter::VisibleOnly,
        ZData::DataSetFilter::AllButAuto, ZData::GenericMeasurementType::Enum(-1), ZData::UnitType::Enum(-1),
        QList<ZData::GenericMeasurementType::Enum>());

    for (int g = 0; g < root.GetChildCount(); ++g) {
        ZDataSummary* group = root.GetChildAtIndex(g);
        if (!group)
            continue;
        switch (group->GetSummaryType()) {
        case ZDataSummaryType::ClockCategory:
        case ZDataSummaryType::AnalysisObject:
        case ZDataSummaryType::VideoAnalysisCategory:
            continue;
        case ZDataSummaryType::UserEnteredCategory:
        case ZDataSummaryType::SenseAndControlCategory:
            if (!mShowUEDMeasurements)
                continue;
            break;
        default:
            break;
        }
        for (int n = 0; n < group->GetChildCount(); ++n) {
            ZDataSummary* node = group->GetChildAtIndex(n);
            if (!node || (interfaceFilter && !BelongsToDataTokenPropertyInterface(node)))
                continue;
            if (node->GetSummaryType() == ZDataSummaryType::DataSource) {
                ZData::IDataSource* source = node->GetDataSource();
                if (!source)
                    continue;
                auto* measurement = dynamic_cast<ZData::ISensorMeasurement*>(source);
                Drovek::IMeasurement* hardware
                    = measurement ? measurement->GetHardwareMeasurement() : nullptr;
                if (!mShowOnlyHWTriggered || !measurement
                    || (hardware && hardware->GetSupportsHardwareTrigger(nullptr)))
                    AddSourceAction(node, true);
            } else if (node->GetSummaryType() == ZDataSummaryType::CalcEquations) {
                for (int c = 0; c < node->GetChildCount(); ++c) {
                    ZDataSummary* equation = node->GetChildAtIndex(c);
                    ZData::IDataSource* source = equation ? equation->GetDataSource() : nullptr;
                    if (source && source->GetDataSourceType() != ZData::DataSourceType::ModelRange)
                        AddSourceAction(equation, false);
                }
            }
        }
    }
}

void ZDataTokenEditor::actionTriggered()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const ZDataToken token = ZDataToken::FromArray(action->data().toByteArray());
    SelectItem(ZDataTokenProperty(token, mValue.mInterfaceId));
    emit ValueChanged();
}
