// SPDX-License-Identifier: MIT
#include "shellopener.h"

#include "paths.h"
#include "winnames.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

// COM on the opener's thread for the time of one open, as the shell wants it for its verbs.
class ComApartment {
public:
    ComApartment()
        : m_initialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {
    }
    ~ComApartment()
    {
        if (m_initialised)
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_initialised;
};

// An item of the shell's namespace, freed with it.
class ItemIdList {
public:
    ItemIdList() = default;
    ~ItemIdList() { CoTaskMemFree(m_pidl); }
    ItemIdList(const ItemIdList &) = delete;
    ItemIdList &operator=(const ItemIdList &) = delete;

    PIDLIST_ABSOLUTE get() const { return m_pidl; }
    PIDLIST_ABSOLUTE *out() { return &m_pidl; }

private:
    PIDLIST_ABSOLUTE m_pidl = nullptr;
};

int failureOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return ShellOpener::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
        return ShellOpener::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return ShellOpener::AccessDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ShellOpener::OutOfMemory;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
        return ShellOpener::BadFormat;
    case ERROR_NO_ASSOCIATION:
        return ShellOpener::NoAssociation;
    default:
        return ShellOpener::AssociationInvalid;
    }
}

// The type of a file as the shell reads it from the name: the extension after its last dot, the
// dots and blanks at its end left out as Win32 leaves them out of the name ("leer.txt " is a text);
// "." for a name without one.
std::wstring typeOf(const QByteArray &name)
{
    std::wstring wide = wideFromWtf8(name);
    while (!wide.empty() && (wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    const size_t dot = wide.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring(L".") : wide.substr(dot);
}

// Whether the shell knows nothing of the type: no class, no command for "open". A type with a class
// but without such a command (a shortcut, a handler the shell asks itself) is the shell's to decide.
bool typeIsUnknown(const std::wstring &type)
{
    DWORD length = 0;
    const HRESULT command = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND,
        type.c_str(), L"open", nullptr, &length);
    if (SUCCEEDED(command) || command == E_POINTER)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, type.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        return false;
    }
    return true;
}

} // namespace

quintptr ShellOpener::activeWindow()
{
    // the window the double-click has just activated, asked on the thread whose window it is
    return reinterpret_cast<quintptr>(GetActiveWindow());
}

int ShellOpener::launchWithDefaultApplication(
    const QByteArray &path, const QByteArray &directory, BoundedWorker &worker, quintptr owner)
{
    if (path.isEmpty() || path.contains('\0'))
        return FileNotFound;
    if (directory.contains('\0'))
        return PathNotFound;

    // Everything that may wait on the file system comes before the commit, so that a stall there is
    // given up as a stall and an answer of the shell's is never lost behind a program on its way:
    // the file itself, its directory, its type and the shell's item for it. A drive without its
    // medium fails at once, with no box of the system's.
    const QuietDriveErrors quiet;
    // a relative path lies in directory (win32Path gives an absolute one in the extended form)
    const std::wstring given = win32Path(path);
    const bool relative = given.size() < 2 || given[0] != L'\\' || given[1] != L'\\';
    const QByteArray fullPath = relative && !directory.isEmpty() ? joinPath(directory, path) : path;
    if (GetFileAttributesW(win32Path(fullPath).c_str()) == INVALID_FILE_ATTRIBUTES)
        return failureOf(GetLastError());
    if (!directory.isEmpty()) {
        const DWORD attributes = GetFileAttributesW(win32Path(directory).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return PathNotFound;
    }
    if (typeIsUnknown(typeOf(baseName(fullPath))))
        return NoAssociation;

    const ComApartment com;
    // The file as a Win32 path that names exactly it: the plain form where Win32 keeps its names and
    // it fits in MAX_PATH, the extended form for a long path, a device name ("nul.txt") or a trailing
    // dot or blank. The working directory the same way, with its closing separator counted.
    const std::wstring file = shellPath(fullPath);
    const std::wstring dir = directory.isEmpty() ? std::wstring() : shellPath(joinPath(directory, {}));
    // The shell's own item for the file, as its windows hand it on: it names the file whatever its
    // name. A shell that parses no extended path is given that path itself.
    ItemIdList item;
    const bool parsed = SUCCEEDED(SHParseDisplayName(file.c_str(), nullptr, item.out(), 0, nullptr));

    // the window gave up on this open: starting the program now would surprise the user
    if (!worker.commit())
        return TimedOut;

    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof(info);
    // Done once ShellExecuteExW returns (this thread ends and leaves COM right after); no box of the
    // shell's own, since the window says what the user is told. The owner is the window the user
    // double-clicked in, for whatever the shell shows all the same.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | (parsed ? SEE_MASK_IDLIST : 0);
    info.hwnd = reinterpret_cast<HWND>(owner);
    info.lpVerb = L"open";
    info.lpFile = parsed ? nullptr : file.c_str();
    info.lpIDList = parsed ? item.get() : nullptr;
    info.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return Started;
    // the shell's own numbers, which the opener's follow, else its error's
    const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
    if (code > 0 && code <= 32)
        return int(code);
    return failureOf(GetLastError());
}
