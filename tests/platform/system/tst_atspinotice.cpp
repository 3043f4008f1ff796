// SPDX-License-Identifier: MIT
#include "accessibilitynotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include <algorithm>

// The AT-SPI notices on a bus of the test's own (dbus-run-session): the program's accessibility
// connection is a connection of this test, another one listens as a screen reader does. A notice is
// heard once; where Qt's bridge sends the same event itself, as a later Qt may, the notice is not sent
// a second time, and a description the bridge sends without its text does not count as one.
class TstAtspiNotice : public QObject {
    Q_OBJECT

private:
    QDBusConnection m_program = QDBusConnection(QStringLiteral("none"));
    QDBusConnection m_reader = QDBusConnection(QStringLiteral("none"));
    QList<QDBusMessage> m_heard; // by the screen reader
    QList<QDBusMessage> m_echoes; // the program's events back on its own connection

    static QString pathOf(quint32 id) { return QStringLiteral("/org/a11y/atspi/accessible/%1").arg(id); }
    static int count(const QList<QDBusMessage> &events, quint32 id, const QString &kind)
    {
        return int(std::count_if(events.begin(), events.end(), [&](const QDBusMessage &m) {
            return m.path() == pathOf(id) && m.arguments().value(0).toString() == kind;
        }));
    }
    int heard(quint32 id, const QString &kind) const { return count(m_heard, id, kind); }
    // An event as Qt's bridge sends it, on the program's connection.
    void bridgeSends(quint32 id, const QString &member, const QString &kind, const QVariant &data)
    {
        QDBusMessage signal
            = QDBusMessage::createSignal(pathOf(id), QStringLiteral("org.a11y.atspi.Event.Object"), member);
        signal << kind << 0 << 0 << QVariant::fromValue(QDBusVariant(data)) << QString();
        QVERIFY(m_program.send(signal));
    }

    // Once the program's connection has had the event back: the notices, which listen there from
    // before the test, have learnt of it.
    void waitForEcho(quint32 id, const QString &kind) { QTRY_VERIFY(count(m_echoes, id, kind) >= 1); }
    // Once the screen reader has heard everything sent so far: a marker sent last has come.
    void waitForTheReader()
    {
        bridgeSends(0, QStringLiteral("PropertyChange"), QStringLiteral("marker"), QString());
        ++m_markers;
        QTRY_COMPARE(heard(0, QStringLiteral("marker")), m_markers);
    }
    int m_markers = 0;

private Q_SLOTS:
    void initTestCase();
    void noticeIsHeardOnceAndNotBesideTheBridgesOwn();

public Q_SLOTS:
    void hear(const QDBusMessage &message) { m_heard.append(message); }
    void echo(const QDBusMessage &message) { m_echoes.append(message); }
};

void TstAtspiNotice::initTestCase()
{
    m_program = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("a11y"));
    if (!m_program.isConnected())
        QSKIP("no D-Bus session bus (the test runs under dbus-run-session)");
    m_reader = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
    QVERIFY(m_reader.isConnected());
    for (const char *member : { "StateChanged", "PropertyChange" })
        QVERIFY(m_reader.connect(m_program.baseService(), QString(),
            QStringLiteral("org.a11y.atspi.Event.Object"), QString::fromLatin1(member), this,
            SLOT(hear(QDBusMessage))));
}

void TstAtspiNotice::noticeIsHeardOnceAndNotBesideTheBridgesOwn()
{
    const QString expanded = QStringLiteral("expanded");
    const QString description = QStringLiteral("accessible-description");
    const QString stateChanged = QStringLiteral("StateChanged");
    const QString propertyChange = QStringLiteral("PropertyChange");

    // as with this Qt: the bridge tells no expanded state, and a description only as its object
    QVERIFY(noticeExpandedState(1, true));
    // the notices listen to the program's events from their first one on; so does the test, after them
    for (const QString &member : { stateChanged, propertyChange })
        QVERIFY(m_program.connect(m_program.baseService(), QString(),
            QStringLiteral("org.a11y.atspi.Event.Object"), member, this, SLOT(echo(QDBusMessage))));
    // the bridge's description of the object and the notice's with the text, one right after the other
    bridgeSends(2, propertyChange, description, QVariant::fromValue(QDBusObjectPath(pathOf(2))));
    QVERIFY(noticeDescription(2, QStringLiteral("gedrückt")));
    waitForEcho(2, description);
    QVERIFY(noticeExpandedState(1, false));
    waitForTheReader();
    QVERIFY(noticeDescription(2, QStringLiteral("nicht gedrückt")));
    waitForTheReader();
    QCOMPARE(heard(1, expanded), 2);
    QCOMPARE(heard(2, description), 3);

    // a bridge that tells both itself: after its first event of each kind, only its own is heard
    bridgeSends(3, stateChanged, expanded, 1);
    bridgeSends(4, propertyChange, description, QStringLiteral("gedrückt"));
    waitForEcho(3, expanded);
    waitForEcho(4, description);
    QVERIFY(!noticeExpandedState(3, true));
    QVERIFY(!noticeDescription(4, QStringLiteral("gedrückt")));
    waitForTheReader();
    QCOMPARE(heard(3, expanded), 1);
    QCOMPARE(heard(4, description), 1);
}

QTEST_GUILESS_MAIN(TstAtspiNotice)
#include "tst_atspinotice.moc"
