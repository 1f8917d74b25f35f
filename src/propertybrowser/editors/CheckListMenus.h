#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

// The menu work the two check-list buttons share.
namespace CheckListMenus {

// Refills the inner menu with one checkable entry per name (data = its
// index, checked by its mark) and pins the outer menu to the inner menu's
// size hint plus 3 pixels each way.
void Rebuild(QMenu* inner, QMenu* outer, const QStringList& names, const QMap<int, bool>& marks,
    const QString& actionName);

// Takes a toggled entry into the marks (an absent mark counts as unchecked
// and is created); answers its index, or -1 when its mark did not change.
int TakeToggle(QAction* action, QMap<int, bool>& marks);

} // namespace CheckListMenus
