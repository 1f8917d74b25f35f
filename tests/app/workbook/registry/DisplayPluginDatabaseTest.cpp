#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "support/EnglishTexts.h"

#include <QDataStream>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace DisplayPluginDatabaseTestNs {

class DisplayPluginDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LvTest::LoadEnglishTexts()); }
    DisplayPluginDatabase& Registry() { return *DisplayPluginDatabase::Instance(); }
};

TEST_F(DisplayPluginDatabaseTest, ListsSixCategoriesWithSeventeenTypesInOrder)
{
    struct Category
    {
        const char* name;
        int id;
        QStringList classes;
    };
    const Category expected[] = {
        { "Graphs", 1,
            { "LVLineGraph", "LVScope", "LVSpectralAnalyzer", "LVHistogramDisplay", "LVCircuitDisplay" } },
        { "Internal", 7, { "LVVelmarSpecialLineGraph" } },
        { "Meters", 3, { "LVDataDigits", "LVDataMeter" } },
        { "Tables", 2, { "LVDataTable", "LVBarMeter" } },
        { "Media", 5,
            { "LVTextEdit", "LVTextEntry", "LVImageElement", "LVVideoAnalysis", "LVImageAnalysis",
                "LVVideoPlayer" } },
        { "Empty", 6, { "LVEmptyElement" } },
    };
    ASSERT_EQ(Registry().GetCategoryCount(), 6);
    int types = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        DisplayPluginCategory category;
        ASSERT_TRUE(Registry().GetCategory(i, category));
        EXPECT_EQ(category.GetName(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(category.GetId(), expected[i].id);
        QStringList classes;
        for (const DisplayPluginSpec& spec : category.GetSpecs())
            classes << spec.mDisplayClassName;
        EXPECT_EQ(classes, expected[i].classes);
        types += classes.size();
    }
    EXPECT_EQ(types, 17);

    DisplayPluginCategory untouched;
    untouched.mName = QStringLiteral("kept");
    EXPECT_FALSE(Registry().GetCategory(6, untouched));
    EXPECT_FALSE(Registry().GetCategory(-1, untouched));
    EXPECT_EQ(untouched.mName, QStringLiteral("kept"));
}

TEST_F(DisplayPluginDatabaseTest, LooksTypesUpByExactClassName)
{
    struct Case
    {
        const char* className;
        bool found;
        int categoryId;
        const char* objectName;
        const char* itemClass;
    };
    const Case cases[] = {
        { "LVLineGraph", true, 1, "ObjNameLineGraph", "StdWorkbookItem" },
        { "LVVelmarSpecialLineGraph", true, 7, "ObjNameLineGraph", "StdWorkbookItem" },
        { "LVBarMeter", true, 2, "ObjNameDataTable", "StdWorkbookItem" },
        { "LVImageElement", true, 5, "ObjNamePicture", "StdWorkbookItem" },
        { "LVEmptyElement", true, 6, "ObjNameEmpty", "EmptyWorkbookItem" },
        { "lvlinegraph", false, 0, "", "" },
        { "", false, 0, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        DisplayPluginSpec spec;
        spec.mObjectName = QStringLiteral("untouched");
        int id = -1;
        EXPECT_EQ(Registry().FindDisplayPluginSpec(QString::fromLatin1(c.className), spec), c.found);
        EXPECT_EQ(Registry().GetCategoryIdOfDisplay(QString::fromLatin1(c.className), id), c.found);
        if (c.found) {
            EXPECT_EQ(spec.mObjectName, QString::fromLatin1(c.objectName));
            EXPECT_EQ(spec.mItemClassName, QString::fromLatin1(c.itemClass));
            EXPECT_EQ(id, c.categoryId);
        } else {
            EXPECT_EQ(spec.mObjectName, QStringLiteral("untouched"));
            EXPECT_EQ(id, -1);
        }
    }
}

TEST_F(DisplayPluginDatabaseTest, TypesCarryTheirTextsSizesAndFlags)
{
    DisplayPluginSpec meter;
    ASSERT_TRUE(Registry().FindDisplayPluginSpec(QStringLiteral("LVDataMeter"), meter));
    EXPECT_EQ(meter.mDisplayName, QStringLiteral("Analog\nMeter"));
    EXPECT_EQ(meter.mDefaultTitle, QStringLiteral("Meter"));
    EXPECT_EQ(meter.mToolTip, QStringLiteral("Meter: click or drag onto the page to add"));
    EXPECT_TRUE(meter.mIconPath.endsWith(QStringLiteral("display_Meter.ico")));
    double width = 0;
    double height = 0;
    meter.GetSizeFractions(width, height);
    EXPECT_DOUBLE_EQ(width, 0.4);
    EXPECT_DOUBLE_EQ(height, 0.4);
    EXPECT_TRUE(meter.mHasDataOptions);
    EXPECT_TRUE(meter.mShowFrame);
    EXPECT_EQ(meter.mTitleAlignment, 4);
    EXPECT_TRUE(meter.SupportsDataType(1000));
    EXPECT_TRUE(meter.SupportsDataType(101));
    EXPECT_FALSE(meter.SupportsDataType(200));

    DisplayPluginSpec scope;
    ASSERT_TRUE(Registry().FindDisplayPluginSpec(QStringLiteral("LVScope"), scope));
    EXPECT_TRUE(scope.SupportsDataType(1017));
    EXPECT_FALSE(scope.SupportsDataType(100));

    DisplayPluginSpec text;
    ASSERT_TRUE(Registry().FindDisplayPluginSpec(QStringLiteral("LVTextEdit"), text));
    EXPECT_TRUE(text.mAllowedOnMasterPage);
    EXPECT_FALSE(text.mToolBarWhenLocked);
    EXPECT_FALSE(text.mInteractiveWhenLocked);
    EXPECT_TRUE(text.mDataTypes.isEmpty());
}

TEST_F(DisplayPluginDatabaseTest, PaletteOrderSortsOrdinaryTypesBySortOrder)
{
    QList<DisplayPluginSpec> specs;
    for (int i = 0; i < Registry().GetCategoryCount(); ++i) {
        DisplayPluginCategory category;
        Registry().GetCategory(i, category);
        if (category.GetId() == 6 || category.GetId() == 7)
            continue;
        for (const DisplayPluginSpec& spec : category.GetSpecs())
            if (spec.mSortOrder != 18)
                specs.append(spec);
    }
    std::stable_sort(specs.begin(), specs.end(),
        [](const DisplayPluginSpec& a, const DisplayPluginSpec& b) { return a.mSortOrder < b.mSortOrder; });
    QStringList order;
    for (const DisplayPluginSpec& spec : specs)
        order << spec.mDisplayClassName;
    EXPECT_EQ(order,
        QStringList({ "LVLineGraph", "LVDataTable", "LVDataDigits", "LVScope", "LVSpectralAnalyzer",
            "LVDataMeter", "LVBarMeter", "LVHistogramDisplay", "LVCircuitDisplay", "LVVideoAnalysis",
            "LVImageAnalysis", "LVVideoPlayer", "LVTextEdit", "LVTextEntry" }));
}

TEST_F(DisplayPluginDatabaseTest, PayloadRoundTripsTheFieldsThatTravel)
{
    DisplayPluginSpec written;
    ASSERT_TRUE(Registry().FindDisplayPluginSpec(QStringLiteral("LVDataDigits"), written));
    written.mTitleAtBottom = true;
    written.mShowTitle = false;
    QMimeData data;
    written.WriteToMimeData(data);
    ASSERT_TRUE(data.hasFormat(QStringLiteral("DisplayPluginSpec")));

    // Big-endian, strings as QString serialises them: the display name first.
    QDataStream check(data.data(QStringLiteral("DisplayPluginSpec")));
    QString firstField;
    check >> firstField;
    EXPECT_EQ(firstField, written.mDisplayName);

    DisplayPluginSpec read;
    ASSERT_TRUE(read.ReadFromMimeData(data));
    EXPECT_EQ(read.mDisplayName, written.mDisplayName);
    EXPECT_EQ(read.mIconPath, written.mIconPath);
    EXPECT_EQ(read.mDisplayClassName, written.mDisplayClassName);
    EXPECT_EQ(read.mItemClassName, written.mItemClassName);
    EXPECT_DOUBLE_EQ(read.mWidthFraction, written.mWidthFraction);
    EXPECT_DOUBLE_EQ(read.mHeightFraction, written.mHeightFraction);
    EXPECT_EQ(read.mHasDataOptions, written.mHasDataOptions);
    EXPECT_EQ(read.mShowFrame, written.mShowFrame);
    EXPECT_TRUE(read.mTitleAtBottom);
    EXPECT_FALSE(read.mShowTitle);
    EXPECT_EQ(read.mTitleAlignment, written.mTitleAlignment);
    EXPECT_EQ(read.mDefaultTitle, written.mDefaultTitle);
    EXPECT_EQ(read.mDataTypes, written.mDataTypes);
    // Fields that do not travel keep their defaults.
    EXPECT_TRUE(read.mObjectName.isEmpty());
    EXPECT_TRUE(read.mToolTip.isEmpty());
    EXPECT_TRUE(read.mToolBarWhenLocked);
    EXPECT_TRUE(read.mInteractiveWhenLocked);
    EXPECT_FALSE(read.mAllowedOnMasterPage);
}

TEST_F(DisplayPluginDatabaseTest, ForeignPayloadsResolveOnlyToRegisteredTypes)
{
    QMimeData none;
    DisplayPluginSpec spec;
    EXPECT_FALSE(spec.ReadFromMimeData(none));

    // Cut short, or claiming more data-type codes than it holds.
    DisplayPluginSpec meter;
    Registry().FindDisplayPluginSpec(QStringLiteral("LVDataMeter"), meter);
    QMimeData full;
    meter.WriteToMimeData(full);
    QByteArray bytes = full.data(QStringLiteral("DisplayPluginSpec"));
    QMimeData cut;
    cut.setData(QStringLiteral("DisplayPluginSpec"), bytes.left(bytes.size() - 6));
    EXPECT_FALSE(DisplayPluginSpec().ReadFromMimeData(cut));
    EXPECT_FALSE(Registry().ReadRegisteredSpec(cut, spec));

    // A known display class with forged frame class and flags: the
    // registry's own type is used, keeping the payload's icon path.
    DisplayPluginSpec forged = meter;
    forged.mItemClassName = QStringLiteral("SomethingElse");
    forged.mHasDataOptions = false;
    forged.mIconPath = QStringLiteral("/tmp/picture.png");
    QMimeData forgedData;
    forged.WriteToMimeData(forgedData);
    ASSERT_TRUE(Registry().ReadRegisteredSpec(forgedData, spec));
    EXPECT_EQ(spec.mItemClassName, QStringLiteral("StdWorkbookItem"));
    EXPECT_TRUE(spec.mHasDataOptions);
    EXPECT_EQ(spec.mIconPath, QStringLiteral("/tmp/picture.png"));

    DisplayPluginSpec unknown = meter;
    unknown.mDisplayClassName = QStringLiteral("LVNoSuchDisplay");
    QMimeData unknownData;
    unknown.WriteToMimeData(unknownData);
    DisplayPluginSpec kept;
    kept.mObjectName = QStringLiteral("kept");
    EXPECT_FALSE(Registry().ReadRegisteredSpec(unknownData, kept));
    EXPECT_EQ(kept.mObjectName, QStringLiteral("kept"));
}

TEST_F(DisplayPluginDatabaseTest, OffersThePictureTypeWhenTheFirstDraggedFileIsAnImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("Photos/Cat.PNG"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Photos"))));
    QImage picture(10, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(image, "PNG"));
    const QString notImage = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words");
    file.close();

    struct Case
    {
        const char* name;
        QList<QUrl> urls;
        bool found;
    };
    const Case cases[] = {
        { "image with capitals", { QUrl::fromLocalFile(image) }, true },
        { "image first", { QUrl::fromLocalFile(image), QUrl::fromLocalFile(notImage) }, true },
        { "image second", { QUrl::fromLocalFile(notImage), QUrl::fromLocalFile(image) }, false },
        { "no urls", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setUrls(c.urls);
        DisplayPluginSpec spec;
        EXPECT_EQ(Registry().FindDisplayPluginSpecForFiles(data, spec), c.found);
        if (c.found) {
            EXPECT_EQ(spec.mDisplayClassName, QStringLiteral("LVImageElement"));
        }
    }
}

} // namespace DisplayPluginDatabaseTestNs
