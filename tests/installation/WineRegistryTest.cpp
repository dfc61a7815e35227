/*
 * Tests WineRegistry, which reads a Wine prefix's registry text files. It looks up default values
 * of keys below Software\Classes, lists machine subkeys and reads named text values. The fixture
 * writes the prefix's registry files and builds the registry over that prefix. RegistryFiles can
 * be shared and counts how many times the files are read, which the last test uses to show that
 * the kept keys come from a single reading.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"
#include "platform/Error.h"

namespace pelmorra {
namespace {

// A key below Software\Classes and its expected default value, with nullopt meaning the key does
// not exist.
struct DefaultValueCase {
    const char* key;
    std::optional<std::string> expected;
};

class WineRegistryTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the files are written after registry is
    // constructed, and the tests rely on registry reading them when asked.
    WineRegistryTest() { prefix.installFixtureRegistry(); }

    test::TemporaryPrefix prefix;
    WineRegistry registry{prefix.path()};
};

TEST_F(WineRegistryTest, ReadsTextDefaultValuesOfClassesKeys)
{
    // A key that exists but has no default value gives empty text, while a missing key gives
    // nullopt.
    const DefaultValueCase cases[] = {
        // plain text, quotes and backslashes unescaped; user.reg comes before system.reg
        {"\\UT2004.Map\\Shell\\open\\command", "\"C:\\UT2004\\System\\UT2004.exe\" \"%1\""},
        // expandable text, variables left as they are
        {"\\UT2003.Map\\Shell\\open\\command", "%ProgramFiles%\\UT2003\\System\\UT2003.exe %1"},
        // expandable text written as UTF-16 hex over continuation lines
        {"\\Unreal.Map\\Shell\\open\\command", "C:\\UnrealTournament\\System\\UnrealTournament.exe %1"},
        // key names compare without regard to case
        {"\\ut2004.map\\SHELL\\Open\\Command", "\"C:\\UT2004\\System\\UT2004.exe\" \"%1\""},
        {"\\Pelmorra.Escapes", "Tab\there \"q\" back\\slash caf\u00e9 \u263a line\nend"},
        {"\\Pelmorra[Bracket]", "bracket"},
        {"\\Pelmorra.MachineOnly", "from the machine"},
        // the key exists but has no default value: empty text
        {"\\Pelmorra.NamedOnly", ""},
        {"\\Pelmorra.Parent", ""},
        // no such key below Software\Classes
        {"\\Pelmorra.Missing", std::nullopt},
        {"\\Pelmorra.Outside", std::nullopt},
        {"\\Pelmorra.Parent\\Chi", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry.readDefaultValue(c.key), c.expected) << c.key;
}

TEST_F(WineRegistryTest, DefaultValueOfAnotherTypeIsAnInvalidDataType)
{
    // Non-text default values throw Error, and the message names the default value by its empty
    // name.
    for (const char* key : {"\\Pelmorra.Dword", "\\Pelmorra.Binary", "\\Pelmorra.MultiText"}) {
        try {
            registry.readDefaultValue(key);
            ADD_FAILURE() << key << " read as text";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Invalid data type for ''") << key;
        }
    }
}

TEST(WineRegistry, PrefixWithoutRegistryFilesHasNoKeys)
{
    test::TemporaryPrefix prefix;
    WineRegistry registry(prefix.path());
    // Without registry files a lookup finds no key rather than throwing.
    EXPECT_EQ(registry.readDefaultValue("\\UT2004.Map\\Shell\\open\\command"), std::nullopt);
}

TEST(WineRegistry, ListsSubkeysAndReadsTheKeptKeysFromOneReading)
{
    test::TemporaryPrefix prefix;
    // "\\\\" in this source is one escaped backslash in the file, which Wine's format uses between
    // key names.
    test::writeFile(prefix.path() + "/system.reg", "WINE REGISTRY Version 2\n\n"
                                                   "[Software\\\\GOG.com\\\\Games\\\\2] 1\n\"path\"=\"C:\\\\B\"\n"
                                                   "[Software\\\\GOG.com\\\\Games\\\\1\\\\Sub] 1\n"
                                                   "[Software\\\\GOG.com\\\\Games\\\\1] 1\n\"PATH\"=\"C:\\\\A\"\n"
                                                   "[Software\\\\Other] 1\n\"path\"=\"x\"\n");
    // The kept key is given in lower case yet matches "Software\GOG.com\Games", so the match
    // ignores case.
    const auto files = std::make_shared<RegistryFiles>(std::vector<std::string>{"software\\gog.com\\games"});
    WineRegistry registry(prefix.path(), files);
    // Only direct subkeys are listed, in sorted order although the file holds "2" first. "1"
    // appears once even though "1\Sub" is also in the file.
    EXPECT_EQ(registry.machineSubkeys("Software\\GOG.com\\Games\\"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(registry.readMachineText("Software\\GOG.com\\Games\\1", "path"), "C:\\A");
    EXPECT_EQ(registry.readMachineText("Software\\GOG.com\\Games\\2", "Path"), "C:\\B");
    // Both reads of kept keys come from the one reading done for the listing, and value names
    // match without regard to case.
    EXPECT_EQ(files->reads(), 1);
    // outside the kept keys: read for the question
    EXPECT_EQ(registry.readMachineText("Software\\Other", "path"), "x");
    EXPECT_EQ(files->reads(), 2);
}

} // namespace
} // namespace pelmorra
