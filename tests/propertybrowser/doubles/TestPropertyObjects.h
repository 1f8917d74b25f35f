#pragma once

#include "base/types/ZCommand.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>

namespace LvTest {

// An edited object with one property of each scalar kind, an enumeration and
// a flag type, notify signals, metadata per property and the optional change
// signals. Metadata is browser-facing (1) unless a test changes it; a test
// may also answer a raw text for a property.
class PropertyTestObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ GetCount WRITE SetCount NOTIFY CountChanged)
    Q_PROPERTY(double Rate READ GetRate WRITE SetRate NOTIFY RateChanged)
    Q_PROPERTY(QString Label READ GetLabel WRITE SetLabel NOTIFY LabelChanged)
    Q_PROPERTY(bool Shown READ IsShown WRITE SetShown NOTIFY ShownChanged)
    Q_PROPERTY(QColor Colour READ GetColour WRITE SetColour)
    Q_PROPERTY(Shape Form READ GetForm WRITE SetForm NOTIFY FormChanged)
    Q_PROPERTY(Sides Edges READ GetEdges WRITE SetEdges NOTIFY EdgesChanged)
    Q_PROPERTY(ZCommand Reset READ GetReset WRITE SetReset NOTIFY ResetPressed)
    Q_PROPERTY(int Hidden READ GetHidden)

public:
    enum Shape { Circle = 0, Square = 5, Box = 5, Line = 2 };
    Q_ENUM(Shape)
    enum Side { NoSide = 0, Left = 1, Right = 2, LeftRight = 3, Top = 4 };
    Q_DECLARE_FLAGS(Sides, Side)
    Q_FLAG(Sides)

    explicit PropertyTestObject(QObject* parent = nullptr)
        : QObject(parent)
    { }

    int GetCount() const { return mCount; }
    // Refuses negative counts.
    void SetCount(int count)
    {
        if (count >= 0)
            mCount = count;
    }
    double GetRate() const { return mRate; }
    void SetRate(double rate) { mRate = rate; }
    QString GetLabel() const { return mLabel; }
    void SetLabel(const QString& label) { mLabel = label; }
    bool IsShown() const { return mShown; }
    void SetShown(bool shown) { mShown = shown; }
    QColor GetColour() const { return mColour; }
    void SetColour(const QColor& colour) { mColour = colour; }
    Shape GetForm() const { return mForm; }
    void SetForm(Shape form) { mForm = form; }
    Sides GetEdges() const { return mEdges; }
    void SetEdges(Sides edges) { mEdges = edges; }
    ZCommand GetReset() const { return ZCommand(); }
    void SetReset(const ZCommand&) { ++mResets; }
    int GetHidden() const { return 0; }

    // Metadata facing as mFacing says (default 1, but 0 for the enumeration
    // and the flags, which the test surfaces have no manager for), in the
    // category of mCategory; mRawMetaData replaces the built text of a
    // property.
    Q_INVOKABLE QString GetMetaData(QString name)
    {
        if (mRawMetaData.contains(name))
            return mRawMetaData.value(name);
        if (name == QLatin1String("Hidden"))
            return QString();
        ZPropertyMetaData metaData(name);
        metaData.Initialize(name + QStringLiteral(" label"));
        const bool choice = name == QLatin1String("Form") || name == QLatin1String("Edges");
        metaData.SetFacing(QFlags<PropertyFlags::Facing>(mFacing.value(name, choice ? 0 : 1)));
        metaData.SetCategoryName(mCategory);
        if (mUserControlled.contains(name))
            metaData.SetUserControlledUndoCommand(true);
        if (name == QLatin1String("Rate"))
            metaData.SetDoubleAttributes(0.0, 100.0, 2, 0);
        ++mMetaDataCalls;
        return metaData.GetXml();
    }

    int mCount = 0;
    double mRate = 0.0;
    QString mLabel;
    bool mShown = false;
    QColor mColour = Qt::red;
    Shape mForm = Circle;
    Sides mEdges = NoSide;
    int mResets = 0;
    int mMetaDataCalls = 0;
    QString mCategory;
    QHash<QString, int> mFacing;
    QHash<QString, QString> mRawMetaData;
    QHash<QString, bool> mUserControlled;

signals:
    void CountChanged(int count);
    void RateChanged(double rate);
    void LabelChanged(const QString& label);
    void ShownChanged();
    void FormChanged(Shape form);
    void EdgesChanged(Sides edges);
    void ResetPressed();
    void UpdateProperties(bool metaData);
    void UpdateProperty(QObject* object, const char* name, const bool metaData);
    void RebuildBrowser();
    void ReinitializePropertyUI(QObject* object, const char* name, const bool metaData);
};

// A derived class adding one property of its own; its base's properties come
// after its own on a surface.
class DerivedTestObject : public PropertyTestObject
{
    Q_OBJECT
    Q_PROPERTY(int Extra READ GetExtra WRITE SetExtra)

public:
    using PropertyTestObject::PropertyTestObject;
    int GetExtra() const { return mExtra; }
    void SetExtra(int extra) { mExtra = extra; }
    int mExtra = 7;
};

// A class that derives straight from QObject and declares no property.
class EmptyTestObject : public QObject
{
    Q_OBJECT
};

} // namespace LvTest

Q_DECLARE_OPERATORS_FOR_FLAGS(LvTest::PropertyTestObject::Sides)
