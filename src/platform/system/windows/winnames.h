// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Names and paths on Windows: the system speaks UTF-16, the program carries bytes. The bytes are the
// UTF-16 in WTF-8, UTF-8 generalised so that an unpaired surrogate is written as its own three bytes,
// so that every name the system gives goes back to it with exactly the code units it had.

// The bytes of count UTF-16 code units.
QByteArray wtf8FromUtf16(const char16_t *units, qsizetype count);
QByteArray wtf8FromWide(const std::wstring &wide);
// The code units of bytes. A byte that begins no sequence (which the bytes of a name never hold)
// becomes U+FFFD.
std::u16string utf16FromWtf8(const QByteArray &bytes);
std::wstring wideFromWtf8(const QByteArray &bytes);
// The same as text, with the code units unchanged, a lone surrogate too.
QString textFromWtf8(const QByteArray &bytes);

// Whether the bytes at i begin a sequence of the generalised form (a surrogate on its own included);
// its length, or 0 when they do not.
int wtf8SequenceLength(const QByteArray &bytes, qsizetype i);

// path in the form a Win32 call takes it: "/" as "\" and, for an absolute path, the extended-length
// form ("\\?\C:\...", "\\?\UNC\server\share\..."), which reaches past MAX_PATH and takes every name
// exactly as the directory listing gave it (a trailing dot or blank, a reserved device name). Empty
// and "." steps are left out and ".." takes the step before it, as the system's own parsing would do
// (also in a path given in the extended or a device form already, whose root stays as it is). A
// relative path ("a\b", "\a", the drive-relative "C:a") stays as the system parses it.
std::wstring win32Path(const QByteArray &path);
// Whether Win32's parsing of the plain form of path keeps every name in it: none is a device name
// before its extension ("nul.txt", "COM1") and none ends in a dot or a blank, which it strips.
bool plainFormKeepsNames(const QByteArray &path);
// The same for a path that the shell takes: the plain form while the path fits in MAX_PATH (259
// characters and its NUL) and the plain form keeps its names, else the extended form.
std::wstring shellPath(const QByteArray &path);

// For its lifetime, a call on this thread that finds a drive without its medium fails at once instead
// of asking the user to insert one in a box of the system's.
class QuietDriveErrors {
public:
    QuietDriveErrors();
    ~QuietDriveErrors();
    QuietDriveErrors(const QuietDriveErrors &) = delete;
    QuietDriveErrors &operator=(const QuietDriveErrors &) = delete;

private:
    unsigned long m_previous = 0;
    bool m_set = false;
};
