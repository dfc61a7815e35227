// The program's places on Windows: drive letters, access rules and the system's symbolic links.
#include "ProgramPlaces.h"

#include "TestFiles.h"

#include "platform/WideText.h"

#include <stdexcept>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace pelmorra::test {

namespace {

[[noreturn]] void fail(const std::string& what, DWORD error)
{
    throw std::runtime_error(what + ": Windows error " + std::to_string(error));
}

// Gives the folder the access rules of an SDDL text, protected from its parent's, or its parent's
// alone when `rules` is null.
void setAccessRules(const std::string& path, const wchar_t* rules)
{
    std::wstring widePath = wide::fromUtf8(path);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL list = nullptr;
    ACL empty{};
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    // With rules, the DACL inside the converted descriptor is applied and marked protected, so the
    // parent's inherited entries are dropped.
    if (rules) {
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules, SDDL_REVISION_1, &descriptor, nullptr) ||
            !::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted))
            fail("access rules for " + path, ::GetLastError());
        what |= PROTECTED_DACL_SECURITY_INFORMATION;
    } else {
        ::InitializeAcl(&empty, sizeof(empty), ACL_REVISION);
        list = &empty;
        what |= UNPROTECTED_DACL_SECURITY_INFORMATION;
    }
    // list may point into descriptor, so descriptor is freed only after this call.
    const DWORD error = ::SetNamedSecurityInfoW(widePath.data(), SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
    ::LocalFree(descriptor);
    if (error != ERROR_SUCCESS)
        fail("SetNamedSecurityInfoW " + path, error);
}

} // namespace

std::string absolutePath(std::string_view fromRoot)
{
    // The root-relative text goes through nativePath, and prefixing drive C makes it absolute.
    return "C:" + nativePath(fromRoot);
}

const char* configurationFolderVariable()
{
    return "APPDATA";
}

bool closeFolder(const std::string& path)
{
    // Adding files (0x2) and folders (0x4) denied to everyone, everything else allowed.
    setAccessRules(path, L"D:P(D;;0x6;;;WD)(A;OICI;FA;;;WD)");
    // A probe file tells whether the rule holds. A refused create means the folder is closed;
    // CREATE_NEW with delete-on-close leaves nothing behind when the create succeeds.
    const std::wstring probe = wide::fromUtf8(path + "\\.closed-probe");
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    ::CloseHandle(file);
    // A folder that still took the file gets its inherited rules back before false is reported.
    openFolder(path);
    return false;
}

void openFolder(const std::string& path)
{
    setAccessRules(path, nullptr);
}

bool makeSymbolicLink(const std::string& target, const std::string& link, bool folder)
{
    // The unprivileged flag lets a non-elevated process make links where the system allows it.
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // A reported success counts only if a symbolic link is then found at the link's path.
    return ::CreateSymbolicLinkW(wide::fromUtf8(link).c_str(), wide::fromUtf8(nativePath(target)).c_str(), flags) &&
           isSymbolicLink(link);
}

bool isSymbolicLink(const std::string& path)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW(wide::fromUtf8(path).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(find);
    // FindFirstFileW describes the link itself, and for a reparse point dwReserved0 holds its tag.
    // Only symbolic links pass, not other reparse points such as junctions.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
}

bool dotDotFollowsFolderLinks()
{
    return false;
}

} // namespace pelmorra::test
