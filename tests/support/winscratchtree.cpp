// SPDX-License-Identifier: MIT
// ScratchTree on Windows: the names are the bytes the program carries (UTF-16 as WTF-8), made and
// removed through the Win32 calls in their extended form, so every name the tests make round-trips.
#include "scratchtree.h"

#include "paths.h"
#include "winnames.h"

#include <QDir>

#include <windows.h>

namespace {

bool removeBelow(const std::wstring &dir)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool removed = true;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = dir + L"\\" + name;
        const DWORD attributes = entry.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        // a link to a directory is removed as the directory entry it is, not followed
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                removed = removeBelow(path) && removed;
            removed = RemoveDirectoryW(path.c_str()) && removed;
        } else {
            removed = DeleteFileW(path.c_str()) && removed;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return removed;
}

} // namespace

bool removeTree(const QByteArray &path, bool keepTop)
{
    const std::wstring top = win32Path(path);
    const bool below = removeBelow(top);
    return (keepTop || RemoveDirectoryW(top.c_str())) && below;
}

ScratchTree::ScratchTree()
{
    const QString native = QDir::toNativeSeparators(m_dir.path());
    m_path = wtf8FromUtf16(reinterpret_cast<const char16_t *>(native.utf16()), native.size());
}

ScratchTree::~ScratchTree()
{
    // the top directory is left to QTemporaryDir
    if (m_dir.isValid())
        removeTree(m_path, true);
}

QByteArray ScratchTree::pathOf(const QByteArray &relative) const
{
    QByteArray native = relative;
    native.replace('/', '\\');
    return m_path + '\\' + native;
}

bool ScratchTree::file(const QByteArray &relative, qint64 size)
{
    const HANDLE file = CreateFileW(win32Path(pathOf(relative)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool sized = true;
    if (size != 0) {
        LARGE_INTEGER end;
        end.QuadPart = size;
        sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    }
    return CloseHandle(file) && sized;
}

bool ScratchTree::dir(const QByteArray &relative)
{
    return CreateDirectoryW(win32Path(pathOf(relative)).c_str(), nullptr);
}

bool ScratchTree::link(const QByteArray &relative, const QByteArray &target)
{
    // a relative target stays relative to the link's folder, as a POSIX link's does
    QByteArray native = target;
    native.replace('/', '\\');
    const std::wstring wideTarget = wideFromWtf8(native);
    const QByteArray targetPath = (native.size() > 1 && native.at(1) == ':') ? native
        : joinPath(splitFilePath(pathOf(relative)).directory, native);
    const DWORD attributes = GetFileAttributesW(win32Path(targetPath).c_str());
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    return CreateSymbolicLinkW(win32Path(pathOf(relative)).c_str(), wideTarget.c_str(), flags);
}

bool ScratchTree::files(const QByteArray &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!file(prefix + QByteArray::number(i)))
            return false;
    }
    return true;
}

bool ScratchTree::dirs(const QByteArray &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!dir(prefix + QByteArray::number(i)))
            return false;
    }
    return true;
}
