// SPDX-License-Identifier: MIT
#include "readablename.h"

int nameSequenceLength(const QByteArray &bytes, qsizetype i)
{
    return utf8SequenceLength(bytes, i, SurrogatesAreInvalid);
}

QString nameText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}
