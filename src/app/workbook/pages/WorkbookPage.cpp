#include "app/workbook/pages/WorkbookPage.h"

#include "app/api/IWorkspace.h"
#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPageContentView.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "app/workbook/toolbars/PageDisplayPalette.h"
#include "base/application/ZExperimentUIDManager.h"
#include "base/log/ZAssert.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "experimentcontrol/api/IExperimentControl.h"
#include "gui/widgets/ZToolButton.h"
#include "propertybrowser/metadata/PropertyFlags.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace WorkbookPageNs {
const QString kNamespace = QStringLiteral("WorkbookPage");

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

bool DocumentOpening()
{
    return IWorkspace::sInstance && IWorkspace::sInstance->IsDocumentOpening();
}

// Makes the settings set of that id the engine's current one (0: the
// engine's base set); nothing while no engine is set.
void MakeSettingsCurrent(unsigned int id)
{
    if (ExperimentControls::IExperimentControl* engine = Workbook::GetExperimentEngine())
        engine->SetCurrentSettings(id);
}

// "0"/"1" integers as written by Save; any non-zero integer is true.
bool ReadIntFlag(const QDomElement& element, const QString& name, bool& value)
{
    if (!element.hasAttribute(name))
        return false;
    bool ok = false;
    const int number = element.attribute(name).toInt(&ok);
    if (ok)
        value = number != 0;
    return ok;
}
} // namespace WorkbookPageNs

WorkbookPage::WorkbookPage(Workbook* workbook, bool master)
    : QFrame(workbook)
    , mWorkbook(workbook)
    , mName(QStringLiteral("Pad Page Name"))
    , mPageID(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID())
    , mMaster(master)
{
    Z_ASSERT(workbook != nullptr);
    const int tabs = workbook ? workbook->count() : 0;
    const int number = workbook && workbook->GetMasterPageEdit() ? tabs : tabs + 1;
    mName = WorkbookPageNs::Text(10168).arg(number);
    mDefaultName = mName;
    // A page made while a file opens takes its number from the file.
    // Each ordinary page records with its own settings set, a copy of the
    // current one, kept under the page number.
    if (!mMaster && !WorkbookPageNs::DocumentOpening()) {
        mPageNumber = Namespaces::ZNumberedObjectID::Create(WorkbookPageNs::kNamespace);
        mOwnsPageNumber = true;
        // A set the engine already holds under the number (an opened file
        // that did not list its pages' numbers) is not this page's to make
        // or to delete.
        ExperimentControls::IExperimentControl* engine = Workbook::GetExperimentEngine();
        if (engine && mPageNumber.GetValue() != 0 && !engine->HasSettings(mPageNumber.GetValue())) {
            engine->CreateSettings(mPageNumber.GetValue(), true);
            mOwnsSettings = true;
        }
    } else {
        WorkbookPageNs::MakeSettingsCurrent(0);
    }
    BuildLayout();
}

WorkbookPage::~WorkbookPage()
{
    ReleaseMasterUnderlay();
    // Only a settings set this page made goes: never the engine's base set
    // (0) nor one that came with an opened file.
    if (mOwnsSettings && mPageNumber.GetValue() != 0 && !WorkbookPageNs::DocumentOpening()) {
        if (ExperimentControls::IExperimentControl* engine = Workbook::GetExperimentEngine())
            engine->DeleteSettings(mPageNumber.GetValue(), false);
    }
    // Only a number this page took out is given back; 0 is nobody's.
    if (mOwnsPageNumber && mPageNumber.GetValue() != 0 && !WorkbookPageNs::DocumentOpening())
        Namespaces::ZNumberedObjectID::Delete(WorkbookPageNs::kNamespace, mPageNumber.GetValue(), false);
}

void WorkbookPage::BuildLayout()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WorkbookPage"));
    resize(1052, 444);
    setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(3);
    grid->setContentsMargins(0, 5, 0, 0);
    mVerticalLayout = new QVBoxLayout();
    mVerticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    mVerticalLayout->setSpacing(0);
    grid->addLayout(mVerticalLayout, 0, 0);

    mContentAreaLayout = new QHBoxLayout();
    mContentAreaLayout->setObjectName(QStringLiteral("ContentAreaLayout"));
    mContentAreaLayout->setSpacing(0);
    mToolPalettePlace = new QFrame(this);
    mToolPalettePlace->setObjectName(QStringLiteral("ToolPalette"));
    mToolPalettePlace->setFrameShape(QFrame::NoFrame);
    mToolPalettePlace->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    // The tool palette lives in its own library; its place stays empty.
    mToolPalettePlace->hide();
    mContentAreaLayout->addWidget(mToolPalettePlace);
    mContentAreaLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    mView = new WorkbookPageContentView(this);
    mView->setObjectName(QStringLiteral("PageView"));
    mView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mContentAreaLayout->addWidget(mView);
    mContentAreaLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    mVerticalLayout->addLayout(mContentAreaLayout);
    // The control bar lives in its own library; its row stays empty.
    mControlBarLayout = new QHBoxLayout();
    mControlBarLayout->setObjectName(QStringLiteral("ControlBarLayout"));
    mControlBarLayout->setSpacing(0);
    mVerticalLayout->addLayout(mControlBarLayout);
    BuildPalettes();
}

void WorkbookPage::BuildPalettes()
{
    mDisplayPalette = new PageDisplayPalette(this, this, mMaster);
    mDisplayPalette->setObjectName(QStringLiteral("DisplayPalette"));
    mDisplayPalette->setFrameShape(QFrame::StyledPanel);
    mDisplayPalette->setFrameShadow(QFrame::Raised);
    mDisplayPalette->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    mContentAreaLayout->addWidget(mDisplayPalette);
    mDisplayPaletteEllipsis = new QToolButton(this);
    mDisplayPaletteEllipsis->setObjectName(QStringLiteral("DisplayPaletteEllipsisButton"));
    mDisplayPaletteEllipsis->setText(QStringLiteral("..."));
    mDisplayPaletteEllipsis->setIcon(QIcon(ZResourceManager::sInstance.GetPathToIconResource(
        QStringLiteral("ico_toolbar_placeholder_vert.png"))));
    mDisplayPaletteEllipsis->hide();
    mContentAreaLayout->addWidget(mDisplayPaletteEllipsis);
    if (QAbstractButton* close = mDisplayPalette->GetCloseButton())
        connect(close, &QAbstractButton::pressed, this, &WorkbookPage::CloseDisplayPalette);
    connect(mDisplayPaletteEllipsis, &QAbstractButton::pressed, this, &WorkbookPage::CloseDisplayPalette);
    connect(mDisplayPalette, &ConfigurableToolBar::SignalClosedStatusChanged, this,
        &WorkbookPage::SlotClosedStatusChanged);
    connect(mDisplayPalette, &PageDisplayPalette::SignalAddPaletteItem, this, &WorkbookPage::AddPaletteItem);

    if (mMaster) {
        // The master page always offers its media displays.
        if (mDisplayPalette->IsClosed())
            mDisplayPalette->SetClosed(false, false);
    } else if (ZSettings().value(QStringLiteral("WorkbookEntryButtonMode"), 0).toInt() == 1) {
        mDisplayPalette->SetClosed(true, false);
    }
    UpdateEllipsisButtons();
}

void WorkbookPage::AddPaletteItem(const QMimeData& displayData, const QMimeData& tokenData)
{
    if (WorkbookPageContentScene* scene = mView ? mView->EnsureScene() : nullptr)
        scene->OnAddDisplayPaletteItem(displayData, tokenData);
}

void WorkbookPage::UpdateEllipsisButtons()
{
    const bool closed = mDisplayPalette && mDisplayPalette->IsClosed();
    if (mDisplayPaletteEllipsis)
        mDisplayPaletteEllipsis->setVisible(closed && !mLocked);
}

bool WorkbookPage::GetShowDisplayPalette() const
{
    return mDisplayPalette && !mDisplayPalette->IsClosed();
}

void WorkbookPage::SetShowDisplayPalette(bool)
{
    CloseDisplayPalette();
}

void WorkbookPage::CloseDisplayPalette()
{
    // The master page's palette stays open.
    if (!mDisplayPalette || mMaster)
        return;
    mDisplayPalette->SetClosed(!mDisplayPalette->IsClosed(), true);
}

void WorkbookPage::SlotClosedStatusChanged(bool closed)
{
    UpdateEllipsisButtons();
    // Only the display palette exists among the page's three bars, so it
    // alone decides whether all are shown.
    mAllPalettesShown = !closed;
}

void WorkbookPage::ResetPaletteFlags()
{
    if (mDisplayPalette)
        mDisplayPalette->ResetFlags();
}

WorkbookPageContentScene* WorkbookPage::GetScene() const
{
    return mView ? mView->GetScene() : nullptr;
}

void WorkbookPage::SetPageName(const QString& name)
{
    ChangePageName(name);
}

void WorkbookPage::ChangePageName(const QString& name)
{
    mName = name;
    emit PageNamePropertyChanged(this);
}

void WorkbookPage::SetLockPage(bool locked)
{
    mLocked = locked;
    if (mDisplayPalette) {
        mDisplayPalette->SetLocked(locked);
        mDisplayPalette->SetBarVisible(!locked && !mDisplayPalette->IsClosed());
    }
    if (mView)
        mView->SetLocked(locked);
    UpdateEllipsisButtons();
    if (mWorkbook && mWorkbook->GetTabBar())
        mWorkbook->UpdateCloseButton(this, !locked);
}

void WorkbookPage::SetUseMasterPage(bool use)
{
    if (use != mUseMasterPage) {
        mUseMasterPage = use;
        if (use)
            ShowMasterUnderlay();
        else
            ReleaseMasterUnderlay();
        update();
    }
    mUseMasterPage = use;
}

bool WorkbookPage::GetSnapToGrid() const
{
    WorkbookPageContentScene* scene = GetScene();
    return scene && scene->GetSnapToGrid();
}

void WorkbookPage::SetSnapToGrid(bool snap)
{
    if (WorkbookPageContentScene* scene = mView ? mView->EnsureScene() : nullptr)
        scene->SetSnapToGrid(snap);
}

bool WorkbookPage::GetSnapToGuides() const
{
    WorkbookPageContentScene* scene = GetScene();
    return scene && scene->GetSnapToGuides();
}

void WorkbookPage::SetSnapToGuides(bool snap)
{
    if (WorkbookPageContentScene* scene = mView ? mView->EnsureScene() : nullptr)
        scene->SetSnapToGuides(snap);
}

bool WorkbookPage::GetEnableMargins() const
{
    WorkbookPageContentScene* scene = GetScene();
    return scene && scene->AreMarginsEnabled();
}

void WorkbookPage::SetEnableMargins(bool enable)
{
    if (WorkbookPageContentScene* scene = mView ? mView->EnsureScene() : nullptr)
        scene->SetMarginsEnabled(enable);
}

void WorkbookPage::Activate()
{
    if (mView)
        mView->ActivatePage();
}

void WorkbookPage::Deactivate(bool newPageIsBefore)
{
    if (mView)
        mView->DeactivatePage(newPageIsBefore);
}

void WorkbookPage::SetCurrentIsBefore(bool newPageIsBefore)
{
    if (mView)
        mView->NotifyPageSwitch(newPageIsBefore);
}

void WorkbookPage::ApplyPageFormat(int format, bool adjustItems)
{
    WorkbookPageContentScene* scene = GetScene();
    if (!mView)
        return;
    if (scene) {
        if (format == Workbook::FollowWindowFormat) {
            if (!mFormat4Active) {
                mSavedMargins = scene->AreMarginsEnabled();
                mSavedGridSnapping = scene->GetSnapToGrid();
                mFormat4Active = true;
            }
            scene->SetMarginsEnabled(false);
            scene->SetSnapToGrid(false);
        } else if (mFormat4Active) {
            scene->SetMarginsEnabled(mSavedMargins);
            scene->SetSnapToGrid(mSavedGridSnapping);
            mFormat4Active = false;
        }
    }
    mView->UpdatePageSize(adjustItems);
    update();
}

QList<QRectF> WorkbookPage::GetItemGeometries() const
{
    QList<QRectF> geometries;
    if (WorkbookPageContentScene* scene = GetScene())
        for (WorkbookItem* item : scene->GetWorkbookItems(Qt::AscendingOrder))
            geometries.append(item->geometry());
    return geometries;
}

void WorkbookPage::SetItemGeometries(const QList<QRectF>& geometries)
{
    WorkbookPageContentScene* scene = GetScene();
    if (!scene)
        return;
    const QList<WorkbookItem*> items = scene->GetWorkbookItems(Qt::AscendingOrder);
    for (int i = 0; i < items.size() && i < geometries.size(); ++i)
        items[i]->setGeometry(geometries[i]);
}

double WorkbookPage::GetLegacyWidth() const
{
    if (mWorkbook && mWorkbook->UsesLegacyPageFormat() && mLegacyWidth != 0)
        return mLegacyWidth;
    return mWorkbook ? mWorkbook->GetLegacyPageSize().width() : 0;
}

double WorkbookPage::GetLegacyHeight() const
{
    if (mWorkbook && mWorkbook->UsesLegacyPageFormat() && mLegacyHeight != 0)
        return mLegacyHeight;
    return mWorkbook ? mWorkbook->GetLegacyPageSize().height() : 0;
}

double WorkbookPage::GetLegacyAspectRatio() const
{
    const double height = GetLegacyHeight();
    return height != 0 ? GetLegacyWidth() / height : 1.0;
}

double WorkbookPage::GetFormatWidth() const
{
    const QRect rect = mWorkbook ? mWorkbook->GetAvailableGeometry() : QRect();
    return double(rect.right() - rect.left() - 160);
}

double WorkbookPage::GetFormatHeight() const
{
    const QRect rect = mWorkbook ? mWorkbook->GetAvailableGeometry() : QRect();
    return double(rect.bottom() - rect.top() - 172);
}

double WorkbookPage::GetScreenAspectRatio() const
{
    const double height = GetFormatHeight();
    return height > 0 ? GetFormatWidth() / height : 1.0;
}

bool WorkbookPage::AreDisplaysSelectable() const
{
    return !QCoreApplication::arguments().contains(QStringLiteral("RunMode"));
}

ICanvasListenerService* WorkbookPage::GetCanvasListenerService() const
{
    return mWorkbook;
}

IToolListenerService* WorkbookPage::GetToolListenerService() const
{
    return mWorkbook;
}

void WorkbookPage::ShowMasterUnderlay()
{
    WorkbookPageContentView* master = mWorkbook ? mWorkbook->GetMasterView() : nullptr;
    if (mMaster || !master || !mView || !master->GetScene() || master->GetScene()->GetItemCount() == 0)
        return;
    master->setParent(this);
    master->lower();
    master->show();
    mBorrowedMasterView = master;
    mView->SetMasterPageView(master);
}

void WorkbookPage::ReleaseMasterUnderlay()
{
    if (mBorrowedMasterView && mBorrowedMasterView->parentWidget() == this) {
        mBorrowedMasterView->hide();
        // Back to the master page, so that the view does not die with this page.
        if (mWorkbook && mWorkbook->GetMasterPage())
            mBorrowedMasterView->setParent(mWorkbook->GetMasterPage());
    }
    mBorrowedMasterView = nullptr;
    if (mView)
        mView->SetMasterPageView(nullptr);
}

void WorkbookPage::showEvent(QShowEvent* event)
{
    WorkbookPageNs::MakeSettingsCurrent(mPageNumber.GetValue());
    if (!mMaster) {
        if (mUseMasterPage)
            ShowMasterUnderlay();
        else if (WorkbookPageContentView* master = mWorkbook ? mWorkbook->GetMasterView() : nullptr)
            master->hide();
        emit PageShown(true);
    }
    QFrame::showEvent(event);
}

void WorkbookPage::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (!mMaster) {
        ReleaseMasterUnderlay();
        emit PageShown(false);
    }
}

void WorkbookPage::Save(QDomElement& element)
{
    element.setAttribute(QStringLiteral("EUID"), mPageID.toString());
    element.setAttribute(QStringLiteral("Locked"), mLocked ? 1 : 0);
    element.setAttribute(QStringLiteral("PageID"), mPageNumber.GetValue());
    element.setAttribute(QStringLiteral("SnapToGrid"), GetSnapToGrid() ? 1 : 0);
    element.setAttribute(QStringLiteral("SnapToGuides"), GetSnapToGuides() ? 1 : 0);
    element.setAttribute(QStringLiteral("EnableMargins"), GetEnableMargins() ? 1 : 0);
    DomUtils::WriteBool(element, QStringLiteral("ShowMasterPage"), mUseMasterPage);
    DomUtils::WriteBool(element, QStringLiteral("ShowAllPalettesChecked"), mAllPalettesShown);
    if (mDisplayPalette) {
        QDomElement palette = element.ownerDocument().createElement(QStringLiteral("PageDisplayPalette"));
        mDisplayPalette->Save(palette);
        element.appendChild(palette);
    }
    if (mView)
        mView->Save(element);
}

void WorkbookPage::Open(QDomElement& element)
{
    bool locked = false;
    WorkbookPageNs::ReadIntFlag(element, QStringLiteral("Locked"), locked);
    bool ok = false;
    const unsigned int number = element.attribute(QStringLiteral("PageID")).toUInt(&ok);
    if (ok && number != mPageNumber.GetValue()) {
        if (mOwnsSettings && mPageNumber.GetValue() != 0) {
            if (ExperimentControls::IExperimentControl* engine = Workbook::GetExperimentEngine())
                engine->DeleteSettings(mPageNumber.GetValue(), false);
        }
        mOwnsSettings = false;
        if (mOwnsPageNumber && mPageNumber.GetValue() != 0)
            Namespaces::ZNumberedObjectID::Delete(WorkbookPageNs::kNamespace, mPageNumber.GetValue(), false);
        mPageNumber = Namespaces::ZNumberedObjectID(WorkbookPageNs::kNamespace, number);
        mOwnsPageNumber = false;
    }
    // The engine opened its settings sets before the pages.
    WorkbookPageNs::MakeSettingsCurrent(mPageNumber.GetValue());
    const ExperimentUID id(QUuid(element.attribute(QStringLiteral("EUID"))));
    mPageID = id.isNull() ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id;

    WorkbookPageContentScene* scene = mView ? mView->EnsureScene() : nullptr;
    bool snapToGrid = scene && scene->GetSnapToGrid();
    bool snapToGuides = scene && scene->GetSnapToGuides();
    bool margins = scene && scene->AreMarginsEnabled();
    WorkbookPageNs::ReadIntFlag(element, QStringLiteral("SnapToGrid"), snapToGrid);
    WorkbookPageNs::ReadIntFlag(element, QStringLiteral("SnapToGuides"), snapToGuides);
    WorkbookPageNs::ReadIntFlag(element, QStringLiteral("EnableMargins"), margins);
    bool flag = mUseMasterPage;
    if (DomUtils::ReadBool(element, QStringLiteral("ShowMasterPage"), flag))
        mUseMasterPage = flag;
    flag = mAllPalettesShown;
    if (DomUtils::ReadBool(element, QStringLiteral("ShowAllPalettesChecked"), flag))
        mAllPalettesShown = flag;

    QDomElement palette = element.firstChildElement(QStringLiteral("PageDisplayPalette"));
    if (mDisplayPalette && !palette.isNull())
        mDisplayPalette->Open(palette);

    QSizeF size;
    if (DomUtils::ReadSize(element, QStringLiteral("PageSize"), size)) {
        mLegacyWidth = size.width();
        mLegacyHeight = size.height();
    } else {
        mLegacyWidth = mLegacyHeight = 0;
    }
    if (mView)
        mView->Open(element);
    SetLockPage(locked);
    if (scene) {
        scene->SetSnapToGrid(snapToGrid);
        scene->SetSnapToGuides(snapToGuides);
        scene->SetMarginsEnabled(margins);
    }
}

QString WorkbookPage::GetMetaData(QString propertyName)
{
    struct Row
    {
        const char* name;
        int facing;
        int displayName;
        int whatsThis;
        bool ordinaryOnly;
    };
    static const Row rows[] = { { "LockPage", 5, 10926, 10927, true }, { "PageName", 1, 10007, 10910, false },
        { "UseMasterPage", 1, 10912, 10914, true }, { "SnapToGrid", 1, 10929, 10930, false },
        { "SnapToGuides", 1, 10931, 10932, false }, { "EnableMargins", 1, 10933, 10934, false },
        { "ShowDisplayPalette", 5, 10449, 10450, false } };
    ZPropertyMetaData metaData(propertyName);
    metaData.SetCategoryName(WorkbookPageNs::Text(11824));
    metaData.SetFacing(QFlags<PropertyFlags::Facing>(5));
    for (const Row& row : rows) {
        if (propertyName != QLatin1String(row.name))
            continue;
        metaData.SetFacing(QFlags<PropertyFlags::Facing>(row.facing));
        metaData.SetDisplayName(row.displayName);
        metaData.SetWhatsThis(row.whatsThis);
        if (row.ordinaryOnly)
            metaData.SetEnabled(!mMaster);
        if (propertyName == QLatin1String("ShowDisplayPalette"))
            metaData.SetUserControlledUndoCommand(true);
    }
    return metaData.GetXml();
}
