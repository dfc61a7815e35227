/*
 * Gives a test its own folder under the system's temporary folder and removes it, with everything
 * written into it, when the TempFolder goes out of scope. write stores bytes or text under a name
 * in that folder and returns the full path that path() would give for the same name.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace pelmorra::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        // The random number keeps folders of tests that run at the same time apart.
        path_ = std::filesystem::temp_directory_path() / ("pelmorra-version-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails; the
        // failure is ignored.
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is disabled, so only one object removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (path_ / name).string(); }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        // Opens in binary mode and truncates an existing file, so the bytes land unchanged and
        // replace what was there.
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        return write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path path_;
};

} // namespace pelmorra::testing
