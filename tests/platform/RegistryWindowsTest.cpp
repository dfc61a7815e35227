// The Windows registry, read through keys the test writes itself: HKEY_CLASSES_ROOT, named values
// and subkeys, and the 32-bit view of HKEY_LOCAL_MACHINE that holds what the games' 32-bit
// installers wrote.
#include "platform/Error.h"
#include "platform/SystemRegistry.h"
#include "platform/WindowsRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace pelmorra {
namespace {

using Hive = WindowsRegistry::Hive;
using Strings = std::vector<std::string>;

// A key of this run's own below a root, made in one registry view and deleted with everything
// below it at the end.
class ScratchKey {
public:
    ScratchKey(HKEY root, std::wstring path, REGSAM view = 0) : root_(root), path_(std::move(path)), view_(view)
    {
        status_ =
            ::RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &key_, nullptr);
        if (status_ != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~ScratchKey()
    {
        if (!key_)
            return;
        ::RegDeleteTreeW(key_, nullptr); // what lies below, in the key's own view
        ::RegCloseKey(key_);
        ::RegDeleteKeyExW(root_, path_.c_str(), view_, 0);
    }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    LSTATUS status() const { return status_; }

    // A subkey (empty: this key itself) with a value of any type; an empty name is the default value.
    void set(const std::wstring& subkey, const std::wstring& name, DWORD type, const void* data, DWORD bytes) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            ::RegCreateKeyExW(key_, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        if (data) {
            EXPECT_EQ(::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes),
                      ERROR_SUCCESS);
        }
        ::RegCloseKey(key);
    }
    void setText(const std::wstring& subkey, const std::wstring& name, const std::wstring& text,
                 DWORD type = REG_SZ) const
    {
        set(subkey, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void makeKey(const std::wstring& subkey) const { set(subkey, L"", REG_NONE, nullptr, 0); }

private:
    HKEY root_;
    std::wstring path_;
    REGSAM view_;
    HKEY key_ = nullptr;
    LSTATUS status_;
};

// The name of this run's keys: different for every process, so parallel runs do not meet.
std::wstring runName()
{
    return L"PelmorraRegistryTest." + std::to_wstring(::GetCurrentProcessId());
}

// -- HKEY_CLASSES_ROOT ----------------------------------------------------------------------------

// HKEY_CLASSES_ROOT is the user's classes over the machine's: the test's key goes to the user's
// when the merged view shows them, else to the machine's (Wine shows only the machine's).
class ClassesRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            auto key = std::make_unique<ScratchKey>(root, L"Software\\Classes\\" + runName());
            if (key->status() == ERROR_SUCCESS && visibleInClassesRoot()) {
                classes_ = std::move(key);
                return;
            }
        }
        GTEST_SKIP() << "no key of the test's own shows in HKEY_CLASSES_ROOT";
    }

    static bool visibleInClassesRoot()
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, runName().c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    // The key path as the editions give it: from the root, with a leading backslash.
    std::string path(const std::string& below) const
    {
        std::string name;
        for (wchar_t c : runName())
            name += static_cast<char>(c);
        return "\\" + name + (below.empty() ? "" : "\\" + below);
    }

    std::unique_ptr<ScratchKey> classes_;
    WindowsRegistry registry_;
};

TEST_F(ClassesRoot, DefaultValuesComeBackAsStored)
{
    const std::wstring command = L"\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"";
    classes_->setText(L"Shell\\open\\command", L"", command);
    classes_->setText(L"Expandable", L"", L"%ProgramFiles%\\Unreal\\System\\Unreal.exe", REG_EXPAND_SZ);
    classes_->setText(L"Unicode", L"", L"D:\\Spiele\\\u00DCber \u4E16\u754C\\System\\UT2003.exe");
    classes_->setText(L"Empty", L"", L"");
    // Named values beside it do not count as the default one.
    classes_->setText(L"Shell\\open\\command", L"Other", L"not the default");

    EXPECT_EQ(registry_.readDefaultValue(path("Shell\\open\\command")), "\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"");
    // The same key given without its leading backslash, and in another letter case.
    EXPECT_EQ(registry_.readDefaultValue(path("SHELL\\Open\\Command").substr(1)),
              "\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"");
    // Variables are not expanded.
    EXPECT_EQ(registry_.readDefaultValue(path("Expandable")), "%ProgramFiles%\\Unreal\\System\\Unreal.exe");
    EXPECT_EQ(registry_.readDefaultValue(path("Unicode")), "D:\\Spiele\\\xC3\x9C"
                                                           "ber \xE4\xB8\x96\xE7\x95\x8C\\System\\UT2003.exe");
    EXPECT_EQ(registry_.readDefaultValue(path("Empty")), "");
}

TEST_F(ClassesRoot, MissingKeysAndMissingDefaultValuesDiffer)
{
    classes_->makeKey(L"Shell\\open");
    classes_->setText(L"Named", L"Only", L"a named value");

    EXPECT_EQ(registry_.readDefaultValue(path("Shell\\open")), "");
    EXPECT_EQ(registry_.readDefaultValue(path("Named")), "");
    EXPECT_EQ(registry_.readDefaultValue(path("Shell\\open\\command")), std::nullopt);
    EXPECT_EQ(registry_.readDefaultValue(path("Missing")), std::nullopt);
}

TEST_F(ClassesRoot, LongTextsAndTextsWithoutTerminatorAreWhole)
{
    // Longer than a first guess at the size: the value is asked for again with room for it.
    std::wstring longText = L"C:\\";
    for (int i = 0; i < 150; ++i)
        longText += L"Folder" + std::to_wstring(i) + L"\\";
    classes_->setText(L"Long", L"", longText);
    // Stored without its terminating zero, as a careless writer does.
    const std::wstring bare = L"C:\\Bare\\System\\Game.exe";
    classes_->set(L"Bare", L"", REG_SZ, bare.c_str(), static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    // Stored with more after a zero: the text ends at the zero, as a C string does.
    const wchar_t twoParts[] = L"C:\\First\0C:\\Second";
    classes_->set(L"TwoParts", L"", REG_SZ, twoParts, sizeof twoParts);

    std::string expected;
    for (wchar_t c : longText)
        expected += static_cast<char>(c);
    EXPECT_EQ(registry_.readDefaultValue(path("Long")), expected);
    EXPECT_EQ(registry_.readDefaultValue(path("Bare")), "C:\\Bare\\System\\Game.exe");
    EXPECT_EQ(registry_.readDefaultValue(path("TwoParts")), "C:\\First");
}

TEST_F(ClassesRoot, OtherTypesAreRefused)
{
    const DWORD number = 1;
    classes_->set(L"Number", L"", REG_DWORD, &number, sizeof number);
    const BYTE bytes[] = {0x43, 0x00, 0x3A, 0x00};
    classes_->set(L"Binary", L"", REG_BINARY, bytes, sizeof bytes);
    const wchar_t many[] = L"C:\\One\0C:\\Two\0";
    classes_->set(L"Many", L"", REG_MULTI_SZ, many, sizeof many);

    for (const char* key : {"Number", "Binary", "Many"}) {
        try {
            registry_.readDefaultValue(path(key));
            ADD_FAILURE() << key << " was read";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Invalid data type for ''") << key;
        }
    }
}

TEST_F(ClassesRoot, TheSystemsClassesRootIsTheRegistry)
{
    classes_->setText(L"Shell\\open\\command", L"", L"C:\\Game\\System\\Game.exe");
    const auto system = SystemClassesRoot(SystemRegistryFiles({"software\\classes"}));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->readDefaultValue(path("Shell\\open\\command")), "C:\\Game\\System\\Game.exe");
    // No registry files to share on Windows.
    EXPECT_EQ(SystemRegistryFiles({"software\\classes"}), nullptr);
}

// -- Named values and subkeys ---------------------------------------------------------------------

const std::wstring kSoftware = L"Software\\" + runName();
const std::string kSoftwarePath = "Software\\PelmorraRegistryTest." + std::to_string(::GetCurrentProcessId());

TEST(UserValues, NamedTextsAndSubkeys)
{
    ScratchKey user(HKEY_CURRENT_USER, kSoftware);
    ASSERT_EQ(user.status(), ERROR_SUCCESS);
    user.setText(L"Installed Apps\\UT2004", L"Folder", L"C:\\UT2004");
    user.setText(L"Installed Apps\\UT2004", L"Path", L"%SystemDrive%\\UT2004", REG_EXPAND_SZ);
    const DWORD number = 7;
    user.set(L"Installed Apps\\UT2004", L"Version", REG_DWORD, &number, sizeof number);
    user.makeKey(L"Installed Apps\\UT2003");
    user.makeKey(L"Installed Apps\\Zeta Game");
    user.makeKey(L"Installed Apps\\alpha");

    WindowsRegistry registry;
    const std::string apps = kSoftwarePath + "\\Installed Apps";
    EXPECT_EQ(registry.readText(Hive::CurrentUser, apps + "\\UT2004", "Folder"), "C:\\UT2004");
    EXPECT_EQ(registry.readText(Hive::CurrentUser, "\\" + apps + "\\ut2004\\", "FOLDER"), "C:\\UT2004");
    EXPECT_EQ(registry.readText(Hive::CurrentUser, apps + "\\UT2004", "Path"), "%SystemDrive%\\UT2004");
    EXPECT_EQ(registry.readText(Hive::CurrentUser, apps + "\\UT2004", "Version"), std::nullopt);
    EXPECT_EQ(registry.readText(Hive::CurrentUser, apps + "\\UT2004", "Missing"), std::nullopt);
    EXPECT_EQ(registry.readText(Hive::CurrentUser, apps + "\\Missing", "Folder"), std::nullopt);
    // Another hive holds none of it.
    EXPECT_EQ(registry.readText(Hive::LocalMachine, apps + "\\UT2004", "Folder"), std::nullopt);

    EXPECT_EQ(registry.subkeys(Hive::CurrentUser, apps), (Strings{"alpha", "ut2003", "ut2004", "zeta game"}));
    EXPECT_EQ(registry.subkeys(Hive::CurrentUser, apps + "\\UT2004"), Strings{});
    EXPECT_EQ(registry.subkeys(Hive::CurrentUser, apps + "\\Missing"), Strings{});
}

// What a 32-bit installer wrote below HKEY_LOCAL_MACHINE\Software lies in the 32-bit view; what a
// 64-bit one wrote in the native view comes first.
TEST(MachineValues, TheNativeViewComesFirstThenThe32BitOne)
{
    ScratchKey wow(HKEY_LOCAL_MACHINE, kSoftware, KEY_WOW64_32KEY);
    if (wow.status() == ERROR_ACCESS_DENIED)
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE cannot be written without administrator rights";
    ASSERT_EQ(wow.status(), ERROR_SUCCESS);
    wow.setText(L"Installed Apps\\UT2004", L"Folder", L"C:\\Games\\UT2004");
    wow.setText(L"Installed Apps\\UT2003", L"Folder", L"C:\\Games\\UT2003");
    wow.makeKey(L"Installed Apps\\Both");

    WindowsRegistry registry;
    const std::string apps = kSoftwarePath + "\\Installed Apps";
    // Only in the 32-bit view.
    EXPECT_EQ(registry.readText(Hive::LocalMachine, apps + "\\UT2004", "Folder"), "C:\\Games\\UT2004");
    EXPECT_EQ(registry.subkeys(Hive::LocalMachine, apps), (Strings{"both", "ut2003", "ut2004"}));

    ScratchKey native(HKEY_LOCAL_MACHINE, kSoftware, KEY_WOW64_64KEY);
    ASSERT_EQ(native.status(), ERROR_SUCCESS);
    native.setText(L"Installed Apps\\UT2004", L"Folder", L"C:\\Program Files\\UT2004");
    native.makeKey(L"Installed Apps\\UT2003");
    native.makeKey(L"Installed Apps\\Both");
    native.makeKey(L"Installed Apps\\Native Only");

    EXPECT_EQ(registry.readText(Hive::LocalMachine, apps + "\\UT2004", "Folder"), "C:\\Program Files\\UT2004");
    // The native key lacks the value: the 32-bit view's counts.
    EXPECT_EQ(registry.readText(Hive::LocalMachine, apps + "\\UT2003", "Folder"), "C:\\Games\\UT2003");
    // Both views' keys, each once.
    EXPECT_EQ(registry.subkeys(Hive::LocalMachine, apps), (Strings{"both", "native only", "ut2003", "ut2004"}));
}

} // namespace
} // namespace pelmorra
