/*
 * Works out where an edition of the game is installed and writes the result into the settings
 * view. It tries the program's own folder first, then the registry's file association and the
 * edition's default folder, and then further places found on this system. ConfirmInstallation asks
 * the player about each candidate in turn, edition by edition, through the dialogs. The editions'
 * check files, registry keys and captions come from editionAt and kEditions. OptionZeroCaption
 * rewrites the edition word in a caption so that it names the chosen edition.
 */
#include "installation/Discovery.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <optional>

namespace pelmorra {

namespace {

// The parent of a folder text that ends in a separator: the separator is dropped and the text cut
// just before its last remaining separator. A folder directly below the root gives an empty text.
std::string parentFolder(const std::string& folder)
{
    std::string trimmed = folder;
    // "/games/UT/System/" becomes "/games/UT/System" and is then cut at its last separator, giving
    // "/games/UT" without a trailing separator.
    if (paths::endsWithSeparator(trimmed))
        trimmed.pop_back();
    const auto cut = trimmed.rfind(paths::kSeparator);
    return cut == std::string::npos ? std::string() : trimmed.substr(0, cut);
}

// Replaces every occurrence of `word` ignoring case, scanning left to right without rescanning the
// replacement text.
std::string replaceIgnoringCase(const std::string& original, std::string_view word, std::string_view replacement)
{
    // An empty word would match at every position without moving forward, so the text is returned
    // unchanged.
    if (word.empty())
        return original;
    std::string result;
    std::size_t pos = 0;
    // The search resumes after the matched word in the original text, so a replacement that
    // contains the word is never replaced again.
    for (std::size_t hit; (hit = text::findIgnoringCase(original, word, pos)) != std::string::npos;
         pos = hit + word.size()) {
        result.append(original, pos, hit - pos);
        result += replacement;
    }
    result.append(original, pos, std::string::npos);
    return result;
}

} // namespace

bool DetectOwnInstallation(InstallationView& view, const std::string& programFolder)
{
    const std::string folder = paths::withTrailingSeparator(programFolder);
    bool found = false;
    // Every edition is tested and a later hit overwrites an earlier one, so the edition tested
    // last, the lowest index that matches, is the one left in the view; within an edition a hit on
    // ownCheckB overrides ownCheckA with the parent folder.
    for (GameEdition index = kEditionCount - 1; index >= 0; --index) {
        const Edition& edition = *editionAt(index);
        if (fs::fileExists(folder + joined(edition.ownCheckA))) {
            view.setGameFolderText(folder);
            view.setEdition(index);
            found = true;
        }
        if (fs::fileExists(folder + std::string(edition.ownCheckB))) {
            view.setGameFolderText(parentFolder(folder));
            view.setEdition(index);
            found = true;
        }
    }
    view.refreshEditionDisplay();
    // The installation can be chosen by the player only when none was detected here.
    view.setInstallationChoosable(!found);
    return found;
}

std::string FolderOfAssociationCommand(const std::string& command)
{
    const auto last = command.rfind('\\');
    // The `last == 0` test keeps `last - 1` from wrapping below zero; for
    // "C:\Game\System\Game.exe" "%1" the folder is "C:\Game\", two levels above the program.
    if (last == std::string::npos || last == 0)
        return {};
    const auto secondLast = command.rfind('\\', last - 1);
    if (secondLast == std::string::npos)
        return {};
    std::string folder = command.substr(0, secondLast + 1);
    // Commands are usually written "C:\Game\System\Game.exe" "%1": the quote belongs to the command.
    if (folder.starts_with('"'))
        folder.erase(0, 1);
    return folder;
}

bool LocateInstallation(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives)
{
    const Edition* edition = editionAt(view.edition());
    if (!edition)
        return false;

    if (const auto command = registry.readDefaultValue(std::string(edition->registryKey))) {
        const std::string folder = FolderOfAssociationCommand(*command);
        // A command with fewer than two backslashes gives an empty folder, and the edition's
        // default folder is tried instead.
        if (!folder.empty()) {
            view.setGameFolderText(drives.toNative(folder));
            return true;
        }
    }
    if (fs::fileExists(drives.toNative(edition->defaultCheckFile))) {
        view.setGameFolderText(drives.toNative(edition->defaultFolder));
        return true;
    }
    return false;
}

std::string FoundQuestion(GameEdition edition, const std::string& folder)
{
    const Edition* entry = editionAt(edition);
    const std::string caption = entry ? std::string(entry->caption) : std::string();
    return "Found " + caption + " in " + folder + ".  Choose \"Yes\" to use this directory, " +
           " or \"No\" to keep looking?";
}

void ConfirmInstallation(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives, Dialogs& dialogs,
                         bool settingsFileExisted, const DiscoveryPlaces& givenPlaces)
{
    // One memory for every edition: each registry file and prefix is read once.
    const DiscoveryPlaces places = WithMemory(givenPlaces);
    bool accepted = false;
    if (settingsFileExisted) {
        if (const Edition* edition = editionAt(view.edition())) {
            // The stored folder text normally ends in a separator already; the doubled one is harmless.
            const std::string check = view.gameFolderText() + paths::kSeparator + joined(edition->storedCheck);
            // The stored folder is kept when its check file exists or it is a native installation;
            // otherwise an answer of No to the edition's question also keeps it, and any other
            // answer falls through to the search.
            if (fs::fileExists(check) || IsNativeInstallation(view.edition(), view.gameFolderText(), places))
                accepted = true;
            else if (dialogs.confirm(std::string(edition->question)) == Answer::No)
                accepted = true;
        }
    }
    if (!accepted) {
        // The view's edition and folder are set before each question, so whatever is accepted is
        // already in the view; when nothing is accepted, the last edition and folder tried stay
        // there.
        for (GameEdition index = 0; index < kEditionCount && !accepted; ++index) {
            view.setEdition(index);
            std::optional<std::string> located;
            if (LocateInstallation(view, registry, drives)) {
                located = view.gameFolderText();
                if (dialogs.confirm(FoundQuestion(index, *located)) == Answer::Yes) {
                    accepted = true;
                    break;
                }
            }
            // Looked for only now: a Yes to the folder above reads nothing in the player's home.
            for (const std::string& folder : FurtherInstallations(index, places)) {
                // A further folder that is the one just offered from the registry or the default
                // place is not asked about twice.
                if (located && SameFolder(folder, *located))
                    continue;
                view.setGameFolderText(folder);
                if (dialogs.confirm(FoundQuestion(index, folder)) == Answer::Yes) {
                    accepted = true;
                    break;
                }
            }
        }
    }
    if (!accepted)
        view.setConversionMode(0);
}

bool FindInstallation(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives,
                      const DiscoveryPlaces& places)
{
    if (LocateInstallation(view, registry, drives))
        return true;
    // Without a dialog, the first further folder is taken as found.
    const std::vector<std::string> further = FurtherInstallations(view.edition(), places);
    if (further.empty())
        return false;
    view.setGameFolderText(further.front());
    return true;
}

void SearchButtonClick(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives, Dialogs& dialogs,
                       const DiscoveryPlaces& places)
{
    if (FindInstallation(view, registry, drives, places)) {
        // The destination becomes the "ScreenShots" folder inside the game folder, ending in a
        // separator.
        view.setDestinationText(paths::withTrailingSeparator(view.gameFolderText()) + "ScreenShots" +
                                paths::kSeparator);
    } else {
        dialogs.information("UT/UT2003/UT2004 information Not found in registry or at default install location");
    }
}

std::string OptionZeroCaption(const std::string& current, int edition)
{
    const std::string_view wanted = screenshotEditionFor(edition).optionZeroWord;
    std::string caption = current;
    // Each edition word that differs from the wanted one is replaced by it in any case; a word
    // equal to the wanted one is skipped.
    for (const Edition& other : kEditions)
        if (other.optionZeroWord != wanted)
            caption = replaceIgnoringCase(caption, other.optionZeroWord, wanted);
    return caption;
}

} // namespace pelmorra
