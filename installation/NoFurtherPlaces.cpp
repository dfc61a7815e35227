// On Windows the games are where their file associations and default folders say: the places of
// Linux's game runners (other Wine prefixes, Steam's Proton, native installs) do not exist there.
#include "installation/FurtherPlaces.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace pelmorra {

namespace {

// A folder's text in one form: the spelling the file system has, "." and ".." taken out, no
// separator at the end.
std::string folderKey(const std::string& folder)
{
    std::string key = paths::cleanPath(fs::resolve(folder));
    while (key.size() > 1 && paths::endsWithSeparator(key))
        key.pop_back();
    return key;
}

} // namespace

std::vector<std::string> DiscoveryRegistryKeys()
{
    return {};
}

DiscoveryPlaces WithMemory(DiscoveryPlaces places)
{
    if (!places.memory)
        places.memory = std::make_shared<DiscoveryMemory>();
    return places;
}

std::vector<std::string> FurtherInstallations(GameEdition, const DiscoveryPlaces&)
{
    return {};
}

bool IsNativeInstallation(GameEdition, const std::string&, const DiscoveryPlaces&)
{
    return false;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    // Windows file names compare without regard to case.
    return text::equalIgnoringCase(folderKey(a), folderKey(b));
}

} // namespace pelmorra
