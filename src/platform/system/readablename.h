// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The label a name gets on screen, made so that it cannot hide or reorder what the user reads. Labels
// are for the eye only: every call still goes by the name's own bytes, and two names that look alike
// stay two entries.
//
// Every character that draws nothing or steers the drawing shows as its code in plain ASCII:
// "\u202E" (four hex digits) or "\U000E0001" (eight). That is the C0 controls and DEL (a line break
// reads "\u000A"; their control pictures U+2400 to U+2421 are missing from the usual fonts and would
// draw as an empty box), the C1 controls, the bidirectional embeddings, overrides, isolates and
// marks (so "evil\u202Etxt.sh" can no longer draw as "evilhs.txt"), the line and paragraph separators,
// the other invisible format characters (zero-width space, soft hyphen, word joiner, byte order mark,
// ...) and the Hangul fillers. Plain ASCII because every font draws it and the bidirectional
// algorithm neither mirrors nor reorders it. Ordinary text stays as it is: umlauts, CJK, emoji. A
// joiner (U+200C, U+200D) between two letters, marks or symbols outside ASCII is left too, since
// emoji sequences, Persian and the Indic scripts need it there; so are the tag characters of an emoji
// flag sequence.
//
// A label is made of text that needs no mark, so making the label of a label changes nothing.
QString readableLabel(const QString &name);

// The same for a name in file-system bytes: decoded as UTF-8 (on Windows the WTF-8 of its UTF-16, so
// that an unpaired surrogate shows as "\uD800"), and a byte that is not part of a valid sequence
// shows as "\xFF".
QString readableLabelOfBytes(const QByteArray &bytes);

// The text of a name in file-system bytes, for the case mapping and the sorting that work on text:
// UTF-8 on POSIX systems; on Windows the name's own UTF-16, an unpaired surrogate kept as it is.
QString nameText(const QByteArray &bytes);

// The length of the valid sequence of the system's encoding at bytes[i] (UTF-8; on Windows WTF-8),
// 0 where the byte there begins none. One of the two things each system says of its name bytes.
int nameSequenceLength(const QByteArray &bytes, qsizetype i);

// The length of the valid UTF-8 sequence at bytes[i], or 0 when the byte there begins none (an
// overlong form, a value past U+10FFFF, a stray or missing continuation byte, and a surrogate unless
// surrogates are sequences, as in the WTF-8 of a Windows name).
enum Surrogates { SurrogatesAreInvalid, SurrogatesAreSequences };
int utf8SequenceLength(const QByteArray &bytes, qsizetype i, Surrogates surrogates);
