// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <optional>

// A desktop of its own for opening files: XDG data and config directories with two file types that
// have a default application and one that has none. The application is a small script that records
// the arguments it got and the directory it runs in, one record per start.
//   *.tstopen     default application taking local paths (Exec … %f)
//   *.tstopenuri  default application taking URIs (Exec … %u)
//   *.tstnone     a known type with no application at all
// GIO reads the XDG directories once, at its first use, so setUp() comes before any call into GIO.
class XdgFixture {
public:
    struct Run {
        QList<QByteArray> arguments;
        QByteArray workingDirectory; // physical, as pwd -P gives it
        qint64 processId = 0;
    };

    XdgFixture();
    ~XdgFixture();
    Q_DISABLE_COPY_MOVE(XdgFixture)

    // Why the fixture cannot be built on this system (a tool is missing), or empty.
    static QString missingTool();
    // Builds the directories and points the XDG variables of this process at them. Returns what went
    // wrong, or an empty string.
    QString setUp();

    // A directory without symbolic links on its way, for the files a test opens.
    QByteArray files() const { return m_files; }
    // Creates files() + "/" + relative with its missing parent directories, by its exact bytes.
    bool createFile(const QByteArray &relative) const;

    // Opens a file of its own and waits for its record and for at least `expected` other finished
    // records (two started programs may record in either order); returns the records of every other
    // start, so anything started before shows up here. nullopt when the sentinel or the expected
    // records did not arrive.
    std::optional<QList<Run>> runsBeforeSentinel(int expected = 0) const;
    // Forgets every record, so the next case counts only its own starts.
    bool forgetRuns() const;

    // realpath(3), or empty when the path does not resolve.
    static QByteArray canonical(const QByteArray &path);

private:
    QList<QByteArray> runDirectories() const;
    static bool finished(const QByteArray &run);
    static Run readRun(const QByteArray &run);

    QTemporaryDir m_dir;
    QByteArray m_root;
    QByteArray m_files;
    QByteArray m_runs;
};
