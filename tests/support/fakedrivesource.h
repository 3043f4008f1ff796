// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"

#include <QPointer>

// Drives that a test names: usually temporary directories standing in for mounted volumes. The test
// mounts and unmounts by changing the list; volumesChanged() tells of it as the mount table does.
class FakeDriveSource : public DriveSource {
public:
    QList<Drive> list;
    QList<Drive> drives() const override { return list; }

    std::unique_ptr<DriveWatch> watch() const override
    {
        auto watch = std::make_unique<DriveWatch>();
        m_watches.append(watch.get());
        return watch;
    }
    // Tells every watch still there that the volumes may have changed.
    void volumesChanged() const
    {
        for (const QPointer<DriveWatch> &watch : std::as_const(m_watches)) {
            if (watch)
                Q_EMIT watch->changed();
        }
    }

private:
    mutable QList<QPointer<DriveWatch>> m_watches;
};
