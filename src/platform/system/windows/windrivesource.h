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
// A fixed disk or a RAM disk answers at once: its label is read as the list is made and it needs no
// probe. Every other drive (removable, optical, network, unknown) may have no medium or hang on its
// server: it is asked by its probe, within the bound, and listed when it answers; the label its probe
// read shows from the next listing on.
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

    QList<Drive> drives() const override;
    ReadinessProbe readinessProbe(const Drive &drive) const override;
    std::chrono::milliseconds probeBound() const override { return m_bound; }
    // Tells of a drive letter that came or went (a stick put in, a share connected), asking the
    // letters, never a volume, once per pollInterval.
    std::unique_ptr<DriveWatch> watch() const override;

    static constexpr std::chrono::milliseconds pollInterval { 1000 };

    // Whether a drive of this type answers at once, without a probe.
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

    Queries m_queries;
    std::chrono::milliseconds m_bound;
    std::shared_ptr<Labels> m_labels = std::make_shared<Labels>();
};
