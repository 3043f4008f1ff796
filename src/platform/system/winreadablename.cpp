// SPDX-License-Identifier: MIT
#include "readablename.h"

#include "winnames.h"

#include <algorithm>

QString readableLabelOfBytes(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 0x20 && b < 0x7F; }))
        return QString::fromLatin1(bytes);
    // the bytes of a name are its UTF-16 in WTF-8: an unpaired surrogate decodes to itself and gets
    // its mark from readableLabel; a byte that begins no sequence cannot come from a name but still
    // shows what it is
    QString out;
    out.reserve(bytes.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += readableLabel(textFromWtf8(bytes.mid(runStart, end - runStart)));
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = wtf8SequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        flushRun(i);
        out += QLatin1String("\\x")
            + QString::number(uchar(bytes.at(i)), 16).toUpper().rightJustified(2, u'0');
        runStart = ++i;
    }
    flushRun(i);
    return out;
}

QString nameText(const QByteArray &bytes)
{
    return textFromWtf8(bytes);
}
