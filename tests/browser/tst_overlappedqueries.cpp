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

// The file system that answers in parallel, telling whether a file was asked before the read reached
// the directory's end; it can hold the read at one chosen entry at a gate of its own, or let it go on
// from one only once a file has been asked (or a few seconds have passed).
class WatchedReads : public ParallelFileSystem {
public:
    int holdRead = -1; // the number of the next() call to hold, from 0; -1 for none
    std::shared_ptr<Gate> readGate = Gate::make();
    int readAfterAQuery = -1; // the number of the next() call that waits for a file's query

    ~WatchedReads() override { readGate->open(); }

    bool readNext(DirEntry &entry) override
    {
        const int read = m_reads++;
        if (read == holdRead)
            readGate->pass();
        if (read == readAfterAQuery) {
            const auto giveUp = std::chrono::steady_clock::now() + 5s;
            while (fileQueries() == 0 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
        }
        const bool answered = ParallelFileSystem::readNext(entry);
        if (answered && entry.isEnd() && !m_endSeen.exchange(true))
            m_askedBeforeEnd = fileQueries();
        return answered;
    }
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
        const QByteArray name = (i % 3 ? "Datei" : "datei") + QByteArray::number(i) + (i % 2 ? ".TXT" : ".txt");
        QVERIFY(m_tree->file("d/" + name, i % 97));
    }
    QVERIFY(m_tree->dirs("d/Ordner", dirs));
    m_dir = m_tree->pathOf("d");
}

void TstOverlappedQueries::overlappedListingIsTheSequentialOne_data()
{
    QTest::addColumn<Stall>("stall");
    QTest::newRow("nothing stalls") << NoStall;
    QTest::newRow("the read stalls once the files are known") << ReadAfterTheFilesAreKnown;
    QTest::newRow("the query of the first file listed stalls") << QueryOfTheFirstFile;
}

void TstOverlappedQueries::overlappedListingIsTheSequentialOne()
{
    QFETCH(Stall, stall);
    // far beyond what the healthy calls take, short enough for a test that waits for it
    const auto bound = stall == NoStall ? fileSystemBound : 300ms;
    Listing listings[2];
    const DirectoryWork::FileQueries whens[2]
        = { DirectoryWork::FileQueries::AfterTheRead, DirectoryWork::FileQueries::WithTheRead };
    std::shared_ptr<WatchedReads> filesystems[2];
    for (int run = 0; run < 2; ++run) {
        auto fs = std::make_shared<WatchedReads>();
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
        QVERIFY2(overlapped.columns[i] == sequential.columns[i], sequential.scan.fileNames[i].name.constData());
    QCOMPARE(overlapped.stalled, sequential.stalled);

    switch (stall) {
    case NoStall:
        QVERIFY(!sequential.stalled);
        QCOMPARE(sequential.scan.fileCount, files);
        QVERIFY(!sequential.columns.last().size.isEmpty());
        // asked while the read went on, and only then
        QCOMPARE(filesystems[0]->askedBeforeEnd(), 0);
        QVERIFY(filesystems[1]->askedBeforeEnd() > 0);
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

QTEST_MAIN(TstOverlappedQueries)
#include "tst_overlappedqueries.moc"
