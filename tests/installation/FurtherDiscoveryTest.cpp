// The start-up search and the Search button with the further places of a player's home: what is
// offered, in which order, and what Yes and No lead to.
#include "installation/Discovery.h"
#include "installation/StartupSequence.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"
#include "FakeHome.h"

namespace pelmorra {
namespace {

using test::EventLog;

// This is the registry key of the UT2004 map association. Its value is a command line whose
// executable gives the game folder.
const char* const kUT2004Key = "\\UT2004.Map\\Shell\\open\\command";

// TearDown fails the test for any scripted question that was never asked, so each test must list
// exactly the questions it expects.
class FurtherDiscovery : public ::testing::Test {
protected:
    void TearDown() override { dialogs.verifyAllAsked(); }

    // Passes false here, whereas the tests of a stored folder pass true to the same call.
    void confirm() { ConfirmInstallation(view, registry, drives, dialogs, false, home.places()); }

    // Entries of the log that are questions or edition changes, in order.
    EventLog steps() const
    {
        EventLog kept;
        for (const std::string& entry : log)
            if (!entry.starts_with("registry: "))
                kept.push_back(entry);
        return kept;
    }

    test::FakeHome home;
    // Members are built in declaration order: the home first, then the prefix inside it, then the
    // drive mapping of that prefix.
    std::string wine = home.prefix(home / ".wine");
    DrivePaths drives{wine};
    EventLog log;
    test::FakeView view{log};
    test::ScriptedDialogs dialogs{log, test::ScriptedDialogs::OnlyExpected};
    test::FakeRegistry registry{log};
};

TEST_F(FurtherDiscovery, TheFolderOfTheAssociationComesFirstThenEachFurtherFolderInOrderUntilYes)
{
    // The prefix's C: leads to drive_c, so this command line gives wine + "/drive_c/UT2004/". That
    // folder is asked first, then the Steam folder, then the native .ut2004 folder.
    registry.values[kUT2004Key] = "\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"";
    test::makeFolders(home / ".ut2004/ScreenShots");
    const std::string steam = home.game(home / ".local/share/Steam/steamapps/common/Unreal Tournament 2004", 0);
    dialogs.expectConfirm(FoundQuestion(0, wine + "/drive_c/UT2004/"), Answer::No)
        .expectConfirm(FoundQuestion(0, steam), Answer::No)
        .expectConfirm(FoundQuestion(0, home / ".ut2004/"), Answer::Yes);

    confirm();

    EXPECT_EQ(view.editionIndex, 0);
    EXPECT_EQ(view.gameFolder, home / ".ut2004/");
    // The last logged entry is the Yes question, so the search stopped there and asked nothing
    // more.
    EXPECT_EQ(log.back(), "confirm: " + FoundQuestion(0, home / ".ut2004/"));
}

TEST_F(FurtherDiscovery, NoToAnEditionsLastFolderGoesOnToTheNextEdition)
{
    test::makeFolders(home / ".ut2004/ScreenShots");
    test::makeFolders(home / ".utpg/System");
    dialogs.expectConfirm(FoundQuestion(0, home / ".ut2004/"), Answer::No)
        .expectConfirm(FoundQuestion(2, home / ".utpg/"), Answer::Yes);

    confirm();

    // Edition 1 has no folder, so the view moves through it to edition 2 without a question.
    EXPECT_EQ(steps(), (EventLog{"confirm: " + FoundQuestion(0, home / ".ut2004/"), "RadioGroupVersionClick 1",
                                 "RadioGroupVersionClick 2", "confirm: " + FoundQuestion(2, home / ".utpg/")}));
    EXPECT_EQ(view.editionIndex, 2);
    EXPECT_EQ(view.gameFolder, home / ".utpg/");
    EXPECT_EQ(view.option, 0);
}

TEST_F(FurtherDiscovery, NoToEveryFolderKeepsTheLastOfferedAndSelectsOptionZero)
{
    // The option is set to 2 beforehand, to show that the search resets it to 0.
    view.option = 2;
    test::makeFolders(home / ".ut2003/System");
    test::makeFolders(home / ".utpg/System");
    test::makeFolders(home / ".loki/ut/System");
    dialogs.expectConfirm(FoundQuestion(1, home / ".ut2003/"), Answer::No)
        .expectConfirm(FoundQuestion(2, home / ".utpg/"), Answer::No)
        .expectConfirm(FoundQuestion(2, home / ".loki/ut/"), Answer::No);

    confirm();

    // After each No the offered folder stays set, so the view ends on the last edition with the
    // last folder offered.
    EXPECT_EQ(view.editionIndex, kEditionCount - 1) << "the search ends on the last edition";
    EXPECT_EQ(view.gameFolder, home / ".loki/ut/");
    EXPECT_EQ(view.option, 0);
    EXPECT_EQ(log.back(), "RadioGroupOptionClick 0");
}

// The installers' value and the default folder of the default prefix both lead to drive_c/UT2004.
// The single expected question shows that the same folder is not offered twice.
TEST_F(FurtherDiscovery, AFolderTheLookupFoundIsNotOfferedAgain)
{
    // The default folder of the default prefix, also named by the installers' registry value.
    home.game(wine + "/drive_c/UT2004", 0);
    home.write(wine + "/system.reg",
               "WINE REGISTRY Version 2\n\n[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004]\n"
               "\"Folder\"=\"C:\\\\UT2004\\\\\"\n");
    dialogs.expectConfirm(FoundQuestion(0, wine + "/drive_c/UT2004"), Answer::No);

    confirm();

    EXPECT_EQ(view.gameFolder, wine + "/drive_c/UT2004");
}

TEST_F(FurtherDiscovery, SearchButtonTakesTheFirstFurtherFolderWhenTheLookupFindsNothing)
{
    test::makeFolders(home / ".ut2004/ScreenShots");
    home.game(home / ".local/share/Steam/steamapps/common/Unreal Tournament 2004", 0);
    view.editionIndex = 0;
    // This placeholder must be overwritten with the found folder's ScreenShots path.
    view.destination = "before";

    SearchButtonClick(view, registry, drives, dialogs, home.places());

    // No question is scripted, so the button takes the first further folder without asking. Steam
    // comes before the native .ut2004 folder.
    EXPECT_EQ(view.gameFolder, home / ".local/share/Steam/steamapps/common/Unreal Tournament 2004");
    EXPECT_EQ(view.destination, home / ".local/share/Steam/steamapps/common/Unreal Tournament 2004/ScreenShots/");
}

TEST_F(FurtherDiscovery, SearchButtonKeepsTheLookupsFolderFirst)
{
    // An unquoted command line works as well, and the association's folder still wins over the
    // native one.
    registry.values[kUT2004Key] = "C:\\UT2004\\System\\UT2004.exe";
    test::makeFolders(home / ".ut2004/ScreenShots");
    view.editionIndex = 0;

    SearchButtonClick(view, registry, drives, dialogs, home.places());

    EXPECT_EQ(view.gameFolder, wine + "/drive_c/UT2004/");
}

TEST_F(FurtherDiscovery, SearchButtonStillTellsWhenNothingIsFoundAnywhere)
{
    test::makeFolders(home / ".ut2004/ScreenShots"); // another edition's
    view.editionIndex = 1;
    view.gameFolder = "before";
    // Edition 1 finds nothing, because .ut2004 belongs to UT2004, so the not-found information is
    // shown and the folder is kept.
    dialogs.expectInformation("UT/UT2003/UT2004 information Not found in registry or at default install location");

    SearchButtonClick(view, registry, drives, dialogs, home.places());

    EXPECT_EQ(view.gameFolder, "before");
}

TEST_F(FurtherDiscovery, FirstStartWithANativeInstallIsOneYesAway)
{
    const std::string program = home.outside("app/");
    test::makeFolders(program);
    test::makeFolders(home / ".ut2004/ScreenShots");
    dialogs.expectConfirm(FoundQuestion(0, home / ".ut2004/"), Answer::Yes);

    // The program folder lies outside the home, the argument list is empty, and a single Yes fills
    // the edition, the game folder and the screenshot destination.
    RunStartupSequence(view, dialogs, registry, drives, program + "Pelmorra", {}, home.places());

    EXPECT_EQ(view.editionIndex, 0);
    EXPECT_EQ(view.gameFolder, home / ".ut2004/");
    EXPECT_EQ(view.destination, home / ".ut2004/ScreenShots/");
}

TEST_F(FurtherDiscovery, AStoredNativeInstallPassesTheStartUpCheck)
{
    test::makeFolders(home / ".ut2004/ScreenShots");
    test::makeFolders(home / ".utpg/System");
    // The log staying empty means the stored folder passed without any question or registry read.
    // The .utpg folder is also accepted without a trailing separator.
    for (const GameEdition edition : {0, 2}) {
        view.editionIndex = edition;
        view.gameFolder = edition == 0 ? home / ".ut2004/" : home / ".utpg";
        ConfirmInstallation(view, registry, drives, dialogs, true, home.places());
        EXPECT_EQ(log, EventLog{}) << edition;
    }
}

// A native install's own folder, stored by an earlier version, is no game folder without its own
// screenshot folder: the check fails and the player is asked.
TEST_F(FurtherDiscovery, AStoredNativeInstallFolderWithoutItsScreenshotFolderIsQuestioned)
{
    home.put(home / ".local/share/applications/ut2004.desktop", "ut2004.desktop");
    home.write(home / "Games/UT2004 Community/System64/ut2004-bin-linux-amd64", "ELF");
    view.editionIndex = 0;
    view.gameFolder = home / "Games/UT2004 Community/";
    dialogs.expectConfirm("Your UT2K4 path appears to be invalid.  Would you like to Search forfor UT2004?",
                          Answer::No);

    // The first check asks, and the script answers No. Once the ScreenShots folder exists, the
    // second check must ask nothing, because the empty script would fail any question.
    ConfirmInstallation(view, registry, drives, dialogs, true, home.places());

    test::makeFolders(home / "Games/UT2004 Community/ScreenShots");
    ConfirmInstallation(view, registry, drives, dialogs, true, home.places());
}

TEST_F(FurtherDiscovery, AStoredNativeInstallOfAnotherEditionIsStillQuestioned)
{
    test::makeFolders(home / ".ut2004/ScreenShots");
    view.editionIndex = 1;
    view.gameFolder = home / ".ut2004/";
    dialogs.expectConfirm("Your UT2K3 path appears to be invalid.  Would you like to Search forfor UT2003?",
                          Answer::No);

    ConfirmInstallation(view, registry, drives, dialogs, true, home.places());

    EXPECT_EQ(view.gameFolder, home / ".ut2004/");
}

// Start-up cost: every edition looked up in many prefixes read each registry file once; a later
// search reads again only what changed since.
TEST_F(FurtherDiscovery, EachRegistryFileIsReadOncePerStartAndAgainOnlyWhenChanged)
{
    // The same read counter is shared by the registry and the search memory, so both use one cache
    // of registry files.
    const auto files = std::make_shared<RegistryFiles>(DiscoveryRegistryKeys());
    WineRegistry wineRegistry(wine, files);
    home.put(wine + "/system.reg", "installed-apps.reg");
    home.write(wine + "/user.reg", "WINE REGISTRY Version 2\n");
    std::vector<std::string> prefixes;
    for (const char* name : {"a", "b", "c"}) {
        prefixes.push_back(home.prefix(home / "Games/" + name));
        home.write(home / ".config/lutris/games/" + name + ".yml", "game:\n  prefix: " + prefixes.back() + "\n");
        home.put(prefixes.back() + "/system.reg", "gog.reg");
        home.put(prefixes.back() + "/user.reg", "association.reg");
    }
    DiscoveryPlaces places = home.places();
    places.memory = std::make_shared<DiscoveryMemory>();
    places.memory->registryFiles = files;

    ConfirmInstallation(view, wineRegistry, drives, dialogs, false, places);
    // The count is 8: system.reg and user.reg of the default prefix, plus both files of the three
    // Lutris prefixes. Each is read once even though every edition is looked up.
    EXPECT_EQ(files->reads(), 8);

    // Only one user.reg changes. The rise from 8 to 9 shows that the search reads just that file
    // again.
    home.write(prefixes[1] + "/user.reg", "WINE REGISTRY Version 2\n;; changed\n");
    places.memory->systemParents.clear();
    dialogs.expectInformation("UT/UT2003/UT2004 information Not found in registry or at default install location");
    SearchButtonClick(view, wineRegistry, drives, dialogs, places);
    EXPECT_EQ(files->reads(), 9);
}

} // namespace
} // namespace pelmorra
