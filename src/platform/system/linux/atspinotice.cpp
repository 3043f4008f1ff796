// SPDX-License-Identifier: MIT
#include "accessibilitynotice.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QSet>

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

const QString objectEvents = QStringLiteral("org.a11y.atspi.Event.Object");

// What Qt's bridge sends itself. The notices here make up for what this Qt's bridge leaves out; a later
// Qt that sends the same events would make a screen reader hear each twice. The bridge sends its events
// on the same connection, from the program's own bus name, and the bus hands every event of that name
// back to a listener on it: an event of a kind the notices send that comes back though no notice said
// the same, and carries what a screen reader can speak, was the bridge's. From then on the notice of
// that kind is not sent any more, and Qt's own event is what the screen reader hears (the first one of
// each kind is heard twice, since the bridge's comes back only after the notice has gone out).
class BridgeEvents : public QObject {
    Q_OBJECT

public:
    static BridgeEvents &on(const QDBusConnection &bus)
    {
        static BridgeEvents *events = new BridgeEvents(bus);
        return *events;
    }

    bool sendsItself(const QString &member, const QString &kind) const
    {
        return m_bridgeSends.contains(member + u' ' + kind);
    }
    void sent(
        const QString &path, const QString &member, const QString &kind, int detail, const QVariant &data)
    {
        ++m_unheard[keyOf(path, member, kind, detail, data)];
    }

private Q_SLOTS:
    // every Object event of the program's bus name, the notices' own and the bridge's
    void heard(const QDBusMessage &event)
    {
        const QList<QVariant> arguments = event.arguments();
        if (arguments.size() < 4)
            return;
        const QString kind = arguments.at(0).toString();
        const QVariant data = arguments.at(3).value<QDBusVariant>().variant();
        const QString key = keyOf(event.path(), event.member(), kind, arguments.at(1).toInt(), data);
        const auto unheard = m_unheard.find(key);
        if (unheard != m_unheard.end()) {
            if (--*unheard == 0)
                m_unheard.erase(unheard);
            return;
        }
        // a description the bridge sends as the object instead of its text is none a screen reader speaks
        if (event.member() == QLatin1String("PropertyChange") && data.typeId() != QMetaType::QString)
            return;
        m_bridgeSends.insert(event.member() + u' ' + kind);
    }

private:
    explicit BridgeEvents(QDBusConnection bus)
    {
        for (const char *member : { "StateChanged", "PropertyChange" })
            bus.connect(bus.baseService(), QString(), objectEvents, QString::fromLatin1(member), this,
                SLOT(heard(QDBusMessage)));
    }
    // An event by what it says: the bridge's may differ from a notice of the same kind only in its data.
    static QString keyOf(
        const QString &path, const QString &member, const QString &kind, int detail, const QVariant &data)
    {
        const QString text = data.typeId() == QMetaType::QString ? data.toString() : QString();
        return path + u' ' + member + u' ' + kind + u' ' + QString::number(detail) + u' ' + text;
    }

    QHash<QString, int> m_unheard; // the notices sent that have not come back yet
    QSet<QString> m_bridgeSends; // "member kind"
};

// Sends an event of AT-SPI's Object interface for the entry, with the arguments Qt's bridge gives its
// own events; false when there is no connection, or Qt's bridge sends this kind itself. The connection
// is the one the bridge opened to the accessibility bus, under the name it gave it: the event must
// come from the program's own bus name, where the screen reader asks back.
bool sendObjectEvent(
    quint32 accessibleId, const QString &member, const QString &kind, int detail, const QVariant &data)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return false;
    BridgeEvents &bridge = BridgeEvents::on(bus);
    if (bridge.sendsItself(member, kind))
        return false;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    Q_UNUSED(registered);
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(accessibleId);
    const ObjectReference application { bus.baseService(),
        QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root")) };
    QDBusMessage signal = QDBusMessage::createSignal(path, objectEvents, member);
    signal << kind << detail << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(application);
    if (!bus.send(signal))
        return false;
    bridge.sent(path, member, kind, detail, data);
    return true;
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

#include "atspinotice.moc"
