// SPDX-License-Identifier: MIT
#include "storagedrivesource.h"

#include "readablename.h"
#include "volumeprobe.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Kernel and session file systems that never hold the user's files.
const char *const pseudoTypes[] = {
    "rootfs", // the kernel's first root, under the real one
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

bool isUnder(const QByteArray &path, const char *root)
{
    return path == root || (path.startsWith(root) && path.at(qsizetype(qstrlen(root))) == '/');
}

// udev names a label's odd bytes "\x20" in /dev/disk/by-label.
QByteArray undoHexEscapes(const QByteArray &name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        if (name.at(i) == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
            const int value = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(name.at(i));
    }
    return out;
}

// Volume names by device, as udev lists them in directory (links named by label onto the device);
// only /dev is read, never a volume.
QHash<QByteArray, QString> volumeNames(const QString &directory)
{
    QHash<QByteArray, QString> names;
    QDirIterator it(directory, QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString device = it.fileInfo().canonicalFilePath();
        if (!device.isEmpty())
            names.insert(QFile::encodeName(device),
                readableLabelOfBytes(undoHexEscapes(QFile::encodeName(it.fileName()))));
    }
    return names;
}

// The kernel marks the mount table exceptional for poll (POLLPRI) after each mount and unmount seen
// from this process; poll itself takes the mark away again, so nothing has to be read.
class MountTableWatch : public DriveWatch {
public:
    explicit MountTableWatch(int fd)
        : m_fd(fd)
        , m_notifier(fd, QSocketNotifier::Exception)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &DriveWatch::changed);
    }
    ~MountTableWatch() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(MountTableWatch)

private:
    int m_fd;
    QSocketNotifier m_notifier;
};

} // namespace

StorageDriveSource::StorageDriveSource(
    const MountTable &table, Answers answers, std::chrono::milliseconds bound)
    : m_table(table)
    , m_answers(answers ? std::move(answers) : Answers(volumeAnswers))
    , m_bound(bound)
{
}

bool StorageDriveSource::isDrive(const QByteArray &fileSystemType, const QByteArray &mountPoint)
{
    const QByteArray type = fileSystemType.toLower();
    if (type.isEmpty() || mountPoint.isEmpty())
        return false;
    for (const char *pseudo : pseudoTypes) {
        if (type == pseudo)
            return false;
    }
    if (mountPoint == "/")
        return true; // whatever holds the root (an overlay in a container) is the first drive
    // the kernel's and the session's own trees, but removable media that udisks mounts under /run/media
    if (isUnder(mountPoint, "/proc") || isUnder(mountPoint, "/sys") || isUnder(mountPoint, "/dev")
        || isUnder(mountPoint, "/var/run") || isUnder(mountPoint, "/var/lock")
        || (isUnder(mountPoint, "/run") && !isUnder(mountPoint, "/run/media")))
        return false;
    // memory file systems hold no files of the user's unless mounted where volumes go
    if (type == "tmpfs")
        return isUnder(mountPoint, "/media") || isUnder(mountPoint, "/mnt");
    if (type == "overlay")
        return false;
    if (type == "squashfs" && isUnder(mountPoint, "/snap"))
        return false;
    return true;
}

QList<Drive> StorageDriveSource::drives() const
{
    const std::optional<QList<MountEntry>> table = m_table.entries();
    if (!table)
        return {};
    // a point mounted over twice lists once, as the volume mounted last, the one seen there
    QHash<QByteArray, qsizetype> lastAt;
    for (qsizetype i = 0; i < table->size(); ++i)
        lastAt.insert(table->at(i).mountPoint, i);
    const QHash<QByteArray, QString> names = volumeNames(m_labelDirectory);
    // one device holds many mounts (bind mounts, btrfs subvolumes): its link is followed once
    QHash<QByteArray, QString> nameOfSource;
    QList<Drive> result;
    for (qsizetype i = 0; i < table->size(); ++i) {
        const MountEntry &entry = table->at(i);
        if (lastAt.value(entry.mountPoint) != i || !isDrive(entry.type, entry.mountPoint))
            continue;
        QString name;
        if (entry.source.startsWith("/dev/")) {
            const auto known = nameOfSource.constFind(entry.source);
            if (known != nameOfSource.cend()) {
                name = *known;
            } else {
                const QByteArray device
                    = QFile::encodeName(QFileInfo(QFile::decodeName(entry.source)).canonicalFilePath());
                name = names.value(device.isEmpty() ? entry.source : device);
                nameOfSource.insert(entry.source, name);
            }
        }
        result.append({ readableLabelOfBytes(entry.mountPoint), name, entry.mountPoint });
    }
    // by the mount points' bytes: "/" begins every other mount point, so it comes first
    std::sort(result.begin(), result.end(),
        [](const Drive &a, const Drive &b) { return a.rootBytes() < b.rootBytes(); });
    return result;
}

ReadinessProbe StorageDriveSource::readinessProbe(const Drive &drive) const
{
    // copies only: the probe may outlive this source
    return [answers = m_answers, root = drive.rootBytes()] { return answers(root); };
}

std::unique_ptr<DriveWatch> StorageDriveSource::watch() const
{
    // a table that is a plain file (a test's) opens the same way and never tells of a change
    const int fd = ::open(QFile::encodeName(m_table.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<MountTableWatch>(fd);
}

std::unique_ptr<DriveSource> makeSystemDriveSource()
{
    return std::make_unique<StorageDriveSource>();
}
