// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

// The drive letters of Windows, as the classic drive list shows them: "c:" and, where the volume has
// one, its label ("c: [SYSTEM]"). The root of each, "C:\", is what every call is given.
//
// Every call to the system may wait on a drive: listing the letters, and for each letter its type
// (GetDriveTypeW does I/O under Wine and, on Windows, for a mapped drive whose server is gone) and its
// label. So the drive list asks the letters through listing() and each letter through its probe, all
// off its thread. Every letter is listed; one whose probe has not answered (or answered that it has
// no medium) shows as its letter alone, not ready. The label a probe read shows from its answer on.
class WinDriveSource : public DriveSource {
public:
    // What the source asks of the system; tests give their own.
    struct Queries {
        // the roots of the drive letters ("C:\", "Z:\"), as GetLogicalDriveStringsW gives them
        std::function<QStringList()> logicalDrives;
        // GetDriveTypeW of a root
        std::function<unsigned(const QString &root)> driveType;
        // the volume label of a root from GetVolumeInformationW; std::nullopt when the drive does not
        // answer (no medium, not ready). May wait as long as the drive does.
        std::function<std::optional<QString>(const QString &root)> volumeLabel;
    };

    // The drive types of GetDriveTypeW.
    enum Type : unsigned {
        Unknown = 0,
        NoRootDirectory = 1,
        Removable = 2,
        Fixed = 3,
        Remote = 4,
        Optical = 5,
        RamDisk = 6,
    };

    explicit WinDriveSource(
        Queries queries = systemQueries(), std::chrono::milliseconds bound = fileSystemBound);

    // The letters with the labels their probes read so far; asks the system for the letters alone.
    QList<Drive> drives() const override;
    std::function<QList<Drive>()> listing() const override;
    // Asks the letter's type, then its label: ready when the label answers, or, for a drive that
    // answers at once, as soon as its type says so.
    ReadinessProbe readinessProbe(const Drive &drive) const override;
    std::chrono::milliseconds probeBound() const override { return m_bound; }
    bool listsDrivesNotReady() const override { return true; }
    Drive answered(const Drive &drive) const override;
    // Tells of a drive letter that came or went (a stick put in, a share connected), asking the
    // letters, never a volume, once per pollInterval, off the thread it tells.
    std::unique_ptr<DriveWatch> watch() const override;

    static constexpr std::chrono::milliseconds pollInterval { 1000 };

    // Whether a drive of this type is ready without a label (a fixed disk whose label cannot be read).
    static bool answersAtOnce(unsigned type);
    // The entry's text for root "C:\": "c:".
    static QString driveText(const QString &root);

    static Queries systemQueries();

private:
    // The labels the probes read, shared with them: a probe may come back after its source is gone.
    struct Labels {
        std::mutex mutex;
        QHash<QByteArray, QString> byRoot;
    };
    static QList<Drive> listLetters(const std::function<QStringList()> &letters, Labels &labels);

    Queries m_queries;
    std::chrono::milliseconds m_bound;
    std::shared_ptr<Labels> m_labels = std::make_shared<Labels>();
};
