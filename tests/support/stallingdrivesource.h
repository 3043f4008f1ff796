// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"
#include "gate.h"

#include <QHash>

// Drives whose volumes answer when the test says: every probe of a drive with a gate waits at it
// (a volume that never answers, or one that answers late), every other drive is ready at once (but still
// asked, on a thread of its own, unless unasked).
class StallingDriveSource : public DriveSource {
public:
    QList<Drive> list;
    QHash<QByteArray, std::shared_ptr<Gate>> gates; // by mount point
    QList<QByteArray> unasked; // mount points listed without any probe, as a fake source lists them
    std::chrono::milliseconds bound { 300 };

    ~StallingDriveSource() override
    {
        // no thread stays behind at its gate past the test
        for (const std::shared_ptr<Gate> &gate : std::as_const(gates))
            gate->open(false);
    }

    // A gate for the drive at root; its probe waits there until the test opens it.
    std::shared_ptr<Gate> stall(const QByteArray &root) { return gates[root] = Gate::make(); }

    QList<Drive> drives() const override { return list; }
    ReadinessProbe readinessProbe(const Drive &drive) const override
    {
        if (unasked.contains(drive.rootBytes()))
            return {};
        std::shared_ptr<Gate> gate = gates.value(drive.rootBytes());
        if (!gate)
            return [] { return true; };
        return [gate] { return gate->pass(); };
    }
    std::chrono::milliseconds probeBound() const override { return bound; }
};
