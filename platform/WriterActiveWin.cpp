// Writers on Windows: a reader that denies sharing with writers is refused while one has the file open.
#include "platform/WriterActive.h"

#include "platform/WideText.h"

#include <windows.h>

namespace pelmorra {

bool WriterActive(const std::string& path)
{
    const HANDLE file = ::CreateFileW(wide::longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION; // a missing file has no writer
    ::CloseHandle(file);
    return false;
}

} // namespace pelmorra
