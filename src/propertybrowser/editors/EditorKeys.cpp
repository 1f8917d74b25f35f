#include "propertybrowser/editors/EditorKeys.h"

#include <QKeyEvent>

bool EditorKeys::PassToBrowser(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    event->ignore();
    return true;
}
