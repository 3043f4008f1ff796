// SPDX-License-Identifier: MIT
#include "shellopener.h"

#include "winnames.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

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

} // namespace

int ShellOpener::launchWithDefaultApplication(
    const QByteArray &path, const QByteArray &directory, BoundedWorker &worker)
{
    if (path.isEmpty() || path.contains('\0'))
        return FileNotFound;
    if (directory.contains('\0'))
        return PathNotFound;

    const ComApartment com;
    // the window gave up on this open: starting the program now would surprise the user
    if (!worker.commit())
        return TimedOut;
    // The file and its directory, each one argument: the shell finds the program, nothing is
    // parsed as a command line. No owner window: the window belongs to another thread.
    const std::wstring file = shellPath(path);
    const std::wstring dir = shellPath(directory);
    const HINSTANCE result = ShellExecuteW(
        nullptr, L"open", file.c_str(), nullptr, dir.empty() ? nullptr : dir.c_str(), SW_SHOWNORMAL);
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32)
        return Started;
    // the shell's own numbers, which the opener's follow; 0 is the system out of memory
    return code == 0 ? OutOfMemory : int(code);
}
