// Fake homes with one layout each: which game folders the further places give, and in which order.
#include "installation/FurtherPlaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "InstallationFixture.h"
#include "FakeHome.h"

namespace pelmorra {
namespace {

using Strings = std::vector<std::string>;
using test::FakeHome;

// Each case pairs an edition with a builder that makes a layout and returns the folders
// FurtherInstallations must give. The order matters, and an empty result means nothing may be
// offered.
struct LayoutCase {
    const char* name;
    GameEdition edition;
    std::function<Strings(const FakeHome&)> build; // makes the layout, returns the folders expected
    bool xdg = false; // XDG_DATA_HOME and XDG_CONFIG_HOME set to <home>/xdg/data and <home>/xdg/config
};

// Makes gtest print a case by its name rather than as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

// create_directory_symlink makes no parent folders, so they are made first. The target is used
// exactly as given.
void link(const std::string& target, const std::string& at)
{
    test::makeFolders(std::filesystem::path(at).parent_path().string());
    std::filesystem::create_directory_symlink(target, at);
}

// The default prefix with the installers' registry values.
Strings defaultPrefixInstalledApps(const FakeHome& home)
{
    const std::string wine = home.prefix(home / ".wine");
    home.put(wine + "/system.reg", "installed-apps.reg");
    // The expected folder is where the game is put for the installers' registry value to lead.
    return {home.game(wine + "/drive_c/Games/UT2004", 0)};
}

Strings lutrisAssociation(const FakeHome& home)
{
    // The Lutris config names the prefix, and the association in its user.reg gives the folder.
    home.put(home / ".config/lutris/games/unreal-tournament-2004-1700000000.yml", "lutris-ut2004.yml");
    const std::string prefix = home.prefix(home / "Games/unreal-tournament-2004");
    home.put(prefix + "/user.reg", "association.reg");
    // the association's folder keeps its separator, as the registry lookup leaves it
    return {home.game(prefix + "/drive_c/Program Files/UT2004", 0) + "/"};
}

Strings steamCommon(const FakeHome& home)
{
    return {home.game(home / ".local/share/Steam/steamapps/common/Unreal Tournament 2004", 0)};
}

Strings steamProton(const FakeHome& home)
{
    const std::string pfx = home.prefix(home / ".local/share/Steam/steamapps/compatdata/13230/pfx");
    return {home.game(pfx + "/drive_c/UT2004", 0)};
}

Strings bottles(const FakeHome& home)
{
    const std::string bottle = home.prefix(home / ".local/share/bottles/bottles/UT2004");
    home.put(bottle + "/system.reg", "installed-apps.reg");
    return {home.game(bottle + "/drive_c/Games/UT2004", 0)};
}

Strings nativeUt2004(const FakeHome& home)
{
    // A native UT2004 install is recognised by its ScreenShots folder and is offered with a
    // trailing separator.
    test::makeFolders(home / ".ut2004/ScreenShots");
    return {home / ".ut2004/"};
}

// A native game started from a desktop entry writes its screenshots into the home.
Strings desktopUt2004(const FakeHome& home)
{
    // The entry's program lies under Games/UT2004 Community. Without a ScreenShots folder there,
    // only the home's .ut2004 folder is offered.
    home.put(home / ".local/share/applications/ut2004.desktop", "ut2004.desktop");
    home.write(home / "Games/NotThis/System/UT2004", "#!"); // named only by another group's Exec
    home.write(home / "Games/UT2004 Community/System64/ut2004-bin-linux-amd64", "ELF");
    return {home / ".ut2004/"};
}

Strings heroic(const FakeHome& home, const std::string& config)
{
    // The config folder is a parameter, so the same layout serves the default, XDG and Flatpak
    // places of Heroic.
    home.put(config + "/gog_store/installed.json", "heroic-installed.json");
    home.put(config + "/GamesConfig/1207658691.json", "heroic-gamesconfig.json");
    return {home.game(home / "Games/Heroic/Unreal Tournament 2004", 0)};
}

// Heroic's prefix, with the game where GOG's registry key says.
Strings heroicPrefixWithGogKey(const FakeHome& home, const std::string& config)
{
    home.put(config + "/gog_store/installed.json", "heroic-installed.json");
    home.put(config + "/GamesConfig/1207658691.json", "heroic-gamesconfig.json");
    const std::string prefix = home.prefix(home / "Games/Heroic/Prefixes/default/Unreal Tournament 2004");
    home.put(prefix + "/system.reg", "gog.reg");
    return {home.game(prefix + "/drive_c/Spiele/GOG/Klassiker/Unreal Tournament 2004", 0)};
}

Strings steamShortcutPrefix(const FakeHome& home)
{
    // A prefix under compatdata that is not the game's own. The cases below expect it after the
    // game's own Steam folders.
    const std::string pfx = home.prefix(home / ".local/share/Steam/steamapps/compatdata/2807156354/pfx");
    return {home.game(pfx + "/drive_c/GOG Games/Unreal Tournament 2004", 0)};
}

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, OfferTheGameFoldersFoundInOrder)
{
    const FakeHome home;
    const Strings expected = GetParam().build(home);
    DiscoveryPlaces places = home.places();
    // The XDG places are set only after the layout is built, and only for cases that ask for them.
    if (GetParam().xdg) {
        places.dataHome = home / "xdg/data";
        places.configHome = home / "xdg/config";
    }
    // The whole list is compared, so the count, the order and any separators must match.
    EXPECT_EQ(FurtherInstallations(GetParam().edition, places), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FakeHomes, Layouts,
    ::testing::Values(
        LayoutCase{"DefaultPrefixInstalledApps", 0, defaultPrefixInstalledApps},
        LayoutCase{"DefaultPrefixCommunityFolder", 0,
                   [](const FakeHome& home) {
                       // Without any registry value, a game in this folder of the default prefix
                       // is still found.
                       return Strings{home.game(home.prefix(home / ".wine") + "/drive_c/UnrealTournament2004", 0)};
                   }},
        LayoutCase{"InstalledAppsValueWithSeparatorAndAnyCaseName", 2,
                   [](const FakeHome& home) {
                       const std::string wine = home.prefix(home / ".wine");
                       home.put(wine + "/system.reg", "installed-apps.reg");
                       // A UT folder named by the installers' value keeps its trailing separator.
                       return Strings{home.game(wine + "/drive_c/OldUnreal/UnrealTournament", 2) + "/"};
                   }},
        // drive Z: leads out of the prefix and the home: nothing there is looked at
        LayoutCase{"InstalledAppsOutsideHomeAndPrefix", 1,
                   [](const FakeHome& home) {
                       const std::string wine = home.prefix(home / ".wine");
                       home.put(wine + "/system.reg", "installed-apps.reg");
                       // Z: leads to a folder outside the home, so the UT2003 put there is not
                       // offered.
                       link(home.outside(""), wine + "/dosdevices/z:");
                       home.game(home.outside("usr/games/ut2003"), 1);
                       return Strings{};
                   }},
        LayoutCase{"LutrisPrefixAssociation", 0, lutrisAssociation},
        LayoutCase{"LutrisPrefixDefaultFolderInTheNewerConfigFolder", 2,
                   [](const FakeHome& home) {
                       // "~" in the prefix stands for the home, and this config lives in
                       // .local/share/lutris.
                       home.write(home / ".local/share/lutris/games/ut.yml", "game:\n  prefix: ~/Games/ut\n");
                       return Strings{home.game(home.prefix(home / "Games/ut") + "/drive_c/UnrealTournament", 2)};
                   }},
        LayoutCase{"LutrisGameFolderWithoutTheGame", 0,
                   [](const FakeHome& home) {
                       home.put(home / ".config/lutris/games/ut2004.yml", "lutris-ut2004.yml");
                       const std::string prefix = home.prefix(home / "Games/unreal-tournament-2004");
                       // A System folder without the executable is not a game, so nothing is
                       // offered.
                       test::makeFolders(prefix + "/drive_c/UT2004/System");
                       return Strings{};
                   }},
        LayoutCase{"SteamCommonFolder", 0, steamCommon},
        LayoutCase{"SteamProtonPrefix", 0, steamProton},
        LayoutCase{"SteamLibraryListedInTheVdfOfALinkedRoot", 2,
                   [](const FakeHome& home) {
                       const std::string library = home.outside("SteamLibrary");
                       // The library lies outside the home and is written into the vdf through
                       // @LIBRARY@. The Steam root is then also reached through the .steam/steam
                       // link.
                       home.put(home / ".local/share/Steam/steamapps/libraryfolders.vdf", "libraryfolders.vdf", library);
                       link(home / ".local/share/Steam", home / ".steam/steam");
                       home.game(home / ".local/share/Steam/steamapps/common/Unreal Tournament", 2);
                       home.game(library + "/steamapps/common/Unreal Tournament", 2);
                       // the root through its link first, its own listing of itself not again
                       return Strings{home / ".steam/steam/steamapps/common/Unreal Tournament",
                                      library + "/steamapps/common/Unreal Tournament"};
                   }},
        LayoutCase{"SteamHasNoUt2003", 1,
                   [](const FakeHome& home) {
                       // A UT2004 Steam folder is not offered when looking for UT2003.
                       home.game(home / ".local/share/Steam/steamapps/common/Unreal Tournament 2004", 1);
                       return Strings{};
                   }},
        LayoutCase{"FlatpakSteam", 2,
                   [](const FakeHome& home) {
                       return Strings{home.game(
                           home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Unreal Tournament",
                           2)};
                   }},
        LayoutCase{"Bottles", 0, bottles},
        LayoutCase{"FlatpakBottlesInNameOrder", 2,
                   [](const FakeHome& home) {
                       const std::string bottles = home / ".var/app/com.usebottles.bottles/data/bottles/bottles/";
                       // Bottle b is made before a, yet a is expected first, so the bottles are
                       // taken in name order.
                       const std::string b = home.game(home.prefix(bottles + "b") + "/drive_c/UnrealTournament", 2);
                       const std::string a = home.game(home.prefix(bottles + "a") + "/drive_c/UnrealTournament", 2);
                       return Strings{a, b};
                   }},
        LayoutCase{"NativeUt2004", 0, nativeUt2004},
        LayoutCase{"NativeUt2003", 1,
                   [](const FakeHome& home) {
                       test::makeFolders(home / ".ut2003/System");
                       return Strings{home / ".ut2003/"};
                   }},
        LayoutCase{"NativeUt469BeforeUt436", 2,
                   [](const FakeHome& home) {
                       // .loki/ut is made first, but .utpg is expected before it.
                       test::makeFolders(home / ".loki/ut/System");
                       test::makeFolders(home / ".utpg/System/Screenshots");
                       return Strings{home / ".utpg/", home / ".loki/ut/"};
                   }},
        LayoutCase{"NativeOfAnotherEdition", 1,
                   [](const FakeHome& home) {
                       nativeUt2004(home);
                       return Strings{};
                   }},
        LayoutCase{"DesktopEntryOffersTheHomeFolder", 0, desktopUt2004},
        LayoutCase{"DesktopEntryInstallWithItsOwnScreenShotsFolder", 0,
                   [](const FakeHome& home) {
                       desktopUt2004(home);
                       test::makeFolders(home / "Games/UT2004 Community/ScreenShots");
                       return Strings{home / ".ut2004/", home / "Games/UT2004 Community"};
                   }},
        LayoutCase{"DesktopEntryWorkingFolder", 2,
                   [](const FakeHome& home) {
                       // The entry is relative to a working folder in the home. For edition 2 it
                       // leads to .utpg/, which is offered even though that folder is not made.
                       home.put(home / ".local/share/applications/ut.desktop", "ut-relative.desktop");
                       home.write(home / "UnrealTournament/System64/ut-bin", "ELF");
                       return Strings{home / ".utpg/"};
                   }},
        LayoutCase{"DesktopEntryAfterTheHomeFolderThatExistsOnce", 2,
                   [](const FakeHome& home) {
                       home.put(home / ".local/share/applications/ut.desktop", "ut-relative.desktop");
                       home.write(home / "UnrealTournament/System64/ut-bin", "ELF");
                       // Once .loki/ut exists, the desktop entry adds no .utpg/ folder, and only
                       // .loki/ut/ is expected.
                       test::makeFolders(home / ".loki/ut/System");
                       return Strings{home / ".loki/ut/"};
                   }},
        LayoutCase{"DesktopEntryWithXdgDataHome", 0,
                   [](const FakeHome& home) {
                       // The entry is under XDG data's applications folder, so only the XDG place
                       // can find it.
                       home.put(home / "xdg/data/applications/ut2004.desktop", "ut2004.desktop");
                       home.write(home / "Games/UT2004 Community/System64/ut2004-bin-linux-amd64", "ELF");
                       return Strings{home / ".ut2004/"};
                   },
                   true},
        LayoutCase{"LutrisEscapedPrefixGameFoundByItsProgram", 0,
                   [](const FakeHome& home) {
                       home.put(home / ".config/lutris/games/ut2004-1700000000.yml", "lutris-escaped.yml");
                       // The prefix name contains a non-ASCII letter, and the game is expected to
                       // be found through its program.
                       const std::string prefix = home.prefix(home / "Games/Jeux vid\u00e9o/ut2004");
                       return Strings{home.game(prefix + "/drive_c/Jeux/Epic/Unreal Tournament 2004", 0)};
                   }},
        LayoutCase{"LutrisFlatpakFoldedPrefixAndRelativeProgram", 0,
                   [](const FakeHome& home) {
                       // The Lutris config is in the Flatpak data folder, and the prefix has a
                       // long name with spaces.
                       home.put(home / ".var/app/net.lutris.Lutris/data/lutris/games/ut2004.yml", "lutris-folded.yml");
                       const std::string prefix =
                           home.prefix(home / "Games/Unreal Tournament 2004 Game of the Year Edition with every bonus pack");
                       return Strings{home.game(prefix + "/drive_c/Jeux/Epic/Unreal Tournament 2004", 0)};
                   }},
        LayoutCase{"LutrisFlatpakConfigFolder", 0,
                   [](const FakeHome& home) {
                       home.put(home / ".var/app/net.lutris.Lutris/config/lutris/games/ut2004.yml", "lutris-ut2004.yml");
                       return Strings{home.game(home.prefix(home / "Games/unreal-tournament-2004") + "/drive_c/UT2004", 0)};
                   }},
        LayoutCase{"LutrisWithXdgDataHomeNotTheDefault", 2,
                   [](const FakeHome& home) {
                       // With XDG data set, only its Lutris config is used. The game in
                       // Games/other, named by the default config, is not offered.
                       home.write(home / "xdg/data/lutris/games/ut.yml", "game:\n  prefix: ~/Games/ut\n");
                       home.write(home / ".local/share/lutris/games/ut.yml", "game:\n  prefix: ~/Games/other\n");
                       home.game(home.prefix(home / "Games/other") + "/drive_c/UnrealTournament", 2);
                       return Strings{home.game(home.prefix(home / "Games/ut") + "/drive_c/UnrealTournament", 2)};
                   },
                   true},
        LayoutCase{"HeroicInstallFolder", 0, [](const FakeHome& home) { return heroic(home, home / ".config/heroic"); }},
        LayoutCase{"HeroicWithXdgConfigHome", 0,
                   [](const FakeHome& home) { return heroic(home, home / "xdg/config/heroic"); }, true},
        LayoutCase{"FlatpakHeroicPrefixWithGogRegistryKey", 0,
                   [](const FakeHome& home) {
                       return heroicPrefixWithGogKey(home, home / ".var/app/com.heroicgameslauncher.hgl/config/heroic");
                   }},
        LayoutCase{"GogRegistryKeyInTheDefaultPrefix", 0,
                   [](const FakeHome& home) {
                       const std::string wine = home.prefix(home / ".wine");
                       // GOG's key in the default prefix's system.reg leads to a localised folder.
                       home.put(wine + "/system.reg", "gog.reg");
                       return Strings{home.game(wine + "/drive_c/Spiele/GOG/Klassiker/Unreal Tournament 2004", 0)};
                   }},
        LayoutCase{"GameCopiedIntoAPrefixWithoutRegistry", 0,
                   [](const FakeHome& home) {
                       // Found without registry values. The folder under windows is skipped and
                       // the two deeper copies are too deep. The three shallow copies are expected
                       // in this order.
                       const std::string drive = home.prefix(home / ".local/share/bottles/bottles/Games") + "/drive_c";
                       home.game(drive + "/windows/UT2004", 0);
                       home.game(drive + "/a/b/UT2004", 0); // too deep
                       home.game(drive + "/GOG Games/Publisher/Series/UT2004", 0); // too deep below GOG Games
                       return Strings{home.game(drive + "/GOG Games/Unreal Tournament 2004", 0),
                                      home.game(drive + "/Program Files (x86)/Epic/UT2004", 0),
                                      home.game(drive + "/Spiel", 0)};
                   }},
        // a drive C: that leads out of the prefix and the home is not looked through
        LayoutCase{"CopiedGameOnADriveOutsideHomeAndPrefix", 0,
                   [](const FakeHome& home) {
                       const std::string bottle = home / ".local/share/bottles/bottles/Elsewhere";
                       // The prefix has only a c: link leading out of the home, so the game
                       // reached through it is not offered.
                       link(home.outside("elsewhere"), bottle + "/dosdevices/c:");
                       home.game(home.outside("elsewhere/Games/UT2004"), 0);
                       return Strings{};
                   }},
        LayoutCase{"SteamShortcutPrefixesAfterTheGamesOwn", 0,
                   [](const FakeHome& home) {
                       const Strings shortcut = steamShortcutPrefix(home);
                       const Strings common = steamCommon(home);
                       const Strings proton = steamProton(home);
                       // The shortcut prefix is made first but expected last, after Proton and the
                       // common folder.
                       return Strings{proton[0], common[0], shortcut[0]};
                   }},
        LayoutCase{"SnapSteam", 2,
                   [](const FakeHome& home) {
                       return Strings{
                           home.game(home / "snap/steam/common/.local/share/Steam/steamapps/common/Unreal Tournament", 2)};
                   }},
        LayoutCase{"BottlesWithXdgDataHome", 0,
                   [](const FakeHome& home) {
                       // A bottle under XDG data is found when XDG places are set.
                       const std::string bottle = home.prefix(home / "xdg/data/bottles/bottles/UT2004");
                       return Strings{home.game(bottle + "/drive_c/UT2004", 0)};
                   },
                   true},
        LayoutCase{"DesktopEntryOfAnotherEditionOrOutsideTheHome", 0,
                   [](const FakeHome& home) {
                       desktopUt2004(home);
                       // This overwrites the UT2004 entry so that its program lies outside the
                       // home. The UT entry belongs to another edition, so edition 0 gets nothing.
                       home.write(home / ".local/share/applications/ut2004.desktop",
                                  "[Desktop Entry]\nExec=" + home.outside("UT2004/System/UT2004") + "\n");
                       home.write(home.outside("UT2004/System/UT2004"), "ELF");
                       home.write(home / ".local/share/applications/ut.desktop",
                                  "[Desktop Entry]\nExec=" + (home / "UT/System/ut-bin") + "\n");
                       home.write(home / "UT/System/ut-bin", "ELF");
                       return Strings{};
                   }},
        LayoutCase{"BrokenFilesAreSkipped", 0,
                   [](const FakeHome& home) {
                       home.put(home / ".config/lutris/games/a-broken.yml", "lutris-broken.yml");
                       // The length is given, so the embedded NUL byte stays in the file.
                       home.write(home / ".config/lutris/games/b-binary.yml", std::string("\0\xff\x01game:", 9));
                       home.write(home / ".local/share/Steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" {");
                       home.write(home / ".local/share/applications/broken.desktop", std::string("\x7f" "ELF\0", 5));
                       // A folder named like a desktop entry must be skipped like the broken
                       // files.
                       test::makeFolders(home / ".local/share/applications/folder.desktop");
                       // a Lutris prefix whose association is no text still has its default folder tried
                       home.put(home / ".config/lutris/games/c-good.yml", "lutris-ut2004.yml");
                       const std::string prefix = home.prefix(home / "Games/unreal-tournament-2004");
                       home.put(prefix + "/user.reg", "association-not-text.reg");
                       return Strings{home.game(prefix + "/drive_c/UT2004", 0)};
                   }},
        LayoutCase{"EveryPlaceInTheDocumentedOrder", 0,
                   [](const FakeHome& home) {
                       // made in reverse, so that the order cannot come from the making
                       home.put(home / ".local/share/applications/ut2004.desktop", "ut2004.desktop");
                       home.write(home / "Games/UT2004 Community/System64/ut2004-bin-linux-amd64", "ELF");
                       test::makeFolders(home / "Games/UT2004 Community/ScreenShots");
                       const Strings native = nativeUt2004(home);
                       const Strings bottle = bottles(home);
                       const Strings shortcut = steamShortcutPrefix(home);
                       const Strings proton = steamProton(home);
                       const Strings common = steamCommon(home);
                       const Strings heroicGame = heroic(home, home / ".config/heroic");
                       const Strings lutris = lutrisAssociation(home);
                       const Strings installed = defaultPrefixInstalledApps(home);
                       return Strings{installed[0], lutris[0],  heroicGame[0], proton[0],
                                      common[0],    shortcut[0], bottle[0],     native[0],
                                      home / "Games/UT2004 Community"};
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FurtherInstallations, LookNowhereWithoutAHomeOrAnEdition)
{
    const FakeHome home;
    nativeUt2004(home);
    // An empty home path means nothing is searched, even though a native install exists.
    EXPECT_EQ(FurtherInstallations(0, {"", home / ".wine"}), Strings{});
    // Edition -1 means no edition, so nothing is searched.
    EXPECT_EQ(FurtherInstallations(-1, home.places()), Strings{});
}

TEST(FurtherInstallations, OfferAFolderReachedTwiceOnce)
{
    const FakeHome home;
    // a Lutris game set up inside Steam's Proton prefix
    const std::string pfx = home.prefix(home / ".local/share/Steam/steamapps/compatdata/13230/pfx");
    // The Lutris prefix is the Proton prefix written with a trailing slash. Reached both ways, the
    // game is offered once.
    home.write(home / ".config/lutris/games/ut2004.yml", "game:\n  prefix: " + pfx + "/\n");
    EXPECT_EQ(FurtherInstallations(0, home.places()), Strings{home.game(pfx + "/drive_c/UT2004", 0)});
}

TEST(SameFolder, IgnoresSeparatorsLinksAndLetterCaseOfExistingFolders)
{
    const FakeHome home;
    test::makeFolders(home / "Games/UT2004");
    link(home / "Games", home / "Linked");
    // Folder names differ only in letter case and a trailing separator, which counts as the same
    // folder because it exists.
    EXPECT_TRUE(SameFolder(home / "Games/UT2004/", home / "games/ut2004"));
    // A link and a "." step lead to the same folder.
    EXPECT_TRUE(SameFolder(home / "Linked/UT2004", home / "Games/./UT2004"));
    // A folder and its parent are not the same folder.
    EXPECT_FALSE(SameFolder(home / "Games/UT2004", home / "Games"));
}

} // namespace
} // namespace pelmorra
