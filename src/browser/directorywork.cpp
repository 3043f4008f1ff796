// SPDX-License-Identifier: MIT
#include "directorywork.h"

#include "failingfilesystem.h"
#include "filesystem.h"

#include <QHash>
#include <QLocale>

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

// A file system that answers from a far server is waited on by this many calls at once; a local
// one answers each in a microsecond, where threads would cost more than they save.
constexpr int maxParallelCalls = 16;
// a call that takes this long went further than the page cache
constexpr std::chrono::microseconds farCall { 50 };
constexpr int farCallsToShare = 4;
constexpr int localHelpers = 3;
constexpr int filesPerHelper = 256;

} // namespace

DirectoryWork::DirectoryWork(std::shared_ptr<FileSystem> fs, std::chrono::milliseconds bound)
    : m_fs(std::move(fs))
    , m_bound(bound)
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

ScanResult DirectoryWork::scan(const QByteArray &dirPath)
{
    // what the worker reaches: kept alive by a thread left behind as long as it needs it
    struct Shared {
        std::shared_ptr<FileSystem> fs;
        DirectoryScan scan;
        ScanCall call;
    };
    auto shared = std::make_shared<Shared>(Shared { m_fs, DirectoryScan(dirPath), {} });

    if (!m_stalled) {
        const BoundedCall::Outcome outcome = BoundedCall::run(
            1,
            [shared](CallWatch &watch) {
                Shared &s = *shared;
                while (!s.scan.isFinished()) {
                    if (!watch.enterCall())
                        return;
                    s.scan.call(*s.fs, s.call);
                    if (!watch.leaveCall())
                        return;
                    s.scan.apply(s.call);
                }
            },
            m_bound);
        if (outcome == BoundedCall::Outcome::Finished)
            return shared->scan.takeResult();
        m_stalled = true;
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
    struct Shared {
        std::shared_ptr<FileSystem> fs;
        QByteArray dirPath;
        std::vector<QByteArray> names;
        std::vector<FileInfo> infos; // slot i written only by the worker that took i
        std::atomic<int> next { 0 };
        std::atomic<bool> leadTaken { false };
    };
    auto shared = std::make_shared<Shared>();
    shared->fs = m_fs;
    shared->dirPath = dirPath;
    shared->names.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        shared->names.push_back(files[i].name);
    shared->infos.resize(size_t(count));

    if (!m_stalled && count > 0) {
        // The first worker asks alone. The others join when its calls turn out to wait on something
        // far away; on a local disk they would only queue for the same locks.
        const int workers = m_fs->answersInParallel() ? maxParallelCalls : 1;
        const BoundedCall::Outcome outcome = BoundedCall::runGrowing(
            workers,
            [shared](CallWatch &watch) {
                Shared &s = *shared;
                const bool lead = !s.leadTaken.exchange(true);
                int farCalls = 0;
                // a few threads share even a local disk's answers, which cost a system call each
                if (lead)
                    watch.startOthers(std::min(localHelpers, int(s.names.size()) / filesPerHelper));
                for (;;) {
                    const size_t i = size_t(s.next.fetch_add(1, std::memory_order_relaxed));
                    if (i >= s.names.size())
                        return;
                    if (s.names[i].isEmpty())
                        continue;
                    if (!watch.enterCall())
                        return;
                    const auto start = std::chrono::steady_clock::now();
                    FileInfo info = s.fs->fileInfo(s.dirPath, s.names[i]);
                    const auto took = std::chrono::steady_clock::now() - start;
                    if (!watch.leaveCall())
                        return;
                    s.infos[i] = std::move(info);
                    // a few slow answers, not one: a busy machine delays a local call now and then
                    if (lead && took >= farCall && ++farCalls == farCallsToShare)
                        watch.startOthers();
                }
            },
            m_bound);
        // After a stall the slots answered so far keep their answers; the others stay empty, as for
        // calls that fail at once.
        if (outcome == BoundedCall::Outcome::Abandoned)
            m_stalled = true;
    }

    // the texts are made here, in one go: a date's local time is computed under the C library's lock
    const QLocale locale;
    const QString format = dateTimeFormat();
    LocalTimes localTimes;
    // files written together share their second, and then their text
    QHash<qint64, QString> dateTexts;
    QList<FileColumns> result(count);
    for (int i = 0; i < count; ++i) {
        const FileInfo &info = shared->infos[size_t(i)];
        // a date or size that cannot be read leaves its column empty
        if (info.modified) {
            const qint64 second = info.modified->toSecsSinceEpoch();
            auto text = dateTexts.constFind(second);
            if (text == dateTexts.cend())
                text = dateTexts.insert(second, locale.toString(localTimes.local(*info.modified), format));
            result[i].date = *text;
        }
        if (info.size)
            result[i].size = QString::number(*info.size);
    }
    return result;
}

} // namespace dorvane
