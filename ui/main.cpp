#include "commandline/CommandLine.h"
#include "commandline/Options.h"
#include "installation/FurtherPlaces.h"
#include "installation/Settings.h"
#include "platform/Dialogs.h"
#include "platform/ProgramStart.h"
#include "platform/SystemRegistry.h"
#include "platform/Terminal.h"
#include "platform/WinePrefix.h"
#include "ui/FormAbout.h"
#include "ui/FormMain.h"
#include "ui/DesktopNotification.h"
#include "ui/Fonts.h"
#include "ui/QtDialogs.h"
#include "ui/QtShell.h"
#include "ui/Services.h"
#include "resources/Artwork.h"
#include "version/UpdateCheck.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The last line of defence: an error that escapes an event handler is reported, and the program
// goes on, instead of crossing Qt's event loop.
class PelmorraApplication : public QApplication {
public:
    using QApplication::QApplication;
    pelmorra::Dialogs* dialogs = nullptr;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            if (dialogs)
                dialogs->errorReport(pelmorra::errorReportText(error.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // The arguments in UTF-8, whatever the system hands main().
    std::vector<std::string> programArguments = pelmorra::ProgramArguments(argc, argv);
    std::vector<char*> utf8Argv;
    for (std::string& argument : programArguments)
        utf8Argv.push_back(argument.data());
    utf8Argv.push_back(nullptr);
    argc = static_cast<int>(programArguments.size());
    argv = utf8Argv.data();

    // With arguments the program is the command line: decided before any window system is
    // touched, so it runs without a display. Without arguments, or with only Qt's own options of a
    // window (which QApplication takes), it is the window.
    const std::vector<std::string> arguments =
        argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    if (!pelmorra::OpensTheWindow(arguments)) {
        pelmorra::UseStartingConsole();
        return pelmorra::RunCommandLine(argc, argv);
    }
    // Qt would abort without a display; the player is told what works instead. A platform chosen
    // with -platform needs none, as one chosen through QT_QPA_PLATFORM.
    if (const std::string reason = pelmorra::MissingDisplayReason();
        !reason.empty() && !pelmorra::ChoosesQtPlatform(arguments)) {
        const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "Pelmorra").filename().string();
        std::fprintf(stderr,
                     "%s: %s, so the window cannot open.\n"
                     "%s --convert converts the screenshots without a window; %s --help tells more.\n",
                     name.c_str(), reason.c_str(), name.c_str(), name.c_str());
        return 2;
    }

    PelmorraApplication app(argc, argv);
    pelmorra::InstallFontSubstitutions();
    app.setWindowIcon(pelmorra::artwork::programIcon());
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELMORRA_APP_ID));
    app.setQuitOnLastWindowClosed(false); // the main window asks for the end itself

    // Started through a link (say, one in a game's System folder), the program is the link.
    const std::string executablePath = pelmorra::RunningExecutablePath(argc > 0 ? argv[0] : "");
    const std::string title = pelmorra::ApplicationTitle(executablePath);

    pelmorra::QtDialogs dialogs(QString::fromStdString(title));
    app.dialogs = &dialogs;
    pelmorra::QtShell shell;
    const std::string prefix = pelmorra::defaultWinePrefix();
    // The default prefix's registry shares its reader with the search of the player's other prefixes.
    const auto registryFiles = pelmorra::SystemRegistryFiles(pelmorra::DiscoveryRegistryKeys());
    const auto registry = pelmorra::SystemClassesRoot(registryFiles);

    pelmorra::Services services{
        dialogs,
        shell,
        *registry,
        prefix,
        executablePath,
        [] { return pelmorra::MakeMakerUpdateClient(); },
        [] { QCoreApplication::quit(); },
        pelmorra::homeFolder(),
        pelmorra::environmentFolder("XDG_DATA_HOME"),
        pelmorra::environmentFolder("XDG_CONFIG_HOME"),
        registryFiles,
        pelmorra::DesktopNotification,
    };

    // The main window first (its creation runs the start-up sequence), then the About window
    // that is made at start and never shown. They go in reverse order: About first.
    pelmorra::TFormMain formMain(services);
    dialogs.setMainWindow(&formMain);
    auto formAbout = std::make_unique<pelmorra::TFormAbout>(services, formMain.windowTitle());

    formMain.show();
    const int result = app.exec();
    formAbout.reset();
    return result;
}
