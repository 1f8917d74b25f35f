#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include <QRegularExpression>

#include <memory>

class ZStringPropertyManagerPrivate;

// Manages QString values and, per property, the regular expression that its
// text editor validates with.
class ZStringPropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZStringPropertyManager(QObject* parent = nullptr);
    ~ZStringPropertyManager() override;

    // Stores the expression and rebuilds the editors; the property's value
    // holds the expression until the next SetValue with a text.
    void SetRegularExpression(QtProperty* property, const QRegularExpression& expression);
    QRegularExpression GetRegularExpression(QtProperty* property) const;

protected:
    QString valueText(const QtProperty* property) const override;
    void uninitializeProperty(QtProperty* property) override;

private:
    std::unique_ptr<ZStringPropertyManagerPrivate> d;
};
