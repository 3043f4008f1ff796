// SPDX-License-Identifier: MIT
#pragma once

// What the file system below the scratch trees holds, found once by trying: a POSIX file system
// takes any bytes but "/" and NUL, tells letter case apart and makes links; a Windows drive holds
// only names that are UTF-16 and takes "Foo" and "foo" for one name.

// Whether a name of bytes that are not UTF-8 is made and listed again as exactly those bytes.
bool scratchHoldsNonUtf8Names();
// Whether a name with control characters (a newline, a tab, an escape) is made and listed again.
bool scratchHoldsControlCharacters();
// Whether two names that differ only in letter case are two entries.
bool scratchTellsCaseApart();
// Whether a symbolic link is made and listed beside its target (Windows makes one only for an
// administrator or in developer mode; Wine makes none).
bool scratchMakesLinks();
