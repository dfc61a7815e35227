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
#include "platform/WinePrefix.h"

namespace pelmorra {

namespace {

namespace stdfs = std::filesystem;

// Configuration files are a few kilobytes; anything far larger is no file of theirs.
constexpr std::uintmax_t kLargestConfigFile = 1 << 20;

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

std::vector<std::string> sortedEntries(const std::string& mask)
{
    std::vector<std::string> entries = fs::listMatching(mask);
    std::sort(entries.begin(), entries.end());
    return entries;
}

class Search {
public:
    Search(const Edition& edition, const DiscoveryPlaces& places) : edition_(edition), places_(places) {}

    std::vector<std::string> found;

    void defaultPrefix() { prefix(places_.winePrefix, false); }

    void lutris()
    {
        for (const char* games : {"/.config/lutris/games/", "/.local/share/lutris/games/"})
            for (const std::string& file : sortedEntries(places_.home + games + "*.yml"))
                if (const auto text = readConfigFile(file))
                    if (const auto named = LutrisGamePrefix(*text, places_.home))
                        prefix(*named, true);
    }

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
        for (const char* root : {"/.steam/steam", "/.local/share/Steam",
                                 "/.var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
            const std::string rootFolder = places_.home + root;
            addLibrary(rootFolder);
            for (const char* list : {"/steamapps/libraryfolders.vdf", "/config/libraryfolders.vdf"})
                if (const auto text = readConfigFile(rootFolder + list))
                    for (const std::string& library : SteamLibraryFolders(*text))
                        addLibrary(library);
        }
        if (edition_.steamAppId.empty())
            return;
        for (const std::string& library : libraries) {
            prefix(library + "/steamapps/compatdata/" + std::string(edition_.steamAppId) + "/pfx", true);
            const std::string game = library + "/steamapps/common/" + std::string(edition_.steamFolder);
            if (holdsGame(game))
                offer(game);
        }
    }

    void bottles()
    {
        for (const char* bottles : {"/.local/share/bottles/bottles/",
                                    "/.var/app/com.usebottles.bottles/data/bottles/bottles/"})
            for (const std::string& bottle : sortedEntries(places_.home + bottles + "*"))
                prefix(bottle, true);
    }

    void nativeHomes()
    {
        for (const std::string_view name : edition_.nativeHomes) {
            const std::string folder = places_.home + paths::kSeparator + std::string(name) + paths::kSeparator;
            if (!name.empty() && fs::directoryExists(folder))
                offer(folder);
        }
    }

    void desktopEntries()
    {
        for (const std::string& file : sortedEntries(places_.home + "/.local/share/applications/*.desktop")) {
            const auto text = readConfigFile(file);
            const auto launch = text ? DesktopEntryLaunch(*text) : std::nullopt;
            if (!launch)
                continue;
            for (const std::string& argument : launch->arguments) {
                if (const auto folder = nativeGameFolder(argument, launch->workingFolder)) {
                    offer(*folder);
                    break;
                }
            }
        }
    }

private:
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

    // A Wine prefix: `full` adds the association and the default folder, which the default prefix
    // has had searched already.
    void prefix(const std::string& folder, bool full)
    {
        if (folder.empty() || !fs::directoryExists(folder))
            return;
        const DrivePaths drives(folder);
        WineRegistry registry(folder);
        const auto consider = [&](std::string_view windowsFolder) {
            const std::string native = drives.toNative(windowsFolder);
            if ((lexicallyInside(native, folder) || lexicallyInside(native, places_.home)) && holdsGame(native))
                offer(native);
        };
        if (full) {
            try {
                if (const auto command = registry.readDefaultValue(std::string(edition_.registryKey))) {
                    const std::string windowsFolder = FolderOfAssociationCommand(*command);
                    if (!windowsFolder.empty())
                        consider(windowsFolder);
                }
            } catch (const Error&) {
                // A value of another type in someone else's prefix is no reason to stop looking.
            }
            consider(edition_.defaultFolder);
        }
        for (const std::string_view key : kInstalledAppsKeys)
            if (const auto installed =
                    registry.readMachineText(std::string(key) + std::string(edition_.installedAppsName),
                                             std::string(kInstalledAppsValue)))
                if (!installed->empty())
                    consider(*installed);
        consider(edition_.communityFolder);
    }

    // The game folder above the System or System64 folder of a native game's program in the home.
    std::optional<std::string> nativeGameFolder(const std::string& argument, const std::string& workingFolder) const
    {
        stdfs::path program;
        if (argument.starts_with('/'))
            program = argument;
        else if (workingFolder.starts_with('/') && !argument.starts_with('-') && argument.find('=') == std::string::npos)
            program = stdfs::path(workingFolder) / argument;
        else
            return std::nullopt;
        program = program.lexically_normal();
        const std::string name = program.filename().string();
        const std::string system = program.parent_path().filename().string();
        const bool named = std::any_of(edition_.nativeExecutables.begin(), edition_.nativeExecutables.end(),
                                       [&](std::string_view pattern) {
                                           return !pattern.empty() && fs::wildcardMatch(pattern, name);
                                       });
        if (!named || !(fs::wildcardMatch("System", system) || fs::wildcardMatch("System64", system)) ||
            !lexicallyInside(program.string(), places_.home) || !fs::fileExists(program.string()))
            return std::nullopt;
        return program.parent_path().parent_path().string();
    }

    const Edition& edition_;
    const DiscoveryPlaces& places_;
    std::vector<std::string> keys_;
};

} // namespace

std::vector<std::string> FurtherInstallations(GameEdition edition, const DiscoveryPlaces& places)
{
    const Edition* entry = editionAt(edition);
    if (!entry || places.home.empty())
        return {};
    Search search(*entry, places);
    search.defaultPrefix();
    search.lutris();
    search.steam();
    search.bottles();
    search.nativeHomes();
    search.desktopEntries();
    return search.found;
}

bool IsNativeInstallation(GameEdition edition, const std::string& folder, const DiscoveryPlaces& places)
{
    const Edition* entry = editionAt(edition);
    if (!entry || places.home.empty() || folder.empty())
        return false;
    Search search(*entry, places);
    search.nativeHomes();
    search.desktopEntries();
    return std::any_of(search.found.begin(), search.found.end(),
                       [&](const std::string& found) { return SameFolder(found, folder); });
}

bool SameFolder(const std::string& a, const std::string& b)
{
    return folderKey(a) == folderKey(b);
}

} // namespace pelmorra
