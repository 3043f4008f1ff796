// SPDX-License-Identifier: MIT
#include "readablename.h"

#include "winnames.h"

int nameSequenceLength(const QByteArray &bytes, qsizetype i)
{
    // the bytes of a name are its UTF-16 in WTF-8: an unpaired surrogate decodes to itself and gets
    // its mark from readableLabel
    return wtf8SequenceLength(bytes, i);
}

QString nameText(const QByteArray &bytes)
{
    return textFromWtf8(bytes);
}
