#include "propertybrowser/editors/CheckListMenus.h"

#include <QAction>
#include <QMenu>

void CheckListMenus::Rebuild(QMenu* inner, QMenu* outer, const QStringList& names,
    const QMap<int, bool>& marks, const QString& actionName)
{
    if (!inner)
        return;
    inner->hide();
    inner->clear();
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = inner->addAction(names.at(i));
        action->setObjectName(actionName);
        action->setCheckable(true);
        action->setData(i);
        action->setChecked(marks.value(i, false));
    }
    if (outer) {
        QSize size = inner->sizeHint();
        if (!size.isNull())
            size += QSize(3, 3);
        outer->setMinimumSize(size);
        outer->setMaximumSize(size);
    }
    inner->show();
}

int CheckListMenus::TakeToggle(QAction* action, QMap<int, bool>& marks)
{
    bool isInt = false;
    int index = action->data().toInt(&isInt);
    if (!isInt)
        index = 0;
    bool& mark = marks[index];
    if (mark == action->isChecked())
        return -1;
    mark = action->isChecked();
    return index;
}
