// SPDX-License-Identifier: MIT
#include "accessibilitynotice.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// An object on the accessibility bus: the bus name of its program and its path, "(so)" on the wire.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

bool noticeExpandedState(quint32 accessibleId, bool expanded)
{
    // the connection Qt's AT-SPI bridge opened to the accessibility bus, under the name it gave it:
    // the event must come from the program's own bus name, where the screen reader asks back
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return false;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    Q_UNUSED(registered);
    // the paths and the arguments Qt's bridge gives its own state changes
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(accessibleId);
    const ObjectReference source { bus.baseService(), QDBusObjectPath(path) };
    const ObjectReference application { bus.baseService(),
        QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root")) };
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << QStringLiteral("expanded") << int(expanded) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(source))) << QVariant::fromValue(application);
    return bus.send(signal);
}
