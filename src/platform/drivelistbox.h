// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"

#include <QComboBox>
#include <memory>

// Drop-down list of drives. An entry reads as the mount point, followed by " [volume name]" when the
// volume has a name. Change is raised only when the user picks a different entry.
class DriveListBox : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveListBox)

public:
    // Lists the mounted volumes (until another source is set) and shows the one holding the
    // current directory.
    explicit DriveListBox(QWidget *parent = nullptr);
    // The same with the drives of source (not owned; it must outlive its use here); nullptr for the
    // mounted volumes.
    DriveListBox(DriveSource *source, QWidget *parent);
    ~DriveListBox() override;

    // Lists the drives of this source from now on (not owned; it must outlive its use here) and
    // refreshes; nullptr goes back to the mounted volumes.
    void setDriveSource(DriveSource *source);
    DriveSource *driveSource() const { return m_source; }

    // Re-reads the drives; keeps the current one when it is still there, else selects the first.
    // Raises no Change.
    void refresh();

    // Root path of the current entry; "" when the list is empty.
    QString drive() const;
    Drive driveAt(int index) const; // 0-based entry
    // Selects the entry of the volume holding path (the longest root that contains it); false, and
    // nothing changed, when no entry does. Raises no Change.
    bool setDrive(const QString &path);

    static QString entryText(const Drive &drive);

Q_SIGNALS:
    void Change();

private:
    void onActivated(int index);

    std::unique_ptr<DriveSource> m_storage; // the mounted volumes
    DriveSource *m_source;
    QList<Drive> m_drives;
    int m_lastIndex = -1;
};
