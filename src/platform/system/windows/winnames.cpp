// SPDX-License-Identifier: MIT
#include "winnames.h"

#include "readablename.h"

#include <QList>

#include <windows.h>

#include <algorithm>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

namespace {

void appendUnit(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // a lone surrogate takes this form as well: its own three bytes
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

constexpr char16_t replacement = 0xFFFD;

template <typename String> String unitsFromWtf8(const QByteArray &bytes)
{
    String out;
    out.reserve(size_t(bytes.size()));
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = wtf8SequenceLength(bytes, i);
        const auto b = [&](qsizetype k) { return char32_t(uchar(bytes.at(i + k))); };
        char32_t c = replacement;
        switch (length) {
        case 1:
            c = b(0);
            break;
        case 2:
            c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
            break;
        case 3:
            c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
            break;
        case 4:
            c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
            break;
        default:
            break;
        }
        i += length > 0 ? length : 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(typename String::value_type(0xD800 + (c >> 10)));
            out.push_back(typename String::value_type(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(typename String::value_type(c));
        }
    }
    return out;
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The steps of path from start on, without empty and "." steps, ".." taking the step before it (never
// the root's), joined by "\".
std::wstring cleanSteps(const std::wstring &path, size_t start)
{
    QList<std::wstring> steps;
    size_t i = start;
    while (i <= path.size()) {
        size_t end = i;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::wstring step = path.substr(i, end - i);
        if (step == L"..") {
            if (!steps.isEmpty())
                steps.removeLast();
        } else if (!step.empty() && step != L".") {
            steps.append(step);
        }
        i = end + 1;
    }
    std::wstring out;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        if (k > 0)
            out += L'\\';
        out += steps.at(k);
    }
    return out;
}

bool isLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// ASCII letters in upper case: Win32 compares its prefixes and device names so.
std::wstring upper(std::wstring text)
{
    for (wchar_t &c : text) {
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
    }
    return text;
}

// The kind of an absolute path's root and where its steps begin: "C:\" (3), "\\server\share" (up to
// the separator after the share), and the device and extended forms "\\?\C:\", "\\?\UNC\server\share"
// and "\\?\NAME" (a volume or a device by its name). A relative path ("a\b", "\a", "C:a") has none.
enum class Root { Relative, Drive, Share, Device };

// The end of the step that begins at i: the next separator, or the end.
size_t stepEnd(const std::wstring &path, size_t i)
{
    while (i < path.size() && !isSeparator(path[i]))
        ++i;
    return i;
}

Root rootOf(const std::wstring &path, size_t &rootEnd)
{
    rootEnd = 0;
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) {
        rootEnd = 3;
        return Root::Drive;
    }
    if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1]))
        return Root::Relative;
    if (path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && isSeparator(path[3])) {
        size_t end = stepEnd(path, 4);
        if (end == 7 && upper(path.substr(4, 3)) == L"UNC") {
            // UNC\server\share
            for (int part = 0; part < 2 && end < path.size(); ++part)
                end = stepEnd(path, end + 1);
        }
        rootEnd = end;
        return Root::Device;
    }
    if (isSeparator(path[2]))
        return Root::Relative;
    // \\server\share: the server and the share are the root
    const size_t server = stepEnd(path, 2);
    if (server >= path.size())
        return Root::Relative;
    rootEnd = stepEnd(path, server + 1);
    return Root::Share;
}

// The root with "\" between its parts and at its end (the caller's own prefix kept).
std::wstring rootSteps(const std::wstring &path, size_t rootEnd)
{
    std::wstring root = path.substr(0, rootEnd);
    for (wchar_t &c : root) {
        if (c == L'/')
            c = L'\\';
    }
    if (root.back() != L'\\')
        root += L'\\';
    return root;
}

// Whether Win32's parsing of a plain path would take name for another: a device name before any
// extension ("nul.txt", "COM1", "con .log"), or a trailing dot or blank, which it strips.
bool win32RenamesStep(const std::wstring &name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    if (name.back() == L'.' || name.back() == L' ')
        return true;
    std::wstring base = name.substr(0, std::min(name.find(L'.'), name.find(L':')));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    base = upper(base);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$"
        || base == L"CONOUT$")
        return true;
    // COM0 to COM9 and LPT0 to LPT9, the superscript digits one to three among them
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        const wchar_t digit = base[3];
        return (digit >= L'0' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

// MAX_PATH, with its closing NUL
constexpr size_t maxPath = 260;

} // namespace

int wtf8SequenceLength(const QByteArray &bytes, qsizetype i)
{
    // unlike UTF-8, ED A0 to ED BF (a surrogate) is a sequence of its own
    return utf8SequenceLength(bytes, i, SurrogatesAreSequences);
}

QByteArray wtf8FromUtf16(const char16_t *units, qsizetype count)
{
    QByteArray out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (isHigh(u) && i + 1 < count && isLow(units[i + 1])) {
            appendUnit(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else {
            appendUnit(out, u);
        }
    }
    return out;
}

QByteArray wtf8FromWide(const std::wstring &wide)
{
    return wtf8FromUtf16(reinterpret_cast<const char16_t *>(wide.data()), qsizetype(wide.size()));
}

std::u16string utf16FromWtf8(const QByteArray &bytes)
{
    return unitsFromWtf8<std::u16string>(bytes);
}

std::wstring wideFromWtf8(const QByteArray &bytes)
{
    return unitsFromWtf8<std::wstring>(bytes);
}

QString textFromWtf8(const QByteArray &bytes)
{
    const std::u16string units = utf16FromWtf8(bytes);
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

std::wstring win32Path(const QByteArray &path)
{
    std::wstring wide = wideFromWtf8(path);
    size_t rootEnd = 0;
    switch (rootOf(wide, rootEnd)) {
    case Root::Relative:
        for (wchar_t &c : wide) {
            if (c == L'/')
                c = L'\\';
        }
        return wide;
    case Root::Device:
        // already the extended or a device form: its steps as "\" takes them, its root as it is
        return rootSteps(wide, rootEnd) + cleanSteps(wide, rootEnd);
    case Root::Drive: {
        std::wstring out = L"\\\\?\\";
        out += wide[0];
        out += L":\\";
        out += cleanSteps(wide, rootEnd);
        return out;
    }
    case Root::Share: {
        std::wstring out = L"\\\\?\\UNC\\";
        out += cleanSteps(wide.substr(0, rootEnd), 2);
        const std::wstring rest = cleanSteps(wide, rootEnd);
        if (!rest.empty()) {
            out += L'\\';
            out += rest;
        }
        return out;
    }
    }
    return wide;
}

bool plainFormKeepsNames(const QByteArray &path)
{
    const std::wstring wide = wideFromWtf8(path);
    size_t rootEnd = 0;
    const Root root = rootOf(wide, rootEnd);
    if (root == Root::Device)
        return false;
    for (size_t i = rootEnd; i <= wide.size();) {
        const size_t end = stepEnd(wide, i);
        if (win32RenamesStep(wide.substr(i, end - i)))
            return false;
        i = end + 1;
    }
    return true;
}

std::wstring shellPath(const QByteArray &path)
{
    std::wstring wide = wideFromWtf8(path);
    for (wchar_t &c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    size_t rootEnd = 0;
    switch (rootOf(wide, rootEnd)) {
    case Root::Relative:
        // as the system parses it, relative to a directory of the process's
        return wide;
    case Root::Device:
        return win32Path(path);
    case Root::Drive:
    case Root::Share:
        break;
    }
    if (wide.size() < maxPath && plainFormKeepsNames(path))
        return wide;
    return win32Path(path);
}

QuietDriveErrors::QuietDriveErrors()
{
    DWORD previous = 0;
    // per thread: the file system's calls run on several at once
    m_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    m_previous = previous;
}

QuietDriveErrors::~QuietDriveErrors()
{
    if (m_set)
        SetThreadErrorMode(DWORD(m_previous), nullptr);
}
