#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pelmorra {

class Dialogs;
class Shell;
class ClassesRootRegistry;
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
};

} // namespace pelmorra
