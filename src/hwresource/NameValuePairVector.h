#pragma once

#include <QString>
#include <QVector>

// A display name with its number (a sensor ID or an interface type).
struct NameValuePair
{
    QString mName;
    int mValue = 0;
};

// The (name, number) pairs a chooser lists, in insertion order; duplicates
// are kept.
class NameValuePairVector : public QVector<NameValuePair>
{
public:
    void AddItem(const QString& name, int value) { append(NameValuePair { name, value }); }
};
