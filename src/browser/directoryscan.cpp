// SPDX-License-Identifier: MIT
#include "directoryscan.h"

#include "readablename.h"
#include "sortednamelist.h"

#include <algorithm>

namespace dorvane {

namespace {

enum class LetterCase { Upper, Lower };

// Qt's case mapping turns an unpaired surrogate, which a name on Windows may hold, into U+FFFD: the
// text around it is mapped on its own and the surrogate kept, so that the label still shows which one
// it is.
QString caseMappedText(const QString &text, LetterCase letterCase)
{
    const auto map = [letterCase](const QString &part) {
        return letterCase == LetterCase::Upper ? part.toUpper() : part.toLower();
    };
    QString mapped;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (text.at(i).isSurrogate()) {
            mapped += map(text.mid(start, i - start));
            mapped += text.at(i);
            start = i + 1;
        }
    }
    if (start == 0)
        return map(text);
    return mapped + map(text.mid(start));
}

// The name decoded and case-mapped. Most names are plain ASCII, whose case mapping is that of A to Z
// alone: done here in one pass, where Qt's mapping looks every character up in its tables.
QString caseMapped(const QByteArray &name, LetterCase letterCase)
{
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii)
        return caseMappedText(nameText(name), letterCase);
    const char from = letterCase == LetterCase::Upper ? 'a' : 'A';
    const int shift = letterCase == LetterCase::Upper ? 'A' - 'a' : 'a' - 'A';
    QString mapped(name.size(), Qt::Uninitialized);
    QChar *out = mapped.data();
    for (const char c : name)
        *out++ = QChar(char16_t(c >= from && c <= from + 25 ? c + shift : c));
    return mapped;
}

// A store beyond the capacity does not take place; the count goes up all the same, up to its limit.
// Only a name that is stored gets its label and a copy of its bytes: the entry's buffer is reused.
void store(QList<ScanName> &buffer, int &count, const QByteArray &name, LetterCase letterCase)
{
    if (count < buffer.size()) {
        // marks for what would hide or reorder the name, after the case mapping, so that the mapping
        // cannot touch a mark ("\u202E" stays upper case in a file's label)
        buffer[count]
            = { readableLabel(caseMapped(name, letterCase)), QByteArray(name.constData(), name.size()) };
    }
    if (count < DirectoryScan::countLimit)
        ++count;
}

bool isDotEntry(const QByteArray &name)
{
    return name.size() <= 2 && (name == "." || name == "..");
}

} // namespace

ScanResult::ScanResult()
    : dirNames(DirectoryScan::dirCapacity)
    , fileNames(DirectoryScan::fileCapacity)
{
}

DirectoryScan::DirectoryScan(const QByteArray &dirPath)
    : m_dirPath(dirPath)
{
}

void DirectoryScan::call(FileSystem &fs, ScanCall &call) const
{
    switch (m_step) {
    case Step::First: {
        std::optional<DirEntry> first = fs.first(m_dirPath, attributeMask);
        call.read = first.has_value();
        if (first)
            call.entry = std::move(*first);
        break;
    }
    case Step::Classify:
        // The closing empty name asks for the directory itself.
        call.attributes = fs.entryAttributes(m_dirPath, call.entry);
        break;
    case Step::Next:
        call.read = fs.readNext(call.entry);
        break;
    case Step::Done:
        break;
    }
}

void DirectoryScan::apply(ScanCall &call)
{
    switch (m_step) {
    case Step::First:
    case Step::Next:
        // A directory that cannot be read leaves the name empty; it is classified all the same. A
        // failing next call ends the entries: asking again could fail for ever, and classifying the
        // previous name again would count it twice.
        if (!call.read) {
            call.entry.name.truncate(0);
            call.entry.type = EntryType::Unknown;
        }
        m_step = Step::Classify;
        break;
    case Step::Classify: {
        const DirEntry &entry = call.entry;
        // an entry whose attributes cannot be read counts as a directory
        if (!call.attributes || (*call.attributes & attrDirectory)) {
            if (!isDotEntry(entry.name))
                store(m_result.dirNames, m_result.dirCount, entry.name, LetterCase::Upper);
        } else {
            store(m_result.fileNames, m_result.fileCount, entry.name, LetterCase::Lower);
        }
        if (entry.isEnd()) {
            m_step = Step::Done;
        } else if (m_result.dirCount == countLimit && m_result.fileCount == countLimit) {
            // Nothing the rest of the directory holds can change the result: a name is stored only
            // while its count is below the capacity, far below the limit, and a count at its limit
            // stays there. The handlers read nothing but the buffers and the counts (keyCounter
            // follows dirCount), and the closing empty entry would only count as a directory,
            // already at the limit. So the read stops here.
            m_step = Step::Done;
        } else {
            m_step = Step::Next;
        }
        break;
    }
    case Step::Done:
        break;
    }
}

ScanCall DirectoryScan::failedCall(const ScanCall &stuck) const
{
    ScanCall failed;
    // a classification that never came back leaves its entry to be counted as a directory
    if (m_step == Step::Classify) {
        failed.entry.name = QByteArray(stuck.entry.name.constData(), stuck.entry.name.size());
        failed.entry.type = stuck.entry.type;
    }
    return failed;
}

ScanResult DirectoryScan::scan(FileSystem &fs, const QByteArray &dirPath)
{
    DirectoryScan scan(dirPath);
    ScanCall call;
    while (!scan.isFinished()) {
        scan.call(fs, call);
        scan.apply(call);
    }
    return scan.takeResult();
}

void DirectoryScan::sortPass(SortedNameList &list, QList<ScanName> &buffer)
{
    list.clear();
    for (const ScanName &name : std::as_const(buffer)) {
        if (name.isEmpty())
            break;
        if (name.sortKey)
            list.addItem(name.label, name.name, *name.sortKey);
        else
            list.addItem(name.label, name.name);
    }
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const QString label = list.list(int(i));
        if (label.isEmpty())
            break;
        buffer[i] = { label, list.itemName(int(i)), std::nullopt };
    }
}

ScanResult DirectoryScan::run(FileSystem &fs, SortedNameList &list, const QByteArray &dirPath)
{
    ScanResult result = scan(fs, dirPath);
    sortPass(list, result.dirNames);
    sortPass(list, result.fileNames);
    return result;
}

} // namespace dorvane
