// SPDX-License-Identifier: MIT
#pragma once

#include "boundedwait.h"
#include "drivesource.h"

#include <QComboBox>
#include <QHash>
#include <memory>

// Drop-down list of drives. An entry reads as the mount point's label, followed by " [volume name]"
// when the volume has a name; the calls use the mount point's exact bytes. Whether a volume is ready
// is asked off the GUI thread, every volume at once, each within its bound: a volume that has not
// answered by then counts as not ready. A drive that is not ready is left out, or, where the source
// lists such drives (the drive letters), shown by its root alone and read as a drive without files.
// The list waits (within that bound) only for the volume it opens on; the others join it, or get
// their names, as their answers arrive. Where listing the volumes may itself wait (the drive letters),
// the listing too is asked off the GUI thread, and waited for only at the start. The list follows
// the mounts: it is read again each time the user opens it and, where the source can tell, whenever
// the volumes change. Change is raised only when the user picks a different entry.
class DriveListBox : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveListBox)

public:
    // Lists the mounted volumes and shows the one holding the current directory.
    explicit DriveListBox(QWidget *parent = nullptr);
    // The same with the drives of source (not owned; it must outlive its use here); nullptr for the
    // mounted volumes.
    DriveListBox(DriveSource *source, QWidget *parent);
    ~DriveListBox() override;

    // Reads the drives again, without waiting for any volume: a drive listed already stays listed
    // without being asked again, the others are asked again and join later, in order, without moving
    // the current entry. Keeps the current entry while its volume is mounted, else selects the first;
    // then the next pick of any entry is a Change, since the window still shows the drive that went.
    // Raises no Change.
    void refresh();
    // Whether the listing and every volume the last refresh asked have answered or run out of their
    // bound.
    bool isComplete() const { return m_unsettled == 0 && !m_listingPending; }

    // Label of the current entry's mount point; "" when the list has no current entry.
    QString drive() const;
    // The exact bytes of the current entry's mount point; empty when there is none, when the current
    // entry is not ready, and when it was picked after its volume had gone: such a drive is not ready.
    QByteArray driveRoot() const;
    Drive driveAt(int index) const; // 0-based entry
    // Selects the entry of the volume holding path (the longest root that contains it); false, and
    // nothing changed, when no entry does. Raises no Change.
    bool setDrive(const QString &path);
    bool setDriveRoot(const QByteArray &path);

    static QString entryText(const Drive &drive);

    // Reads the drives again before the list opens.
    void showPopup() override;

Q_SIGNALS:
    void Change();
    // The last volume the refresh asked has answered or run out of its bound.
    void completed();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    // A screen reader hears the drive shown as the list's description: Qt's combo box gives AT-SPI
    // no selected entry to read it from.
    void describeCurrentDrive();
    struct Pending {
        Drive drive;
        int rank; // place in the source's order
        std::shared_ptr<BoundedAnswer<bool>> call;
        bool settled = false;
    };

    void start(const QByteArray &here);
    void askListing();
    void listen(const std::shared_ptr<BoundedAnswer<QList<Drive>>> &listing);
    void listed(const std::shared_ptr<BoundedAnswer<QList<Drive>>> &listing);
    void reread(const QList<Drive> &candidates);
    void reload(const QList<Drive> &candidates);
    void askAgain();
    void listenToPending();
    void markReady(const QByteArray &root);
    void waitForDriveOf(const QByteArray &path);
    void settle(quint64 generation, qsizetype pending);
    void completeIfSettled();
    void insertDrive(const Drive &drive, int rank, bool ready);
    QByteArray rootAt(int index) const;
    bool isReadyAt(int index) const;
    bool everyEntryReady() const;
    void onActivated(int index);
    void onVolumesChanged();

    std::unique_ptr<DriveSource> m_storage; // the mounted volumes
    DriveSource *m_source;
    std::unique_ptr<DriveWatch> m_watch; // nullptr when the source cannot tell of a change
    QList<Drive> m_candidates; // what the source listed at the last reading
    QList<Drive> m_drives; // the entries, in their order
    QList<int> m_ranks; // the source's order of each entry
    QList<bool> m_ready; // whether each entry's volume is ready (all are, unless the source lists others)
    QList<Pending> m_pending; // the volumes the last refresh asked
    QHash<QByteArray, std::shared_ptr<BoundedAnswer<bool>>> m_asking; // by mount point
    // the last listing asked of a source that lists off the GUI thread; one at a time
    std::shared_ptr<BoundedAnswer<QList<Drive>>> m_listing;
    bool m_listingPending = false; // a refresh waits for the listing's answer or its bound
    bool m_listAgain = false; // asked for while the last listing was still under way
    quint64 m_generation = 0;
    int m_unsettled = 0;
    bool m_rereadQueued = false;
    // the mount point of the drive the window was last given (at the start or by a Change); empty for
    // none, and once that drive's volume is gone
    QByteArray m_shown;
    QByteArray m_gone; // the current entry's mount point when it was picked after its volume went
};
