// SPDX-License-Identifier: MIT
#include "volumes.h"

#include "mounttable.h"
#include "paths.h"

QByteArray volumeRoot(const QByteArray &path)
{
    // the deepest mount point that holds the path; a later mount over the same point hides the
    // earlier one, but both are the same point and so the same key
    const QByteArray clean = cleanPath(path);
    QByteArray root = "/";
    if (const std::optional<QList<MountEntry>> entries = MountTable().entries()) {
        for (const MountEntry &mount : *entries) {
            const QByteArray point = cleanPath(mount.mountPoint);
            if (point.size() > root.size() && pathHolds(point, clean))
                root = point;
        }
    }
    return root;
}
