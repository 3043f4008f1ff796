// SPDX-License-Identifier: MIT
// Asks a window to close as Windows itself does: the WM_CLOSE that the taskbar's "Close window" posts
// (post), or the window menu's Close, SC_CLOSE (syscommand), for the top-level window with the
// caption given. For the desktop tests under Wine.
//
//   desktop_winclose.exe (post | syscommand) CAPTION
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t *argv[])
{
    if (argc < 3 || (std::wcscmp(argv[1], L"post") && std::wcscmp(argv[1], L"syscommand")))
        return 2;
    HWND window = FindWindowW(nullptr, argv[2]);
    if (!window)
        return 1;
    const BOOL posted = std::wcscmp(argv[1], L"post") == 0 ? PostMessageW(window, WM_CLOSE, 0, 0)
                                                           : PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return posted ? 0 : 1;
}
