// SPDX-License-Identifier: MIT
#pragma once

#include "boundedwait.h"
#include "directoryscan.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

class FileSystem;
struct FileInfo;

namespace dorvane {

// The bound of a whole handler's directory work, its scan and its file queries together, beside the
// bound of each call. A listing that never ends (a broken or hostile file system answering every read
// at once) trips no call's bound; this one ends it, and the read fails there as a stalled call does.
// It is a time, not a number of entries: a directory of files alone has to be read to its end to
// know whether a subdirectory comes last, so no count of entries can stop it early without changing
// what it lists, and what keeps the user waiting is time. 10^7 entries list in about 5 s on a local
// disk, and behind a far file system that answers each request in 200 µs within some 20 s; 30 s
// leaves them whole. Only a user who waits without doing anything waits that long: a click or a key
// given meanwhile ends the read once it has waited inputWaitBound (boundedwait.h), and a close at once.
inline constexpr std::chrono::milliseconds directoryWorkBound { 30000 };

// The texts of a listed file's date and size columns; a part that cannot be read stays empty.
struct FileColumns {
    QString date;
    QString size;
};

// The volumes a handler gave up on while one of its calls was still inside (FileSystem::volumeOf()):
// the window keeps them, so that a click on any directory of a dead volume fails at once instead of
// sending one more thread after the first. A volume drops out once its calls have come back.
class CallsLeftBehind {
public:
    // Every call left behind has come back.
    bool isEmpty();
    // A call left behind on volume has not come back yet.
    bool isStuck(const QByteArray &volume);
    void add(const QByteArray &volume, std::shared_ptr<BoundedWork> work);

private:
    void forgetReturned();

    QMultiHash<QByteArray, std::shared_ptr<BoundedWork>> m_works;
};

// The directory work of one handler: the scan and the file queries, run off the GUI thread
// (BoundedWork) while the window keeps painting. A call that has not come back within the bound
// counts as failed, and so does every later call of the same handler, at once, as on a drive that
// is not ready; the same holds once the whole work has run for directoryWorkBound, and when the user
// asks to close the window. A directory on a volume with a call still left behind on it fails at
// once. The thread of the stuck call is left behind; it holds the file system and its own part of
// the work, and nothing of the window.
//
// Where the file system answers in parallel and the file buffer fills before the read is over, the
// dates and sizes are asked while the read goes on: the files that will be listed are known then, and
// the scan's worker starts their queries, in the order the list will show them; fileColumns() only
// waits for the answers. What comes out is what asking them after the read gives: after a stall of
// the read no answer is used, and a stalled file query is given up within the bound of
// fileColumns()'s wait, the answers that came in by then kept.
class DirectoryWork {
public:
    // When the file queries are asked (AfterTheRead: only once fileColumns() is called).
    enum class FileQueries { WithTheRead, AfterTheRead };

    DirectoryWork(std::shared_ptr<FileSystem> fs, std::chrono::milliseconds bound,
        std::chrono::milliseconds wholeBound, CallsLeftBehind *leftBehind,
        FileQueries fileQueries = FileQueries::WithTheRead);

    ScanResult scan(const QByteArray &dirPath);
    // The columns of files[0] to files[count - 1]: fileInfos(), then columnTexts().
    QList<FileColumns> fileColumns(const QByteArray &dirPath, const QList<ScanName> &files, int count);
    // The date and size of each name in dirPath, asked together where the file system answers in
    // parallel; an empty name, or one not asked in time, gets nothing.
    std::vector<FileInfo> fileInfos(const QByteArray &dirPath, const std::vector<QByteArray> &names);
    // The column texts of those answers: the date in local time in dateTimeFormat(), the size in bytes.
    static QList<FileColumns> columnTexts(const std::vector<FileInfo> &infos);

    // A call of this work was given up.
    bool hasStalled() const { return m_stalled; }
    // ... and its thread is still inside the file system.
    bool hasLeftCallBehind() const { return m_leftCallBehind; }

    // The locale's short date, always with a four-digit year, and its time with seconds.
    static QString dateTimeFormat();

private:
    struct Queries;
    // The file queries of one listing with their work, once they are asked.
    struct AskedQueries {
        std::shared_ptr<Queries> queries;
        std::shared_ptr<BoundedWork> work;
    };
    struct Read;
    bool mayCall(const QByteArray &dirPath);
    QByteArray volumeOf(const QByteArray &dirPath);
    void gaveUp(const QByteArray &dirPath, const std::shared_ptr<BoundedWork> &work, const char *what);
    void giveUpWithTheRead(const QByteArray &dirPath, const AskedQueries &early, const BoundedWork &read);
    static ScanResult finishedWithoutCalls(const Read &read);
    static void lendSortKeys(Queries &queries, QList<ScanName> &files);
    static std::shared_ptr<BoundedWork> ask(const std::shared_ptr<Queries> &queries, int workers);
    std::vector<FileInfo> answersOf(const AskedQueries &asked);

    std::shared_ptr<FileSystem> m_fs;
    std::chrono::milliseconds m_bound;
    QDeadlineTimer m_deadline;
    CallsLeftBehind *m_leftBehind;
    QByteArray m_volumeDir; // the directory whose volume was asked last, and its volume
    QByteArray m_volume;
    FileQueries m_fileQueries;
    AskedQueries m_early; // the file queries the last scan asked while it read

    bool m_stalled = false;
    bool m_leftCallBehind = false;
};

} // namespace dorvane
