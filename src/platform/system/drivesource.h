// SPDX-License-Identifier: MIT
#pragma once

#include "boundedwait.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// A mounted volume as the drive list shows it.
struct Drive {
    QString rootPath; // the mount point's label, e.g. "/" or "/media/stick"; on Windows "c:"
    QString name; // volume name, may be empty
    QByteArray root = {}; // the root's exact bytes ("C:\" on Windows); empty: rootPath's local encoding

    // What every call is given: the exact bytes of the mount point.
    QByteArray rootBytes() const { return root.isEmpty() ? QFile::encodeName(rootPath) : root; }
};

// Asks one volume whether it answers; it may wait as long as the volume does. It holds copies of
// all it needs, since it runs on a thread of its own that may come back after its caller gave up.
using ReadinessProbe = std::function<bool()>;

// Tells, on the thread that made it, that the volumes may have changed (a volume mounted or unmounted).
// It may also tell of changes that leave the drives as they were.
class DriveWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveWatch)

public:
    DriveWatch() = default;

Q_SIGNALS:
    void changed();
};

// Where the drive list takes its volumes from; tests give their own.
class DriveSource {
public:
    virtual ~DriveSource() = default;
    // The volumes that may be listed, without asking any of them a thing.
    virtual QList<Drive> drives() const = 0;
    // How to learn whether drive is ready to be listed; an empty probe when it is ready as it is.
    virtual ReadinessProbe readinessProbe(const Drive &drive) const
    {
        Q_UNUSED(drive);
        return {};
    }
    // How long a probe may take before its drive counts as not ready.
    virtual std::chrono::milliseconds probeBound() const { return fileSystemBound; }
    // Where listing the volumes may itself wait on the system (the drive letters of Windows): the
    // listing as a call that holds copies of all it needs, which the drive list makes off its thread
    // within the bound. Empty when drives() answers at once (a mount table is read from memory).
    virtual std::function<QList<Drive>()> listing() const { return {}; }
    // Whether a drive that is not ready (its probe said no, or did not answer within the bound) is
    // listed all the same, by its root alone, as the drive letters are; else it is left out.
    virtual bool listsDrivesNotReady() const { return false; }
    // The drive as its probe, which has answered, found it (the label it read); any thread.
    virtual Drive answered(const Drive &drive) const { return drive; }
    // A watch on the volumes, or nullptr when this source cannot tell of a change: the drive list is
    // then read again only when the user opens it.
    virtual std::unique_ptr<DriveWatch> watch() const { return nullptr; }
};

// The volumes of this system: the mount table on Linux, the drive letters on Windows.
std::unique_ptr<DriveSource> makeSystemDriveSource();
