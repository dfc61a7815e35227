// What each output format costs on the benchmark's generated screenshots: the average file size
// and the average time of one Convert (file in, file out, closed), per format.
//
//   pelmorra_format_bench [SHOTS [WIDTH HEIGHT]]     (default 20 shots of 1920x1080)

#include "BitmapFactory.h"
#include "TestFiles.h"
#include "conversion/BmpToJpg.h"
#include "installation/ConversionChoices.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace pelmorra;
    namespace stdfs = std::filesystem;
    // Width and height are read only when both are given; a value below 1, or text atoi reads as
    // 0, becomes 1.
    const int shots = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int width = argc > 3 ? std::max(1, std::atoi(argv[2])) : 1920;
    const int height = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1080;

    const test::TempFolder work;
    std::vector<std::string> bitmaps;
    std::uintmax_t bitmapBytes = 0;
    for (int i = 0; i < shots; ++i) {
        // The same pictures as the conversion benchmark's generated shots.
        const std::string path = work / ("Shot" + std::to_string(10001 + i).substr(1) + ".bmp");
        test::writeFile(path, test::makeBitmap(test::photoLikePicture(width, height, static_cast<unsigned>(i + 1))));
        bitmapBytes += stdfs::file_size(path);
        bitmaps.push_back(path);
    }
    std::printf("%d generated shots of %dx%d, bitmaps %.2f MiB on average\n", shots, width, height,
                static_cast<double>(bitmapBytes) / shots / (1024.0 * 1024.0));
    std::printf("%-22s %14s %12s %10s\n", "format", "average size", "of bitmap", "ms/shot");

    const struct {
        const char* name;
        OutputFormat format;
        int quality;
    } formats[] = {
        {"JPEG quality 90", OutputFormat::Jpeg, 90},
        {"JPEG quality 75", OutputFormat::Jpeg, 75},
        {"JPEG quality 100", OutputFormat::Jpeg, 100},
        {"WebP lossless", OutputFormat::WebP, 0},
        {"PNG", OutputFormat::Png, 0},
    };
    // One converter serves every format and shot; only its fields change between calls.
    TBmpToJpeg converter;
    for (const auto& f : formats) {
        converter.Format = f.format;
        // A quality of 0 marks formats that take none, and the converter then gets
        // kDefaultJpegQuality.
        converter.Quality = f.quality == 0 ? kDefaultJpegQuality : f.quality;
        std::uintmax_t bytes = 0;
        // The clock covers only the conversions; sizing and removing the outputs happen after it
        // stops.
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& bitmap : bitmaps) {
            converter.BmpFile = bitmap;
            converter.JpegFile = bitmap + OutputExtension(f.format);
            converter.Convert();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const std::string& bitmap : bitmaps) {
            bytes += stdfs::file_size(bitmap + OutputExtension(f.format));
            // Removing each format's outputs leaves only the bitmaps in the folder for the next
            // format.
            stdfs::remove(bitmap + OutputExtension(f.format));
        }
        const double average = static_cast<double>(bytes) / shots;
        // The middle column is the average output as a percentage of the average bitmap.
        std::printf("%-22s %10.0f KiB %11.1f%% %10.1f\n", f.name, average / 1024.0,
                    100.0 * average / (static_cast<double>(bitmapBytes) / shots), 1000.0 * seconds / shots);
    }
    return 0;
}
