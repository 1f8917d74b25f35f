#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

class QtProperty;

// An editor widget that follows the editor protocol and records what the
// factory does with it: "init:<value>" and "set:<value>" with the value as
// text, and whether its signals were blocked during each call. A test commits
// a value with Commit. It may emit while being initialised, to show that such
// emissions reach nobody.
class FakeEditor : public QWidget
{
    Q_OBJECT

public:
    explicit FakeEditor(QWidget* parent)
        : QWidget(parent)
    { }

    void Initialize(QtProperty* property, const QVariant& value)
    {
        mProperty = property;
        mValue = value.toInt();
        mCalls << QStringLiteral("init:%1").arg(value.toString());
        mBlockedDuringCalls << signalsBlocked();
        if (sEmitWhileInitializing)
            emit ValueChanged();
    }
    void SetValue(const QVariant& value)
    {
        mValue = value.toInt();
        mCalls << QStringLiteral("set:%1").arg(value.toString());
        mBlockedDuringCalls << signalsBlocked();
        // What a careless editor would do: report the value it is given.
        emit ValueChanged();
    }
    int GetValue() const { return mValue; }

    // The user commits a value.
    void Commit(int value)
    {
        mValue = value;
        emit ValueChanged();
    }

    static inline bool sEmitWhileInitializing = false;
    QtProperty* mProperty = nullptr;
    int mValue = 0;
    QStringList mCalls;
    QList<bool> mBlockedDuringCalls;

signals:
    void ValueChanged();
};
