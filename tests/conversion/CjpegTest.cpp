// The converter's JPEG is byte for byte what libjpeg's own cjpeg writes of the bitmap at the same
// settings. cjpeg is a Linux tool (libjpeg-turbo-progs): the Windows program's JPEG is compared
// with the Linux program's by the smoke test instead.
#include "conversion/BmpToJpg.h"

#include "BitmapFactory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pelmorra {
namespace {

using namespace test;

TEST(Cjpeg, WritesTheSameBytesAsTheConverter)
{
    const char* cjpeg = "/usr/bin/cjpeg";
    if (!std::filesystem::exists(cjpeg))
        GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
    const TempFolder folder;
    writeFile(folder / "Shot.bmp", makeBitmap(photoLikePicture(97, 61, 5))); // no resolution set
    TBmpToJpeg converter;
    converter.BmpFile = folder / "Shot.bmp";
    converter.JpegFile = folder / "Shot.jpg";
    converter.Convert();
    const std::string command = std::string(cjpeg) + " -quality 90 -dct float -outfile '" + (folder / "cjpeg.jpg") +
                                "' '" + (folder / "Shot.bmp") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readBytes(folder / "Shot.jpg"), readBytes(folder / "cjpeg.jpg"));
}

} // namespace
} // namespace pelmorra
