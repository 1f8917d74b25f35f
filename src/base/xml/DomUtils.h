#pragma once

#include <QString>
#include <QVector>

class QDomElement;
class QLine;
class QLineF;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class ZCheckListType;
class ZCheckListWithStateType;
class ZListType;
class ZListWithStateType;
class ZNumberFormatter;

// Typed attribute and element helpers shared by every object that saves
// itself into the experiment file, so that all owners spell geometry,
// numbers, booleans, formatter settings and list values the same way. The
// forms are part of the file format and must keep reading older files.
//
// Element helpers write a child element of the given name (or, with an empty
// name, the element itself) and read the first child of that name. Attribute
// helpers write and read one attribute of the element. Writers return false
// without writing when there is nowhere to write; readers return false when
// the value is missing or does not convert, and leave values as documented
// on each reader. Reals are written in the shortest text that reads back to
// the same double.
class DomUtils
{
public:
    static const QString TrueText;
    static const QString FalseText;
    static const QString NameText;
    static const QString IndexText;
    static const QString EnabledText;
    static const QString LeftText;
    static const QString TopText;
    static const QString WidthText;
    static const QString HeightText;
    static const QString XText;
    static const QString YText;

    // A new last child of that name, or the element itself for an empty name;
    // null when the element is null.
    static QDomElement WriteSetup(QDomElement& element, const QString& name);

    // Geometry. The readers of rectangles, sizes and points store each
    // component as it is read and stop at the first one that fails (stored
    // as 0); later components keep their old values.
    static bool WriteRect(QDomElement& element, const QString& name, const QRect& value);
    static bool WriteRect(QDomElement& element, const QString& name, const QRectF& value);
    static bool ReadRect(const QDomElement& element, const QString& name, QRect& value);
    static bool ReadRect(const QDomElement& element, const QString& name, QRectF& value);
    static bool WriteSize(QDomElement& element, const QString& name, const QSize& value);
    static bool WriteSize(QDomElement& element, const QString& name, const QSizeF& value);
    static bool ReadSize(const QDomElement& element, const QString& name, QSize& value);
    static bool ReadSize(const QDomElement& element, const QString& name, QSizeF& value);
    static bool WritePoint(QDomElement& element, const QString& name, const QPoint& value);
    static bool WritePoint(QDomElement& element, const QString& name, const QPointF& value);
    static bool ReadPoint(const QDomElement& element, const QString& name, QPoint& value);
    static bool ReadPoint(const QDomElement& element, const QString& name, QPointF& value);
    // Every child of that name in document order (each written by WritePoint
    // under the same name); stops at the first incomplete one with false.
    static bool ReadPoints(const QDomElement& element, const QString& name, QVector<QPointF>& points);
    // A line is stored only when all four coordinates convert.
    static bool WriteLine(QDomElement& element, const QString& name, const QLine& value);
    static bool WriteLine(QDomElement& element, const QString& name, const QLineF& value);
    static bool ReadLine(const QDomElement& element, const QString& name, QLine& value);
    static bool ReadLine(const QDomElement& element, const QString& name, QLineF& value);

    // The formatter's mode, digit counts, range, accuracy, scientific switch
    // and zero band. The reader applies each setting through its setter and
    // stops at the first one that fails; true only when all were read.
    static bool WriteNumberFormatter(
        QDomElement& element, const QString& name, const ZNumberFormatter& value);
    static bool ReadNumberFormatter(const QDomElement& element, const QString& name, ZNumberFormatter& value);

    // List values: the current index (and state); the choice names belong to
    // the owner and are not written. The readers return true when the element
    // exists.
    static bool WriteListType(QDomElement& element, const QString& name, const ZListType& value);
    static bool ReadListType(const QDomElement& element, const QString& name, ZListType& value);
    static bool WriteListWithStateType(
        QDomElement& element, const QString& name, const ZListWithStateType& value);
    static bool ReadListWithStateType(
        const QDomElement& element, const QString& name, ZListWithStateType& value);
    // Check lists: names with their check states. The readers append to the
    // value's names (read into an empty value) from the real children, whatever
    // the saved name count says; an entry whose index lies outside the names
    // keeps no state. They return true when the element exists.
    static bool WriteCheckListType(QDomElement& element, const QString& name, const ZCheckListType& value);
    static bool ReadCheckListType(const QDomElement& element, const QString& name, ZCheckListType& value);
    static bool WriteCheckListWithStateType(
        QDomElement& element, const QString& name, const ZCheckListWithStateType& value);
    static bool ReadCheckListWithStateType(
        const QDomElement& element, const QString& name, ZCheckListWithStateType& value);

    // Attributes of the element itself. A reader leaves the value unchanged
    // when the attribute is missing or empty.
    static bool WriteInt(QDomElement& element, const QString& name, int value);
    static bool WriteInt(QDomElement& element, const QString& name, unsigned int value);
    // Base 10; the value is stored only when the whole text converts.
    static bool ReadInt(const QDomElement& element, const QString& name, int& value);
    static bool ReadInt(const QDomElement& element, const QString& name, unsigned int& value);
    // "TRUE" or "FALSE".
    static bool WriteBool(QDomElement& element, const QString& name, bool value);
    // True for exactly "TRUE" or "1", false for any other text; the result
    // says whether the attribute was there.
    static bool ReadBool(const QDomElement& element, const QString& name, bool& value);
    static bool WriteDouble(QDomElement& element, const QString& name, double value);
    // Stores the converted value even when the text is not a number (0.0);
    // the result says whether it converted.
    static bool ReadDouble(const QDomElement& element, const QString& name, double& value);

    // The text a real is written as: the shortest that reads back to the same
    // double, with the sign of a negative zero kept.
    static QString RealToText(double value);
};
