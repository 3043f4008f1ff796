// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// A mounted volume as the drive list shows it.
struct Drive {
    QString rootPath; // mount point, e.g. "/" or "/media/stick"
    QString name; // volume name, may be empty
};

// Where the drive list takes its volumes from; tests give their own.
class DriveSource {
public:
    virtual ~DriveSource() = default;
    virtual QList<Drive> drives() const = 0;
};
