// SPDX-License-Identifier: MIT
#include "readablename.h"

// The length of the valid UTF-8 sequence at bytes[i], or 0 when the byte there begins none (an
// overlong form, a surrogate, a value past U+10FFFF, a stray or missing continuation byte).
int nameSequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes.at(k)) : 0u; };
    const auto continuation = [](uint b) { return (b & 0xC0) == 0x80; };
    const uint b0 = at(i);
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return continuation(at(i + 1)) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const uint b1 = at(i + 1);
        if (!continuation(b1) || !continuation(at(i + 2)))
            return 0;
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const uint b1 = at(i + 1);
        if (!continuation(b1) || !continuation(at(i + 2)) || !continuation(at(i + 3)))
            return 0;
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

QString nameText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}
