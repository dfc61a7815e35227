#pragma once

#include <string>
#include <string_view>

namespace pelmorra {

// A Windows profile (INI) file, read and written key by key the way the Windows profile functions
// do: section and key names compare without regard to case, blanks around names and values are
// ignored on reading, the first of two equal sections or keys wins. A write changes only the line of
// its key (or adds the key after the last key of its section, or the section at the end of the file)
// and keeps every other byte, comments, blank lines and line ends included.
class ProfileFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit ProfileFile(std::string path);

    // The key's value, or defaultValue when the section or key is absent. A value in matching quotes
    // loses them; a value longer than 2047 characters is cut there.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Sets the key and writes the file to disk at once (a new file is created). The file on disk is
    // replaced only by a complete new copy. Throws pelmorra::Error("Unable to write to <path>").
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    const std::string& path() const { return path_; }
    // The file's bytes as they stand (after the writes so far).
    const std::string& contents() const { return text_; }

private:
    void store(const std::string& newText);

    std::string path_;
    std::string text_;
    bool unreadable_ = false;
};

// Longest value the reader hands back, as the Windows functions' 2048-character buffer allows.
inline constexpr std::size_t kProfileValueLimit = 2047;

} // namespace pelmorra
