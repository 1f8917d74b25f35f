#include "app/workbook/registry/DisplayPluginDatabase.h"

#include "app/workbook/ZWorkbookLog.h"
#include "base/application/ZModuleInstance.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace DisplayPluginDatabaseNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

QString TwoLines(unsigned int first, unsigned int second)
{
    return ZResourceManager::sInstance.LoadTwoLineStringResource(first, second, false);
}

QString ThreeLines(unsigned int first, unsigned int second, unsigned int third)
{
    return ZResourceManager::sInstance.LoadThreeLineStringResource(first, second, third);
}

// The data measurements (1000 to 1017), optionally with the constants.
QList<int> MeasurementTypes(bool withConstants)
{
    QList<int> codes;
    for (int code = 1000; code <= 1017; ++code)
        codes.append(code);
    if (withConstants)
        codes << 100 << 101;
    return codes;
}

// Columns of the fixed table of display types.
struct Row
{
    const char* className;
    const char* itemClassName;
    const char* objectName;
    QString displayName;
    QString defaultTitle;
    QString toolTipName;
    const char* iconFile;
    double width;
    double height;
    bool dataOptions;
    bool frame;
    bool title;
    bool titleAtBottom;
    bool masterPage;
    bool toolBarWhenLocked;
    bool interactiveWhenLocked;
    int sortOrder;
    int titleAlignment;
    QList<int> dataTypes;
};

DisplayPluginSpec MakeSpec(const Row& row)
{
    DisplayPluginSpec spec;
    spec.mDefaultTitle = row.defaultTitle;
    spec.mObjectName = QString::fromLatin1(row.objectName);
    spec.mDisplayName = row.displayName;
    spec.mToolTip = Text(10054).arg(row.toolTipName);
    spec.mIconPath = ZResourceManager::sInstance.GetPathToIconResource(QString::fromLatin1(row.iconFile));
    spec.mDisplayClassName = QString::fromLatin1(row.className);
    spec.mItemClassName = QString::fromLatin1(row.itemClassName);
    spec.mWidthFraction = row.width;
    spec.mHeightFraction = row.height;
    spec.mReservedFlag = true;
    spec.mHasDataOptions = row.dataOptions;
    spec.mShowFrame = row.frame;
    spec.mShowTitle = row.title;
    spec.mTitleAtBottom = row.titleAtBottom;
    spec.mAllowedOnMasterPage = row.masterPage;
    spec.mToolBarWhenLocked = row.toolBarWhenLocked;
    spec.mInteractiveWhenLocked = row.interactiveWhenLocked;
    spec.mSortOrder = row.sortOrder;
    spec.mTitleAlignment = row.titleAlignment;
    spec.mDataTypes = row.dataTypes;
    return spec;
}

QString Blanked(const QString& text)
{
    QString copy = text;
    return copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace DisplayPluginDatabaseNs

bool DisplayPluginCategory::ContainsDisplay(const QString& displayClassName) const
{
    for (const DisplayPluginSpec& spec : mSpecs)
        if (spec.mDisplayClassName == displayClassName)
            return true;
    return false;
}

DisplayPluginDatabase* DisplayPluginDatabase::Instance()
{
    // Built on first use, deleted at exit; its table never changes afterwards.
    static const std::unique_ptr<DisplayPluginDatabase> instance(new DisplayPluginDatabase());
    return instance.get();
}

DisplayPluginDatabase::DisplayPluginDatabase()
{
    using DisplayPluginDatabaseNs::Text;
    const char* const files[] = { "graphtable.xml", "graphdigits.xml", "twodigits.xml", "textgraph.xml",
        "twopanelstacked.xml", "twopanel.xml", "threepanel.xml", "fourpanel.xml" };
    unsigned int id = 10017;
    for (const char* file : files)
        mTemplateFiles.append(qMakePair(Text(id++), QString::fromLatin1(file)));
    BuildDisplayTable();
    LoadTemplates();
}

void DisplayPluginDatabase::BuildDisplayTable()
{
    using namespace DisplayPluginDatabaseNs;
    const QList<int> all = MeasurementTypes(true);
    const QList<int> measurements = MeasurementTypes(false);
    const QList<int> none;
    const char* const item = "StdWorkbookItem";

    struct Group
    {
        const char* name;
        int id;
        QList<Row> rows;
    };
    // The video-analysis, image-analysis and movie types accept no data
    // tokens: their displays take media through their own file choosers.
    const QList<Group> groups = {
        { "Graphs", CategoryID::Graphs,
            {
                { "LVLineGraph", item, "ObjNameLineGraph", Text(10055), Text(10886), Blanked(Text(10055)),
                    "display_Graph.ico", 1.0, 1.0, true, false, true, true, false, true, true, 0, 1, all },
                { "LVScope", item, "ObjNameOscilloscope", TwoLines(13211, 13212), Text(10887), Text(10056),
                    "display_Oscilloscope.ico", 1.0, 1.0, true, false, true, true, false, true, true, 4, 1,
                    measurements },
                { "LVSpectralAnalyzer", item, "ObjNameFFT", ThreeLines(13213, 13214, 13215), Text(10888),
                    Blanked(Text(10057)), "display_SpectralAnalyzer.ico", 1.0, 1.0, true, false, true, true,
                    false, true, true, 5, 1, measurements },
                { "LVHistogramDisplay", item, "ObjNameFFT", ThreeLines(13216, 13217, 13218), Text(10896),
                    Text(10059), "display_Histogram.ico", 1.0, 1.0, true, false, true, true, false, true,
                    true, 8, 1, measurements },
                { "LVCircuitDisplay", item, "ObjNameCircuit", TwoLines(13399, 13553), Text(13401),
                    Text(13400), "display_Circuit.ico", 1.0, 1.0, true, false, true, true, false, true, true,
                    9, 1, all },
            } },
        { "Internal", CategoryID::Internal,
            {
                { "LVVelmarSpecialLineGraph", item, "ObjNameLineGraph", Text(10055), Text(10886),
                    Blanked(Text(10055)), "display_Graph.ico", 1.0, 1.0, true, false, false, true, false,
                    true, true, 18, 1, all },
            } },
        { "Meters", CategoryID::Meters,
            {
                { "LVDataDigits", item, "ObjNameDigits", TwoLines(13219, 13220), Text(10889), Text(10060),
                    "display_Digits.ico", 0.3333, 0.25, true, true, true, false, false, true, true, 3, 4,
                    all },
                { "LVDataMeter", item, "ObjNameMeter", TwoLines(13221, 13222), Text(10890), Text(10061),
                    "display_Meter.ico", 0.4, 0.4, true, true, true, false, false, true, true, 6, 4, all },
            } },
        { "Tables", CategoryID::Tables,
            {
                { "LVDataTable", item, "ObjNameDataTable", Text(10063), Text(10891), Text(10063),
                    "display_Table.ico", 0.35, 1.0, true, false, true, false, false, true, true, 1, 1, all },
                { "LVBarMeter", item, "ObjNameDataTable", TwoLines(13305, 13306), Text(13276), Text(13275),
                    "display_BarMeter.ico", 0.35, 1.0, true, false, true, false, false, true, true, 7, 1,
                    all },
            } },
        { "Media", CategoryID::Media,
            {
                { "LVTextEdit", item, "ObjNameText", TwoLines(13223, 13224), Text(10892), Text(10065),
                    "display_Text.ico", 0.4, 0.25, false, false, false, false, true, false, false, 14, 4,
                    none },
                { "LVTextEntry", item, "ObjNameTextEntry", ThreeLines(13225, 13226, 13227), Text(10893),
                    Text(10757), "general_AllowEditing.ico", 0.4, 0.25, false, true, false, false, true, true,
                    true, 15, 4, none },
                { "LVImageElement", item, "ObjNamePicture", Text(10069), Text(10894), Text(10069),
                    "display_Picture.ico", 0.3333, 0.25, false, false, true, true, true, false, false, 18, 1,
                    none },
                { "LVVideoAnalysis", item, "ObjNameVideoAnalysis", TwoLines(13228, 13229), Text(10895),
                    Text(10343), "videoAnalysis_Mode.ico", 0.5, 0.5, true, false, false, true, false, true,
                    true, 10, 1, none },
                { "LVImageAnalysis", item, "ObjNameImageAnalysis", Text(10069), Text(10894), Text(10069),
                    "display_Image.ico", 0.5, 0.5, true, false, true, true, false, false, true, 11, 1, none },
                { "LVVideoPlayer", item, "ObjNameMovie", Text(10070), Text(10895), Text(10070),
                    "display_Movie.ico", 0.5, 0.5, true, false, false, true, false, true, true, 12, 1, none },
            } },
        { "Empty", CategoryID::Empty,
            {
                { "LVEmptyElement", "EmptyWorkbookItem", "ObjNameEmpty", TwoLines(13230, 13231), QString(),
                    Text(10071), "display_Empty.ico", 0.3333, 0.25, false, true, false, false, false, false,
                    true, 17, 4, none },
            } },
    };

    for (const Group& group : groups) {
        DisplayPluginCategory category;
        category.mName = QString::fromLatin1(group.name);
        category.mId = group.id;
        for (const Row& row : group.rows)
            category.mSpecs.append(MakeSpec(row));
        mCategories.append(category);
    }
}

bool DisplayPluginDatabase::FindDisplayPluginSpec(
    const QString& displayClassName, DisplayPluginSpec& spec) const
{
    if (displayClassName.isEmpty())
        return false;
    for (const DisplayPluginCategory& category : mCategories)
        for (const DisplayPluginSpec& candidate : category.mSpecs)
            if (candidate.mDisplayClassName == displayClassName) {
                spec = candidate;
                return true;
            }
    return false;
}

bool DisplayPluginDatabase::GetCategoryIdOfDisplay(const QString& displayClassName, int& id) const
{
    for (const DisplayPluginCategory& category : mCategories)
        if (category.ContainsDisplay(displayClassName)) {
            id = category.mId;
            return true;
        }
    return false;
}

bool DisplayPluginDatabase::GetCategory(int index, DisplayPluginCategory& category) const
{
    if (index < 0 || index >= mCategories.size())
        return false;
    category = mCategories.at(index);
    return true;
}

bool DisplayPluginDatabase::FindDisplayPluginSpecForFiles(
    const QMimeData& data, DisplayPluginSpec& spec) const
{
    if (!data.hasFormat(QStringLiteral("text/uri-list")))
        return false;
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty())
        return false;
    const QUrl& first = urls.first();
    const QString path = first.isLocalFile() ? first.toLocalFile() : first.toString();
    if (path.isEmpty())
        return false;
    // The path as given: file systems here tell letter cases apart.
    QImageReader reader(path);
    if (!reader.canRead())
        return false;
    return FindDisplayPluginSpec(QStringLiteral("LVImageElement"), spec);
}

bool DisplayPluginDatabase::ReadRegisteredSpec(const QMimeData& data, DisplayPluginSpec& spec) const
{
    DisplayPluginSpec payload;
    if (!payload.ReadFromMimeData(data))
        return false;
    DisplayPluginSpec registered;
    if (!FindDisplayPluginSpec(payload.mDisplayClassName, registered))
        return false;
    registered.mIconPath = payload.mIconPath;
    spec = registered;
    return true;
}

QString DisplayPluginDatabase::GetPreDefinedTemplatesFolder()
{
    return QDir::toNativeSeparators(
        ZModuleInstance::GetResourcePath().absolutePath() + QStringLiteral("/Templates/PreDefined/"));
}

void DisplayPluginDatabase::LoadTemplates()
{
    const QString folder = GetPreDefinedTemplatesFolder();
    for (const auto& entry : qAsConst(mTemplateFiles))
        LoadTemplateFile(entry.first, folder + entry.second);
}

void DisplayPluginDatabase::LoadTemplateFile(const QString& displayName, const QString& path)
{
    DisplayPluginTemplateSpec spec;
    if (ReadTemplateFile(displayName, path, spec))
        mTemplates.append(spec);
}

bool DisplayPluginDatabase::ReadTemplateFile(
    const QString& displayName, const QString& path, DisplayPluginTemplateSpec& spec) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    // The parser detects the encoding (the files are UTF-16LE with a BOM).
    if (!document.setContent(&file, false, &error, &line, &column)) {
        qCDebug(lcWorkbook) << "Error: " << error << " line = " << line << " column = " << column;
        return false;
    }
    file.close();
    const QDomElement root = document.firstChildElement(QStringLiteral("LorvantaPageTemplate"));
    if (root.isNull())
        return false;
    DisplayPluginTemplateSpec result;
    result.mType = root.attribute(QStringLiteral("Type"));
    result.mName = displayName.isEmpty() ? QStringHelper::StripFileExtension(result.mType) : displayName;
    const QDomElement image = root.firstChildElement(QStringLiteral("Image"));
    if (image.isNull())
        return false;
    result.mImagePath
        = QFileInfo(path).path() + QLatin1Char('/') + image.attribute(QStringLiteral("FileName"));
    const QDomElement displays = root.firstChildElement(QStringLiteral("DisplayElements"));
    if (displays.isNull())
        return false;
    for (QDomElement display = displays.firstChildElement(QStringLiteral("Display")); !display.isNull();
         display = display.nextSiblingElement(QStringLiteral("Display"))) {
        const QString type = display.attribute(QStringLiteral("Type"));
        DisplayPluginPlacement placement;
        if (!FindDisplayPluginSpec(type, placement.mSpec)) {
            qCWarning(lcWorkbook) << "Template" << path << ": skipped a display of unknown type" << type;
            continue;
        }
        QRectF bounds(0, 0, 0, 0);
        if (!DomUtils::ReadRect(display, QStringLiteral("Bounds"), bounds)
            || !DisplayPluginTemplateSpec::IsSensibleBounds(bounds)) {
            qCWarning(lcWorkbook) << "Template" << path << ": skipped a display without a sensible place"
                                  << type;
            continue;
        }
        placement.mBounds = bounds;
        result.mPlacements.append(placement);
    }
    spec = result;
    return true;
}

bool DisplayPluginDatabase::GetTemplate(int index, DisplayPluginTemplateSpec& spec) const
{
    if (index < 0 || index >= mTemplates.size())
        return false;
    spec = mTemplates.at(index);
    return true;
}

bool DisplayPluginDatabase::FindTemplateByType(const QString& type, DisplayPluginTemplateSpec& spec) const
{
    for (const DisplayPluginTemplateSpec& candidate : mTemplates)
        if (candidate.mType == type) {
            spec = candidate;
            return true;
        }
    return false;
}
