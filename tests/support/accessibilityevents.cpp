// SPDX-License-Identifier: MIT
#include "accessibilityevents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

AccessibilityEvents *current = nullptr;

// QAccessible::setActive only tells the observers; whether Qt raises events at all is the platform's
// accessibility's to say, and the offscreen platform's is off until switched on
QPlatformAccessibility *platformAccessibility()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

void setActive(bool active)
{
    if (QPlatformAccessibility *accessibility = platformAccessibility())
        accessibility->setActive(active);
    QAccessible::setActive(active);
}

} // namespace

AccessibilityEvents::AccessibilityEvents()
    : m_previous(QAccessible::installUpdateHandler(&AccessibilityEvents::handler))
    , m_wasActive(QAccessible::isActive())
{
    current = this;
    setActive(true);
}

AccessibilityEvents::~AccessibilityEvents()
{
    current = nullptr;
    QAccessible::installUpdateHandler(m_previous);
    setActive(m_wasActive);
}

void AccessibilityEvents::handler(QAccessibleEvent *event)
{
    if (!current)
        return;
    Heard heard { event->type(), event->object(), QAccessible::NoRole, {}, {}, {}, {}, {} };
    if (QAccessibleInterface *iface = event->accessibleInterface()) {
        heard.role = iface->role();
        heard.name = iface->text(QAccessible::Name);
        heard.description = iface->text(QAccessible::Description);
        heard.value = iface->text(QAccessible::Value);
        heard.state = iface->state();
    }
    if (event->type() == QAccessible::StateChanged)
        heard.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    current->m_heard.append(heard);
}

QList<AccessibilityEvents::Heard> AccessibilityEvents::ofType(QAccessible::Event type) const
{
    QList<Heard> found;
    for (const Heard &heard : m_heard)
        if (heard.type == type)
            found.append(heard);
    return found;
}

AccessibilityEvents::Heard AccessibilityEvents::lastFocus() const
{
    const QList<Heard> focus = ofType(QAccessible::Focus);
    return focus.isEmpty()
        ? Heard { QAccessible::InvalidEvent, nullptr, QAccessible::NoRole, {}, {}, {}, {}, {} }
        : focus.last();
}

QStringList AccessibilityEvents::focusNames() const
{
    QStringList names;
    for (const Heard &heard : ofType(QAccessible::Focus))
        names.append(heard.name);
    return names;
}
