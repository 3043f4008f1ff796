// SPDX-License-Identifier: MIT
#include "directorywork.h"

#include "failingfilesystem.h"
#include "filesystem.h"
#include "logging.h"
#include "sortednamelist.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace dorvane {

namespace {

// A short time format with the seconds after the minutes, joined by the separator the locale puts
// before the minutes ("H.mm" becomes "H.mm.ss", "H:m" becomes "H:m:ss").
QString withSeconds(const QString &time)
{
    bool quoted = false;
    qsizetype minutesEnd = -1;
    QChar separator = u':';
    for (qsizetype i = 0; i < time.size(); ++i) {
        const QChar c = time.at(i);
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u's') {
            return time;
        } else if (!quoted && c == u'm' && minutesEnd < 0) {
            if (i > 0 && time.at(i - 1).isPunct() && time.at(i - 1) != u'\'')
                separator = time.at(i - 1);
            minutesEnd = i;
            while (minutesEnd < time.size() && time.at(minutesEnd) == u'm')
                ++minutesEnd;
        }
    }
    if (minutesEnd < 0)
        return time;
    return time.left(minutesEnd) + separator + QLatin1String("ss") + time.mid(minutesEnd);
}

// Local time for many instants. The files of a directory mostly lie within a few quarter hours, so
// the offset from UTC is asked once per quarter hour, at both its ends, not once per file. Where both
// ends agree the offset holds for the whole quarter: no zone changes it twice within 15 minutes.
// Where they differ a transition falls inside, at any minute or second (a local mean time such as
// +00:19:32 ended at one, not on a quarter hour), and each instant of that quarter is converted
// on its own.
class LocalTimes {
public:
    QDateTime local(const QDateTime &when)
    {
        if (when.timeSpec() == Qt::LocalTime)
            return when;
        constexpr qint64 quarter = 15 * 60;
        const qint64 secs = when.toSecsSinceEpoch();
        const qint64 bucket = secs >= 0 ? secs / quarter : -((-secs + quarter - 1) / quarter);
        auto found = m_offsets.constFind(bucket);
        if (found == m_offsets.cend()) {
            const int begins = QDateTime::fromSecsSinceEpoch(bucket * quarter).offsetFromUtc();
            const int ends = QDateTime::fromSecsSinceEpoch(bucket * quarter + quarter - 1).offsetFromUtc();
            found = m_offsets.insert(bucket, begins == ends ? std::optional<int>(begins) : std::nullopt);
        }
        // a text in that offset reads the same as in local time
        return *found ? when.toOffsetFromUtc(**found) : when.toLocalTime();
    }

private:
    QHash<qint64, std::optional<int>> m_offsets;
};

// A file system that answers from a far server is waited on by this many calls at once, one thread
// each; a directory lists at most 2001 files, so the threads stay few and short-lived.
constexpr int maxParallelCalls = 16;

} // namespace

void CallsLeftBehind::forgetReturned()
{
    m_works.removeIf([](decltype(m_works)::iterator it) { return !it.value()->hasCallUnderWay(); });
}

bool CallsLeftBehind::isEmpty()
{
    forgetReturned();
    return m_works.isEmpty();
}

bool CallsLeftBehind::isStuck(const QByteArray &volume)
{
    forgetReturned();
    return m_works.contains(volume);
}

void CallsLeftBehind::add(const QByteArray &volume, std::shared_ptr<BoundedWork> work)
{
    m_works.insert(volume, std::move(work));
}

// The file queries of one listing: the names, and a slot for each answer.
struct DirectoryWork::Queries {
    std::shared_ptr<FileSystem> fs;
    QByteArray dirPath;
    std::vector<QByteArray> names;
    std::vector<FileInfo> infos; // slot i written only by the worker that took i, between its calls
    std::atomic<size_t> next { 0 };
    // Asked while the read goes on: the files as the read stored them, put in the list's order by
    // the first worker before any is asked, so that they are asked in the order they are listed.
    QList<ScanName> unordered;
    QList<ScanName> sorted; // the same in the list's order, each with its sort key
    std::once_flag ordered;

    // Puts the names in the list's order, once, by whichever thread comes first: no outside call,
    // so the others wait for it where nothing is given up.
    void order()
    {
        std::call_once(ordered, [this] {
            SortedNameList list;
            for (const ScanName &file : std::as_const(unordered))
                list.addItem(file.label, file.name);
            sorted.reserve(list.listCount());
            for (int i = 0; i < list.listCount(); ++i) {
                names[size_t(i)] = list.itemName(i);
                sorted.append({ list.list(i), names[size_t(i)], list.itemKey(i) });
            }
        });
    }
};

DirectoryWork::DirectoryWork(std::shared_ptr<FileSystem> fs, std::chrono::milliseconds bound,
    std::chrono::milliseconds wholeBound, CallsLeftBehind *leftBehind, FileQueries fileQueries)
    : m_fs(std::move(fs))
    , m_bound(bound)
    , m_deadline(wholeBound, Qt::PreciseTimer)
    , m_leftBehind(leftBehind)
    , m_fileQueries(fileQueries)
{
}

QString DirectoryWork::dateTimeFormat()
{
    const QLocale locale;
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return date + QLatin1Char(' ') + withSeconds(locale.timeFormat(QLocale::ShortFormat));
}

// Whether the file system is asked at all: not after a call of this work was given up, nor on a
// volume where a call of an earlier handler is still stuck.
bool DirectoryWork::mayCall(const QByteArray &dirPath)
{
    if (m_stalled)
        return false;
    // the volume is looked up only while some call is out
    if (m_leftBehind && !m_leftBehind->isEmpty() && m_leftBehind->isStuck(volumeOf(dirPath))) {
        qCDebug(lcFileSystem).nospace()
            << "a call is still stuck on the volume of " << dirPath << "; failing at once";
        m_stalled = true;
        return false;
    }
    return true;
}

QByteArray DirectoryWork::volumeOf(const QByteArray &dirPath)
{
    if (m_volume.isNull() || dirPath != m_volumeDir) {
        m_volumeDir = dirPath;
        m_volume = m_fs->volumeOf(dirPath);
    }
    return m_volume;
}

void DirectoryWork::gaveUp(
    const QByteArray &dirPath, const std::shared_ptr<BoundedWork> &work, const char *what)
{
    m_stalled = true;
    const bool ranOut = m_deadline.hasExpired();
    if (work->hasCallUnderWay()) {
        m_leftCallBehind = true;
        if (m_leftBehind)
            m_leftBehind->add(volumeOf(dirPath), work);
    }
    qCWarning(lcFileSystem).nospace()
        << what << " of " << dirPath << " given up" << (ranOut ? " past the bound of the whole read" : "")
        << (m_leftCallBehind ? "; a thread is left behind in its call" : "");
}

// What the read's worker works on, its own while it runs: the scan, the one call it is making, and
// the file queries it asks while it reads. The window takes them once the read is over; after giving
// up it reads them too, since a worker given up touches nothing between its calls again. A thread
// left behind in a call keeps them alive as long as it needs them.
struct DirectoryWork::Read {
    Read(std::shared_ptr<FileSystem> fileSystem, const QByteArray &dirPath, bool asksTheFiles)
        : fs(std::move(fileSystem))
        , scan(dirPath)
        , asksWhileReading(asksTheFiles)
    {
    }

    void run(BoundedWorker &worker)
    {
        // a step's call writes only `call`; the scan moves on between the calls
        while (!scan.isFinished() && worker.call([this] { scan.call(*fs, call); })) {
            scan.apply(call);
            // The file buffer is full while the read goes on: these are the files to list. Only
            // this worker sees the moment, between two of its calls, so it asks them itself.
            if (asksWhileReading && !early.queries && scan.fileBufferFull() && !scan.isFinished())
                askTheFiles();
        }
    }

    void askTheFiles()
    {
        early.queries = std::make_shared<Queries>();
        early.queries->fs = fs;
        early.queries->dirPath = scan.dirPath();
        early.queries->unordered = scan.storedFiles();
        early.queries->names.resize(size_t(early.queries->unordered.size()));
        early.queries->infos.resize(early.queries->names.size());
        early.work = ask(early.queries, maxParallelCalls);
    }

    std::shared_ptr<FileSystem> fs;
    DirectoryScan scan;
    ScanCall call;
    bool asksWhileReading;
    AskedQueries early;
};

ScanResult DirectoryWork::scan(const QByteArray &dirPath)
{
    m_early = {};
    // asked with the read only where the queries may run beside the read, on threads of their own
    const bool early = m_fileQueries == FileQueries::WithTheRead && m_fs->answersInParallel();
    const auto read = std::make_shared<Read>(m_fs, dirPath, early);
    if (!mayCall(dirPath))
        return finishedWithoutCalls(*read);

    const std::shared_ptr<BoundedWork> work
        = BoundedWork::start([read](BoundedWorker &worker) { read->run(worker); });
    if (work->wait(m_bound, m_deadline) == BoundedWork::Outcome::Finished) {
        m_early = read->early;
        ScanResult result = read->scan.takeResult();
        if (m_early.queries)
            lendSortKeys(*m_early.queries, result.fileNames);
        return result;
    }
    gaveUp(dirPath, work, "reading the directory");
    giveUpWithTheRead(dirPath, read->early, *work);
    return finishedWithoutCalls(*read);
}

// The files asked with the read are the files the read stored, and the queries put them in order with
// their sort keys: the files come out in that order, with those keys, so that the window's sort pass
// neither makes a key again nor finds anything to move. Where no worker has put them in order yet,
// this thread does, for the workers too.
void DirectoryWork::lendSortKeys(Queries &queries, QList<ScanName> &files)
{
    const qsizetype count = queries.unordered.size();
    if (count > files.size() || (count < files.size() && !files[count].isEmpty()))
        return;
    for (qsizetype i = 0; i < count; ++i) {
        const ScanName &asked = queries.unordered[i];
        const ScanName &file = files[i];
        if (file.name != asked.name || file.label != asked.label)
            return;
    }
    queries.order();
    std::copy(queries.sorted.cbegin(), queries.sorted.cend(), files.begin());
}

// Asked after the read, the files would not be asked at all now: no answer of the queries asked with
// it is used, and they stop. One of them still in its call is left behind as the read's would be.
void DirectoryWork::giveUpWithTheRead(
    const QByteArray &dirPath, const AskedQueries &early, const BoundedWork &read)
{
    if (!early.work)
        return;
    early.work->giveUp();
    if (early.work->hasCallUnderWay() && !read.hasCallUnderWay()) {
        m_leftCallBehind = true;
        if (m_leftBehind)
            m_leftBehind->add(volumeOf(dirPath), early.work);
    }
}

// The call that did not come back failed; the rest of the scan runs here, every call failing at once,
// on a copy: the thread left behind may still read its scan and write its ScanCall.
ScanResult DirectoryWork::finishedWithoutCalls(const Read &read)
{
    DirectoryScan scan = read.scan;
    ScanCall call = scan.failedCall(read.call);
    scan.apply(call);
    FailingFileSystem none;
    while (!scan.isFinished()) {
        scan.call(none, call);
        scan.apply(call);
    }
    return scan.takeResult();
}

QList<FileColumns> DirectoryWork::fileColumns(
    const QByteArray &dirPath, const QList<ScanName> &files, int count)
{
    count = std::clamp(count, 0, int(files.size()));
    std::vector<QByteArray> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(files[i].name);
    const AskedQueries early = std::exchange(m_early, {});
    if (!early.queries || early.queries->dirPath != dirPath || !mayCall(dirPath)) {
        if (early.work)
            early.work->giveUp();
        return columnTexts(fileInfos(dirPath, names));
    }

    // The queries asked with the read, in the order it read the files; the files come here sorted.
    const std::vector<FileInfo> answers = answersOf(early);
    const std::vector<QByteArray> &asked = early.queries->names;
    QHash<QByteArray, size_t> slotOf;
    slotOf.reserve(qsizetype(asked.size()));
    for (size_t i = 0; i < asked.size(); ++i)
        slotOf.insert(asked[i], i);
    std::vector<FileInfo> infos(names.size());
    std::vector<QByteArray> notAsked(names.size());
    bool anyNotAsked = false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        const auto slot = slotOf.constFind(names[i]);
        if (slot != slotOf.cend()) {
            infos[i] = answers[*slot];
        } else {
            notAsked[i] = names[i];
            anyNotAsked = true;
        }
    }
    // a name the read did not store (not from this scan) is asked now, as it would have been
    if (anyNotAsked) {
        const std::vector<FileInfo> late = fileInfos(dirPath, notAsked);
        for (size_t i = 0; i < names.size(); ++i) {
            if (!notAsked[i].isEmpty())
                infos[i] = late[i];
        }
    }
    return columnTexts(infos);
}

std::shared_ptr<BoundedWork> DirectoryWork::ask(const std::shared_ptr<Queries> &queries, int workers)
{
    // names read with the directory are all files; a list given afterwards may hold empty slots
    size_t asked = queries->names.size();
    if (queries->unordered.isEmpty())
        asked = size_t(std::count_if(
            queries->names.begin(), queries->names.end(), [](const QByteArray &n) { return !n.isEmpty(); }));
    if (asked == 0)
        return {};
    // where the file system answers in parallel, the calls to a far one wait together
    workers = queries->fs->answersInParallel() ? int(std::min<size_t>(asked, size_t(workers))) : 1;
    return BoundedWork::start(
        [queries](BoundedWorker &worker) {
            Queries &q = *queries;
            if (!q.unordered.isEmpty())
                q.order();
            for (;;) {
                const size_t i = q.next.fetch_add(1, std::memory_order_relaxed);
                if (i >= q.names.size())
                    return;
                if (q.names[i].isEmpty())
                    continue;
                FileInfo info;
                if (!worker.call([&] { info = q.fs->fileInfo(q.dirPath, q.names[i]); }))
                    return;
                q.infos[i] = std::move(info);
            }
        },
        workers);
}

// Waits for the queries' work. After a stall the slots answered so far keep their answers; the others
// stay empty, as for calls that fail at once. No worker writes a slot once the work is given up.
std::vector<FileInfo> DirectoryWork::answersOf(const AskedQueries &asked)
{
    if (asked.work && asked.work->wait(m_bound, m_deadline) == BoundedWork::Outcome::GivenUp)
        gaveUp(asked.queries->dirPath, asked.work, "asking the files");
    return asked.queries->infos;
}

std::vector<FileInfo> DirectoryWork::fileInfos(
    const QByteArray &dirPath, const std::vector<QByteArray> &names)
{
    auto queries = std::make_shared<Queries>();
    queries->fs = m_fs;
    queries->dirPath = dirPath;
    queries->names = names;
    queries->infos.resize(names.size());
    const bool anyName
        = std::any_of(names.begin(), names.end(), [](const QByteArray &n) { return !n.isEmpty(); });
    if (!anyName || !mayCall(dirPath))
        return std::move(queries->infos);
    return answersOf({ queries, ask(queries, maxParallelCalls) });
}

QList<FileColumns> DirectoryWork::columnTexts(const std::vector<FileInfo> &infos)
{
    // the texts are made here, in one go: a date's local time is computed under the C library's lock
    const QLocale locale;
    const QString format = dateTimeFormat();
    LocalTimes localTimes;
    // files written together share their second, and then their text
    QHash<qint64, QString> dateTexts;
    QList<FileColumns> result(qsizetype(infos.size()));
    for (size_t i = 0; i < infos.size(); ++i) {
        const FileInfo &info = infos[i];
        // a date or size that cannot be read leaves its column empty
        if (info.modified) {
            const qint64 second = info.modified->toSecsSinceEpoch();
            auto text = dateTexts.constFind(second);
            if (text == dateTexts.cend())
                text = dateTexts.insert(second, locale.toString(localTimes.local(*info.modified), format));
            result[qsizetype(i)].date = *text;
        }
        if (info.size)
            result[qsizetype(i)].size = QString::number(*info.size);
    }
    return result;
}

} // namespace dorvane
