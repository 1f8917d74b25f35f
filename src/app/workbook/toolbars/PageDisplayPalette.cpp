#include "app/workbook/toolbars/PageDisplayPalette.h"

#include "app/api/IWorkspace.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/timers/ZProgressTask.h"
#include "base/xml/DomUtils.h"
#include "datacommon/tokens/ZDataToken.h"
#include "gui/widgets/ZToolButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace PageDisplayPaletteNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// The settings key that decides whether a new palette shows the entry of
// that sort order; empty when there is none (the entry starts hidden).
QString ShowKey(int sortOrder)
{
    static const char* const keys[]
        = { "ShowGraph", "ShowTable", "ShowTrialTable", "ShowDigits", "ShowScope", "ShowFFT", "ShowMeter",
              "ShowBarMeter", "ShowHistogram", "ShowCircuit", "ShowVideoAnalysis", "ShowImage", "ShowMovie",
              nullptr, "ShowTextBox", "ShowTextEntryBox", "ShowSpeaker", "ShowPlaceHolder" };
    if (sortOrder < 0 || sortOrder >= int(sizeof(keys) / sizeof(keys[0])) || !keys[sortOrder])
        return QString();
    return QString::fromLatin1(keys[sortOrder]);
}

// The types that once shared another type's object name get their own, so
// that each entry's visibility survives saving; the shared name is still
// read from older files.
QString DistinctObjectName(const DisplayPluginSpec& spec)
{
    if (spec.mDisplayClassName == QLatin1String("LVHistogramDisplay"))
        return QStringLiteral("ObjNameHistogram");
    if (spec.mDisplayClassName == QLatin1String("LVBarMeter"))
        return QStringLiteral("ObjNameBarMeter");
    return spec.mObjectName;
}

} // namespace PageDisplayPaletteNs

// --- entry widget ---------------------------------------------------------

PageDisplayPaletteItem::PageDisplayPaletteItem(QWidget* parent)
    : QWidget(parent)
    , mIconLabel(new QLabel(this))
    , mTextLabel(new QLabel(this))
{
    mIconLabel->setAlignment(Qt::AlignCenter);
    mTextLabel->setAlignment(Qt::AlignCenter);
    mIconLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(mIconLabel);
    layout->addWidget(mTextLabel);
}

void PageDisplayPaletteItem::SetData(const QString& name, const QString& iconPath, const QString& key)
{
    mTextLabel->setText(name);
    mIconLabel->setPixmap(QIcon(iconPath).pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off));
    mKey = key;
    setObjectName(key);
}

void PageDisplayPaletteItem::SetLabelVisible(bool visible)
{
    mTextLabel->setVisible(visible);
    const int side = visible ? 0 : 4;
    layout()->setContentsMargins(side, 0, side, 0);
}

void PageDisplayPaletteItem::SetHighlighted(bool highlighted)
{
    mHighlighted = highlighted;
    update();
}

void PageDisplayPaletteItem::mousePressEvent(QMouseEvent* event)
{
    mHighlighted = true;
    mPressed = true;
    mPressPos = event->localPos().toPoint();
    update();
}

void PageDisplayPaletteItem::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    mHighlighted = false;
    mPressed = false;
    update();
}

void PageDisplayPaletteItem::mouseMoveEvent(QMouseEvent* event)
{
    if (mPressed && event->buttons().testFlag(Qt::LeftButton)) {
        if ((event->pos() - mPressPos).manhattanLength() >= QApplication::startDragDistance()) {
            mPressed = false;
            emit SignalItemDragged();
        }
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PageDisplayPaletteItem::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    emit SignalItemDoubleClicked(mKey);
}

void PageDisplayPaletteItem::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(ZDataToken::sMimeTypeName)) {
        event->accept();
        SetHighlighted(true);
    } else {
        event->ignore();
    }
}

void PageDisplayPaletteItem::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const int type = data ? int(ZDataToken(*data).GetDataSourceType()) : 0;
    bool accept = false;
    if (type != 0) {
        DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
        DisplayPluginSpec spec;
        DisplayPluginTemplateSpec pageTemplate;
        if (registry->FindDisplayPluginSpec(mKey, spec))
            accept = spec.SupportsDataType(type);
        else if (registry->FindTemplateByType(mKey, pageTemplate))
            accept = pageTemplate.SupportsDataType(type);
    }
    if (accept)
        event->accept();
    else
        event->ignore();
}

void PageDisplayPaletteItem::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->ignore();
    SetHighlighted(false);
}

void PageDisplayPaletteItem::dropEvent(QDropEvent* event)
{
    if (event->mimeData())
        emit SignalDataTokenDropped(mKey, *event->mimeData());
    SetHighlighted(false);
}

void PageDisplayPaletteItem::paintEvent(QPaintEvent* /*event*/)
{
    if (!mHighlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap pixmap = mIconLabel->pixmap(Qt::ReturnByValue);
    const int w = pixmap.isNull() ? -1 : pixmap.width() - 1;
    const int h = pixmap.isNull() ? -1 : pixmap.height() - 1;
    const QRect icon = mIconLabel->geometry();
    const int cx = (icon.left() + icon.right()) / 2;
    const int cy = (icon.top() + icon.bottom()) / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(cx - w / 2 - 4, cy - h / 2, w + 9, h + 1), 2, 2);
    painter.fillPath(path, QColor(50, 50, 50));
    painter.setPen(Qt::white);
    painter.drawPath(path);
}

// --- entry action ---------------------------------------------------------

PageDisplayPaletteItemWidgetAction::PageDisplayPaletteItemWidgetAction(QObject* parent,
    PageDisplayPalette* palette, QSignalMapper* dragMapper, const QString& displayName,
    const QString& iconPath, const QString& displayClassName, bool showLabel, int sortOrder)
    : QWidgetAction(parent)
    , mPalette(palette)
    , mDragMapper(dragMapper)
    , mDisplayName(displayName)
    , mIconPath(iconPath)
    , mDisplayClassName(displayClassName)
    , mShowLabel(showLabel)
    , mSortOrder(sortOrder)
{
    setIcon(QIcon(iconPath));
}

QWidget* PageDisplayPaletteItemWidgetAction::createWidget(QWidget* parent)
{
    if (!mPalette || !mDragMapper)
        return nullptr;
    auto* item = new PageDisplayPaletteItem(parent);
    item->SetData(mDisplayName, mIconPath, mDisplayClassName);
    item->setToolTip(toolTip());
    item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    item->SetLabelVisible(mShowLabel);
    mItem = item;
    // The palette's slots are protected: connected by name.
    connect(item, SIGNAL(SignalItemDoubleClicked(QString)), mPalette, SLOT(SlotItemDoubleClicked(QString)));
    connect(item, SIGNAL(SignalDataTokenDropped(QString, QMimeData)), mPalette,
        SLOT(SlotDataTokenDragged(QString, QMimeData)));
    connect(item, &PageDisplayPaletteItem::SignalItemDragged, mDragMapper, qOverload<>(&QSignalMapper::map));
    // As an object, so that the mapper reports it through mappedObject.
    mDragMapper->setMapping(item, static_cast<QObject*>(item));
    return item;
}

void PageDisplayPaletteItemWidgetAction::deleteWidget(QWidget* widget)
{
    mItem = nullptr;
    QWidgetAction::deleteWidget(widget);
}

// --- palette ----------------------------------------------------------------

PageDisplayPalette::PageDisplayPalette(QWidget* parent, WorkbookPage* page, bool masterPage)
    : ConfigurableToolBar(parent)
    , mMasterPage(masterPage)
{
    SetPage(page);
    SetupTitleFrame();
}

PageDisplayPalette::~PageDisplayPalette() = default;

QString PageDisplayPalette::GetVisibilityButtonToolTip() const
{
    return PageDisplayPaletteNs::Text(13515);
}

void PageDisplayPalette::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PageDisplayPallete"));
    resize(96, 38);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setWindowTitle(QCoreApplication::translate("PageDisplayPallete", "Frame"));

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("MainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto* titleFrame = new QFrame(this);
    titleFrame->setObjectName(QStringLiteral("TitleFrame"));
    titleFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    titleFrame->setFrameShape(QFrame::NoFrame);
    titleFrame->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(titleFrame);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(titleFrame);
    label->setObjectName(QStringLiteral("TitleFrameLabel"));
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setText(QCoreApplication::translate("PageDisplayPallete", "Displays"));
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 3);
    auto* close = new ZToolButton(titleFrame);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    close->setText(QStringLiteral("..."));
    grid->addWidget(close, 0, 4);
    grid->addItem(new QSpacerItem(3, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    auto* visibility = new ZToolButton(titleFrame);
    visibility->setObjectName(QStringLiteral("VisibilityButton"));
    visibility->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    visibility->setText(QStringLiteral("..."));
    grid->addWidget(visibility, 1, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 2);
    mainLayout->addWidget(titleFrame);
}

void PageDisplayPalette::SetupTitleFrame()
{
    BuildForm();
    ConfigurableToolBar::SetupTitleFrame();
    mDragMapper = new QSignalMapper(this);
    mMainLayout = findChild<QVBoxLayout*>(QStringLiteral("MainLayout"));
    if (mMainLayout)
        FillPalette();
}

void PageDisplayPalette::FillPalette()
{
    using namespace PageDisplayPaletteNs;
    ZSettings settings;
    mToolBar = new QToolBar(this);
    mToolBar->setFloatable(false);
    mToolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mToolBar->setOrientation(Qt::Vertical);

    const bool showLabels = settings.value(QStringLiteral("DisplayLables"), true).toBool();
    if (QLabel* title = GetTitleLabel()) {
        title->setVisible(showLabels);
        title->setText(Text(10015));
    }

    DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
    for (int c = 0; c < registry->GetCategoryCount(); ++c) {
        DisplayPluginCategory category;
        registry->GetCategory(c, category);
        if (category.mId == DisplayPluginDatabase::CategoryID::Internal)
            continue;
        for (const DisplayPluginSpec& spec : qAsConst(category.mSpecs)) {
            if (mPage) {
                if (mMasterPage && !spec.mAllowedOnMasterPage)
                    continue;
                if (!mMasterPage && spec.mSortOrder == 18)
                    continue;
            }
            auto* entry = new PageDisplayPaletteItemWidgetAction(mToolBar, this, mDragMapper,
                spec.mDisplayName, spec.mIconPath, spec.mDisplayClassName, showLabels, spec.mSortOrder);
            entry->setIcon(QIcon(spec.mIconPath));
            entry->setText(spec.mDisplayName);
            entry->setObjectName(DistinctObjectName(spec));
            if (entry->objectName() != spec.mObjectName)
                entry->SetLegacyObjectName(spec.mObjectName);
            entry->setToolTip(spec.mToolTip);
            AddVisibilityMenuItem(entry, spec.mDisplayName, entry->icon());
            mEntries.append(entry);
        }
    }

    const bool opening = IWorkspace::sInstance && IWorkspace::sInstance->IsDocumentOpening();
    if (!opening)
        for (QAction* entry : qAsConst(mEntries)) {
            const QString key
                = ShowKey(static_cast<PageDisplayPaletteItemWidgetAction*>(entry)->GetSortOrder());
            entry->setVisible(!key.isEmpty() && settings.value(key, true).toBool());
        }

    std::stable_sort(mEntries.begin(), mEntries.end(), [](QAction* a, QAction* b) {
        return static_cast<PageDisplayPaletteItemWidgetAction*>(a)->GetSortOrder()
            < static_cast<PageDisplayPaletteItemWidgetAction*>(b)->GetSortOrder();
    });
    for (QAction* entry : qAsConst(mEntries))
        mToolBar->addAction(entry);
    mToolBar->setMinimumWidth(mToolBar->sizeHint().width());

    auto* barLayout = new QVBoxLayout();
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(5, 5, 5, 0);
    barLayout->setAlignment(Qt::AlignHCenter);
    barLayout->addWidget(mToolBar);
    mMainLayout->addLayout(barLayout);
    mMainLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));

    connect(mDragMapper, &QSignalMapper::mappedObject, this, &PageDisplayPalette::SignalStartDrag);
    connect(this, &PageDisplayPalette::SignalStartDrag, this, &PageDisplayPalette::SlotStartDrag);
}

PageDisplayPaletteItemWidgetAction* PageDisplayPalette::FindEntry(const QString& displayClassName) const
{
    for (QAction* entry : mEntries) {
        auto* action = static_cast<PageDisplayPaletteItemWidgetAction*>(entry);
        if (action->GetDisplayClassName() == displayClassName)
            return action;
    }
    return nullptr;
}

void PageDisplayPalette::ShowOnlyCategory(int categoryId)
{
    DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
    for (QAction* entry : qAsConst(mEntries)) {
        int id = 0;
        const bool known = registry->GetCategoryIdOfDisplay(
            static_cast<PageDisplayPaletteItemWidgetAction*>(entry)->GetDisplayClassName(), id);
        entry->setVisible(known && id == categoryId);
    }
}

void PageDisplayPalette::SetEntriesAcceptDrops(bool accept)
{
    for (QAction* entry : qAsConst(mEntries))
        if (PageDisplayPaletteItem* item = static_cast<PageDisplayPaletteItemWidgetAction*>(entry)->GetItem())
            item->setAcceptDrops(accept);
}

bool PageDisplayPalette::WritePayload(const QString& key, QMimeData& data, QString* imagePath)
{
    DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
    DisplayPluginSpec spec;
    if (registry->FindDisplayPluginSpec(key, spec)) {
        spec.WriteToMimeData(data);
        if (imagePath)
            *imagePath = spec.mIconPath;
        return true;
    }
    DisplayPluginTemplateSpec pageTemplate;
    if (registry->FindTemplateByType(key, pageTemplate)) {
        pageTemplate.WriteToMimeData(data);
        if (imagePath)
            *imagePath = pageTemplate.mImagePath;
        return true;
    }
    return false;
}

void PageDisplayPalette::SlotStartDrag(QObject* widget)
{
    QPointer<PageDisplayPaletteItem> item = qobject_cast<PageDisplayPaletteItem*>(widget);
    if (!item || item->GetKey().isEmpty())
        return;
    SetEntriesAcceptDrops(false);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData();
    data->setText(item->GetKey());
    QString imagePath;
    if (WritePayload(item->GetKey(), *data, &imagePath)) {
        const QPixmap pixmap
            = QPixmap(imagePath).scaled(QSize(32, 32), Qt::KeepAspectRatio, Qt::FastTransformation);
        drag->setPixmap(pixmap);
    }
    drag->setMimeData(data);
    QPointer<PageDisplayPalette> self(this);
    drag->exec(Qt::MoveAction);
    // The drag runs its own event loop: the palette or the entry may be gone.
    if (!self)
        return;
    SetEntriesAcceptDrops(true);
    if (item)
        item->SetHighlighted(false);
}

void PageDisplayPalette::SlotItemDoubleClicked(const QString& GUID)
{
    QMimeData displayData;
    displayData.setText(GUID);
    QMimeData tokenData;
    if (WritePayload(GUID, displayData, nullptr))
        emit SignalAddPaletteItem(displayData, tokenData);
}

void PageDisplayPalette::SlotDataTokenDragged(const QString& GUID, const QMimeData& tokenData)
{
    QMimeData displayData;
    displayData.setText(GUID);
    if (WritePayload(GUID, displayData, nullptr))
        emit SignalAddPaletteItem(displayData, tokenData);
}

void PageDisplayPalette::Save(QDomElement& element)
{
    ConfigurableToolBar::Save(element);
    if (!mToolBar)
        return;
    QDomDocument document = element.ownerDocument();
    for (QAction* action : mToolBar->actions()) {
        if (action->objectName().isEmpty())
            continue;
        QDomElement child = document.createElement(action->objectName());
        DomUtils::WriteBool(child, QStringLiteral("Visible"), action->isVisible());
        element.appendChild(child);
    }
}

void PageDisplayPalette::Open(QDomElement& element)
{
    ConfigurableToolBar::Open(element);
    if (mToolBar) {
        const QList<QAction*> actions = mToolBar->actions();
        ZProgressTask task(actions.size());
        task.StartTask();
        for (QAction* action : actions) {
            QDomElement child;
            if (!action->objectName().isEmpty())
                child = element.firstChildElement(action->objectName());
            auto* entry = qobject_cast<PageDisplayPaletteItemWidgetAction*>(action);
            if (child.isNull() && entry && !entry->GetLegacyObjectName().isEmpty())
                child = element.firstChildElement(entry->GetLegacyObjectName());
            if (!child.isNull()) {
                bool visible = true;
                if (!DomUtils::ReadBool(child, QStringLiteral("Visible"), visible))
                    visible = true;
                action->setVisible(visible);
            }
            task.UpdateTask();
        }
        task.CompleteTask();
    }
    setAttribute(Qt::WA_PendingResizeEvent, false);
}
