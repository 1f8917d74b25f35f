#include "gui/services/ZOverrideCursor.h"

#include <QCursor>
#include <QGuiApplication>

ZOverrideCursor::ZOverrideCursor(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

ZOverrideCursor::~ZOverrideCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
