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
    start(currentDirectory());
}

DriveListBox::~DriveListBox() = default;

// The window opens on the drive of the current directory: the one volume worth waiting for, and, where
// listing the volumes may wait, the listing before it; each within its bound.
void DriveListBox::start(const QByteArray &here)
{
    QList<Drive> candidates;
    if (std::function<QList<Drive>()> listing = m_source->listing()) {
        m_listing = BoundedAnswer<QList<Drive>>::start(std::move(listing));
        m_listing->work().wait(m_source->probeBound());
        if (m_listing->work().isFinished()) {
            candidates = m_listing->answer().value_or(QList<Drive>());
        } else {
            // no drive to open on; the letters join the list when they come
            qCWarning(lcDrives) << "the drives were not listed within" << m_source->probeBound().count()
                                << "ms";
            listen(m_listing);
        }
    } else {
        candidates = m_source->drives();
    }
    reload(candidates);
    waitForDriveOf(here);
    if (!setDriveRoot(here)) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_drives.isEmpty() ? -1 : 0);
    }
    // a drive that is not ready is loaded again when picked, as it may be ready by then
    m_shown = isReadyAt(currentIndex()) ? rootAt(currentIndex()) : QByteArray();
    // watched only now: no reading of the drives comes in the middle of the one above
    m_watch = m_source->watch();
    if (m_watch)
        connect(m_watch.get(), &DriveWatch::changed, this, &DriveListBox::onVolumesChanged);
}

void DriveListBox::refresh()
{
    if (m_source->listing())
        askListing();
    else
        reread(m_source->drives());
}

void DriveListBox::showPopup()
{
    // the list is as old as its last reading: the user opening it is shown the volumes mounted now
    refresh();
    QComboBox::showPopup();
}

// Asks the source's listing off the GUI thread; its answer is read again as refresh() reads drives().
// A listing still under way is not asked a second time: it is asked again once it has answered.
void DriveListBox::askListing()
{
    m_listingPending = true;
    if (m_listing && !m_listing->work().isFinished()) {
        m_listAgain = true;
        return;
    }
    m_listing = BoundedAnswer<QList<Drive>>::start(m_source->listing());
    listen(m_listing);
}

void DriveListBox::listen(const std::shared_ptr<BoundedAnswer<QList<Drive>>> &listing)
{
    listing->work().whenFinished(this, [this, listing] { listed(listing); });
    // past the bound the refresh is complete without it; it still counts when it comes
    QTimer::singleShot(m_source->probeBound(), Qt::PreciseTimer, this, [this, listing] {
        if (listing != m_listing || listing->work().isFinished() || !m_listingPending)
            return;
        qCWarning(lcDrives) << "the drives were not listed within" << m_source->probeBound().count() << "ms";
        m_listingPending = false;
        completeIfSettled();
    });
}

void DriveListBox::listed(const std::shared_ptr<BoundedAnswer<QList<Drive>>> &listing)
{
    if (listing != m_listing)
        return;
    m_listingPending = false;
    const std::optional<QList<Drive>> candidates = listing->answer();
    if (std::exchange(m_listAgain, false))
        askListing();
    if (candidates)
        reread(*candidates);
    else
        completeIfSettled();
}

void DriveListBox::reread(const QList<Drive> &candidates)
{
    // the same drives, every one listed: the entries stay as they are (a screen reader hears no
    // change), and only those not ready, listed by their root alone, are asked again
    if (m_drives.size() == candidates.size() && sameDrives(candidates, m_candidates)) {
        if (everyEntryReady())
            completeIfSettled();
        else
            askAgain();
        return;
    }
    const QByteArray current = rootAt(currentIndex());
    reload(candidates);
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

// Lists the drives that need no asking and asks all others at once; waits for none. A drive listed
// and ready before, or whose volume has answered ready since, needs no asking. The current entry is
// left to the caller.
void DriveListBox::reload(const QList<Drive> &candidates)
{
    ++m_generation; // answers to an earlier refresh are passed over
    QSet<QByteArray> ready;
    for (qsizetype i = 0; i < m_drives.size(); ++i) {
        if (m_ready.at(i))
            ready.insert(m_drives.at(i).rootBytes());
    }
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
    m_ready.clear();
    {
        const QSignalBlocker blocker(this);
        clear();
    }

    // asked: every volume on a thread of its own, so one stalled volume holds up no other
    const bool listsNotReady = m_source->listsDrivesNotReady();
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Drive &drive = candidates.at(i);
        const QByteArray root = drive.rootBytes();
        if (ready.contains(root)) {
            insertDrive(drive, int(i), true);
            continue;
        }
        // a volume still stuck in the question of an earlier refresh is not asked again: one thread
        // per stalled volume at most
        std::shared_ptr<BoundedAnswer<bool>> call = m_asking.value(root);
        if (!call) {
            ReadinessProbe probe = m_source->readinessProbe(drive);
            if (!probe) {
                insertDrive(drive, int(i), true);
                continue;
            }
            call = BoundedAnswer<bool>::start(std::move(probe));
            m_asking.insert(root, call);
        }
        if (listsNotReady)
            insertDrive(drive, int(i), false);
        m_pending.append({ drive, int(i), call });
        ++m_unsettled;
    }
    listenToPending();
}

// Asks again, in place, the volumes of the entries that are not ready; the entries stay.
void DriveListBox::askAgain()
{
    ++m_generation; // answers to an earlier refresh are passed over
    m_pending.clear();
    m_unsettled = 0;
    m_asking.removeIf([this](decltype(m_asking)::iterator it) {
        if (!it.value()->work().isFinished())
            return false;
        // an answer that came in after its refresh was passed over still counts
        if (it.value()->answer().value_or(false))
            markReady(it.key());
        return true;
    });
    for (qsizetype i = 0; i < m_drives.size(); ++i) {
        if (m_ready.at(i))
            continue;
        const int rank = m_ranks.at(i);
        const Drive &drive = m_candidates.at(rank);
        std::shared_ptr<BoundedAnswer<bool>> call = m_asking.value(drive.rootBytes());
        if (!call) {
            ReadinessProbe probe = m_source->readinessProbe(drive);
            if (!probe) {
                markReady(drive.rootBytes());
                continue;
            }
            call = BoundedAnswer<bool>::start(std::move(probe));
            m_asking.insert(drive.rootBytes(), call);
        }
        m_pending.append({ drive, rank, call });
        ++m_unsettled;
    }
    listenToPending();
}

// Listens to every volume asked: to its answer, or to the bound of its readiness, past which it
// counts as not ready; completes at once when none was asked (otherwise the last answer says so).
void DriveListBox::listenToPending()
{
    const quint64 generation = m_generation;
    const std::chrono::milliseconds bound = m_source->probeBound();
    for (qsizetype index = 0; index < m_pending.size(); ++index) {
        m_pending.at(index).call->work().whenFinished(
            this, [this, generation, index] { settle(generation, index); });
        QTimer::singleShot(
            bound, Qt::PreciseTimer, this, [this, generation, index] { settle(generation, index); });
    }
    completeIfSettled();
}

// The entry of the volume at root, listed by its root alone, is ready now and shows its name.
void DriveListBox::markReady(const QByteArray &root)
{
    for (qsizetype i = 0; i < m_drives.size(); ++i) {
        if (m_drives.at(i).rootBytes() != root)
            continue;
        const Drive found = m_source->answered(m_candidates.value(m_ranks.at(i), m_drives.at(i)));
        m_drives[i] = found;
        m_ready[i] = true;
        setItemText(int(i), entryText(found));
        return;
    }
}

// Waits (within its bound) for the answer of the volume holding path, if it was asked: the one wait on
// the GUI thread, where user input is held while painting and the other answers go on.
void DriveListBox::waitForDriveOf(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    const qsizetype holder = holderOf(m_candidates, path);
    if (holder < 0)
        return;
    for (qsizetype index = 0; index < m_pending.size(); ++index) {
        if (m_pending.at(index).rank != holder)
            continue;
        const std::shared_ptr<BoundedAnswer<bool>> call = m_pending.at(index).call;
        const quint64 generation = m_generation;
        call->work().wait(m_source->probeBound());
        settle(generation, index); // passed over when a refresh came during the wait
        return;
    }
}

// The answer of a volume asked, or its bound passed: a ready volume joins the list at its place, or,
// listed already by its root alone, gets its name.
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
    if (answered && p.call->answer().value_or(false)) {
        const bool listed = listsRoot(m_drives, p.drive.rootBytes());
        if (listed)
            markReady(p.drive.rootBytes());
        else
            insertDrive(m_source->answered(p.drive), p.rank, true);
    } else if (answered) {
        qCDebug(lcDrives) << "volume" << p.drive.rootBytes() << "is not ready";
    }
    completeIfSettled();
}

void DriveListBox::completeIfSettled()
{
    if (isComplete())
        Q_EMIT completed();
}

// Puts drive at its place in the source's order; the current entry stays current and no Change is
// raised.
void DriveListBox::insertDrive(const Drive &drive, int rank, bool ready)
{
    qsizetype at = 0;
    while (at < m_ranks.size() && m_ranks.at(at) < rank)
        ++at;
    // a drive that is not ready shows its root alone: a name read earlier may be another medium's
    const Drive entry = ready ? drive : Drive { drive.rootPath, {}, drive.rootBytes() };
    m_drives.insert(at, entry);
    m_ranks.insert(at, rank);
    m_ready.insert(at, ready);
    const int current = currentIndex();
    {
        const QSignalBlocker blocker(this);
        insertItem(int(at), entryText(entry));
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
    return root == m_gone || !isReadyAt(currentIndex()) ? QByteArray() : root;
}

bool DriveListBox::isReadyAt(int index) const
{
    return index >= 0 && index < m_ready.size() && m_ready.at(index);
}

bool DriveListBox::everyEntryReady() const
{
    return std::all_of(m_ready.begin(), m_ready.end(), [](bool ready) { return ready; });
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
    // that is not ready, not the directory it was mounted on. A source whose listing may wait is not
    // asked here: its last listing, which its watch keeps fresh, says.
    const bool gone = !listsRoot(m_source->listing() ? m_candidates : m_source->drives(), root);
    m_gone = gone ? root : QByteArray();
    // a drive that is not ready is loaded again when picked again, as it may be ready by then
    m_shown = gone || !isReadyAt(index) ? QByteArray() : root;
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
    if (m_source->listing()) {
        askListing();
        return;
    }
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
