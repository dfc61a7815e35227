// The writer check on Windows: a file some handle has open for writing is held, whatever it shares;
// readers and closed writers leave it free.
#include "WindowsFolder.h"

#include "platform/WriterActive.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

// One way of holding the file while WriterActive is asked; name becomes the generated test name.
struct OpenCase {
    const char* name;
    DWORD access; // 0: the file is not open at all
    // The share mode passed to CreateFileW together with access.
    DWORD sharing;
    // What WriterActive must report while that handle is open.
    bool held;
};

class WriterActiveOnWindows : public ::testing::TestWithParam<OpenCase> {
protected:
    // Each test gets its own temporary folder, removed with its files when the test ends.
    WindowsFolder root;
};

TEST_P(WriterActiveOnWindows, TellsAnOpenWriterAndDisturbsNoHandle)
{
    const std::string path = root / "Shot00001.bmp";
    // The file is made and closed first, so only the handle opened below can hold it.
    writeAndClose(path, "BM");
    HANDLE file = INVALID_HANDLE_VALUE;
    if (GetParam().access != 0) {
        file = ::CreateFileW(wide::longPath(path).c_str(), GetParam().access, GetParam().sharing, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << wide::errorText(::GetLastError());
    }
    // A writer counts as held even when it shares everything; a reader sharing everything does
    // not.
    EXPECT_EQ(WriterActive(path), GetParam().held);
    // Only handles with GENERIC_WRITE are written through; the append-only case is skipped here. A
    // successful write shows the check left the handle usable.
    if (GetParam().access & GENERIC_WRITE) {
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, "more", 4, &written, nullptr)) << "the writer goes on writing";
    }
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    // Once the handle is closed, the same path must be free again.
    EXPECT_FALSE(WriterActive(path)) << "once closed";
}

INSTANTIATE_TEST_SUITE_P(Handles, WriterActiveOnWindows,
                         ::testing::Values(OpenCase{"NotOpen", 0, 0, false},
                                           OpenCase{"OpenForReading", GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
                                           OpenCase{"OpenForWritingSharingEverything", GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
                                           OpenCase{"OpenForWritingSharingReading", GENERIC_WRITE, FILE_SHARE_READ,
                                                    true},
                                           OpenCase{"OpenForAppendingOnly", FILE_APPEND_DATA, FILE_SHARE_READ, true},
                                           OpenCase{"OpenExclusively", GENERIC_READ | GENERIC_WRITE, 0, true}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// A path that does not exist reports no writer instead of being taken as held.
TEST(WriterActiveOnWindowsMissing, AMissingFileHasNoWriter)
{
    WindowsFolder root;
    EXPECT_FALSE(WriterActive(root / "Shot00001.bmp"));
}

} // namespace
} // namespace pelmorra::test
