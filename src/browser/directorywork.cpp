// SPDX-License-Identifier: MIT
#include "directorywork.h"

#include "failingfilesystem.h"
#include "filesystem.h"
#include "logging.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <atomic>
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

// Local time for many instants. The offset from UTC changes only at a quarter hour (every zone's
// transitions fall on one), and the files of a directory mostly lie within a few quarter hours: the
// offset is asked once per quarter hour, checked at both its ends, not once per file.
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

bool CallsLeftBehind::isStuck(const QByteArray &dirPath)
{
    m_works.removeIf([](decltype(m_works)::iterator it) { return !it.value()->hasCallUnderWay(); });
    return m_works.contains(dirPath);
}

void CallsLeftBehind::add(const QByteArray &dirPath, std::shared_ptr<BoundedWork> work)
{
    m_works.insert(dirPath, std::move(work));
}

DirectoryWork::DirectoryWork(std::shared_ptr<FileSystem> fs, std::chrono::milliseconds bound,
    std::chrono::milliseconds wholeBound, CallsLeftBehind *leftBehind)
    : m_fs(std::move(fs))
    , m_bound(bound)
    , m_deadline(wholeBound, Qt::PreciseTimer)
    , m_leftBehind(leftBehind)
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

// Whether the file system is asked at all: not after a call of this work was given up, nor in a
// directory where a call of an earlier handler is still stuck.
bool DirectoryWork::mayCall(const QByteArray &dirPath)
{
    if (m_stalled)
        return false;
    if (m_leftBehind && m_leftBehind->isStuck(dirPath)) {
        qCDebug(lcFileSystem).nospace() << "a call is still stuck in " << dirPath << "; failing at once";
        m_stalled = true;
        return false;
    }
    return true;
}

void DirectoryWork::gaveUp(const QByteArray &dirPath, const std::shared_ptr<BoundedWork> &work, const char *what)
{
    m_stalled = true;
    const bool ranOut = m_deadline.hasExpired();
    if (work->hasCallUnderWay()) {
        m_leftCallBehind = true;
        if (m_leftBehind)
            m_leftBehind->add(dirPath, work);
    }
    qCWarning(lcFileSystem).nospace() << what << " of " << dirPath << " given up"
                                      << (ranOut ? " past the bound of the whole read" : "")
                                      << (m_leftCallBehind ? "; a thread is left behind in its call" : "");
}

ScanResult DirectoryWork::scan(const QByteArray &dirPath)
{
    // what the worker reaches: kept alive by a thread left behind as long as it needs it
    struct Shared {
        std::shared_ptr<FileSystem> fs;
        DirectoryScan scan;
        ScanCall call;
    };
    auto shared = std::make_shared<Shared>(Shared { m_fs, DirectoryScan(dirPath), {} });

    if (mayCall(dirPath)) {
        const std::shared_ptr<BoundedWork> work = BoundedWork::start([shared](BoundedWorker &worker) {
            Shared &s = *shared;
            // the step's call writes only s.call; the scan moves on between the calls
            while (!s.scan.isFinished() && worker.call([&s] { s.scan.call(*s.fs, s.call); }))
                s.scan.apply(s.call);
        });
        if (work->wait(m_bound, m_deadline) == BoundedWork::Outcome::Finished)
            return shared->scan.takeResult();
        gaveUp(dirPath, work, "reading the directory");
    }

    // The call that did not come back failed; the rest of the scan runs here, every call failing at
    // once, on a copy: the thread left behind may still read its scan and write its ScanCall.
    DirectoryScan scan = shared->scan;
    ScanCall call = scan.failedCall(shared->call);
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
    return columnTexts(fileInfos(dirPath, names));
}

std::vector<FileInfo> DirectoryWork::fileInfos(const QByteArray &dirPath, const std::vector<QByteArray> &names)
{
    struct Shared {
        std::shared_ptr<FileSystem> fs;
        QByteArray dirPath;
        std::vector<QByteArray> names;
        std::vector<FileInfo> infos; // slot i written only by the worker that took i, between its calls
        std::atomic<size_t> next { 0 };
    };
    auto shared = std::make_shared<Shared>();
    shared->fs = m_fs;
    shared->dirPath = dirPath;
    shared->names = names;
    shared->infos.resize(names.size());
    const auto asked = size_t(std::count_if(names.begin(), names.end(), [](const QByteArray &n) { return !n.isEmpty(); }));
    if (asked == 0 || !mayCall(dirPath))
        return std::move(shared->infos);

    // where the file system answers in parallel, the calls to a far one wait together
    const int workers = m_fs->answersInParallel() ? int(std::min<size_t>(asked, maxParallelCalls)) : 1;
    const std::shared_ptr<BoundedWork> work = BoundedWork::start(
        [shared](BoundedWorker &worker) {
            Shared &s = *shared;
            for (;;) {
                const size_t i = s.next.fetch_add(1, std::memory_order_relaxed);
                if (i >= s.names.size())
                    return;
                if (s.names[i].isEmpty())
                    continue;
                FileInfo info;
                if (!worker.call([&] { info = s.fs->fileInfo(s.dirPath, s.names[i]); }))
                    return;
                s.infos[i] = std::move(info);
            }
        },
        workers);
    // After a stall the slots answered so far keep their answers; the others stay empty, as for
    // calls that fail at once. No worker writes a slot once the work is given up.
    if (work->wait(m_bound, m_deadline) == BoundedWork::Outcome::GivenUp)
        gaveUp(dirPath, work, "asking the files");
    return std::move(shared->infos);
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
