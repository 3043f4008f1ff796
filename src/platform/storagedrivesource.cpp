// SPDX-License-Identifier: MIT
#include "storagedrivesource.h"

#include <QStorageInfo>

#include <algorithm>

namespace {

// Kernel and session file systems that never hold the user's files.
const char *const pseudoTypes[] = {
    "proc",
    "sysfs",
    "cgroup",
    "cgroup2",
    "devpts",
    "devtmpfs",
    "securityfs",
    "debugfs",
    "tracefs",
    "pstore",
    "bpf",
    "mqueue",
    "hugetlbfs",
    "fusectl",
    "configfs",
    "autofs",
    "binfmt_misc",
    "efivarfs",
    "rpc_pipefs",
    "nsfs",
    "ramfs",
    "selinuxfs",
    "nfsd",
    "fuse.portal",
    "fuse.gvfsd-fuse",
    "fuse.lxcfs",
};

bool isUnder(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool StorageDriveSource::isDrive(const QByteArray &fileSystemType, const QString &rootPath)
{
    const QByteArray type = fileSystemType.toLower();
    if (type.isEmpty() || rootPath.isEmpty())
        return false;
    for (const char *pseudo : pseudoTypes) {
        if (type == pseudo)
            return false;
    }
    if (rootPath == QLatin1String("/"))
        return true; // whatever holds the root (an overlay in a container) is the first drive
    // the kernel's and the session's own trees, but removable media that udisks mounts under /run/media
    if (isUnder(rootPath, QStringLiteral("/proc")) || isUnder(rootPath, QStringLiteral("/sys"))
        || isUnder(rootPath, QStringLiteral("/dev"))
        || (isUnder(rootPath, QStringLiteral("/run")) && !isUnder(rootPath, QStringLiteral("/run/media"))))
        return false;
    // memory file systems hold no files of the user's unless mounted where volumes go
    if (type == "tmpfs")
        return isUnder(rootPath, QStringLiteral("/media")) || isUnder(rootPath, QStringLiteral("/mnt"));
    if (type == "overlay")
        return false;
    if (type == "squashfs" && isUnder(rootPath, QStringLiteral("/snap")))
        return false;
    return true;
}

void StorageDriveSource::sortDrives(QList<Drive> &drives)
{
    std::stable_sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        const bool aRoot = a.rootPath == QLatin1String("/");
        const bool bRoot = b.rootPath == QLatin1String("/");
        if (aRoot != bRoot)
            return aRoot;
        return a.rootPath < b.rootPath;
    });
}

QList<Drive> StorageDriveSource::drives() const
{
    QList<Drive> result;
    QStringList seen;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        if (!isDrive(volume.fileSystemType(), root) || seen.contains(root))
            continue; // a mount point mounted over twice lists once
        seen.append(root);
        result.append({ root, volume.name() });
    }
    sortDrives(result);
    return result;
}
