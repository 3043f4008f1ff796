// SPDX-License-Identifier: MIT
#include "oddnames.h"

QList<OddName> oddNames(const QByteArray &suffix)
{
    QList<OddName> names {
        { "plain name", "plain" },
        { "blanks and several dots", "two  blanks. v1.2 " },
        { "quotes", "it's \"quoted\"" },
        { "command substitution", "$(touch pwned)" },
        { "backticks", "`touch pwned`" },
        { "leading dash", "-rf" },
        { "newline", "first\nsecond" },
        { "not UTF-8", "caf\xe9 \xff\xfe" },
        { "percent signs and backslash", "100% %20 %f \\n" },
    };
    for (OddName &odd : names)
        odd.name += suffix;
    return names;
}
