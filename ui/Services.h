#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pelmorra {

class Dialogs;
class Shell;
class ClassesRootRegistry;
class RegistryFiles;
class UpdateClient;

// Everything the windows reach outside themselves. main() gives the real ones; tests give
// doubles (scripted dialogs, a recording shell, a temporary Wine prefix, a loopback server).
struct Services {
    Dialogs& dialogs;
    Shell& shell;
    ClassesRootRegistry& registry;
    // The Wine prefix whose drive letters translate Windows paths such as c:\UT2004.
    std::string winePrefix;
    // Full path of the running executable: settings file, readme, version block, own folder.
    std::string executablePath;
    // Makes the HTTP client for one update check.
    std::function<std::unique_ptr<UpdateClient>()> makeUpdateClient;
    // Asks the application to end its message loop.
    std::function<void()> requestQuit;
    // The player's home, where the game runners' configuration and native installs are looked for;
    // empty: nowhere beyond the default Wine prefix.
    std::string homeFolder{};
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME as the game runners use them; empty: their defaults.
    std::string dataHome{};
    std::string configHome{};
    // The registry files' reader that `registry` shares with the search of further prefixes, so
    // that a start reads each file once; empty: every search reads for itself.
    std::shared_ptr<RegistryFiles> registryFiles{};
    // Shows a desktop notification (a summary line and a body); empty: none is shown. It must not
    // block, and a desktop without a notification service must make it do nothing.
    std::function<void(const std::string& summary, const std::string& body)> notify{};
};

} // namespace pelmorra
