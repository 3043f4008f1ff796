// SPDX-License-Identifier: MIT
#include "drivelistbox.h"

#include "accessibilitynotice.h"
#include "logging.h"
#include "paths.h"
#include "readablename.h"

#include <QAccessible>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

// The entry of drives holding path: the longest root that contains it; -1 for none.
qsizetype holderOf(const QList<Drive> &drives, const QByteArray &path)
{
    const QByteArray clean = cleanPath(path);
    qsizetype best = -1;
    qsizetype bestLength = -1;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        const QByteArray root = cleanPath(drives.at(i).rootBytes());
        if (!root.isEmpty() && pathHolds(root, clean) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

bool listsRoot(const QList<Drive> &drives, const QByteArray &root)
{
    return std::any_of(
        drives.begin(), drives.end(), [&root](const Drive &d) { return d.rootBytes() == root; });
}

// Whether two readings of the source list the same entries.
bool sameDrives(const QList<Drive> &a, const QList<Drive> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Drive &x, const Drive &y) {
        return x.rootBytes() == y.rootBytes() && x.rootPath == y.rootPath && x.name == y.name;
    });
}

} // namespace

DriveListBox::DriveListBox(QWidget *parent)
    : DriveListBox(nullptr, parent)
{
}

DriveListBox::DriveListBox(DriveSource *source, QWidget *parent)
    : QComboBox(parent)
    , m_storage(source ? nullptr : makeSystemDriveSource())
    , m_source(source ? source : m_storage.get())
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DriveListBox::onActivated);
    // the window opens on the drive of the current directory: the one volume worth waiting for
    const QByteArray here = currentDirectory();
    reload(m_source->drives(), here);
    if (!setDriveRoot(here)) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_drives.isEmpty() ? -1 : 0);
    }
    m_shown = rootAt(currentIndex());
    // watched only now: no reading of the drives comes in the middle of the one above
    m_watch = m_source->watch();
    if (m_watch)
        connect(m_watch.get(), &DriveWatch::changed, this, &DriveListBox::onVolumesChanged);
}

DriveListBox::~DriveListBox() = default;

void DriveListBox::refresh()
{
    reread(m_source->drives());
}

void DriveListBox::showPopup()
{
    // the list is as old as its last reading: the user opening it is shown the volumes mounted now
    refresh();
    QComboBox::showPopup();
}

void DriveListBox::reread(const QList<Drive> &candidates)
{
    // the same drives, every one listed: nothing to ask, and the entries stay as they are (a screen
    // reader hears no change)
    if (m_drives.size() == candidates.size() && sameDrives(candidates, m_candidates)) {
        Q_EMIT completed();
        return;
    }
    const QByteArray current = rootAt(currentIndex());
    reload(candidates, current);
    m_gone.clear();
    // the window's drive unmounted: it shows none of the entries, so picking any is a change
    if (!listsRoot(candidates, m_shown))
        m_shown.clear();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_drives.size() && index < 0; ++i) {
        if (m_drives.at(i).rootBytes() == current)
            index = i;
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(index >= 0 ? int(index) : (m_drives.isEmpty() ? -1 : 0));
}

// Lists the drives that need no asking, asks all others at once and waits (within its bound) for the
// answer of the one holding the path given, if it has to be asked. A drive listed before, or whose
// volume has answered ready since, needs no asking. The current entry is left to the caller.
void DriveListBox::reload(const QList<Drive> &candidates, const QByteArray &holding)
{
    ++m_generation; // answers to an earlier refresh are passed over
    QSet<QByteArray> ready;
    for (const Drive &listed : std::as_const(m_drives))
        ready.insert(listed.rootBytes());
    m_asking.removeIf([&ready](decltype(m_asking)::iterator it) {
        if (!it.value()->work().isFinished())
            return false;
        // an answer that came in after its refresh was passed over still counts
        if (it.value()->answer().value_or(false))
            ready.insert(it.key());
        return true;
    });
    m_candidates = candidates;
    m_pending.clear();
    m_unsettled = 0;
    m_drives.clear();
    m_ranks.clear();
    {
        const QSignalBlocker blocker(this);
        clear();
    }

    const std::chrono::milliseconds bound = m_source->probeBound();
    qsizetype waitFor = -1;
    const qsizetype holder = holding.isEmpty() ? -1 : holderOf(candidates, holding);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Drive &drive = candidates.at(i);
        ReadinessProbe probe
            = ready.contains(drive.rootBytes()) ? ReadinessProbe() : m_source->readinessProbe(drive);
        if (!probe) {
            insertDrive(drive, int(i));
            continue;
        }
        // every volume is asked on a thread of its own, so one stalled volume holds up no other
        const qsizetype index = m_pending.size();
        // a volume still stuck in the question of an earlier refresh is not asked again: one thread
        // per stalled volume at most
        std::shared_ptr<BoundedAnswer<bool>> call = m_asking.value(drive.rootBytes());
        if (!call || call->work().isFinished()) {
            call = BoundedAnswer<bool>::start([probe = std::move(probe)] { return probe(); });
            m_asking.insert(drive.rootBytes(), call);
        }
        m_pending.append({ drive, int(i), call });
        ++m_unsettled;
        const quint64 generation = m_generation;
        m_pending.at(index).call->work().whenFinished(
            this, [this, generation, index] { settle(generation, index); });
        // the bound of each volume's readiness: past it the volume counts as not ready
        QTimer::singleShot(
            bound, Qt::PreciseTimer, this, [this, generation, index] { settle(generation, index); });
        if (i == holder)
            waitFor = index;
    }
    if (waitFor >= 0) {
        // the one wait on the GUI thread: user input is held, painting and the other answers go on
        const std::shared_ptr<BoundedAnswer<bool>> call = m_pending.at(waitFor).call;
        const quint64 generation = m_generation;
        call->work().wait(bound);
        settle(generation, waitFor); // passed over when a refresh came during the wait
    }
    // otherwise the last answer says so
    if (m_pending.isEmpty())
        Q_EMIT completed();
}

// The answer of a volume asked, or its bound passed: a ready volume joins the list at its place.
void DriveListBox::settle(quint64 generation, qsizetype pending)
{
    if (generation != m_generation || pending >= m_pending.size() || m_pending.at(pending).settled)
        return;
    Pending &p = m_pending[pending];
    p.settled = true;
    --m_unsettled;
    const bool answered = p.call->work().isFinished();
    if (!answered) {
        p.call->work().giveUp();
        qCWarning(lcDrives) << "volume" << p.drive.rootBytes() << "did not answer within"
                            << m_source->probeBound().count() << "ms; not ready";
    }
    if (answered && p.call->answer().value_or(false))
        insertDrive(p.drive, p.rank);
    else if (answered)
        qCDebug(lcDrives) << "volume" << p.drive.rootBytes() << "is not ready";
    if (m_unsettled == 0)
        Q_EMIT completed();
}

// Puts drive at its place in the source's order; the current entry stays current and no Change is
// raised.
void DriveListBox::insertDrive(const Drive &drive, int rank)
{
    qsizetype at = 0;
    while (at < m_ranks.size() && m_ranks.at(at) < rank)
        ++at;
    m_drives.insert(at, drive);
    m_ranks.insert(at, rank);
    const int current = currentIndex();
    {
        const QSignalBlocker blocker(this);
        insertItem(int(at), entryText(drive));
        // a list that had no current entry keeps none: it shows no drive it has not loaded
        if (current < 0)
            setCurrentIndex(-1);
    }
}

QString DriveListBox::drive() const
{
    return driveAt(currentIndex()).rootPath;
}

QByteArray DriveListBox::driveRoot() const
{
    const QByteArray root = rootAt(currentIndex());
    return root == m_gone ? QByteArray() : root;
}

QByteArray DriveListBox::rootAt(int index) const
{
    return index >= 0 && index < m_drives.size() ? m_drives.at(index).rootBytes() : QByteArray();
}

Drive DriveListBox::driveAt(int index) const
{
    return index >= 0 && index < m_drives.size() ? m_drives.at(index) : Drive();
}

bool DriveListBox::setDrive(const QString &path)
{
    return setDriveRoot(QFile::encodeName(path));
}

bool DriveListBox::setDriveRoot(const QByteArray &path)
{
    const qsizetype best = holderOf(m_drives, path);
    if (best < 0)
        return false;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(int(best));
    }
    m_gone.clear();
    m_shown = rootAt(int(best));
    return true;
}

QString DriveListBox::entryText(const Drive &drive)
{
    const QString root = readableLabel(drive.rootPath);
    if (drive.name.isEmpty())
        return root;
    return root + QStringLiteral(" [") + readableLabel(drive.name) + QLatin1Char(']');
}

void DriveListBox::onActivated(int index)
{
    const QByteArray root = rootAt(index);
    if (root == m_shown)
        return;
    // the list may be older than the mount table: a volume unmounted since it was read is a drive
    // that is not ready, not the directory it was mounted on
    const bool gone = !listsRoot(m_source->drives(), root);
    m_gone = gone ? root : QByteArray();
    m_shown = gone ? QByteArray() : root;
    // said while the list still has the focus: Change moves it to the tree
    describeCurrentDrive();
    Q_EMIT Change();
}

void DriveListBox::focusInEvent(QFocusEvent *event)
{
    // before Qt tells the screen reader of the focus, which then reads the description
    describeCurrentDrive();
    QComboBox::focusInEvent(event);
}

void DriveListBox::describeCurrentDrive()
{
    if (accessibleDescription() == currentText())
        return;
    setAccessibleDescription(currentText()); // which tells a screen reader of the change
    // on AT-SPI with the words themselves, which Qt's own event does not carry
    if (QAccessible::isActive() && hasFocus())
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this))
            noticeDescription(QAccessible::uniqueId(iface), currentText());
}

void DriveListBox::onVolumesChanged()
{
    // a burst of mounts is read once, after its notices have come in
    if (m_rereadQueued)
        return;
    m_rereadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_rereadQueued = false;
        const QList<Drive> candidates = m_source->drives();
        // most mounts are of no drive (a container's, a snap's): then the list stays as it is
        if (!sameDrives(candidates, m_candidates))
            reread(candidates);
    });
}
