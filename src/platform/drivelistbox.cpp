// SPDX-License-Identifier: MIT
#include "drivelistbox.h"

#include "storagedrivesource.h"

#include <QDir>

DriveListBox::DriveListBox(QWidget *parent)
    : DriveListBox(nullptr, parent)
{
}

DriveListBox::DriveListBox(DriveSource *source, QWidget *parent)
    : QComboBox(parent)
    , m_storage(source ? nullptr : std::make_unique<StorageDriveSource>())
    , m_source(source ? source : m_storage.get())
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DriveListBox::onActivated);
    refresh();
    setDrive(QDir::currentPath());
}

DriveListBox::~DriveListBox() = default;

void DriveListBox::setDriveSource(DriveSource *source)
{
    if (!source && !m_storage)
        m_storage = std::make_unique<StorageDriveSource>();
    m_source = source ? source : m_storage.get();
    refresh();
}

void DriveListBox::refresh()
{
    const QString current = drive();
    m_drives = m_source->drives();
    {
        const QSignalBlocker blocker(this);
        clear();
        for (const Drive &d : std::as_const(m_drives))
            addItem(entryText(d));
        int index = -1;
        for (int i = 0; i < m_drives.size(); ++i) {
            if (m_drives.at(i).rootPath == current)
                index = i;
        }
        setCurrentIndex(index >= 0 ? index : (m_drives.isEmpty() ? -1 : 0));
    }
    m_lastIndex = currentIndex();
}

QString DriveListBox::drive() const
{
    return driveAt(currentIndex()).rootPath;
}

Drive DriveListBox::driveAt(int index) const
{
    return index >= 0 && index < m_drives.size() ? m_drives.at(index) : Drive();
}

bool DriveListBox::setDrive(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_drives.size(); ++i) {
        const QString root = QDir::cleanPath(m_drives.at(i).rootPath);
        const bool holds = clean == root
            || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best < 0)
        return false;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(best);
    }
    m_lastIndex = best;
    return true;
}

QString DriveListBox::entryText(const Drive &drive)
{
    if (drive.name.isEmpty())
        return drive.rootPath;
    return drive.rootPath + QStringLiteral(" [") + drive.name + QLatin1Char(']');
}

void DriveListBox::onActivated(int index)
{
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    Q_EMIT Change();
}
