// SPDX-License-Identifier: MIT
#include "accessiblewindow.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char windowProperty[] = "accessibleWindow";

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    // asked for the most derived class first; the caption stays the name, as for any window
    if (!object || !object->isWidgetType() || !object->property(windowProperty).toBool()
        || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

} // namespace

void setAccessibleWindow(QWidget *window)
{
    QAccessible::installFactory(windowFactory); // Qt keeps each factory once, however often it is given
    window->setProperty(windowProperty, true);
}
