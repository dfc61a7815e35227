// The conversion benchmark: how fast TBmpToJpeg and a whole conversion run turn screenshots into
// JPEG files, measured against a bare libjpeg-turbo encode of the same pictures from memory, and
// how much memory a conversion takes.
//
//   pelmorra_bench [--input DIR] [--output DIR] [--shots N] [--pictures N] [--rounds N] [--runs N] [--workers N]
//                  [--naming]
//
// --input   take the bitmaps (*.bmp) of DIR instead of generated 1920x1080 and 2560x1440 shots
//           (they are only read; the run works on copies)
// --output  work in DIR and keep what was written there (default: a temporary folder, removed)
// --shots   screenshots in the conversion run (default 200)
// --pictures generated pictures of each size for the converter batch (default 4)
// --rounds  timed rounds of the converter batch; the fastest round counts (default 5)
// --runs    timed conversion runs of each kind; the fastest counts, against the fastest bare
//           encoder measured before, between and after them (default 3)
// --workers workers of the overlapped run (default: the cores this process may use, so
//           `taskset -c 0 pelmorra_bench` measures it on one core)
// --naming  only the naming in a crowded folder (the last lines of a full benchmark; at least 5 runs)
//
// The naming line fails the benchmark (exit status 1) when new shots take more than twice as long
// in a folder crowded with earlier conversions of their names as in an empty one.

#include "BareEncoder.h"
#include "BenchHost.h"
#include "CommandLineRun.h"
#include "LeastShotWork.h"
#include "MemoryProbe.h"
#include "ProcessorTime.h"

#include "BitmapFactory.h"
#include "TestFiles.h"
#include "conversion/BmpReader.h"
#include "conversion/BmpToJpg.h"
#include "conversion/JpegEncoder.h"
#include "conversion/ConversionRun.h"
#include "conversion/ConversionWorkers.h"
#include "platform/Processors.h"
#include "platform/Error.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jconfig.h>
#include <malloc.h>
#include <fcntl.h>
#include <unistd.h>

#define PELMORRA_TEXT(x) #x
#define PELMORRA_TEXT_OF(x) PELMORRA_TEXT(x)

namespace pelmorra::bench {
namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How much faster the command line must be on two cores or more than on one.
constexpr double kLeastCommandLineSpeedUp = 1.3;

struct Options {
    std::string input;
    std::string output;
    int shots = 200;
    int pictures = 4;
    int rounds = 5;
    int runs = 3;
    unsigned workers = os::usableProcessorCount();
    bool namingOnly = false;
};

// One screenshot: its bitmap file and its picture as packed blue-green-red rows, top first.
struct Shot {
    std::string bitmap;
    std::string name; // without extension
    int width = 0;
    int height = 0;
    std::uintmax_t fileSize = 0;
    std::vector<std::uint8_t> bgr;
};

struct Group {
    std::string title;
    std::vector<Shot> shots;
    double bareMegapixelsPerSecond = 0;
};

// Gives freed heap memory back to the system, so that a baseline shows what is really in use.
void releaseFreeMemory()
{
    malloc_trim(0);
}

double megapixels(const Shot& shot)
{
    return static_cast<double>(shot.width) * shot.height / 1e6;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Processor time of every thread of this process so far, user and system.
double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto toSeconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

double mib(std::int64_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--input" && (v = value()))
            options.input = v;
        else if (arg == "--output" && (v = value()))
            options.output = v;
        else if (arg == "--shots" && (v = value()))
            options.shots = std::max(1, std::atoi(v));
        else if (arg == "--pictures" && (v = value()))
            options.pictures = std::max(1, std::atoi(v));
        else if (arg == "--rounds" && (v = value()))
            options.rounds = std::max(1, std::atoi(v));
        else if (arg == "--runs" && (v = value()))
            options.runs = std::max(1, std::atoi(v));
        else if (arg == "--workers" && (v = value()))
            options.workers = static_cast<unsigned>(std::max(1, std::atoi(v)));
        else if (arg == "--naming")
            options.namingOnly = true;
        else {
            std::fprintf(stderr, "usage: pelmorra_bench [--input DIR] [--output DIR] [--shots N] [--pictures N] "
                                 "[--rounds N] [--runs N] [--workers N] [--naming]\n");
            return false;
        }
    }
    return true;
}

Group generatedGroup(const stdfs::path& folder, int width, int height, int count)
{
    Group group{std::to_string(count) + " generated pictures of " + std::to_string(width) + "x" +
                    std::to_string(height),
                {},
                0};
    stdfs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const test::Picture picture = test::photoLikePicture(width, height, static_cast<unsigned>(i + 1));
        Shot shot;
        shot.name = "Shot" + std::to_string(10001 + i).substr(1);
        shot.bitmap = (folder / (shot.name + ".bmp")).string();
        shot.width = width;
        shot.height = height;
        test::writeFile(shot.bitmap, test::makeBitmap(picture));
        shot.fileSize = stdfs::file_size(shot.bitmap);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
        shot.bgr.assign(bytes, bytes + picture.pixels.size() * 3);
        group.shots.push_back(std::move(shot));
    }
    return group;
}

Group inputGroup(const stdfs::path& folder)
{
    std::vector<stdfs::path> files;
    for (const auto& entry : stdfs::directory_iterator(folder)) {
        if (entry.is_regular_file() && text::equalIgnoringCase(entry.path().extension().string(), ".bmp"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    Group group;
    BmpReader reader;
    for (const stdfs::path& file : files) {
        const std::vector<std::uint8_t> bytes = test::readBytes(file.string());
        try {
            reader.read(bytes.data(), bytes.size());
        } catch (const Error& e) {
            std::printf("skipped %s: %s\n", file.string().c_str(), e.what());
            continue;
        }
        Shot shot;
        shot.bitmap = file.string();
        shot.name = file.stem().string();
        shot.width = reader.width();
        shot.height = reader.height();
        shot.fileSize = bytes.size();
        const std::size_t rowBytes = static_cast<std::size_t>(shot.width) * 3;
        shot.bgr.resize(rowBytes * static_cast<std::size_t>(shot.height));
        for (int y = 0; y < shot.height;) {
            const std::uint8_t* const* rows = nullptr;
            const int count = reader.rowsFrom(y, rows);
            for (int i = 0; i < count; ++i)
                std::memcpy(shot.bgr.data() + static_cast<std::size_t>(y + i) * rowBytes, rows[i], rowBytes);
            y += count;
        }
        group.shots.push_back(std::move(shot));
    }
    group.title = std::to_string(group.shots.size()) + " bitmaps from " + folder.string();
    return group;
}

void removeJpegs(const Group& group, const stdfs::path& jpegFolder)
{
    for (const Shot& shot : group.shots)
        stdfs::remove(jpegFolder / (shot.name + ".jpg"));
}

// Memory first (a fresh converter, each shot once), then timed rounds of the bare encoder, of our
// reader and encoder on the bitmap bytes in memory, and of Convert (file in, file out, closed;
// not flushed, as nothing is deleted).
void measureGroup(Group& group, const stdfs::path& jpegFolder, int rounds)
{
    stdfs::create_directories(jpegFolder);
    double pixels = 0;
    for (const Shot& shot : group.shots)
        pixels += megapixels(shot);
    auto jpegPath = [&](const Shot& shot) { return (jpegFolder / (shot.name + ".jpg")).string(); };

    TBmpToJpeg converter;
    auto convert = [&](const Shot& shot) {
        converter.BmpFile = shot.bitmap;
        converter.JpegFile = jpegPath(shot);
        converter.Convert();
    };

    releaseFreeMemory();
    const std::int64_t baseline = memory::resident();
    const bool peakResets = memory::resetPeak();
    std::int64_t firstPeak = 0;
    std::int64_t limit = 0;
    for (std::size_t i = 0; i < group.shots.size(); ++i) {
        convert(group.shots[i]);
        if (i == 0)
            firstPeak = memory::peak() - baseline;
        const auto allowed =
            static_cast<std::int64_t>(group.shots[i].fileSize + stdfs::file_size(jpegPath(group.shots[i])));
        limit = std::max(limit, allowed + (std::int64_t{8} << 20));
    }
    const std::int64_t batchPeak = memory::peak() - baseline;

    std::vector<std::vector<std::uint8_t>> files;
    for (const Shot& shot : group.shots)
        files.push_back(test::readBytes(shot.bitmap));
    BareEncoder bare;
    BmpReader reader;
    JpegEncoder encoder;
    for (std::size_t i = 0; i < group.shots.size(); ++i) { // warm-up
        bare.encode(group.shots[i].bgr.data(), group.shots[i].width, group.shots[i].height);
        reader.read(files[i].data(), files[i].size());
        encoder.encode(reader);
    }
    double bestBare = 1e30;
    double bestMemory = 1e30;
    double bestConvert = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        for (const Shot& shot : group.shots)
            bare.encode(shot.bgr.data(), shot.width, shot.height);
        bestBare = std::min(bestBare, seconds(Clock::now() - start));

        start = Clock::now();
        for (const auto& file : files) {
            reader.read(file.data(), file.size());
            encoder.encode(reader);
        }
        bestMemory = std::min(bestMemory, seconds(Clock::now() - start));

        removeJpegs(group, jpegFolder); // a run never converts onto an existing JPEG
        ::sync();
        start = Clock::now();
        for (const Shot& shot : group.shots)
            convert(shot);
        bestConvert = std::min(bestConvert, seconds(Clock::now() - start));
    }

    const double count = static_cast<double>(group.shots.size());
    group.bareMegapixelsPerSecond = pixels / bestBare;
    std::printf("%s\n", group.title.c_str());
    std::printf("  bare libjpeg from memory     %7.1f MP/s   %6.2f ms a picture\n", group.bareMegapixelsPerSecond,
                1000 * bestBare / count);
    const double memoryRate = pixels / bestMemory;
    std::printf("  reader + encoder from memory %7.1f MP/s   %6.2f ms a picture   ratio %.3f\n", memoryRate,
                1000 * bestMemory / count, memoryRate / group.bareMegapixelsPerSecond);
    const double convertRate = pixels / bestConvert;
    std::printf("  Convert, file to file        %7.1f MP/s   %6.2f ms a picture   ratio %.3f\n", convertRate,
                1000 * bestConvert / count, convertRate / group.bareMegapixelsPerSecond);
    if (peakResets)
        std::printf("  memory of a fresh converter above baseline: %.1f MiB after the first conversion, %.1f MiB "
                    "after %zu; allowed %.1f MiB (bitmap + JPEG + 8 MiB)\n",
                    mib(firstPeak), mib(batchPeak), group.shots.size(), mib(limit));
    else
        std::printf("  (this kernel does not reset the memory peak; see ru_maxrss below)\n");
}

// A UT2004 game folder with `count` screenshots copied from the group's bitmaps; returns their
// megapixels.
double prepareGameFolder(const Group& group, const stdfs::path& gameFolder, int count)
{
    const stdfs::path screenshots = gameFolder / "ScreenShots";
    stdfs::remove_all(gameFolder);
    stdfs::create_directories(screenshots);
    double pixels = 0;
    for (int i = 0; i < count; ++i) {
        const Shot& shot = group.shots[static_cast<std::size_t>(i) % group.shots.size()];
        char name[32];
        std::snprintf(name, sizeof name, "Shot%05d.bmp", i + 1);
        stdfs::copy_file(shot.bitmap, screenshots / name);
        pixels += megapixels(shot);
    }
    ::sync(); // let the copies reach the disk before the clock starts
    return pixels;
}

struct RunResult {
    double seconds = 0;
    double processorSeconds = 0; // all threads, user and system
    std::int64_t peak = 0;       // resident memory above the baseline; -1 when it cannot be measured
    std::string status;
    int jpegs = 0;
    int bitmaps = 0;
};

// One conversion run with option 0 (JPEG beside the bitmap, bitmap deleted) over a fresh game
// folder, timed, with its memory peak.
template <typename Run>
RunResult timeRun(const Group& group, const stdfs::path& gameFolder, int count, double& pixels, Run&& convert)
{
    pixels = prepareGameFolder(group, gameFolder, count);
    BenchHost host(gameFolder.string());
    releaseFreeMemory();
    const std::int64_t baseline = memory::resident();
    const bool peakResets = memory::resetPeak();
    const double processorAtStart = processorSeconds();
    const auto start = Clock::now();
    convert(host);
    RunResult result;
    result.seconds = seconds(Clock::now() - start);
    result.processorSeconds = processorSeconds() - processorAtStart;
    result.peak = peakResets ? memory::peak() - baseline : -1;
    result.status = host.status();
    for (const auto& entry : stdfs::directory_iterator(gameFolder / "ScreenShots")) {
        result.jpegs += entry.path().extension() == ".jpg";
        result.bitmaps += entry.path().extension() == ".bmp";
    }
    return result;
}

// The bare encoder's rate over the group's pictures, fastest of `rounds` rounds.
double bareMegapixelsPerSecond(const Group& group, int rounds)
{
    BareEncoder bare;
    double pixels = 0;
    for (const Shot& shot : group.shots) {
        bare.encode(shot.bgr.data(), shot.width, shot.height); // warm-up
        pixels += megapixels(shot);
    }
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (const Shot& shot : group.shots)
            bare.encode(shot.bgr.data(), shot.width, shot.height);
        best = std::min(best, seconds(Clock::now() - start));
    }
    return pixels / best;
}

// Keeps the faster run (and the larger memory peak) of the two.
void keepFaster(std::optional<RunResult>& kept, const RunResult& result)
{
    if (!kept) {
        kept = result;
        return;
    }
    const std::int64_t peak = std::max(kept->peak, result.peak);
    if (result.seconds < kept->seconds)
        kept = result;
    kept->peak = peak;
}

// The whole conversion run, with one worker (a fresh engine) and overlapped (fresh
// workers, as many as this process may use cores unless told otherwise), `runs` times each. The
// bare encoder is measured again before each pair and after the last, and its fastest rate is the
// one the runs are compared with, so that a machine whose speed drifts does not flatter them.
void measureRun(Group& group, const stdfs::path& gameFolder, int count, unsigned workers, int runs, int rounds)
{
    double pixels = 0;
    std::optional<RunResult> fastestOne;
    std::optional<RunResult> fastestOverlapped;
    unsigned inFlight = 0;
    std::optional<LeastShotWork> least;
    for (int run = 0; run < runs; ++run) {
        group.bareMegapixelsPerSecond = std::max(group.bareMegapixelsPerSecond, bareMegapixelsPerSecond(group, rounds));
        keepFaster(fastestOne, timeRun(group, gameFolder, count, pixels, [](BenchHost& host) {
                       ConversionWorkers one(1); // one shot encoded after the other
                       ConvertScreenShots(host, one);
                   }));
        keepFaster(fastestOverlapped, timeRun(group, gameFolder, count, pixels, [&](BenchHost& host) {
                       ConversionWorkers pool(workers);
                       inFlight = pool.shotsInFlight();
                       ConvertScreenShots(host, pool);
                   }));
        std::vector<std::string> bitmaps;
        prepareGameFolder(group, gameFolder, count);
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Shot%05d.bmp", i);
            bitmaps.push_back((gameFolder / "ScreenShots" / name).string());
        }
        if (const auto work = doLeastShotWork(bitmaps);
            work && (!least || work->processorSecondsPerShot < least->processorSecondsPerShot))
            least = work;
    }
    group.bareMegapixelsPerSecond = std::max(group.bareMegapixelsPerSecond, bareMegapixelsPerSecond(group, rounds));
    const RunResult& one = *fastestOne;
    const RunResult& overlapped = *fastestOverlapped;

    std::uintmax_t largestBitmap = 0;
    std::uintmax_t largestJpeg = 0;
    for (const auto& entry : stdfs::directory_iterator(gameFolder / "ScreenShots"))
        largestJpeg = std::max(largestJpeg, entry.file_size());
    for (const Shot& shot : group.shots)
        largestBitmap = std::max(largestBitmap, shot.fileSize);
    const auto allowed = static_cast<std::int64_t>(inFlight * (largestBitmap + largestJpeg)) + (std::int64_t{8} << 20);

    std::printf("conversion run, %d shots of %s, fastest of %d runs each; bare libjpeg at its fastest %.1f MP/s "
                "(%.2f ms a picture)\n",
                count, group.title.c_str(), runs, group.bareMegapixelsPerSecond,
                1000 * megapixels(group.shots.front()) / group.bareMegapixelsPerSecond);
    auto line = [&](const char* title, const RunResult& result) {
        const double rate = pixels / result.seconds;
        std::printf("  %-28s %7.1f MP/s   %6.2f ms a shot      ratio %.3f   (%.1f s; processor %.2f ms a shot)\n",
                    title, rate, 1000 * result.seconds / count, rate / group.bareMegapixelsPerSecond, result.seconds,
                    1000 * result.processorSeconds / count);
    };
    line("one worker", one);
    char title[64];
    std::snprintf(title, sizeof title, "overlapped, %u in flight", inFlight);
    line(title, overlapped);
    if (least) {
        const double bareSeconds = megapixels(group.shots.front()) / group.bareMegapixelsPerSecond;
        std::printf(
            "  least work of a shot, one thread, nothing checked (read, encode, write, flush, delete): processor "
            "%.2f ms a shot, so ratio %.3f at best on one core\n",
            1000 * least->processorSecondsPerShot, bareSeconds / least->processorSecondsPerShot);
    }
    std::printf("  overlapped: %d JPEG files written, %d bitmaps left; status \"%s\"\n", overlapped.jpegs,
                overlapped.bitmaps, overlapped.status.c_str());
    if (overlapped.peak >= 0)
        std::printf("  memory above baseline: %.1f MiB one worker, %.1f MiB overlapped; allowed %.1f MiB "
                    "(%u shots in flight x (bitmap + JPEG) + 8 MiB)\n",
                    mib(one.peak), mib(overlapped.peak), mib(allowed), inFlight);
    else
        std::printf("  (this kernel does not reset the memory peak; see ru_maxrss below)\n");
}

// The program's command line over the same shots, on every core this process may use against
// pinned to one; with two cores or more it must be at least 1.3 times as fast. False when not.
bool measureCommandLine(const Group& group, const stdfs::path& gameFolder, int count, int runs)
{
    const CommandLineTimes times = timeCommandLine(
        PELMORRA_PROGRAM, gameFolder.string(), [&] { prepareGameFolder(group, gameFolder, count); }, runs);
    const double ratio = times.oneCore / times.allCores;
    const bool enough = times.cores < 2 || ratio >= kLeastCommandLineSpeedUp;
    std::printf("command line (Pelmorra --convert), %d shots, fastest of %d runs each: %.2f s on %u cores, %.2f s "
                "pinned to one core: %.2fx%s%s\n",
                count, runs, times.allCores, times.cores, times.oneCore, ratio,
                times.cores < 2 ? " (one core only: not compared)"
                                : (enough ? " (at least 1.3x: OK)" : " FAIL: below 1.3x"),
                times.succeeded ? "" : "; FAIL: a run did not convert every shot");
    return enough && times.succeeded;
}

// Naming in a crowded folder: new shots beside many earlier conversions of their names must cost
// about what they cost in an empty folder, however many names the folder holds.
constexpr int kCrowdedShots = 50;
constexpr int kEarlierConversions = 1000; // of each shot's name: "Shot00001.jpg", then "_1" to "_1000"
constexpr double kMostCrowdedRatio = 2.0;
// The naming runs take a fraction of a second: more of them than --runs steady the fastest.
constexpr int kLeastNamingRuns = 5;

// Screenshot k (from 1) of the crowded-folder runs with the extension, or its n-th "_n" name.
std::string crowdedName(int k, const char* extension, int n = 0)
{
    char name[48];
    if (n > 0)
        std::snprintf(name, sizeof name, "Shot%05d_%d%s", k, n, extension);
    else
        std::snprintf(name, sizeof name, "Shot%05d%s", k, extension);
    return name;
}

// Empty files, made with no more than an open and a close each, so that 50,050 take little time.
void makeEmptyFile(const std::string& path)
{
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    ::close(handle);
}

// A game folder whose screenshot folder holds the new shots (32x32) and, when crowded, every
// earlier conversion of their names; what an earlier run of this left is cleared first.
void prepareCrowdedFolder(const stdfs::path& gameFolder, bool crowded)
{
    const stdfs::path screenshots = gameFolder / "ScreenShots";
    if (!crowded || !stdfs::exists(screenshots / crowdedName(1, ".jpg"))) {
        stdfs::remove_all(gameFolder);
        stdfs::create_directories(screenshots);
        for (int k = 1; crowded && k <= kCrowdedShots; ++k)
            for (int n = 0; n <= kEarlierConversions; ++n)
                makeEmptyFile((screenshots / crowdedName(k, ".jpg", n)).string());
    }
    for (int k = 1; k <= kCrowdedShots; ++k) {
        stdfs::remove(screenshots / crowdedName(k, ".jpg", crowded ? kEarlierConversions + 1 : 0));
        test::writeFile((screenshots / crowdedName(k, ".bmp")).string(),
                        test::makeBitmap(test::photoLikePicture(32, 32, static_cast<unsigned>(k))));
    }
    ::sync(); // the clock measures the run, not what the set-up left for the disk
}

struct CrowdedResult {
    double seconds = 1e30; // the fastest run
    bool named = true;     // every shot got the first free name and left no bitmap behind
};

// One run of the kind over the folder with fresh shots; keeps the faster time.
template <typename Run>
void timeCrowdedRun(const stdfs::path& gameFolder, bool crowded, CrowdedResult& result, Run&& convert)
{
    prepareCrowdedFolder(gameFolder, crowded);
    BenchHost host(gameFolder.string());
    const auto start = Clock::now();
    convert(host);
    result.seconds = std::min(result.seconds, seconds(Clock::now() - start));
    const stdfs::path screenshots = gameFolder / "ScreenShots";
    for (int k = 1; k <= kCrowdedShots; ++k) {
        if (!stdfs::exists(screenshots / crowdedName(k, ".jpg", crowded ? kEarlierConversions + 1 : 0)) ||
            stdfs::exists(screenshots / crowdedName(k, ".bmp")))
            result.named = false;
    }
}

// Prints the naming lines, one a kind of run; false when a crowded folder costs more than
// kMostCrowdedRatio times an empty one, or a shot did not get its name. The runs into the empty
// and the crowded folder take turns, so that a machine whose speed drifts favours neither.
bool measureNaming(const stdfs::path& work, unsigned workers, int runs)
{
    const stdfs::path emptyGame = work / "UT2004-empty";
    const stdfs::path crowdedGame = work / "UT2004-crowded";
    const auto oneByOne = [](BenchHost& host) {
        ConversionWorkers one(1);
        ConvertScreenShots(host, one);
    };
    unsigned inFlight = 0;
    const auto overlapped = [&](BenchHost& host) {
        ConversionWorkers pool(workers);
        inFlight = pool.shotsInFlight();
        ConvertScreenShots(host, pool);
    };
    CrowdedResult emptyOne;
    CrowdedResult crowdedOne;
    CrowdedResult emptyOverlapped;
    CrowdedResult crowdedOverlapped;
    for (int run = 0; run < runs; ++run) {
        timeCrowdedRun(emptyGame, false, emptyOne, oneByOne);
        timeCrowdedRun(crowdedGame, true, crowdedOne, oneByOne);
        timeCrowdedRun(emptyGame, false, emptyOverlapped, overlapped);
        timeCrowdedRun(crowdedGame, true, crowdedOverlapped, overlapped);
    }
    stdfs::remove_all(emptyGame);
    stdfs::remove_all(crowdedGame);

    std::printf("naming in a crowded folder: %d new shots of 32x32 into an empty folder and into one of %d files "
                "(%d earlier conversions of each name), fastest of %d runs each\n",
                kCrowdedShots, kCrowdedShots * (kEarlierConversions + 1), kEarlierConversions, runs);
    bool passed = true;
    auto line = [&](const char* title, const CrowdedResult& empty, const CrowdedResult& crowded) {
        const double ratio = crowded.seconds / empty.seconds;
        const bool ok = ratio <= kMostCrowdedRatio && empty.named && crowded.named;
        std::printf("  %-28s empty %6.3f s   crowded %6.3f s   ratio %.2f (at most %.1f)%s\n", title, empty.seconds,
                    crowded.seconds, ratio, kMostCrowdedRatio, ok ? "" : "   FAIL");
        if (!empty.named || !crowded.named)
            std::printf("  FAIL: a shot did not get the first free name, or its bitmap stayed\n");
        passed = passed && ok;
    };
    line("one worker", emptyOne, crowdedOne);
    char title[64];
    std::snprintf(title, sizeof title, "overlapped, %u in flight", inFlight);
    line(title, emptyOverlapped, crowdedOverlapped);
    return passed;
}

int run(const Options& options)
{
    const bool keep = !options.output.empty();
    std::optional<test::TempFolder> temporary; // removed with everything in it, also on an error
    if (!keep)
        temporary.emplace();
    const stdfs::path work = keep ? stdfs::path(options.output) : stdfs::path(temporary->path());
    stdfs::create_directories(work);

    std::printf("Pelmorra conversion benchmark: libjpeg-turbo %s, float DCT, quality 90; working in %s\n",
                PELMORRA_TEXT_OF(LIBJPEG_TURBO_VERSION), work.string().c_str());
    if (options.namingOnly)
        return measureNaming(work, options.workers, std::max(options.runs, kLeastNamingRuns)) ? 0 : 1;
    std::vector<Group> groups;
    if (!options.input.empty()) {
        groups.push_back(inputGroup(options.input));
        if (groups.back().shots.empty())
            throw std::runtime_error("no readable bitmaps in " + options.input);
    } else {
        groups.push_back(generatedGroup(work / "bitmaps-1920x1080", 1920, 1080, options.pictures));
        groups.push_back(generatedGroup(work / "bitmaps-2560x1440", 2560, 1440, options.pictures));
    }
    for (Group& group : groups)
        measureGroup(group, work / "jpeg", options.rounds);
    measureRun(groups.front(), work / "UT2004", options.shots, options.workers, options.runs, options.rounds);
    const bool commandLineFast = measureCommandLine(groups.front(), work / "UT2004", options.shots, options.runs);
    std::printf("process peak (ru_maxrss): %.1f MiB\n", mib(memory::processPeak()));
    const bool namingFlat = measureNaming(work, options.workers, std::max(options.runs, kLeastNamingRuns));
    return commandLineFast && namingFlat ? 0 : 1;
}

} // namespace
} // namespace pelmorra::bench

int main(int argc, char** argv)
{
    pelmorra::bench::Options options;
    if (!pelmorra::bench::parse(argc, argv, options))
        return 2;
    try {
        return pelmorra::bench::run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
