// The start-up search's processor time in a home with many Wine prefixes of real size: Lutris games
// whose prefixes each hold a system.reg of about 3.6 MB. Prints the processor time until the first
// question and for the whole search over every edition (every question answered No).
//   pelmorra_discovery_bench [prefixes...]      default: 10 40
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "installation/Discovery.h"
#include "installation/FurtherPlaces.h"
#include "installation/InstallationView.h"
#include "installation/SettingsRecord.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/WinePrefix.h"

#include "ProcessorTime.h"
#include "TestFiles.h"

namespace pelmorra::bench {
namespace {

namespace stdfs = std::filesystem;

// Target sizes of the generated registry files; registryText stops only after the entry that
// reaches the target, so each file ends slightly larger.
constexpr std::size_t kSystemRegBytes = 3600 * 1024;
constexpr std::size_t kUserRegBytes = 300 * 1024;

// Keys and values as Wine writes them, until the file has about `bytes` bytes. `extra` goes at
// the middle of the file.
std::string registryText(std::size_t bytes, const std::string& extra)
{
    // Header lines as at the top of a Wine registry file; the loop then appends entries until the
    // text reaches bytes.
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    char line[256];
    for (unsigned n = 0; text.size() < bytes; ++n) {
        // extra is added before each entry whose start falls within the 300 bytes just below half
        // the target size, which places it near the middle of the file.
        if (!extra.empty() && text.size() < bytes / 2 && text.size() + 300 >= bytes / 2)
            text += extra;
        // Three kinds of key take turns, each numbered with n, so no key of a kind repeats.
        switch (n % 3) {
        case 0:
            std::snprintf(
                line, sizeof line,
                "[Software\\\\Classes\\\\CLSID\\\\{%08X-0000-0000-C000-000000000046}\\\\InprocServer32] 1700000000\n"
                "#time=1d9a1b2c3d4e5f6\n@=\"C:\\\\windows\\\\system32\\\\ole32.dll\"\n\"ThreadingModel\"=\"Both\"\n\n",
                n);
            break;
        case 1:
            std::snprintf(
                line, sizeof line,
                "[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\{4d36e968-e325-11ce-bfc1-%012X}] 1700000000\n"
                "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\n"
                "  18,19,1a,1b,1c,1d,1e,1f\n\n",
                n);
            break;
        default:
            std::snprintf(
                line, sizeof line,
                "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Fonts\\\\Font%u] 1700000000\n"
                "\"Name\"=str(2):\"%%SystemRoot%%\\\\Fonts\\\\font%u.ttf\"\n\"Size\"=dword:0000%04x\n\n",
                n, n, n & 0xffff);
            break;
        }
        // snprintf cuts an entry at 255 characters, the size of line minus its terminator.
        text += line;
    }
    return text;
}

// A prefix laid out like a Wine one: a dosdevices/c: link to drive_c, the usual folders, 200
// two-byte .dll files and both registry files.
void makePrefix(const std::string& prefix, const std::string& machineExtra)
{
    stdfs::create_directories(prefix + "/dosdevices");
    for (const char* folder :
         {"windows/system32", "windows/syswow64", "windows/Fonts", "Program Files/Common Files",
          "Program Files/Internet Explorer", "Program Files (x86)/Common Files",
          "Program Files (x86)/Windows Media Player", "ProgramData/Microsoft", "users/steamuser/Temp"})
        stdfs::create_directories(prefix + "/drive_c/" + folder);
    for (int i = 0; i < 200; ++i)
        test::writeFile(prefix + "/drive_c/windows/system32/lib" + std::to_string(i) + ".dll", "MZ");
    // The link target is relative, so c: resolves to this prefix's own drive_c wherever the prefix
    // lies.
    stdfs::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
    test::writeFile(prefix + "/system.reg", registryText(kSystemRegBytes, machineExtra));
    test::writeFile(prefix + "/user.reg", registryText(kUserRegBytes, {}));
}

// Answers the installation view's calls with nothing, so that only the search itself is timed.
class Window : public SettingsRecord, public InstallationView {
public:
    void refreshEditionDisplay() override {}
    void setInstallationChoosable(bool) override {}
};

// Notes the processor time of the first question and answers No to every one.
class NoToEverything : public Dialogs {
public:
    double firstQuestion = -1;
    int questions = 0;

    Answer confirm(const std::string&) override
    {
        // Only the first call records the time; questions counts every call.
        if (questions++ == 0)
            firstQuestion = processorSeconds();
        return Answer::No;
    }
    void error(const std::string&) override {}
    void information(const std::string&) override {}
    void errorReport(const std::string&) override {}
    std::optional<std::string> pickFolder(const std::string&) override { return std::nullopt; }
};

void measure(int prefixes)
{
    test::TempFolder root;
    const std::string home = root / "home";
    const std::string wine = home + "/.wine";
    // The default prefix ~/.wine gets no UT2004 key.
    makePrefix(wine, {});
    for (int i = 0; i < prefixes; ++i) {
        const std::string prefix = home + "/Games/game-" + std::to_string(i);
        // The last prefix holds UT2004, recorded by its installer: the first question comes last.
        const bool last = i + 1 == prefixes;
        makePrefix(prefix,
                   last ? "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1700000000\n"
                          "\"Folder\"=\"C:\\\\Games\\\\UT2004\"\n\n"
                        : "");
        // Besides the registry key, the recorded folder gets a System/UT2004.exe; the comma
        // expression creates its folders before the file is written.
        if (last)
            test::writeFile((stdfs::create_directories(prefix + "/drive_c/Games/UT2004/System"),
                             prefix + "/drive_c/Games/UT2004/System/UT2004.exe"),
                            "MZ");
        // Each game gets a Lutris configuration naming its prefix; repeating create_directories on
        // each pass does nothing once the folder exists.
        stdfs::create_directories(home + "/.config/lutris/games");
        test::writeFile(home + "/.config/lutris/games/game-" + std::to_string(i) + "-1700000000.yml",
                        "game:\n  exe: " + prefix + "/drive_c/Program Files/Game/game.exe\n  prefix: " + prefix +
                            "\nsystem: {}\nwine:\n  version: lutris-GE-Proton8-26-x86_64\n");
    }

    // As a start of the program: the default prefix's registry shares the reader with the search.
    const auto files = std::make_shared<RegistryFiles>(DiscoveryRegistryKeys());
    // registry and places.memory hold the same RegistryFiles, and its reads() is the count
    // printed.
    WineRegistry registry(wine, files);
    DiscoveryPlaces places{home, wine};
    places.memory = std::make_shared<DiscoveryMemory>();
    places.memory->registryFiles = files;
    Window window;
    NoToEverything dialogs;
    // Processor time, not wall time, from just before the search until it returns; firstQuestion
    // is taken on the same clock.
    const double start = processorSeconds();
    ConfirmInstallation(window, registry, DrivePaths(wine), dialogs, false, places);
    const double end = processorSeconds();
    // If no question was asked, firstQuestion stays -1 and the first figure comes out negative.
    std::printf("%3d prefixes (system.reg %.1f MB each): first question after %.3f s, whole search %.3f s of "
                "processor time; %d questions, %d registry files read\n",
                prefixes, kSystemRegBytes / 1048576.0, dialogs.firstQuestion - start, end - start, dialogs.questions,
                files->reads());
}

} // namespace
} // namespace pelmorra::bench

int main(int argc, char* argv[])
{
    std::vector<int> counts;
    // atoi gives 0 for text that is not a number, which measures a home holding only the default
    // prefix.
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10, 40};
    for (const int count : counts)
        pelmorra::bench::measure(count);
    return 0;
}
