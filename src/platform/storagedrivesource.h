// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"

#include <QByteArray>

// The mounted volumes that hold real file systems (no proc, sysfs, cgroup, devpts and the like),
// ready and valid, "/" first and the others by mount point.
class StorageDriveSource : public DriveSource {
public:
    QList<Drive> drives() const override;

    // Whether a volume of this file-system type mounted there counts as a drive.
    static bool isDrive(const QByteArray &fileSystemType, const QString &rootPath);
    // "/" first, then by mount point.
    static void sortDrives(QList<Drive> &drives);
};
