#pragma once

class QDomElement;

// What writes the workbook's current page into a page template: the
// workbook registers itself while it exists. Main thread only.
class IPageTemplateSource
{
public:
    virtual ~IPageTemplateSource() = default;
    // Writes the current page inside the template's root element; false
    // when there is no page to write or writing failed.
    virtual bool WriteCurrentPage(QDomElement& root) = 0;

    static inline IPageTemplateSource* sInstance = nullptr;
};
