#include "doubles/TestPropertyObjects.h"

#include "propertybrowser/metadata/MetaObjectUtils.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QMetaEnum>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace MetaObjectUtilsTestNs {

QMetaEnum ShapeEnum()
{
    return QMetaEnum::fromType<LvTest::PropertyTestObject::Shape>();
}

QMetaEnum SidesEnum()
{
    return QMetaEnum::fromType<LvTest::PropertyTestObject::Sides>();
}

int PropertyIndex(const QObject& object, const char* name)
{
    return object.metaObject()->indexOfProperty(name);
}

} // namespace MetaObjectUtilsTestNs

TEST(MetaObjectUtils, EnumerationIndicesCountDistinctValues)
{
    // Circle = 0, Square = 5, Box = 5, Line = 2.
    EXPECT_EQ(MetaObjectUtils::EnumToInt(MetaObjectUtilsTestNs::ShapeEnum(), 0), 0);
    EXPECT_EQ(MetaObjectUtils::EnumToInt(MetaObjectUtilsTestNs::ShapeEnum(), 5), 1);
    EXPECT_EQ(MetaObjectUtils::EnumToInt(MetaObjectUtilsTestNs::ShapeEnum(), 2), 2);
    EXPECT_EQ(MetaObjectUtils::EnumToInt(MetaObjectUtilsTestNs::ShapeEnum(), 7), -1);
    EXPECT_EQ(MetaObjectUtils::IntToEnum(MetaObjectUtilsTestNs::ShapeEnum(), 0), 0);
    EXPECT_EQ(MetaObjectUtils::IntToEnum(MetaObjectUtilsTestNs::ShapeEnum(), 1), 5);
    EXPECT_EQ(MetaObjectUtils::IntToEnum(MetaObjectUtilsTestNs::ShapeEnum(), 2), 2);
    EXPECT_EQ(MetaObjectUtils::IntToEnum(MetaObjectUtilsTestNs::ShapeEnum(), 3), -1);
    EXPECT_EQ(MetaObjectUtils::IntToEnum(MetaObjectUtilsTestNs::ShapeEnum(), -1), -1);
}

TEST(MetaObjectUtils, FlagMasksUseSingleBitKeysOnly)
{
    // Left = 1, Right = 2, LeftRight = 3, Top = 4 (and NoSide = 0).
    EXPECT_EQ(MetaObjectUtils::FlagToInt(MetaObjectUtilsTestNs::SidesEnum(), 7), 7);
    EXPECT_EQ(MetaObjectUtils::FlagToInt(MetaObjectUtilsTestNs::SidesEnum(), 4), 4);
    EXPECT_EQ(MetaObjectUtils::FlagToInt(MetaObjectUtilsTestNs::SidesEnum(), 0), 0);
    EXPECT_EQ(MetaObjectUtils::IntToFlag(MetaObjectUtilsTestNs::SidesEnum(), 5), 5);
    EXPECT_EQ(MetaObjectUtils::IntToFlag(MetaObjectUtilsTestNs::SidesEnum(), 8), -1);
    EXPECT_EQ(MetaObjectUtils::IntToFlag(MetaObjectUtilsTestNs::SidesEnum(), -2), -1);
    EXPECT_EQ(MetaObjectUtils::IntToFlag(MetaObjectUtilsTestNs::SidesEnum(), 0), 0);
    EXPECT_TRUE(MetaObjectUtils::IsPowerOf2(4));
    EXPECT_FALSE(MetaObjectUtils::IsPowerOf2(0));
    EXPECT_FALSE(MetaObjectUtils::IsPowerOf2(6));
    EXPECT_TRUE(MetaObjectUtils::IsSubValue(7, 0));
    EXPECT_TRUE(MetaObjectUtils::IsSubValue(7, 5));
    EXPECT_FALSE(MetaObjectUtils::IsSubValue(5, 2));
}

TEST(MetaObjectUtils, EnumNamesAndKeys)
{
    LvTest::PropertyTestObject object;
    EXPECT_EQ(MetaObjectUtils::EnumToString(&object, QStringLiteral("Shape"), 2), QStringLiteral("Line"));
    EXPECT_TRUE(MetaObjectUtils::EnumToString(&object, QStringLiteral("Nothing"), 2).isEmpty());
    EXPECT_EQ(MetaObjectUtils::StringToEnum(&object, QStringLiteral("Shape"), QStringLiteral("Square")), 5);
    EXPECT_EQ(MetaObjectUtils::StringToEnum(&object, QStringLiteral("Shape"), QStringLiteral("Oval")), -1);
    EXPECT_EQ(MetaObjectUtils::StringToEnum(nullptr, QStringLiteral("Shape"), QStringLiteral("Square")), -1);
}

TEST(MetaObjectUtils, HasPropertiesWalksNonQtClasses)
{
    ZPropertyValueTypes::Register();
    LvTest::DerivedTestObject derived; // Extra has no metadata; the base's have facing 1
    EXPECT_TRUE(MetaObjectUtils::HasProperties(&derived, PropertyFlags::BrowserFacing));
    EXPECT_FALSE(MetaObjectUtils::HasProperties(&derived, PropertyFlags::ToolBarFacing));
    EXPECT_TRUE(MetaObjectUtils::HasProperties(&derived, PropertyFlags::AllFacing));

    LvTest::EmptyTestObject empty;
    for (auto facing : { PropertyFlags::BrowserFacing, PropertyFlags::MenuFacing, PropertyFlags::AllFacing })
        EXPECT_FALSE(MetaObjectUtils::HasProperties(&empty, facing));
    EXPECT_FALSE(MetaObjectUtils::HasProperties(nullptr, PropertyFlags::BrowserFacing));

    // Facing 7 needs no metadata at all.
    LvTest::PropertyTestObject silent;
    for (const char* name : { "Count", "Rate", "Label", "Shown", "Colour", "Form", "Edges", "Reset" })
        silent.mRawMetaData.insert(QString::fromLatin1(name), QString());
    EXPECT_FALSE(MetaObjectUtils::HasProperties(&silent, PropertyFlags::BrowserFacing));
    EXPECT_TRUE(MetaObjectUtils::HasProperties(&silent, PropertyFlags::AllFacing));
}

TEST(MetaObjectUtils, CheckFacingOfSix)
{
    LvTest::PropertyTestObject object;
    object.mFacing.insert(QStringLiteral("Count"), 6);
    const QString xml = object.GetMetaData(QStringLiteral("Count"));
    EXPECT_FALSE(MetaObjectUtils::CheckFacing(QStringLiteral("Count"), xml, PropertyFlags::BrowserFacing));
    EXPECT_TRUE(MetaObjectUtils::CheckFacing(QStringLiteral("Count"), xml, PropertyFlags::ToolBarFacing));
    EXPECT_TRUE(MetaObjectUtils::CheckFacing(QStringLiteral("Count"), xml, PropertyFlags::MenuFacing));
    EXPECT_FALSE(MetaObjectUtils::CheckFacing(
        QStringLiteral("Count"), QStringLiteral("<Count/>"), PropertyFlags::AllFacing));
}

TEST(MetaObjectUtils, GetMetaDataAsksTheObject)
{
    LvTest::PropertyTestObject object;
    const QString xml = MetaObjectUtils::GetMetaData(&object, object.metaObject(), QStringLiteral("Count"));
    EXPECT_EQ(MetaObjectUtils::GetElementText(QStringLiteral("Count"), xml, QStringLiteral("displayName")),
        QStringLiteral("Count label"));
    LvTest::EmptyTestObject empty;
    EXPECT_TRUE(MetaObjectUtils::GetMetaData(&empty, empty.metaObject(), QStringLiteral("Count")).isEmpty());
    EXPECT_TRUE(
        MetaObjectUtils::GetMetaData(nullptr, object.metaObject(), QStringLiteral("Count")).isEmpty());
}

TEST(MetaObjectUtils, ValueChangedWritesNotifiesAndAnswersOld)
{
    LvTest::PropertyTestObject object;
    object.mCount = 3;
    QSignalSpy notified(&object, &LvTest::PropertyTestObject::CountChanged);
    const QVariant old = MetaObjectUtils::ValueChanged(
        &object, QVariant(9), MetaObjectUtilsTestNs::PropertyIndex(object, "Count"));
    EXPECT_EQ(old, QVariant(3));
    EXPECT_EQ(object.mCount, 9);
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0).at(0), QVariant(9));

    EXPECT_FALSE(MetaObjectUtils::ValueChanged(
        &object, QVariant(), MetaObjectUtilsTestNs::PropertyIndex(object, "Count"))
                     .isValid());
    EXPECT_FALSE(MetaObjectUtils::ValueChanged(
        nullptr, QVariant(1), MetaObjectUtilsTestNs::PropertyIndex(object, "Count"))
                     .isValid());
    EXPECT_EQ(notified.count(), 1);
}

// Enumerations travel as browser indices; an index outside the enumeration
// is not written, and the notify signal carries the stored value.
TEST(MetaObjectUtils, EnumerationAndFlagWritesTranslate)
{
    LvTest::PropertyTestObject object;
    object.mForm = LvTest::PropertyTestObject::Line;
    QList<LvTest::PropertyTestObject::Shape> formNotified;
    QObject::connect(&object, &LvTest::PropertyTestObject::FormChanged,
        [&formNotified](LvTest::PropertyTestObject::Shape shape) { formNotified << shape; });
    const int form = MetaObjectUtilsTestNs::PropertyIndex(object, "Form");
    EXPECT_EQ(MetaObjectUtils::ValueChanged(&object, QVariant(1), form), QVariant(2));
    EXPECT_EQ(object.mForm, LvTest::PropertyTestObject::Square);
    ASSERT_EQ(formNotified.count(), 1);
    EXPECT_EQ(formNotified.at(0), LvTest::PropertyTestObject::Square);

    EXPECT_EQ(MetaObjectUtils::ValueChanged(&object, QVariant(3), form), QVariant(1));
    EXPECT_EQ(object.mForm, LvTest::PropertyTestObject::Square);
    EXPECT_EQ(formNotified.count(), 1);

    const int edges = MetaObjectUtilsTestNs::PropertyIndex(object, "Edges");
    EXPECT_EQ(MetaObjectUtils::ValueChanged(&object, QVariant(5), edges), QVariant(0));
    EXPECT_EQ(object.mEdges, LvTest::PropertyTestObject::Left | LvTest::PropertyTestObject::Top);
    EXPECT_EQ(MetaObjectUtils::ValueChanged(&object, QVariant(8), edges), QVariant(5));
    EXPECT_EQ(object.mEdges, LvTest::PropertyTestObject::Left | LvTest::PropertyTestObject::Top);
}

TEST(PropertyUtils, BrushPixmapShowsTranslucentColoursBothWays)
{
    const QImage opaque = PropertyUtils::BrushValuePixmap(QBrush(Qt::red)).toImage();
    ASSERT_EQ(opaque.size(), QSize(12, 12));
    EXPECT_EQ(opaque.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(opaque.pixelColor(6, 6), QColor(Qt::red));

    const QImage half = PropertyUtils::BrushValuePixmap(QBrush(QColor(255, 0, 0, 128))).toImage();
    EXPECT_EQ(half.pixelColor(6, 6), QColor(Qt::red));
    EXPECT_EQ(half.pixelColor(0, 0).alpha(), 128);
    EXPECT_EQ(half.pixelColor(0, 0).red(), 255);
}

TEST(PropertyUtils, FontTextAndIcons)
{
    QFont font(QStringLiteral("Sans Serif"), 12);
    EXPECT_EQ(PropertyUtils::FontValueText(font), QStringLiteral("[%1]").arg(font.family()));
    EXPECT_EQ(PropertyUtils::FontValuePixmap(font).size(), QSize(16, 16));
    EXPECT_FALSE(PropertyUtils::DrawCheckBox(true).isNull());
    EXPECT_NE(PropertyUtils::DrawCheckBox(true).pixmap(16).toImage(),
        PropertyUtils::DrawCheckBox(false).pixmap(16).toImage());
}

TEST(PropertyUtils, EditorMarginFollowsLayoutDirection)
{
    QHBoxLayout layout;
    PropertyUtils::SetupTreeViewEditorMargin(&layout);
    EXPECT_EQ(layout.contentsMargins(), QMargins(4, 0, 0, 0));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    PropertyUtils::SetupTreeViewEditorMargin(&layout);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(layout.contentsMargins(), QMargins(0, 0, 4, 0));
}
