// SPDX-License-Identifier: MIT
// Drives the browser's directory scan, off its thread and under its bound, through a file system
// made from the input: random names and entry types, calls that fail and calls that never come back
// until the round is over. Checks that the scan ends, that it gives what a plain read of the same
// entries gives (counts, caps, stored names in their order), and that the sort pass leaves every
// stored name in order and the rest of the buffer as it was.

#include "directoryscan.h"
#include "directorywork.h"
#include "filesystem.h"
#include "sortednamelist.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

using namespace dorvane;

namespace {

enum class Answer { Directory, File, Fails };

struct Entry {
    QByteArray name;
    EntryType type = EntryType::Unknown;
    Answer answer = Answer::File; // asked only when the type does not settle it
    bool readFails = false; // the enumeration call that returns this entry fails
    bool readStalls = false; // ... or does not come back
    bool askStalls = false; // the attribute query of this entry does not come back
};

struct Script {
    bool firstFails = false;
    std::vector<Entry> entries;
};

// Calls that never come back wait here until the round is over.
class Stalls {
public:
    void stall()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.wait(lock, [this] { return m_released; });
        --m_waiting;
        m_changed.notify_all();
    }
    // Lets every stalled call come back and waits until they have; the next round starts clean.
    void releaseAll()
    {
        std::unique_lock lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_waiting == 0; });
        m_released = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_released = false;
};

Stalls stalls;

const QByteArray dirPath = "/fuzz/dir";

// The script as a file system. The attribute query answers for the entry just read, as the scan
// classifies each entry right after reading it; a type that settles the question is answered by it.
class ScriptedFileSystem : public FileSystem {
public:
    explicit ScriptedFileSystem(std::shared_ptr<const Script> script)
        : m_script(std::move(script))
    {
    }

    std::optional<DirEntry> first(const QByteArray &, int) override
    {
        m_position = 0;
        m_started = !m_script->firstFails;
        if (!m_started)
            return std::nullopt;
        return read();
    }
    std::optional<DirEntry> next() override
    {
        if (!m_started)
            return std::nullopt;
        ++m_position;
        return read();
    }
    std::optional<int> attributes(const QByteArray &path, EntryType hint) override
    {
        if (path.endsWith('/') || path == dirPath)
            return attrDirectory;
        switch (hint) {
        case EntryType::Directory:
            return attrDirectory;
        case EntryType::File:
            return attrNormal;
        case EntryType::Unknown:
        case EntryType::Symlink:
            break;
        }
        if (m_position >= m_script->entries.size())
            return std::nullopt;
        const Entry &entry = m_script->entries[m_position];
        if (entry.askStalls) {
            stalls.stall();
            return std::nullopt;
        }
        switch (entry.answer) {
        case Answer::Directory:
            return attrDirectory;
        case Answer::File:
            return attrNormal;
        case Answer::Fails:
            break;
        }
        return std::nullopt;
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &) override
    {
        return QDateTime::fromSecsSinceEpoch(0);
    }
    std::optional<qint64> fileLength(const QByteArray &) override { return 0; }

private:
    std::optional<DirEntry> read()
    {
        if (m_position >= m_script->entries.size())
            return DirEntry {};
        const Entry &entry = m_script->entries[m_position];
        if (entry.readStalls) {
            stalls.stall();
            return std::nullopt;
        }
        if (entry.readFails)
            return std::nullopt;
        return DirEntry { entry.name, entry.type };
    }

    std::shared_ptr<const Script> m_script;
    size_t m_position = 0;
    bool m_started = false;
};

Script makeScript(FuzzedDataProvider &data)
{
    Script script;
    script.firstFails = data.ConsumeIntegralInRange(0, 31) == 0;
    // a call that never comes back in one round of eight: each costs its round a whole bound
    const int stallGroup = data.ConsumeIntegralInRange(0, 7) == 0 ? data.ConsumeIntegralInRange(0, 47) : -1;
    const bool stallInRead = data.ConsumeBool();
    const int groups = data.ConsumeIntegralInRange(0, 48);
    for (int g = 0; g < groups && script.entries.size() < 80000; ++g) {
        Entry base;
        switch (data.ConsumeIntegralInRange(0, 9)) {
        case 0:
            base.name = ".";
            break;
        case 1:
            base.name = "..";
            break;
        default:
            base.name = QByteArray::fromStdString(data.ConsumeRandomLengthString(24));
            break;
        }
        // what a real directory never returns: no "/" and no NUL inside a name, and no empty name
        base.name.replace('/', '_').replace('\0', '_');
        if (base.name.isEmpty())
            base.name = "e";
        base.type = EntryType(data.ConsumeIntegralInRange(0, 3));
        base.answer = Answer(data.ConsumeIntegralInRange(0, 2));
        // mostly single entries; now and then enough of them to pass the caps and the count limit
        int repeat = 1;
        switch (data.ConsumeIntegralInRange(0, 31)) {
        case 0:
        case 1:
            repeat = data.ConsumeIntegralInRange(150, 2100);
            break;
        case 2:
            repeat = data.ConsumeIntegralInRange(32000, 40000);
            break;
        default:
            break;
        }
        const bool readFails = data.ConsumeIntegralInRange(0, 63) == 0;
        for (int i = 0; i < repeat; ++i) {
            Entry entry = base;
            if (repeat > 1 && base.name != "." && base.name != "..")
                entry.name += '#' + QByteArray::number(i);
            script.entries.push_back(entry);
        }
        Entry &firstOfGroup = script.entries[script.entries.size() - size_t(repeat)];
        firstOfGroup.readFails = readFails;
        if (g == stallGroup)
            (stallInRead ? firstOfGroup.readStalls : firstOfGroup.askStalls) = true;
    }
    return script;
}

// What a plain read to the end of the same entries gives: a failing or stalled call is a failed
// call, and after a stall every call fails.
struct Expected {
    std::vector<QByteArray> dirNames; // stored, in enumeration order, the closing empty name too
    int dirCount = 0;
    std::vector<QByteArray> fileNames;
    int fileCount = 0;
    bool stalls = false;
};

Expected expectedOf(const Script &script)
{
    Expected expected;
    auto store = [](std::vector<QByteArray> &names, int &count, int capacity, const QByteArray &name) {
        if (count < capacity)
            names.push_back(name);
        if (count < DirectoryScan::countLimit)
            ++count;
    };
    auto storeDirectory = [&](const QByteArray &name) {
        if (name == "." || name == "..")
            return;
        store(expected.dirNames, expected.dirCount, DirectoryScan::dirCapacity, name);
    };
    if (!script.firstFails) {
        for (const Entry &entry : script.entries) {
            // both counts full: nothing later can change what the scan keeps, so it reads no further
            if (expected.dirCount == DirectoryScan::countLimit
                && expected.fileCount == DirectoryScan::countLimit)
                return expected;
            if (entry.readFails)
                break;
            if (entry.readStalls) {
                expected.stalls = true;
                break;
            }
            bool directory = entry.type == EntryType::Directory;
            if (entry.type == EntryType::Unknown || entry.type == EntryType::Symlink) {
                if (entry.askStalls)
                    expected.stalls = true;
                directory = entry.askStalls || entry.answer != Answer::File;
            }
            if (directory)
                storeDirectory(entry.name);
            else
                store(expected.fileNames, expected.fileCount, DirectoryScan::fileCapacity, entry.name);
            if (expected.stalls)
                break;
        }
    }
    // the closing empty name: a directory whether its query answers or fails
    storeDirectory(QByteArray());
    return expected;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_scan: %s\n", what);
    std::abort();
}

void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

// The slots hold the stored names from 0 upward without a gap, then only empty slots.
void checkBuffer(
    const QList<ScanName> &buffer, int capacity, int count, const std::vector<QByteArray> *expected)
{
    check(buffer.size() == capacity, "a buffer changed its capacity");
    const int stored = std::min(count, capacity);
    for (int i = stored; i < capacity; ++i)
        check(buffer[i].isEmpty() && buffer[i].name.isEmpty(), "a slot past the stored names is not empty");
    for (int i = 0; i < stored; ++i) {
        check(buffer[i].name.isEmpty() == buffer[i].label.isEmpty(), "a slot has a label without a name");
        if (expected)
            check(buffer[i].name == (*expected)[size_t(i)], "a stored name differs from a plain read");
    }
}

void checkSorted(SortedNameList &list, QList<ScanName> buffer)
{
    const QList<ScanName> before = buffer;
    DirectoryScan::sortPass(list, buffer);
    check(buffer.size() == before.size(), "the sort pass changed a buffer's size");
    qsizetype firstEmpty = 0;
    while (firstEmpty < before.size() && !before[firstEmpty].isEmpty())
        ++firstEmpty;
    for (qsizetype i = firstEmpty; i < before.size(); ++i)
        check(buffer[i] == before[i], "the sort pass changed a slot after the first empty one");
    const QCollator collator = SortedNameList::collator();
    for (qsizetype i = 1; i < firstEmpty; ++i)
        check(collator.compare(buffer[i - 1].label, buffer[i].label) <= 0,
            "the sort pass left names out of order");
    auto byName = [](const ScanName &a, const ScanName &b) {
        return a.name != b.name ? a.name < b.name : a.label < b.label;
    };
    QList<ScanName> sorted = buffer.mid(0, firstEmpty);
    QList<ScanName> original = before.mid(0, firstEmpty);
    std::sort(sorted.begin(), sorted.end(), byName);
    std::sort(original.begin(), original.end(), byName);
    check(sorted == original, "the sort pass lost or changed a name");
}

// A stalled call costs a round this much. A call that does answer but passes it on a loaded machine
// only makes the round check less (see below), never fail.
constexpr std::chrono::milliseconds bound { 50 };

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // the bounded call waits in an event loop
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const auto script = std::make_shared<const Script>(makeScript(data));
    const Expected expected = expectedOf(*script);

    ScanResult result;
    bool stalled = false;
    {
        DirectoryWork work(std::make_shared<ScriptedFileSystem>(script), bound, directoryWorkBound, nullptr);
        result = work.scan(dirPath);
        stalled = work.hasStalled();
    }
    stalls.releaseAll();

    check(result.dirCount >= 1 && result.dirCount <= DirectoryScan::countLimit, "dirCount out of range");
    check(result.fileCount >= 0 && result.fileCount <= DirectoryScan::countLimit, "fileCount out of range");
    check(!expected.stalls || stalled, "a call that never came back was waited for");
    // a call that took longer than the bound on a busy machine counts as failed too; then only the
    // invariants hold, not the plain read's names
    const bool exact = stalled == expected.stalls;
    if (exact) {
        check(result.dirCount == expected.dirCount, "dirCount differs from a plain read");
        check(result.fileCount == expected.fileCount, "fileCount differs from a plain read");
    }
    checkBuffer(
        result.dirNames, DirectoryScan::dirCapacity, result.dirCount, exact ? &expected.dirNames : nullptr);
    checkBuffer(result.fileNames, DirectoryScan::fileCapacity, result.fileCount,
        exact ? &expected.fileNames : nullptr);

    static SortedNameList list;
    checkSorted(list, result.dirNames);
    checkSorted(list, result.fileNames);
    return 0;
}
