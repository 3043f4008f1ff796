// SPDX-License-Identifier: MIT
#include "directorywork.h"

#include "parallelfilesystem.h"
#include "scratchtree.h"
#include "sortednamelist.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace dorvane;
using namespace std::chrono_literals;

namespace {

// The file system that answers in parallel (or, when told, one call at a time), telling whether a
// file was asked before the read reached the directory's end; it can hold the read at one chosen
// entry at a gate of its own, or let it go on from one only once a file has been asked (or queryWait
// has passed).
class WatchedReads : public ParallelFileSystem {
public:
    int holdRead = -1; // the number of the next() call to hold, from 0; -1 for none
    std::shared_ptr<Gate> readGate = Gate::make();
    int readAfterAQuery = -1; // the number of the next() call that waits for a file's query
    std::chrono::milliseconds queryWait = 2s; // well within the bound of the read's call
    bool parallel = true;

    ~WatchedReads() override { readGate->open(); }

    bool readNext(DirEntry &entry) override
    {
        const int read = m_reads++;
        if (read == holdRead)
            readGate->pass();
        if (read == readAfterAQuery) {
            const auto giveUp = std::chrono::steady_clock::now() + queryWait;
            while (fileQueries() == 0 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
        }
        const bool answered = ParallelFileSystem::readNext(entry);
        if (answered && entry.isEnd() && !m_endSeen.exchange(true))
            m_askedBeforeEnd = fileQueries();
        return answered;
    }
    bool answersInParallel() const override { return parallel; }
    // files asked before the read came to the end of the directory
    int askedBeforeEnd() const { return m_askedBeforeEnd; }

private:
    std::atomic<int> m_reads { 0 };
    std::atomic<bool> m_endSeen { false };
    std::atomic<int> m_askedBeforeEnd { 0 };
};

// What a handler makes of one directory: both buffers sorted, the files' columns.
struct Listing {
    ScanResult scan;
    QList<FileColumns> columns;
    bool stalled = false;
};

bool operator==(const FileColumns &a, const FileColumns &b)
{
    return a.date == b.date && a.size == b.size;
}

Listing list(const std::shared_ptr<FileSystem> &fs, const QByteArray &dir, DirectoryWork::FileQueries when,
    std::chrono::milliseconds bound)
{
    DirectoryWork work(fs, bound, directoryWorkBound, nullptr, when);
    Listing listing;
    listing.scan = work.scan(dir);
    SortedNameList names;
    DirectoryScan::sortPass(names, listing.scan.dirNames);
    DirectoryScan::sortPass(names, listing.scan.fileNames);
    const int stored = std::min<int>(listing.scan.fileCount, int(listing.scan.fileNames.size()));
    listing.columns = work.fileColumns(dir, listing.scan.fileNames, stored);
    listing.stalled = work.hasStalled();
    return listing;
}

} // namespace

// Where the file system answers in parallel, the files' dates and sizes are asked while the read
// goes on, once the file buffer is full; the listing is the one asking them after the read gives,
// also when the read or a file's query stalls.
class TstOverlappedQueries : public QObject {
    Q_OBJECT

public:
    enum Stall { NoStall, ReadAfterTheFilesAreKnown, QueryOfTheFirstFile };
    Q_ENUM(Stall)

private Q_SLOTS:
    void initTestCase();
    void overlappedListingIsTheSequentialOne_data();
    void overlappedListingIsTheSequentialOne();
    void volumeGoneAfterAStalledReadIsAskedNothingMore();

private:
    // more files than the buffer holds, in mixed case so that the list's order is not the read's,
    // sizes of their own, and directories among them
    static constexpr int files = DirectoryScan::fileCapacity + 300;
    static constexpr int dirs = 40;
    std::unique_ptr<ScratchTree> m_tree;
    QByteArray m_dir;
};

void TstOverlappedQueries::initTestCase()
{
    m_tree = std::make_unique<ScratchTree>();
    QVERIFY(m_tree->isValid());
    QVERIFY(m_tree->dir("d"));
    for (int i = 0; i < files; ++i) {
        const QByteArray name
            = (i % 3 ? "Datei" : "datei") + QByteArray::number(i) + (i % 2 ? ".TXT" : ".txt");
        QVERIFY(m_tree->file("d/" + name, i % 97));
    }
    QVERIFY(m_tree->dirs("d/Ordner", dirs));
    m_dir = m_tree->pathOf("d");
}

void TstOverlappedQueries::overlappedListingIsTheSequentialOne_data()
{
    QTest::addColumn<Stall>("stall");
    QTest::addColumn<bool>("parallel");
    QTest::newRow("nothing stalls") << NoStall << true;
    QTest::newRow("the read stalls once the files are known") << ReadAfterTheFilesAreKnown << true;
    QTest::newRow("the query of the first file listed stalls") << QueryOfTheFirstFile << true;
    // its calls may not overlap: nothing is asked before the read is over
    QTest::newRow("a file system that answers one call at a time") << NoStall << false;
}

void TstOverlappedQueries::overlappedListingIsTheSequentialOne()
{
    QFETCH(Stall, stall);
    QFETCH(bool, parallel);
    // far beyond what the healthy calls take, short enough for a test that waits for it
    const auto bound = stall == NoStall ? fileSystemBound : 300ms;
    Listing listings[2];
    const DirectoryWork::FileQueries whens[2]
        = { DirectoryWork::FileQueries::AfterTheRead, DirectoryWork::FileQueries::WithTheRead };
    std::shared_ptr<WatchedReads> filesystems[2];
    for (int run = 0; run < 2; ++run) {
        auto fs = std::make_shared<WatchedReads>();
        fs->parallel = parallel;
        // where no query may come, the read waits a moment for one in vain
        if (!parallel)
            fs->queryWait = 500ms;
        if (stall == ReadAfterTheFilesAreKnown)
            fs->holdRead = files + dirs - 10;
        if (stall == QueryOfTheFirstFile)
            fs->heldName = "Datei1.TXT"; // after "datei0.txt" in the list's order, before any other
        // the buffer is full long before; what is read after it may overlap the queries
        if (stall == NoStall && whens[run] == DirectoryWork::FileQueries::WithTheRead)
            fs->readAfterAQuery = files + dirs - 10;
        listings[run] = list(fs, m_dir, whens[run], bound);
        filesystems[run] = fs;
    }
    const Listing &sequential = listings[0];
    const Listing &overlapped = listings[1];

    QCOMPARE(overlapped.scan.dirCount, sequential.scan.dirCount);
    QCOMPARE(overlapped.scan.fileCount, sequential.scan.fileCount);
    QCOMPARE(overlapped.scan.dirNames, sequential.scan.dirNames);
    QCOMPARE(overlapped.scan.fileNames, sequential.scan.fileNames);
    QCOMPARE(overlapped.columns.size(), sequential.columns.size());
    for (qsizetype i = 0; i < sequential.columns.size(); ++i)
        QVERIFY2(
            overlapped.columns[i] == sequential.columns[i], sequential.scan.fileNames[i].name.constData());
    QCOMPARE(overlapped.stalled, sequential.stalled);

    switch (stall) {
    case NoStall:
        QVERIFY(!sequential.stalled);
        QCOMPARE(sequential.scan.fileCount, files);
        QVERIFY(!sequential.columns.last().size.isEmpty());
        // asked while the read went on where the file system answers in parallel, and only then
        QCOMPARE(filesystems[0]->askedBeforeEnd(), 0);
        if (parallel)
            QVERIFY(filesystems[1]->askedBeforeEnd() > 0);
        else
            QCOMPARE(filesystems[1]->askedBeforeEnd(), 0);
        break;
    case ReadAfterTheFilesAreKnown:
        // after a stalled read no file is asked: none of the answers asked with the read is shown
        QVERIFY(sequential.stalled);
        for (const FileColumns &c : sequential.columns)
            QVERIFY(c.date.isEmpty() && c.size.isEmpty());
        QCOMPARE(filesystems[0]->fileQueries(), 0);
        break;
    case QueryOfTheFirstFile:
        // the held file stays empty, every other file has its columns
        QVERIFY(sequential.stalled);
        QCOMPARE(sequential.scan.fileNames[1].name, QByteArray("Datei1.TXT"));
        QVERIFY(sequential.columns[1].date.isEmpty());
        QVERIFY(!sequential.columns[0].date.isEmpty());
        QVERIFY(!sequential.columns.last().date.isEmpty());
        break;
    }
}

// The read stalls while the files' queries asked with it are under way, and the volume goes away
// once the listing has given up. The queries were given up with the read: none but a call already
// begun then reaches the volume. Queries that went on would ask it every file left, each of them a
// thread stuck on a volume that hangs instead of failing.
void TstOverlappedQueries::volumeGoneAfterAStalledReadIsAskedNothingMore()
{
    class GoingAway : public WatchedReads {
    public:
        std::atomic<bool> gone { false };
        std::atomic<int> askedAfterGone { 0 };
        FileInfo fileInfo(const QByteArray &dirPath, const QByteArray &name) override
        {
            if (gone) {
                ++askedAfterGone;
                return {};
            }
            return WatchedReads::fileInfo(dirPath, name);
        }
    };
    auto fs = std::make_shared<GoingAway>();
    // slow enough that the queries are still under way when the read is given up
    fs->delay = 10ms;
    fs->holdRead = files + dirs - 10;
    DirectoryWork work(fs, 300ms, directoryWorkBound, nullptr, DirectoryWork::FileQueries::WithTheRead);
    work.scan(m_dir);
    QVERIFY(work.hasStalled());
    QVERIFY(work.hasLeftCallBehind());
    fs->gone = true;
    const int askedBefore = fs->fileQueries();
    QVERIFY(askedBefore > 0);
    QVERIFY(askedBefore < files - 100);
    QTRY_COMPARE(fs->queriesUnderWay(), 0);
    // at most one call of each thread that was asking
    const int askedAfterGone = fs->askedAfterGone;
    fs->readGate->open();
    QVERIFY2(askedAfterGone <= fs->mostQueriesTogether(), qPrintable(QString::number(askedAfterGone)));
}

QTEST_MAIN(TstOverlappedQueries)
#include "tst_overlappedqueries.moc"
