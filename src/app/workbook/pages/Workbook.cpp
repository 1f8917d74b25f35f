#include "app/workbook/pages/Workbook.h"

#include "app/api/IWorkspace.h"
#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/commands/WorkbookPageCommands.h"
#include "app/workbook/pages/WorkBookTabBar.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "app/workbook/pages/WorkbookPageContentView.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "app/workbook/toolbars/ConfigurableToolBar.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "gui/appearance/IGUIAppearance.h"
#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/controller/MetaObjectCommand.h"
#include "propertybrowser/metadata/PropertyFlags.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QAction>
#include <QCoreApplication>
#include <QDomElement>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace WorkbookNs {
QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// Runs the command through the application's undo stack, or once without.
void Push(QUndoCommand* command)
{
    if (ZUndoStack* undo = ZUndoStack::Instance()) {
        undo->Push(command);
    } else {
        command->redo();
        delete command;
    }
}

Workbook::EngineSource& EngineSourceHook()
{
    static Workbook::EngineSource source = nullptr;
    return source;
}

Workbook::LegacyQuestion& LegacyQuestionHook()
{
    static Workbook::LegacyQuestion question;
    return question;
}

// True when the user converts a small saved page to the screen's format.
// The page's undo step for a visibility edit of one of its bars.
QUndoCommand* MakeVisibilityCommand(
    ConfigurableFrame& bar, const ConfigurableFrame::VisibilityChanges& changes)
{
    WorkbookPage* page = bar.GetPage();
    if (!page || !page->GetWorkbook())
        return nullptr;
    auto* command = new ChangeWidgetsVisibilityCommand(page->GetWorkbook(), page, bar.GetToolBarKind());
    for (const auto& change : changes)
        command->AddWidget(change.first, change.second);
    return command;
}

bool AskLegacyQuestion(QWidget* parent)
{
    if (const Workbook::LegacyQuestion& hook = LegacyQuestionHook())
        return hook(parent);
    QMessageBox box(parent);
    box.setWindowTitle(Text(10961));
    box.setText(Text(10959));
    box.setDetailedText(Text(10960));
    box.addButton(Text(10962), QMessageBox::NoRole);
    QPushButton* convert = box.addButton(Text(10963), QMessageBox::YesRole);
    box.exec();
    return box.clickedButton() == convert;
}
} // namespace WorkbookNs

Workbook::Workbook(QWidget* parent, bool addFirstPage, const QRect& availableGeometry)
    : QTabWidget(parent)
{
    for (unsigned int id : { 10935u, 10936u, 10938u, 10939u, 10940u })
        mPageFormat.mNames.append(WorkbookNs::Text(id));
    const int format = ZSettings().value(QStringLiteral("WorkbookPageShape"), 0).toInt();
    mPageFormat.mCurrentIndex = format >= 0 && format < mPageFormat.mNames.size() ? format : 0;
    if (IGUIAppearance* appearance = IGUIAppearance::Instance())
        appearance->SetFontSizeStep(
            ZSettings().value(QStringLiteral("WorkbookPageDefaultFontSize"), 1).toInt());
    mAvailableGeometry = availableGeometry;
    if (mAvailableGeometry.isNull()) {
        QScreen* screen = this->screen();
        mAvailableGeometry = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    }

    mTabBar = new WorkBookTabBar(this);
    setTabBar(mTabBar);
    connect(mTabBar, qOverload<const QString&, const QString&>(&WorkBookTabBar::EditingFinished), this,
        &Workbook::EditingFinished);
    connect(mTabBar, &QTabBar::tabCloseRequested, this, &Workbook::TabCloseRequested);
    connect(mTabBar, &QTabBar::tabMoved, this, &Workbook::SlotTabMoved);

    setTabsClosable(true);
    setObjectName(QStringLiteral("Workbook"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setTabPosition(QTabWidget::North);
    setTabShape(QTabWidget::Rounded);
    setElideMode(Qt::ElideNone);
    setMovable(true);
    BuildCornerToolBar();

    if (addFirstPage) {
        CreateMasterPage();
        AppendPage(CreatePage());
    }

    connect(this, &QTabWidget::currentChanged, this, &Workbook::SlotSetCurrentIndex);
    connect(this, &Workbook::SignalDeletePage, this, &Workbook::SlotDeletePage);
    connect(this, &Workbook::SignalAddPage, this, &Workbook::SlotAddNewPage);
    connect(this, &Workbook::SignalRenamePage, mTabBar, &WorkBookTabBar::StartEditing);
    connect(this, &Workbook::SignalProperties, this, &Workbook::ShowOptions, Qt::QueuedConnection);
    ConfigurableFrame::SetVisibilityCommandFactory(&WorkbookNs::MakeVisibilityCommand);
    IPageTemplateSource::sInstance = this;
}

Workbook::~Workbook()
{
    mDestroying = true;
    if (IPageTemplateSource::sInstance == this)
        IPageTemplateSource::sInstance = nullptr;
    mCanvasListeners.clear();
    mToolListeners.clear();
    // Ordinary pages first, so that a page that borrowed the master view can
    // still hand it back to the master page.
    const QList<WorkbookPage*> pages = findChildren<WorkbookPage*>();
    for (WorkbookPage* page : pages)
        if (page != mMasterPage)
            delete page;
    delete mMasterPage;
    mMasterPage = nullptr;
    mMasterView = nullptr;
}

void Workbook::RegisterWithWorkspace()
{
    IWorkbookPages::sFactory = [](QWidget* parent, bool addFirstPage) -> IWorkbookPages* {
        return new Workbook(parent, addFirstPage);
    };
}

void Workbook::SetExperimentEngine(EngineSource source)
{
    WorkbookNs::EngineSourceHook() = source;
}

ExperimentControls::IExperimentControl* Workbook::GetExperimentEngine()
{
    const EngineSource source = WorkbookNs::EngineSourceHook();
    return source ? source() : nullptr;
}

void Workbook::SetLegacyQuestion(LegacyQuestion question)
{
    WorkbookNs::LegacyQuestionHook() = std::move(question);
}

int Workbook::ChooseLegacyFormat(const QSizeF& size)
{
    const QRect& screen = mAvailableGeometry;
    if (size.width() >= screen.width() / 2.5 || size.height() >= screen.height() / 2.5)
        return LegacyFormat;
    return WorkbookNs::AskLegacyQuestion(this) ? 0 : LegacyFormat;
}

void Workbook::BuildCornerToolBar()
{
    mCornerToolBar = new QToolBar(this);
    mCornerToolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mCornerToolBar->setIconSize(QSize(20, 20));
    ZSettings settings;
    auto add = [&](const char* icon, unsigned int text, unsigned int tip, const char* key) {
        QAction* action = mCornerToolBar->addAction(
            QIcon(ZResourceManager::sInstance.GetPathToIconResource(QLatin1String(icon))),
            WorkbookNs::Text(text));
        action->setToolTip(WorkbookNs::Text(tip));
        action->setVisible(settings.value(QLatin1String(key), true).toBool());
        return action;
    };
    QAction* master = add("workbook_MasterPage.ico", 10913, 10913, "MasterPage");
    master->setCheckable(true);
    connect(master, &QAction::triggered, this, &Workbook::SlotEditMasterPage);
    connect(this, &Workbook::SignalMasterPageVisible, master, &QAction::setChecked);
    QAction* options = add("general_Options.ico", 10118, 11726, "PageProperties");
    options->setObjectName(QStringLiteral("PagePropertiesAction"));
    // It only opens the workspace's property dialog: grey without one.
    options->setEnabled(IWorkspace::sInstance && IWorkspace::sInstance->HasPropertyDialog());
    connect(options, &QAction::triggered, this, &Workbook::ShowOptions, Qt::QueuedConnection);
    QAction* addPage = add("WBAddPage.ico", 10900, 10900, "CreateNewPage");
    connect(addPage, &QAction::triggered, this, &Workbook::SlotAddNewPage);

    if (QCoreApplication::arguments().contains(QStringLiteral("RunMode")))
        mCornerToolBar->hide();
    else if (tabPosition() == QTabWidget::North)
        setCornerWidget(mCornerToolBar, Qt::TopLeftCorner);
    else if (tabPosition() == QTabWidget::South)
        setCornerWidget(mCornerToolBar, Qt::BottomLeftCorner);
}

void Workbook::CreateMasterPage()
{
    if (mMasterPage)
        return;
    mMasterPage = new WorkbookPage(this, true);
    mMasterPage->ChangePageName(WorkbookNs::Text(10965));
    mMasterPage->setObjectName(QStringLiteral("MasterPage"));
    mMasterPage->hide();
    mMasterLabel = new QLabel(WorkbookNs::Text(10965), this);
    mMasterLabel->setObjectName(QStringLiteral("MasterPageLabel"));
    mMasterLabel->hide();
}

WorkbookPage* Workbook::CreatePage()
{
    auto* page = new WorkbookPage(this, false);
    page->hide();
    connect(page, &WorkbookPage::PageNamePropertyChanged, this, &Workbook::OnPageNamePropertyChanged);
    return page;
}

void Workbook::AppendPage(WorkbookPage* page)
{
    addTab(page, page->GetPageName());
}

WorkbookPage* Workbook::GetCurrentPage() const
{
    return mCurrentPage.data();
}

WorkbookPage* Workbook::GetPage(int index) const
{
    return qobject_cast<WorkbookPage*>(widget(index));
}

WorkbookPageContentScene* Workbook::GetCurrentScene() const
{
    return mCurrentPage ? mCurrentPage->GetScene() : nullptr;
}

bool Workbook::GetMasterPageEdit() const
{
    return GetMasterPageTabIndex() >= 0;
}

int Workbook::GetMasterPageTabIndex() const
{
    return mMasterPage ? indexOf(mMasterPage) : -1;
}

bool Workbook::IsMasterPageAt(int index) const
{
    return mMasterPage && index >= 0 && widget(index) == mMasterPage;
}

int Workbook::GetOrdinaryPageCount() const
{
    int pages = 0;
    for (int i = 0; i < count(); ++i)
        if (GetPage(i) && !IsMasterPageAt(i))
            ++pages;
    return pages;
}

QString Workbook::GetDefaultPageName(int index) const
{
    const int master = GetMasterPageTabIndex();
    const int number = master >= 0 && master < index ? index : index + 1;
    return WorkbookNs::Text(10168).arg(number);
}

void Workbook::SetPageBusy(WorkbookPage* page, bool busy)
{
    if (busy)
        mBusyPages.insert(page);
    else
        mBusyPages.remove(page);
    if (mTabBar && page && indexOf(page) == currentIndex())
        mTabBar->UpdateCloseButtons(currentIndex(), currentIndex());
}

bool Workbook::IsPageBusy(const WorkbookPage* page) const
{
    return page && mBusyPages.contains(page);
}

bool Workbook::IsGeneratingAt(int index) const
{
    return IsPageBusy(GetPage(index));
}

void Workbook::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    if (mDestroying)
        return;
    qCDebug(lcWorkbook) << "Page Tab inserted: " << index;
    RenumberPages(index);
    UpdateCurrentPage();
}

void Workbook::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    if (mDestroying)
        return;
    RenumberPages(index);
    UpdateCurrentPage();
}

void Workbook::RenumberPages(int from, int to)
{
    const int last = to < 0 ? count() - 1 : qMin(to, count() - 1);
    for (int i = qMax(0, from); i <= last; ++i) {
        WorkbookPage* page = GetPage(i);
        if (!page || page == mMasterPage)
            continue;
        const QString name = GetDefaultPageName(i);
        if (page->GetPageName() == page->GetDefaultName() && page->GetPageName() != name) {
            page->SetDefaultName(name);
            page->ChangePageName(name);
        } else if (page->GetPageName() == page->GetDefaultName()) {
            page->SetDefaultName(name);
        }
    }
}

void Workbook::UpdateCurrentPage()
{
    WorkbookPage* page = GetPage(currentIndex());
    if (!page)
        return;
    if (mCurrentPage && mCurrentPage != page) {
        const int oldIndex = indexOf(mCurrentPage);
        const int newIndex = currentIndex();
        mCurrentPage->Deactivate(newIndex < oldIndex);
        for (int i = 0; i < count(); ++i)
            if (i != oldIndex && i != newIndex)
                if (WorkbookPage* other = GetPage(i))
                    other->SetCurrentIsBefore(newIndex < i);
    }
    mCurrentPage = page;
    page->Activate();
    emit SignalPageChanged();
}

void Workbook::SlotSetCurrentIndex(int index)
{
    if (mMoving || !mTabBar || index < 0)
        return;
    // The page remembered as current is the one the user left.
    const int from = mCurrentPage ? indexOf(mCurrentPage) : mTabBar->GetPreviousIndex();
    if (from == index || from < 0) {
        UpdateCurrentPage();
        return;
    }
    WorkbookNs::Push(new SwitchWorkbookPage(this, GetPage(index), index, from));
}

void Workbook::SlotAddNewPage()
{
    WorkbookPage* page = CreatePage();
    if (count() == 0) {
        AppendPage(page);
        return;
    }
    WorkbookNs::Push(new AddWorkbookPageCommand(this, page));
}

void Workbook::SlotDeletePage()
{
    WorkbookPage* page = GetPage(currentIndex());
    if (!page || page == mMasterPage || GetOrdinaryPageCount() < 2 || IsPageBusy(page))
        return;
    WorkbookNs::Push(new RemoveWorkbookPageCommand(this, page));
}

void Workbook::TabCloseRequested(int index)
{
    WorkbookPage* page = GetPage(index);
    if (!page)
        return;
    if (page == mMasterPage) {
        WorkbookNs::Push(new EditMasterPageCommand(this));
        return;
    }
    // A page that records or generates keeps running until stopped.
    if (GetOrdinaryPageCount() < 2 || IsPageBusy(page) || page->GetLockPage())
        return;
    WorkbookNs::Push(new RemoveWorkbookPageCommand(this, page));
}

void Workbook::EditingFinished(const QString& tabName, const QString& oldName)
{
    const int index = currentIndex();
    WorkbookPage* page = GetPage(index);
    if (!page || page->GetPageName() == tabName)
        return;
    if (tabName.trimmed().isEmpty()) {
        // A page needs a name to be told apart: the old one stays.
        setTabText(index, page->GetPageName());
        return;
    }
    WorkbookNs::Push(new RenameWorkbookPageCommand(this, page, tabName, oldName));
}

void Workbook::OnPageNamePropertyChanged(WorkbookPage* page)
{
    const int index = indexOf(page);
    if (index >= 0)
        setTabText(index, page->GetPageName());
}

void Workbook::SlotTabMoved(int from, int to)
{
    if (mMoving)
        return;
    // Every page between the two places moved by one.
    RenumberPages(qMin(from, to), qMax(from, to));
    if (WorkbookPageContentScene* scene = GetCurrentScene())
        scene->ActivatePage();
    WorkbookNs::Push(new MoveWorkbookPageCommand(this, from, to));
}

void Workbook::MoveTabGuarded(int from, int to)
{
    const bool moving = mMoving;
    mMoving = true;
    tabBar()->moveTab(from, to);
    mMoving = moving;
}

void Workbook::NotifyMasterPageVisible()
{
    emit SignalMasterPageVisible(GetMasterPageEdit());
}

void Workbook::SlotEditMasterPage()
{
    CreateMasterPage();
    WorkbookNs::Push(new EditMasterPageCommand(this));
}

void Workbook::SetMasterPageEdit(bool edit)
{
    CreateMasterPage();
    const QTabBar::ButtonPosition side = QTabBar::ButtonPosition(
        style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabBar()));
    const QTabBar::ButtonPosition labelSide
        = side == QTabBar::LeftSide ? QTabBar::RightSide : QTabBar::LeftSide;
    if (edit && !GetMasterPageEdit()) {
        const bool blocked = blockSignals(true);
        insertTab(0, mMasterPage, QString());
        if (!mMasterView) {
            mMasterView = new WorkbookPageContentView(mMasterPage);
            mMasterView->setObjectName(QStringLiteral("MasterPageView"));
            mMasterView->hide();
            mMasterView->SetScene(mMasterPage->GetContentView()->EnsureScene());
        }
        tabBar()->setTabButton(0, labelSide, mMasterLabel);
        mMasterLabel->show();
        blockSignals(blocked);
        emit SignalMasterPageVisible(true);
    } else if (!edit && GetMasterPageEdit()) {
        const int index = GetMasterPageTabIndex();
        tabBar()->setTabButton(index, labelSide, nullptr);
        mMasterLabel->hide();
        mMasterLabel->setParent(this);
        const bool blocked = blockSignals(true);
        removeTab(index);
        mMasterPage->hide();
        blockSignals(blocked);
        emit SignalMasterPageVisible(false);
    }
}

void Workbook::SlotLockAllPages()
{
    LockAllPages(true);
}

void Workbook::SlotUnlockAllPages()
{
    LockAllPages(false);
}

void Workbook::LockAllPages(bool lock)
{
    QList<WorkbookPage*> pages;
    for (int i = 0; i < count(); ++i)
        if (WorkbookPage* page = GetPage(i); page && page != mMasterPage)
            pages.append(page);
    if (pages.isEmpty())
        return;
    ZUndoStack* undo = ZUndoStack::Instance();
    if (undo)
        undo->BeginMacro(WorkbookNs::Text(lock ? 10944 : 10945));
    for (WorkbookPage* page : pages) {
        auto* command = new MetaObjectCommand();
        const int property = page->metaObject()->indexOfProperty("LockPage");
        command->AddObject(page, property, lock, page->GetLockPage());
        page->SetLockPage(lock);
        WorkbookNs::Push(command);
    }
    if (undo)
        undo->EndMacro();
}

void Workbook::SlotShowPageDisplayPalette(bool show)
{
    if (WorkbookPage* page = GetPage(currentIndex()))
        page->SetShowDisplayPalette(show);
}

void Workbook::SlotShowAllPagePalettes(bool checked)
{
    if (WorkbookPage* page = GetPage(currentIndex()))
        WorkbookNs::Push(new ChangePalettesVisibilityCommand(this, page, checked));
}

bool Workbook::WriteCurrentPage(QDomElement& root)
{
    WorkbookPage* page = GetPage(currentIndex());
    return page && page->GetContentView() && page->GetContentView()->WriteTemplate(root);
}

void Workbook::UpdateCloseButton(WorkbookPage* page, bool enabled)
{
    if (mTabBar && page && indexOf(page) == currentIndex())
        mTabBar->SetCloseButtonEnabled(currentIndex(), enabled && !IsPageBusy(page) && page != mMasterPage);
}

void Workbook::NotifyPageDisplaySelectionChanged(bool selected)
{
    if (!mDestroying)
        emit SignalPageDisplaySelectionChanged(selected);
}

void Workbook::ResetPerWorkbookFlags()
{
    for (WorkbookPage* page : findChildren<WorkbookPage*>())
        page->ResetPaletteFlags();
}

void Workbook::SetPageFormat(const ZListType& format)
{
    if (format.mCurrentIndex == mPageFormat.mCurrentIndex || format.mCurrentIndex < 0)
        return; // nothing changes, so no undo step
    ZListType next = mPageFormat;
    next.mCurrentIndex = format.mCurrentIndex;
    ZUndoStack* undo = ZUndoStack::Instance();
    if (undo)
        undo->BeginMacro(WorkbookNs::Text(10897));
    WorkbookNs::Push(new ChangePageFormatCommand(this, mPageFormat, next));
    if (undo)
        undo->EndMacro();
}

void Workbook::ApplyPageFormat(const ZListType& format, bool adjustItems, bool firstApply)
{
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    if (appearance && mLegacy) {
        if (format.mCurrentIndex == LegacyFormat)
            appearance->SetUseLegacyFonts(true, firstApply);
        else if (mPageFormat.mCurrentIndex == LegacyFormat)
            appearance->SetUseLegacyFonts(false, firstApply);
    }
    mPageFormat = format;
    if (mMasterPage)
        mMasterPage->ApplyPageFormat(format.mCurrentIndex, adjustItems);
    for (WorkbookPage* page : findChildren<WorkbookPage*>())
        if (page != mMasterPage)
            page->ApplyPageFormat(format.mCurrentIndex, adjustItems);
}

ZListType Workbook::GetPageDefaultFontSize() const
{
    ZListType sizes;
    for (unsigned int id : { 10948u, 10949u, 10950u })
        sizes.mNames.append(WorkbookNs::Text(id));
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    sizes.mCurrentIndex = appearance ? appearance->GetFontSizeStep() : -1;
    return sizes;
}

void Workbook::SetPageDefaultFontSize(const ZListType& size)
{
    if (IGUIAppearance* appearance = IGUIAppearance::Instance())
        appearance->SetFontSizeStep(size.mCurrentIndex);
    update();
}

void Workbook::ShowOptions()
{
    IWorkspace* workspace = IWorkspace::sInstance;
    if (!workspace)
        return;
    IWorkspace::PropertyObjects objects;
    if (mCurrentPage)
        objects.append({ mCurrentPage.data(), true });
    objects.append({ this, true });
    workspace->ShowWidgetPropertyDialog(this, objects, rect(), ExperimentUID::Null);
}

void Workbook::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::NextChild) || event->matches(QKeySequence::PreviousChild)) {
        event->ignore();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

void Workbook::keyReleaseEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::NextChild) || event->matches(QKeySequence::PreviousChild)) {
        event->ignore();
        return;
    }
    QTabWidget::keyReleaseEvent(event);
}

QString Workbook::GetMetaData(QString propertyName)
{
    struct Row
    {
        const char* name;
        int displayName;
        int toolTip;
        int whatsThis;
        int category;
        int facing;
        const char* icon;
    };
    static const Row rows[] = { { "AddPage", 10900, 10901, 10902, 0, 4, "WBAddPage.ico" },
        { "DeletePage", 10903, 10904, 10905, 0, 4, "WBDeletePage.ico" },
        { "RenamePage", 10909, 10910, 10911, 0, 4, nullptr },
        { "MasterPageEdit", 10913, 10915, 10915, 10964, 5, nullptr },
        { "PageFormat", 10942, 0, 10943, 10964, 1, nullptr },
        { "PageDefaultFontSize", 10946, 0, 10947, 10964, 1, nullptr } };
    ZPropertyMetaData metaData(propertyName);
    for (const Row& row : rows) {
        if (propertyName != QLatin1String(row.name))
            continue;
        metaData.SetDisplayName(row.displayName);
        if (row.toolTip)
            metaData.SetToolTip(row.toolTip);
        metaData.SetWhatsThis(row.whatsThis);
        if (row.category)
            metaData.SetCategoryName(WorkbookNs::Text(row.category));
        metaData.SetFacing(QFlags<PropertyFlags::Facing>(row.facing));
        if (row.icon)
            metaData.SetAttribute(QStringLiteral("Icon"), QLatin1String(row.icon));
        if (propertyName == QLatin1String("PageFormat"))
            metaData.SetUserControlledUndoCommand(true);
    }
    return metaData.GetXml();
}

// ---- Printing and pictures ----

bool Workbook::IsPrintablePage(int index)
{
    WorkbookPage* page = GetPage(index);
    return page && page->GetContentView();
}

bool Workbook::CurrentPageHasSelection()
{
    return mCurrentPage && mCurrentPage->GetContentView() && mCurrentPage->GetContentView()->HasSelection();
}

void Workbook::PrintPage(int index, QPrinter& printer, QPainter& painter)
{
    if (WorkbookPage* page = GetPage(index); page && page->GetContentView())
        page->GetContentView()->PrintPage(&printer, &painter);
}

QImage Workbook::RenderPageToImage(int index, const QSize& size)
{
    WorkbookPage* page = GetPage(index);
    return page && page->GetContentView() ? page->GetContentView()->RenderPageImage(size) : QImage();
}

void Workbook::PrintSelection(
    QPainter& painter, QPrinter& printer, const QSize& size, ZProgressTask* /*task*/)
{
    if (mCurrentPage && mCurrentPage->GetContentView())
        mCurrentPage->GetContentView()->PrintSelectedDisplay(&painter, &printer, size);
}

// ---- Listener services: each call goes to the listeners registered when
// it began ----

void Workbook::ClearLayer(int layer)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->ClearLayer(layer);
}

void Workbook::SetLayerVisibility(int layer, bool visible)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->SetLayerVisibility(layer, visible);
}

void Workbook::DrawToLayer(int layer)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->DrawToLayer(layer);
}

void Workbook::MoveTo(const QPointF& point)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->MoveTo(point);
}

void Workbook::DrawTo(const QPointF& point)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->DrawTo(point);
}

void Workbook::SetPenColor(unsigned int color)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->SetPenColor(color);
}

void Workbook::SetPenWidth(double width)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->SetPenWidth(width);
}

void Workbook::DrawRect(const QSizeF& size, double value)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->DrawRect(size, value);
}

void Workbook::DrawEllipse(const QSizeF& size, double value)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->DrawEllipse(size, value);
}

void Workbook::SetBrushColor(unsigned int color)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->SetBrushColor(color);
}

void Workbook::SetBrushStyle(int style)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->SetBrushStyle(style);
}

void Workbook::Draw5x5Sprite(QVector<int> pattern)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->Draw5x5Sprite(pattern);
}

void Workbook::DrawSizedSprite(QPixmap* pixmap, const QSizeF& size, double value)
{
    for (ICanvasListener* listener : QList<ICanvasListener*>(mCanvasListeners))
        listener->DrawSizedSprite(pixmap, size, value);
}

void Workbook::AddCanvasListener(ICanvasListener* listener)
{
    if (listener && !mCanvasListeners.contains(listener))
        mCanvasListeners.append(listener);
}

void Workbook::RemoveCanvasListener(ICanvasListener* listener)
{
    mCanvasListeners.removeOne(listener);
}

void Workbook::OnToolValue(const ZDataValue& value)
{
    for (IToolListener* listener : QList<IToolListener*>(mToolListeners))
        listener->OnToolValue(value);
}

void Workbook::OnToolStringValue(const ZStringValue& value)
{
    for (IToolListener* listener : QList<IToolListener*>(mToolListeners))
        listener->OnToolStringValue(value);
}

void Workbook::AddToolListener(IToolListener* listener)
{
    if (listener && !mToolListeners.contains(listener))
        mToolListeners.append(listener);
}

void Workbook::RemoveToolListener(IToolListener* listener)
{
    mToolListeners.removeOne(listener);
}
