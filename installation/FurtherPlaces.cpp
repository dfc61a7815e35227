/*
 * Collects further installations of one edition from Wine prefixes, launcher configurations
 * (Lutris, Heroic, Steam, Bottles), native home folders and desktop entries. A Search object runs
 * its passes in the fixed order FurtherInstallations calls them; every candidate goes through
 * consider or offer, which drop folders whose folderKey was seen, so found keeps first-seen order.
 * Prefix passes read registries through the shared DiscoveryMemory, which also caches drive scans,
 * so calls sharing one memory via WithMemory reuse both. A prefix is searched fully at most once
 * per Search.
 */
#include "installation/FurtherPlaces.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "installation/ConfigFiles.h"
#include "installation/Discovery.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/WinePrefix.h"

namespace pelmorra {

namespace {

namespace stdfs = std::filesystem;

// Configuration files are a few kilobytes; anything far larger is no file of theirs.
constexpr std::uintmax_t kLargestConfigFile = 1 << 20;

// Comparison key for a folder: canonical (links followed) when it exists, otherwise only lexically
// normalised; trailing slashes are stripped but a lone "/" is kept, so "/a/b/" and "/a/b" give the
// same key.
std::string folderKey(const std::string& folder)
{
    const stdfs::path resolved(fs::resolve(folder));
    std::error_code error;
    stdfs::path key = stdfs::canonical(resolved, error);
    if (error)
        key = resolved.lexically_normal();
    std::string text = key.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Purely textual containment, no disk access. The base gets a trailing slash so "/home/pq" is not
// inside "/home/p", while the root itself counts ("/home/p" + "/" equals the base). An empty root
// contains nothing.
bool lexicallyInside(const std::string& path, const std::string& root)
{
    if (root.empty())
        return false;
    const std::string normal = stdfs::path(path).lexically_normal().string();
    std::string base = stdfs::path(root).lexically_normal().string();
    if (!base.ends_with('/'))
        base += '/';
    return normal.starts_with(base) || normal + '/' == base;
}

// Missing files, files whose size cannot be read or that exceed kLargestConfigFile, and any Error
// while reading all give nullopt, so a bad launcher file just skips that entry.
std::optional<std::string> readConfigFile(const std::string& path)
{
    try {
        if (!fs::fileExists(path))
            return std::nullopt;
        std::error_code error;
        const auto size = stdfs::file_size(fs::resolve(path), error);
        if (error || size > kLargestConfigFile)
            return std::nullopt;
        std::vector<std::uint8_t> bytes;
        fs::readWholeFile(path, bytes);
        return std::string(bytes.begin(), bytes.end());
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Sorting makes every pass walk entries in name order, so the order of found does not depend on
// the listing order.
std::vector<std::string> sortedEntries(const std::string& mask)
{
    std::vector<std::string> entries = fs::listMatching(mask);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Below a prefix's drive C:, folders one and two levels down are looked at for a System folder, and
// so are those one and two levels below Program Files* and GOG Games. Wine's own windows folder is
// left out, links are not followed, and no more than kMostScannedFolders folders of one prefix are
// looked at.
constexpr int kScanLevels = 2;
// Counted over the whole scan of one drive, not per folder or level.
constexpr std::size_t kMostScannedFolders = 4096;

// The folders below `drive` that hold a folder named System (any case), in name order.
std::vector<std::string> scanForSystemParents(const std::string& drive)
{
    std::vector<std::string> parents;
    std::size_t scanned = 0;
    // Recursive lambda that passes itself as self; an iterator error ends the listing of that
    // folder without stopping the rest.
    const auto scan = [&](auto& self, const stdfs::path& folder, int levels, bool top) -> void {
        std::error_code error;
        std::vector<stdfs::path> children;
        for (stdfs::directory_iterator it(folder, stdfs::directory_options::skip_permission_denied, error), end;
             !error && it != end && scanned < kMostScannedFolders; it.increment(error)) {
            std::error_code kind;
            // Only real folders count toward the limit; links are skipped so loops through them
            // cannot occur.
            if (it->is_symlink(kind) || !it->is_directory(kind))
                continue;
            ++scanned;
            children.push_back(it->path());
        }
        std::sort(children.begin(), children.end());
        for (const stdfs::path& child : children) {
            const std::string name = child.filename().string();
            // The windows folder is skipped only directly below the drive.
            if (top && text::equalIgnoringCase(name, "windows"))
                continue;
            // At the top a System child would make the drive itself a parent, so matches count
            // only from one level down; the folder recorded is the one holding System.
            if (!top && text::equalIgnoringCase(name, "system"))
                parents.push_back(folder.string());
            // Program Files* and GOG Games keep their budget: the drive starts at 2, C:/Games gets
            // 1 and C:/Games/UT 0 (its children are listed, so a System there records it, but not
            // descended), whereas C:/Program Files gets 2 and reaches two levels below itself.
            const bool deeper =
                top && (fs::wildcardMatch("Program Files*", name) || text::equalIgnoringCase(name, "GOG Games"));
            if (levels > 0)
                self(self, child, levels - 1 + (deeper ? 1 : 0), false);
        }
    };
    scan(scan, stdfs::path(drive), kScanLevels, true);
    // A folder holding both "System" and "system" was recorded twice, hence the de-duplication.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    return parents;
}

// A file name without any folder part, as launchers' files must give one.
bool plainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// One edition's search over the places in DiscoveryPlaces; edition_ and places_ are references, so
// a Search must not outlive its arguments.
class Search {
public:
    Search(const Edition& edition, const DiscoveryPlaces& places) : edition_(edition), places_(places) {}

    // Folders in the order first offered, no two with the same folderKey.
    std::vector<std::string> found;

    // Not full, and not recorded in searched_, so a launcher that names this same prefix later
    // still gets the association and default-folder checks.
    void defaultPrefix() { prefix(places_.winePrefix, false); }

    // Config and data homes plus the Flatpak copies; each game file's prefix is searched fully,
    // then its executable, resolved against that prefix, is considered as well.
    void lutris()
    {
        for (const std::string& games : {configHome() + "/lutris/games/", dataHome() + "/lutris/games/",
                                         places_.home + "/.var/app/net.lutris.Lutris/config/lutris/games/",
                                         places_.home + "/.var/app/net.lutris.Lutris/data/lutris/games/"}) {
            for (const std::string& file : sortedEntries(games + "*.yml")) {
                const auto text = readConfigFile(file);
                const auto game = text ? LutrisGameFile(*text, places_.home) : std::nullopt;
                if (!game)
                    continue;
                prefix(game->prefix, true);
                if (const auto folder = folderOfProgram(game->exe, game->prefix))
                    consider(*folder, game->prefix);
            }
        }
    }

    // A game without a Windows prefix is considered with an empty prefix, so consider accepts it
    // only when it lies inside the home.
    void heroic()
    {
        for (const std::string& config :
             {configHome() + "/heroic", places_.home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic"}) {
            const auto installed = readConfigFile(config + "/gog_store/installed.json");
            if (!installed)
                continue;
            for (const HeroicGame& game : HeroicInstalledGames(*installed)) {
                // Only a Windows game runs in a Wine prefix.
                std::optional<std::string> winePrefix;
                if (game.platform == "windows" && plainName(game.appName))
                    if (const auto settings = readConfigFile(config + "/GamesConfig/" + game.appName + ".json"))
                        winePrefix = HeroicWinePrefix(*settings, game.appName);
                consider(game.installPath, winePrefix.value_or(""));
                if (winePrefix)
                    prefix(*winePrefix, true);
            }
        }
    }

    // Steam's root folders count as libraries too; libraries are de-duplicated by folderKey, since
    // several roots are often links to one.
    void steam()
    {
        std::vector<std::string> libraries;
        std::vector<std::string> keys;
        const auto addLibrary = [&](const std::string& folder) {
            if (!fs::directoryExists(folder))
                return;
            const std::string key = folderKey(folder);
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                return;
            keys.push_back(key);
            libraries.push_back(folder);
        };
        for (const std::string& rootFolder : {places_.home + "/.steam/steam", dataHome() + "/Steam",
                                              places_.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                                              places_.home + "/snap/steam/common/.local/share/Steam",
                                              places_.home + "/snap/steam/common/.steam/steam"}) {
            addLibrary(rootFolder);
            for (const char* list : {"/steamapps/libraryfolders.vdf", "/config/libraryfolders.vdf"})
                if (const auto text = readConfigFile(rootFolder + list))
                    for (const std::string& library : SteamLibraryFolders(*text))
                        addLibrary(library);
        }
        // Only an edition with a Steam id has its own compatdata prefix and common folder; that
        // folder is offered directly, without consider's containment check.
        if (!edition_.steamAppId.empty()) {
            for (const std::string& library : libraries) {
                prefix(library + "/steamapps/compatdata/" + std::string(edition_.steamAppId) + "/pfx", true);
                const std::string game = library + "/steamapps/common/" + std::string(edition_.steamFolder);
                if (holdsGame(game))
                    offer(game);
            }
        }
        // Games added to Steam from outside it run in a prefix of their own.
        for (const std::string& library : libraries)
            for (const std::string& compat : sortedEntries(library + "/steamapps/compatdata/*"))
                prefix(compat + "/pfx", true);
    }

    // Every entry of a bottles folder is tried as a prefix; non-folders are dropped by prefix's
    // existence check.
    void bottles()
    {
        for (const std::string& bottles : {dataHome() + "/bottles/bottles/",
                                           places_.home + "/.var/app/com.usebottles.bottles/data/bottles/bottles/"})
            for (const std::string& bottle : sortedEntries(bottles + "*"))
                prefix(bottle, true);
    }

    // Each existing home folder is offered with a trailing separator; empty table entries are
    // skipped.
    void nativeHomes()
    {
        for (const std::string_view name : edition_.nativeHomes) {
            const std::string folder = nativeHome(name);
            if (!name.empty() && fs::directoryExists(folder))
                offer(folder);
        }
    }

    // Only the first argument of a launch line that names the native program counts; the
    // screenshot home is offered before the game folder, which is offered only when it holds the
    // edition's screenshot folder.
    void desktopEntries()
    {
        for (const std::string& file : sortedEntries(dataHome() + "/applications/*.desktop")) {
            const auto text = readConfigFile(file);
            const auto launch = text ? DesktopEntryLaunch(*text) : std::nullopt;
            if (!launch)
                continue;
            for (const std::string& argument : launch->arguments) {
                if (const auto folder = nativeGameFolder(argument, launch->workingFolder)) {
                    // The native game writes its screenshots into the home, not beside itself.
                    offer(screenshotHome());
                    if (fs::directoryExists(*folder + paths::kSeparator + std::string(edition_.screenshotMask[0])))
                        offer(*folder);
                    break;
                }
            }
        }
    }

private:
    // Falls back to the usual locations below the home when no data or config home was given.
    std::string dataHome() const
    {
        return places_.dataHome.empty() ? places_.home + "/.local/share" : places_.dataHome;
    }
    std::string configHome() const
    {
        return places_.configHome.empty() ? places_.home + "/.config" : places_.configHome;
    }

    // Ends with a separator, as offered to the user.
    std::string nativeHome(std::string_view name) const
    {
        return places_.home + paths::kSeparator + std::string(name) + paths::kSeparator;
    }

    // Where the native game writes its screenshots: the first of its home folders that exists,
    // else the first.
    std::string screenshotHome() const
    {
        // For UT with only ".loki/ut" present this gives home + "/.loki/ut/"; with neither present
        // it is the first entry's folder.
        for (const std::string_view name : edition_.nativeHomes)
            if (!name.empty() && fs::directoryExists(nativeHome(name)))
                return nativeHome(name);
        return nativeHome(edition_.nativeHomes[0]);
    }

    // The edition's stored check below the folder, e.g. system then UT2004.exe for UT2004.
    bool holdsGame(const std::string& folder) const
    {
        return fs::fileExists(folder + paths::kSeparator + joined(edition_.storedCheck));
    }

    void offer(const std::string& folder)
    {
        const std::string key = folderKey(folder);
        if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
            return;
        keys_.push_back(key);
        found.push_back(folder);
    }

    // A native folder from a prefix or a launcher: offered when it holds the game and lies inside
    // the prefix or the home.
    void consider(const std::string& native, const std::string& prefixFolder)
    {
        if ((lexicallyInside(native, prefixFolder) || lexicallyInside(native, places_.home)) && holdsGame(native))
            offer(native);
    }

    // The game folder of a Windows program that a launcher names (absolute, or relative to the
    // prefix): the folder above its System folder, when the program is the edition's executable.
    std::optional<std::string> folderOfProgram(const std::string& exe, const std::string& prefixFolder) const
    {
        if (exe.empty())
            return std::nullopt;
        const stdfs::path program =
            (exe.starts_with('/') ? stdfs::path(exe) : stdfs::path(prefixFolder) / exe).lexically_normal();
        if (!text::equalIgnoringCase(program.filename().string(), edition_.ownCheckB) ||
            !text::equalIgnoringCase(program.parent_path().filename().string(), "system"))
            return std::nullopt;
        return program.parent_path().parent_path().string();
    }

    // A Wine prefix: `full` adds the association and the default folder, which the default prefix
    // has had searched already. A prefix is searched fully once.
    void prefix(const std::string& folder, bool full)
    {
        // Missing prefixes are ignored before being recorded, so they are not marked searched.
        if (folder.empty() || !fs::directoryExists(folder))
            return;
        if (full) {
            const std::string key = folderKey(folder);
            if (std::find(searched_.begin(), searched_.end(), key) != searched_.end())
                return;
            searched_.push_back(key);
        }
        const DrivePaths drives(folder);
        // Parsed registry files come from the shared memory, so each prefix's files are read once
        // per memory.
        WineRegistry registry(folder, places_.memory->registryFiles);
        const auto considerWindows = [&](std::string_view windowsFolder) {
            consider(drives.toNative(windowsFolder), folder);
        };
        if (full) {
            try {
                // FolderOfAssociationCommand yields the Windows game folder with its trailing
                // backslash; an empty result means the command held no usable folder.
                if (const auto command = registry.readDefaultValue(std::string(edition_.registryKey))) {
                    const std::string windowsFolder = FolderOfAssociationCommand(*command);
                    if (!windowsFolder.empty())
                        considerWindows(windowsFolder);
                }
            } catch (const Error&) {
                // A value of another type in someone else's prefix is no reason to stop looking.
            }
            considerWindows(edition_.defaultFolder);
        }
        // Both registry views are read; an empty Folder value is skipped.
        for (const std::string_view key : kInstalledAppsKeys)
            if (const auto installed = registry.readMachineText(
                    std::string(key) + std::string(edition_.installedAppsName), std::string(kInstalledAppsValue)))
                if (!installed->empty())
                    considerWindows(*installed);
        considerWindows(edition_.communityFolder);
        // Both GOG values are tried: "path" directly, and "exe" cut back by
        // FolderOfAssociationCommand, so "C:\GOG Games\UT\System\UnrealTournament.exe" gives
        // "C:\GOG Games\UT\".
        for (const std::string_view games : kGogGamesKeys) {
            for (const std::string& game : registry.machineSubkeys(std::string(games))) {
                const std::string key = std::string(games) + game;
                if (const auto path = registry.readMachineText(key, std::string(kGogFolderValue));
                    path && !path->empty())
                    considerWindows(*path);
                if (const auto exe = registry.readMachineText(key, std::string(kGogProgramValue))) {
                    const std::string windowsFolder = FolderOfAssociationCommand(*exe);
                    if (!windowsFolder.empty())
                        considerWindows(windowsFolder);
                }
            }
        }
        // A game copied into the prefix leaves no trace in its registry.
        const std::string drive = drives.toNative("C:");
        // Drive C: is walked only when it maps inside the prefix or the home, so a drive pointing
        // elsewhere is never scanned.
        if (!lexicallyInside(drive, folder) && !lexicallyInside(drive, places_.home))
            return;
        // Scan results are cached per drive in the shared memory and reused by every prefix and
        // search using it.
        auto& scanned = places_.memory->systemParents;
        auto parents = scanned.find(drive);
        if (parents == scanned.end())
            parents = scanned.emplace(drive, scanForSystemParents(drive)).first;
        for (const std::string& parent : parents->second)
            consider(parent, folder);
    }

    // The game folder above the System or System64 folder of a native game's program in the home.
    std::optional<std::string> nativeGameFolder(const std::string& argument, const std::string& workingFolder) const
    {
        // An absolute argument is taken as is; a relative one only with an absolute working folder
        // and when it is neither an option nor an assignment. The result must match one of the
        // edition's executable names, sit in System or System64, lie inside the home and exist:
        // "/home/p/ut/System/ut-bin" gives "/home/p/ut".
        stdfs::path program;
        if (argument.starts_with('/'))
            program = argument;
        else if (workingFolder.starts_with('/') && !argument.starts_with('-') &&
                 argument.find('=') == std::string::npos)
            program = stdfs::path(workingFolder) / argument;
        else
            return std::nullopt;
        program = program.lexically_normal();
        const std::string name = program.filename().string();
        const std::string system = program.parent_path().filename().string();
        const bool named =
            std::any_of(edition_.nativeExecutables.begin(), edition_.nativeExecutables.end(),
                        [&](std::string_view pattern) { return !pattern.empty() && fs::wildcardMatch(pattern, name); });
        if (!named || !(fs::wildcardMatch("System", system) || fs::wildcardMatch("System64", system)) ||
            !lexicallyInside(program.string(), places_.home) || !fs::fileExists(program.string()))
            return std::nullopt;
        return program.parent_path().parent_path().string();
    }

    const Edition& edition_;
    const DiscoveryPlaces& places_;
    // Kept in step with found: one key per found folder.
    std::vector<std::string> keys_;
    // Keys of prefixes searched fully.
    std::vector<std::string> searched_;
};

} // namespace

// Case-folded registry key paths discovery reads, for RegistryFiles: each association key below
// software\classes and each install root without its trailing backslash, so
// "Software\GOG.com\Games\" becomes the folded "Software\GOG.com\Games".
std::vector<std::string> DiscoveryRegistryKeys()
{
    std::vector<std::string> keys;
    for (const Edition& edition : kEditions)
        keys.push_back("software\\classes" + text::foldCase(edition.registryKey));
    for (const auto& roots : {kInstalledAppsKeys, kGogGamesKeys})
        for (const std::string_view root : roots)
            keys.push_back(text::foldCase(root.substr(0, root.size() - 1)));
    return keys;
}

// Fills in only what is missing, so callers passing a memory share parsed registry files and drive
// scans across calls.
DiscoveryPlaces WithMemory(DiscoveryPlaces places)
{
    if (!places.memory)
        places.memory = std::make_shared<DiscoveryMemory>();
    if (!places.memory->registryFiles)
        places.memory->registryFiles = std::make_shared<RegistryFiles>(DiscoveryRegistryKeys());
    return places;
}

// Nothing without a table edition or a home; the order of the passes below is the order in which
// found lists folders.
std::vector<std::string> FurtherInstallations(GameEdition edition, const DiscoveryPlaces& givenPlaces)
{
    const Edition* entry = editionAt(edition);
    if (!entry || givenPlaces.home.empty())
        return {};
    const DiscoveryPlaces places = WithMemory(givenPlaces);
    Search search(*entry, places);
    search.defaultPrefix();
    search.lutris();
    search.heroic();
    search.steam();
    search.bottles();
    search.nativeHomes();
    search.desktopEntries();
    return search.found;
}

// Runs only the native passes; the screenshot home that desktopEntries offers counts as a match as
// well.
bool IsNativeInstallation(GameEdition edition, const std::string& folder, const DiscoveryPlaces& places)
{
    const Edition* entry = editionAt(edition);
    if (!entry || places.home.empty() || folder.empty())
        return false;
    const DiscoveryPlaces remembering = WithMemory(places);
    Search search(*entry, remembering);
    search.nativeHomes();
    search.desktopEntries();
    return std::any_of(search.found.begin(), search.found.end(),
                       [&](const std::string& found) { return SameFolder(found, folder); });
}

// Equal keys, so links and trailing slashes do not matter for existing folders; missing ones
// compare lexically.
bool SameFolder(const std::string& a, const std::string& b)
{
    return folderKey(a) == folderKey(b);
}

} // namespace pelmorra
