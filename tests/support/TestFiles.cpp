// The parts of the tests' real files that are the same on every system.
#include "TestFiles.h"

namespace pelmorra::test {

std::string TempFolder::write(std::string_view name, std::string_view content) const
{
    // The path is built with operator/, so a "/" in the name becomes the native separator.
    const std::string path = *this / name;
    writeFile(path, content);
    return path;
}

std::string TempFolder::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const
{
    // The vector's bytes are reinterpreted as chars, so the file receives them unchanged.
    return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    const std::string content = readFile(path);
    return {content.begin(), content.end()};
}

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A '%' needs two more characters after it; with fewer it is copied as it stands. For
        // example, "a%20b" becomes "a b". When the character after '%' is not a hex digit,
        // std::stoi throws.
        if (text[at] == '%' && at + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out;
}

} // namespace pelmorra::test
