// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One line of the kernel's mount table.
struct MountEntry {
    QByteArray mountPoint; // exact bytes, escapes undone
    QByteArray type; // file-system type, e.g. "ext4", "fuse.sshfs"
    QByteArray source; // what is mounted, e.g. "/dev/sda1", "server:/export"
};

// Reads the mount table (/proc/self/mountinfo) as the kernel keeps it, without asking any volume a
// thing: a stalled volume is listed like any other. Tests give a table of their own.
class MountTable {
public:
    explicit MountTable(const QString &fileName = QStringLiteral("/proc/self/mountinfo"));

    QString fileName() const { return m_fileName; }
    // The entries in the order of the table (a later mount over the same point comes later);
    // std::nullopt when the table cannot be read.
    std::optional<QList<MountEntry>> entries() const;

    // The entries of mountinfo text: "36 35 98:0 /mnt1 /mnt/parent rw master:1 - ext3 /dev/root rw".
    // A line that does not have this form is passed over.
    static QList<MountEntry> parse(const QByteArray &mountInfo);
    // The kernel writes a blank, tab, line break and backslash in a path as "\040", "\011", "\012" and
    // "\134"; any three octal digits after a backslash are one byte.
    static QByteArray unescape(const QByteArray &field);

private:
    QString m_fileName;
};
