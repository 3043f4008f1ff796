// SPDX-License-Identifier: MIT
#include "volumes.h"

namespace {

// The first count parts of rest, each ended by a separator or the end: their length.
qsizetype partsLength(const QByteArray &rest, qsizetype from, int count)
{
    qsizetype i = from;
    for (int part = 0; part < count && i < rest.size(); ++part) {
        while (i < rest.size() && rest.at(i) != '\\')
            ++i;
        if (part + 1 < count && i < rest.size())
            ++i;
    }
    return i;
}

} // namespace

QByteArray volumeRoot(const QByteArray &path)
{
    // Win32 takes "/" as "\"; drive letters and server names in any case name the same volume
    QByteArray p = path;
    p.replace('/', '\\');
    p = p.toLower();
    qsizetype from = 0;
    if (p.startsWith("\\\\?\\") || p.startsWith("\\\\.\\"))
        from = 4;
    if (from == 4 && p.mid(from, 4) == "unc\\")
        return "\\\\" + p.mid(8, partsLength(p, 8, 2) - 8); // \\?\UNC\server\share
    if (from == 0 && p.startsWith("\\\\"))
        return "\\\\" + p.mid(2, partsLength(p, 2, 2) - 2); // \\server\share
    if (p.size() >= from + 2 && p.at(from + 1) == ':')
        return p.mid(from, 2); // the drive letter
    return p;
}
