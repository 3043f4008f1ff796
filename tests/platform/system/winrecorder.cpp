// SPDX-License-Identifier: MIT
// Stands in for the application the shell starts for a file: writes the argument it was given and
// the directory it was started in, as UTF-16, one per line, to the file OSTELION_RECORD names.
#include <windows.h>

#include <shellapi.h>

#include <string>

int main()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t target[MAX_PATH * 4] = {};
    if (!arguments || count < 2 || !GetEnvironmentVariableW(L"OSTELION_RECORD", target, MAX_PATH * 4))
        return 1;
    std::wstring record = arguments[1];
    record += L'\n';
    wchar_t here[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(MAX_PATH * 4, here);
    record += here;
    // written beside, then moved in place: the test never reads half a record
    const std::wstring partial = std::wstring(target) + L".part";
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD wrote = 0;
    WriteFile(file, record.data(), DWORD(record.size() * sizeof(wchar_t)), &wrote, nullptr);
    CloseHandle(file);
    return MoveFileExW(partial.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
