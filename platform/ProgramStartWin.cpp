#include "platform/ProgramStart.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

namespace pelmorra {

namespace {

std::string toUtf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string result(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

bool leadsSomewhere(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

void UseStartingConsole()
{
    const bool output = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errors = leadsSomewhere(STD_ERROR_HANDLE);
    const HANDLE outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE errorHandle = GetStdHandle(STD_ERROR_HANDLE);
    // Attached also when both streams are redirected: the console's Ctrl+C, Ctrl+Break and close
    // reach only the programs attached to it, and they are how its user stops a run.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from Explorer: no console to write to or to be stopped from
    // The streams that lead somewhere keep their way.
    if (output)
        SetStdHandle(STD_OUTPUT_HANDLE, outputHandle);
    else
        std::freopen("CONOUT$", "w", stdout);
    if (errors)
        SetStdHandle(STD_ERROR_HANDLE, errorHandle);
    else
        std::freopen("CONOUT$", "w", stderr);
    // The program's texts are UTF-8.
    if (!output || !errors)
        SetConsoleOutputCP(CP_UTF8);
}

} // namespace pelmorra
