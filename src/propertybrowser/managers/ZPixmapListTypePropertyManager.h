#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZPixmapListType values: one image out of a list of image files. The
// value icon is the chosen image.
class ZPixmapListTypePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZPixmapListTypePropertyManager(QObject* parent = nullptr);
    ~ZPixmapListTypePropertyManager() override;

protected:
    QIcon valueIcon(const QtProperty* property) const override;
};
