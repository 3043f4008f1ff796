// SPDX-License-Identifier: MIT
#include "directoryscan.h"

#include "filesystem.h"
#include "sortedlistbox.h"

namespace {

enum class LetterCase { Upper, Lower };

// A store beyond the capacity does not take place; the count goes up all the same, up to its limit.
// Only a name that is stored gets its label.
void store(QList<ScanName> &buffer, int &count, const QByteArray &name, LetterCase letterCase)
{
    if (count < buffer.size()) {
        const QString decoded = QString::fromUtf8(name);
        buffer[count] = { letterCase == LetterCase::Upper ? decoded.toUpper() : decoded.toLower(), name };
    }
    if (count < DirectoryScan::countLimit)
        ++count;
}

bool isDotEntry(const QByteArray &name)
{
    return name == "." || name == "..";
}

} // namespace

ScanResult::ScanResult()
    : dirNames(DirectoryScan::dirCapacity)
    , fileNames(DirectoryScan::fileCapacity)
{
}

ScanResult DirectoryScan::scan(FileSystem &fs, const QByteArray &dirPath)
{
    ScanResult result;

    // A directory that cannot be read leaves the name empty; it is classified all the same.
    DirEntry entry;
    if (const std::optional<DirEntry> first = fs.first(dirPath, attributeMask))
        entry = *first;

    for (;;) {
        // The closing empty name asks for the directory itself (the path then ends in "/").
        const std::optional<int> attributes
            = fs.attributes(FileSystem::joinPath(dirPath, entry.name), entry.type);
        // an entry whose attributes cannot be read counts as a directory
        if (!attributes || (*attributes & attrDirectory)) {
            if (!isDotEntry(entry.name))
                store(result.dirNames, result.dirCount, entry.name, LetterCase::Upper);
        } else {
            store(result.fileNames, result.fileCount, entry.name, LetterCase::Lower);
        }

        if (entry.isEnd())
            break;
        // A failing next call ends the entries: asking again could fail for ever, and classifying
        // the previous name again would count it twice.
        const std::optional<DirEntry> next = fs.next();
        entry = next ? *next : DirEntry {};
    }
    return result;
}

void DirectoryScan::sortPass(SortedListBox &list, QList<ScanName> &buffer)
{
    list.clear();
    for (const ScanName &name : std::as_const(buffer)) {
        if (name.isEmpty())
            break;
        list.addItem(name.label, name.name);
    }
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const QString label = list.list(int(i));
        if (label.isEmpty())
            break;
        buffer[i] = { label, list.itemName(int(i)) };
    }
}

ScanResult DirectoryScan::run(FileSystem &fs, SortedListBox &list, const QByteArray &dirPath)
{
    ScanResult result = scan(fs, dirPath);
    sortPass(list, result.dirNames);
    sortPass(list, result.fileNames);
    return result;
}
