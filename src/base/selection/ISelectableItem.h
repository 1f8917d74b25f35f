#pragma once

#include <QRect>

class QObject;

// One entry of an ordered list whose selection ZItemSelectionManager keeps.
// The item holds its own selected state (and shows it); the manager only
// keeps a summary of the whole selection.
class ISelectableItem
{
public:
    virtual ~ISelectableItem() = default;

    virtual bool IsSelected() const = 0;
    // Changes the state and its look; true when the state changed.
    virtual bool SetSelected(bool selected) = 0;
    // The item's rectangle in the coordinates of the rubber band.
    virtual QRect GetSelectionRect() const = 0;
    // The object that is the item (a widget, for instance).
    virtual QObject* GetSelectableObject() = 0;
};
