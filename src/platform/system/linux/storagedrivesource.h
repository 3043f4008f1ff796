// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"
#include "mounttable.h"

#include <QByteArray>

// The mounted volumes that hold real file systems (no proc, sysfs, cgroup, devpts and the like),
// "/" first and the others by mount point. The list comes from the mount table alone; whether a
// volume is ready (statvfs answers) is its probe's question, which the drive list asks off the GUI
// thread.
class StorageDriveSource : public DriveSource {
public:
    // How a volume is asked whether it answers; it runs on a thread of its own.
    using Answers = std::function<bool(const QByteArray &mountPoint)>;

    explicit StorageDriveSource(const MountTable &table = MountTable(), Answers answers = {},
        std::chrono::milliseconds bound = fileSystemBound);

    QList<Drive> drives() const override;
    ReadinessProbe readinessProbe(const Drive &drive) const override;
    std::chrono::milliseconds probeBound() const override { return m_bound; }
    // Tells of every mount and unmount through the mount table itself.
    std::unique_ptr<DriveWatch> watch() const override;

    // Where the volumes' labels are found: links named by label onto their devices, as udev keeps
    // them in /dev/disk/by-label (a label's odd bytes written "\x20"). Tests give a folder of their own.
    void setLabelDirectory(const QString &directory) { m_labelDirectory = directory; }

    // Whether a volume of this file-system type mounted there counts as a drive.
    static bool isDrive(const QByteArray &fileSystemType, const QByteArray &mountPoint);

private:
    MountTable m_table;
    Answers m_answers;
    std::chrono::milliseconds m_bound;
    QString m_labelDirectory = QStringLiteral("/dev/disk/by-label");
};
