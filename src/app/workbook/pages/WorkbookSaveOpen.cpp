#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/pages/WorkBookTabBar.h"
#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "app/workbook/pages/WorkbookPageContentView.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/timers/ZProgressTask.h"
#include "base/xml/DomUtils.h"
#include "gui/appearance/IGUIAppearance.h"

#include <QDomElement>
#include <QScreen>

#include <cmath>

namespace WorkbookSaveOpenNs {
const QString kWorkbookPage = QStringLiteral("WorkbookPage");
const QString kMasterPage = QStringLiteral("MasterPage");

// Saved page sizes beyond this are not a page anyone made.
constexpr double kLargestPageSide = 100000.0;

bool IsSensiblePageSize(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0
        && size.height() > 0 && size.width() <= kLargestPageSide && size.height() <= kLargestPageSide;
}

int ReadInt(const QDomElement& element, const QString& name, int fallback, bool* ok = nullptr)
{
    bool read = false;
    const int value = element.attribute(name).toInt(&read);
    if (ok)
        *ok = read;
    return read ? value : fallback;
}
} // namespace WorkbookSaveOpenNs

void Workbook::Save(QDomElement& element)
{
    const int format = GetPageFormatIndex();
    element.setAttribute(QStringLiteral("PageFormat"), format);
    DomUtils::WriteBool(element, QStringLiteral("IsLegacyPageFormat"), mLegacy && format == LegacyFormat);
    // The index among ordinary pages, so that it holds whether or not the
    // master page's tab is shown when the file opens.
    int current = 0;
    int ordinary = 0;
    for (int i = 0; i < count(); ++i) {
        if (!GetPage(i) || IsMasterPageAt(i))
            continue;
        if (i == currentIndex())
            current = ordinary;
        ++ordinary;
    }
    element.setAttribute(QStringLiteral("CurrentPage"), current);
    QScreen* screen = this->screen();
    element.setAttribute(
        QStringLiteral("WorkbookDpiX"), screen ? qRound(screen->physicalDotsPerInchX()) : 96);
    element.setAttribute(
        QStringLiteral("WorkbookDpiY"), screen ? qRound(screen->physicalDotsPerInchY()) : 96);
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    element.setAttribute(
        QStringLiteral("DefaultDisplayFontSize"), appearance ? appearance->GetFontSizeStep() : -1);
    QDomDocument owner = element.ownerDocument();
    if (mMasterPage && mMasterView) {
        QDomElement master = owner.createElement(WorkbookSaveOpenNs::kMasterPage);
        mMasterPage->Save(master);
        element.appendChild(master);
    }
    for (int i = 0; i < count(); ++i) {
        WorkbookPage* page = GetPage(i);
        if (!page || page == mMasterPage)
            continue;
        QDomElement child = owner.createElement(WorkbookSaveOpenNs::kWorkbookPage);
        child.setAttribute(QStringLiteral("Name"), page->GetPageName());
        page->Save(child);
        element.appendChild(child);
    }
}

void Workbook::Open(QDomElement& element)
{
    mLegacy = false;
    int format = 0;
    if (element.hasAttribute(QStringLiteral("PageFormat"))) {
        bool ok = false;
        format = WorkbookSaveOpenNs::ReadInt(element, QStringLiteral("PageFormat"), 0, &ok);
        if (!ok || format < 0 || format > LegacyFormat) {
            qCWarning(lcWorkbook) << "Unknown page format" << element.attribute(QStringLiteral("PageFormat"))
                                  << "in the workbook; the screen format is used";
            format = 0;
        }
        DomUtils::ReadBool(element, QStringLiteral("IsLegacyPageFormat"), mLegacy);
    } else {
        mLegacy = true;
    }
    const int savedCurrent = WorkbookSaveOpenNs::ReadInt(element, QStringLiteral("CurrentPage"), 0);

    const QDomElement firstPage = element.firstChildElement(WorkbookSaveOpenNs::kWorkbookPage);
    mLegacyPageSize = QSizeF(0, 0);
    ZListType pageFormat = mPageFormat;
    pageFormat.mNames = pageFormat.mNames.mid(0, 5);
    if (format != FollowWindowFormat) {
        QSizeF size;
        const bool hasSize = !firstPage.firstChildElement(QStringLiteral("PageSize")).isNull()
            && DomUtils::ReadSize(firstPage, QStringLiteral("PageSize"), size);
        if (hasSize && !WorkbookSaveOpenNs::IsSensiblePageSize(size)) {
            qCWarning(lcWorkbook) << "Ignoring the saved page size" << size << "of the workbook";
        } else if (hasSize) {
            mLegacyPageSize = size;
            pageFormat.mNames.append(ZResourceManager::sInstance.LoadStringResource(10941));
            format = ChooseLegacyFormat(size);
        } else {
            format = 0;
        }
    }
    pageFormat.mCurrentIndex = format;
    mPageFormat = pageFormat;

    if (IGUIAppearance* appearance = IGUIAppearance::Instance()) {
        appearance->SetUseLegacyFonts(mLegacy && format == LegacyFormat, false);
        bool ok = false;
        const int fontSize
            = WorkbookSaveOpenNs::ReadInt(element, QStringLiteral("DefaultDisplayFontSize"), -1, &ok);
        if (!mLegacy && ok && fontSize >= 0 && fontSize <= 2)
            appearance->SetFontSizeStep(fontSize);
    }

    int pageCount = 0;
    for (QDomElement child = firstPage; !child.isNull();
         child = child.nextSiblingElement(WorkbookSaveOpenNs::kWorkbookPage))
        ++pageCount;
    ZProgressTask task(pageCount + 1);
    task.StartTask();
    // Tabs made here are no user's page switches.
    const bool moving = mMoving;
    mMoving = true;

    CreateMasterPage();
    QDomElement master = element.firstChildElement(WorkbookSaveOpenNs::kMasterPage);
    if (!master.isNull()) {
        mMasterPage->Open(master);
        if (!mMasterView) {
            mMasterView = new WorkbookPageContentView(mMasterPage);
            mMasterView->setObjectName(QStringLiteral("MasterPageView"));
            mMasterView->hide();
            mMasterView->SetScene(mMasterPage->GetContentView()->EnsureScene());
        }
        mMasterView->setSceneRect(mMasterPage->GetContentView()->sceneRect());
    }
    task.UpdateTask();

    int opened = 0;
    for (QDomElement child = firstPage; !child.isNull();
         child = child.nextSiblingElement(WorkbookSaveOpenNs::kWorkbookPage)) {
        QString name = child.attribute(QStringLiteral("Name"));
        WorkbookPage* page = CreatePage();
        addTab(page, name);
        if (name.trimmed().isEmpty()) {
            qCWarning(lcWorkbook) << "A workbook page without a name gets its numbered name";
            name = page->GetDefaultName();
        }
        page->ChangePageName(name);
        page->Open(child);
        ++opened;
        task.UpdateTask();
    }
    task.CompleteTask();

    int current = 0;
    if (ZSettings().value(QStringLiteral("OpenOnSavedPage"), false).toBool()) {
        if (savedCurrent >= 0 && savedCurrent < opened)
            current = savedCurrent;
        else
            qCWarning(lcWorkbook) << "The saved current page" << savedCurrent << "does not exist";
    }
    // Tab index of the current-th ordinary page.
    for (int i = 0, ordinary = 0; i < count(); ++i) {
        if (!GetPage(i) || IsMasterPageAt(i))
            continue;
        if (ordinary++ == current) {
            setCurrentIndex(i);
            break;
        }
    }
    mMoving = moving;
    if (mTabBar)
        mTabBar->HideInactiveCloseButtons();
    UpdateCurrentPage();
}
