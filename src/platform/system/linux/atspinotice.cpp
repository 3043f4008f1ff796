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

namespace {

// Sends an event of AT-SPI's Object interface for the entry, with the arguments Qt's bridge gives its
// own events. The connection is the one the bridge opened to the accessibility bus, under the name it
// gave it: the event must come from the program's own bus name, where the screen reader asks back.
bool sendObjectEvent(
    quint32 accessibleId, const QString &member, const QString &kind, int detail, const QVariant &data)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return false;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    Q_UNUSED(registered);
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(accessibleId);
    const ObjectReference application { bus.baseService(),
        QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root")) };
    QDBusMessage signal
        = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << kind << detail << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(application);
    return bus.send(signal);
}

} // namespace

bool noticeExpandedState(quint32 accessibleId, bool expanded)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(accessibleId);
    const ObjectReference source { bus.baseService(), QDBusObjectPath(path) };
    return sendObjectEvent(accessibleId, QStringLiteral("StateChanged"), QStringLiteral("expanded"),
        int(expanded), QVariant::fromValue(source));
}

bool noticeDescription(quint32 accessibleId, const QString &description)
{
    return sendObjectEvent(accessibleId, QStringLiteral("PropertyChange"),
        QStringLiteral("accessible-description"), 0, description);
}
