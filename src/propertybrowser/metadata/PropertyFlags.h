#pragma once

#include <QFlags>

// The surfaces that offer a property ("facing" of the property metadata) and
// the property's level mask.
namespace PropertyFlags {

enum Facing {
    NoFacing = 0,
    BrowserFacing = 1, // tree, group-box and button browsers, property dialogs
    ToolBarFacing = 2, // the floating property tool bar
    MenuFacing = 4, // the property context menu
    AllFacing = 7
};
Q_DECLARE_FLAGS(Facings, Facing)

enum Level { NoLevel = 0, AllLevels = 7 };
Q_DECLARE_FLAGS(Levels, Level)

} // namespace PropertyFlags

Q_DECLARE_OPERATORS_FOR_FLAGS(PropertyFlags::Facings)
Q_DECLARE_OPERATORS_FOR_FLAGS(PropertyFlags::Levels)
