// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

// Every accessibility event the program raises while one of these lives, as the screen reader's bridge
// would get it: Qt's accessibility is switched on and the events come here instead of to the bridge.
// Each event is read out when it is raised, since the interface it names may change or go after it.
class AccessibilityEvents {
public:
    struct Heard {
        QAccessible::Event type;
        QObject *object; // the widget that raised it
        QAccessible::Role role; // of the interface it names (the child, when it names one)
        QString name;
        QString description;
        QString value; // of a field: its text
        QAccessible::State state; // of that interface, when raised
        QAccessible::State changed; // StateChanged only: the states that changed
    };

    AccessibilityEvents();
    ~AccessibilityEvents();
    Q_DISABLE_COPY_MOVE(AccessibilityEvents)

    QList<Heard> all() const { return m_heard; }
    QList<Heard> ofType(QAccessible::Event type) const;
    // The last Focus event, or one whose type is QAccessible::InvalidEvent when none came.
    Heard lastFocus() const;
    // The names the Focus events gave, in order.
    QStringList focusNames() const;
    void clear() { m_heard.clear(); }

private:
    static void handler(QAccessibleEvent *event);

    QList<Heard> m_heard;
    QAccessible::UpdateHandler m_previous;
    bool m_wasActive;
};
