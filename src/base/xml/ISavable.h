#pragma once

class QDomElement;

// Interface of every object that writes itself into an XML element of the
// experiment file and reads itself back from one.
class ISavable
{
public:
    virtual ~ISavable() = default;
    virtual void Save(QDomElement& element) = 0;
    virtual void Open(QDomElement& element) = 0;
};
