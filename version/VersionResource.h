#pragma once

#include "platform/Error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program's version block: a Windows VS_VERSIONINFO structure, byte for byte, so the same
// values and the same lookups serve on every platform. The build writes it into the executable
// (see resources/VersionBlock.cmake); os::executableVersionBlock reads it back from the file.
//
// Layout (all numbers little-endian, every node starting on a 4-byte boundary of the block):
//   node     = wLength (u16, the node's bytes with its children), wValueLength (u16; bytes for
//              binary values, UTF-16 units with the terminating zero for text values),
//              wType (u16, 0 binary, 1 text), szKey (UTF-16, zero-terminated), padding to 4,
//              value, padding to 4, child nodes
//   root     = "VS_VERSION_INFO", binary value VS_FIXEDFILEINFO (13 u32: signature 0xFEEF04BD,
//              structure version 0x00010000, file version MS/LS, product version MS/LS, flags
//              mask, flags, OS, type, subtype, date MS/LS), children:
//     "StringFileInfo" > "<language><code page>" in 8 upper-case hex digits > one text node per
//              string value ("FileVersion", ...)
//     "VarFileInfo" > "Translation", binary value: language (u16), code page (u16)
namespace pelmorra::version_resource {

inline constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kFixedInfoStructVersion = 0x00010000;
inline constexpr std::size_t kFixedInfoBytes = 13 * 4;

struct StringValue {
    std::string_view key;
    std::string_view value;
};

// What the block says. Texts are ASCII (the resource's code page is Windows-1252; plain ASCII is
// the same in both).
struct Values {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t fileFlagsMask = 0x3F;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 4;   // 32-bit Windows
    std::uint32_t fileType = 1; // application
    std::uint32_t fileSubtype = 0;
    std::uint16_t language = 0x0409;
    std::uint16_t codePage = 0x04E4;
    std::span<const StringValue> strings;
    // A block without "\VarFileInfo\Translation" (only tests write one).
    bool withTranslation = true;
};

// The fixed file information, the root value of the block.
struct FixedFileInfo {
    std::uint32_t signature = 0;
    std::uint32_t structVersion = 0;
    std::uint32_t fileVersionMs = 0;
    std::uint32_t fileVersionLs = 0;
    std::uint32_t productVersionMs = 0;
    std::uint32_t productVersionLs = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMs = 0;
    std::uint32_t fileDateLs = 0;
};

// ---- Writing -------------------------------------------------------------------------------

namespace detail {

// The byte sinks the writer runs on: one that only counts (for the size), one that fills a
// fixed array (compile time), one that fills a vector (run time).
struct CountingSink {
    std::size_t size = 0;
    constexpr void put(std::uint8_t) { ++size; }
    constexpr std::size_t position() const { return size; }
    constexpr void patch16(std::size_t, std::uint16_t) {}
};

template <std::size_t N>
struct ArraySink {
    std::array<std::uint8_t, N> bytes{};
    std::size_t size = 0;
    constexpr void put(std::uint8_t b) { bytes[size++] = b; }
    constexpr std::size_t position() const { return size; }
    constexpr void patch16(std::size_t at, std::uint16_t v)
    {
        bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
};

struct VectorSink {
    std::vector<std::uint8_t> bytes;
    void put(std::uint8_t b) { bytes.push_back(b); }
    std::size_t position() const { return bytes.size(); }
    void patch16(std::size_t at, std::uint16_t v)
    {
        bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
};

template <class Sink>
class Writer {
public:
    constexpr explicit Writer(Sink& sink) : sink_(sink) {}

    constexpr void u16(std::uint16_t v)
    {
        sink_.put(static_cast<std::uint8_t>(v & 0xFF));
        sink_.put(static_cast<std::uint8_t>(v >> 8));
    }
    constexpr void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // ASCII as UTF-16 with its terminating zero; throws on any other character (at compile time
    // that is a compile error).
    constexpr void text(std::string_view s)
    {
        for (char c : s) {
            if (static_cast<unsigned char>(c) > 0x7F || c == '\0')
                throw Error("Version block texts must be plain ASCII");
            u16(static_cast<std::uint16_t>(c));
        }
        u16(0);
    }
    constexpr void align()
    {
        while (sink_.position() % 4 != 0)
            sink_.put(0);
    }
    constexpr std::size_t position() const { return sink_.position(); }

    // Starts a node; returns where its length goes.
    constexpr std::size_t beginNode(std::uint16_t valueLength, std::uint16_t type, std::string_view key)
    {
        align();
        const std::size_t start = position();
        u16(0); // length, patched by endNode
        u16(valueLength);
        u16(type);
        text(key);
        align();
        return start;
    }
    constexpr void endNode(std::size_t start)
    {
        const std::size_t length = position() - start;
        if (length > 0xFFFF)
            throw Error("Version block too large");
        sink_.patch16(start, static_cast<std::uint16_t>(length));
    }

private:
    Sink& sink_;
};

constexpr std::uint32_t highLow(std::uint16_t high, std::uint16_t low)
{
    return (static_cast<std::uint32_t>(high) << 16) | low;
}

constexpr char hexDigit(unsigned v)
{
    return "0123456789ABCDEF"[v & 0xF];
}

} // namespace detail

// The string table's key: language and code page as eight upper-case hex digits ("040904E4").
constexpr std::array<char, 8> translationKey(std::uint16_t language, std::uint16_t codePage)
{
    const std::uint32_t both = detail::highLow(language, codePage);
    std::array<char, 8> key{};
    for (int i = 0; i < 8; ++i)
        key[static_cast<std::size_t>(i)] = detail::hexDigit(both >> (28 - 4 * i));
    return key;
}

template <class Sink>
constexpr void writeBlock(const Values& v, Sink& sink)
{
    detail::Writer<Sink> w(sink);
    const std::size_t root = w.beginNode(static_cast<std::uint16_t>(kFixedInfoBytes), 0, "VS_VERSION_INFO");
    w.u32(kFixedInfoSignature);
    w.u32(kFixedInfoStructVersion);
    w.u32(detail::highLow(v.fileVersion[0], v.fileVersion[1]));
    w.u32(detail::highLow(v.fileVersion[2], v.fileVersion[3]));
    w.u32(detail::highLow(v.productVersion[0], v.productVersion[1]));
    w.u32(detail::highLow(v.productVersion[2], v.productVersion[3]));
    w.u32(v.fileFlagsMask);
    w.u32(v.fileFlags);
    w.u32(v.fileOs);
    w.u32(v.fileType);
    w.u32(v.fileSubtype);
    w.u32(0); // no file date
    w.u32(0);

    const std::size_t stringInfo = w.beginNode(0, 1, "StringFileInfo");
    const std::array<char, 8> key = translationKey(v.language, v.codePage);
    const std::size_t table = w.beginNode(0, 1, std::string_view(key.data(), key.size()));
    for (const StringValue& s : v.strings) {
        if (s.value.size() + 1 > 0xFFFF)
            throw Error("Version block text too long");
        const std::size_t entry = w.beginNode(static_cast<std::uint16_t>(s.value.size() + 1), 1, s.key);
        w.text(s.value);
        w.endNode(entry);
    }
    w.endNode(table);
    w.endNode(stringInfo);

    if (v.withTranslation) {
        const std::size_t varInfo = w.beginNode(0, 1, "VarFileInfo");
        const std::size_t translation = w.beginNode(4, 0, "Translation");
        w.u16(v.language);
        w.u16(v.codePage);
        w.endNode(translation);
        w.endNode(varInfo);
    }
    w.endNode(root);
}

constexpr std::size_t blockSize(const Values& v)
{
    detail::CountingSink sink;
    writeBlock(v, sink);
    return sink.size;
}

// The block as a constant: `constexpr auto block = encode<blockSize(values)>(values);`
template <std::size_t N>
constexpr std::array<std::uint8_t, N> encode(const Values& v)
{
    detail::ArraySink<N> sink;
    writeBlock(v, sink);
    return sink.bytes;
}

std::vector<std::uint8_t> encodeToVector(const Values& v);

// ---- Reading -------------------------------------------------------------------------------

// A parsed block; lookups go by value paths as the Windows version API names them.
class VersionBlock {
public:
    // Nothing when the bytes are not a well-formed block (root node "VS_VERSION_INFO" within the
    // bytes).
    static std::optional<VersionBlock> parse(std::vector<std::uint8_t> bytes);

    // The value bytes at a path: "\" is the root's value (the fixed file information),
    // "\VarFileInfo\Translation" the translation entries, "\StringFileInfo\040904E4\FileVersion"
    // a text value (UTF-16 units). Keys compare without regard to ASCII case. Nothing when a
    // node on the path is missing or malformed.
    std::optional<std::span<const std::uint8_t>> query(std::string_view path) const;

    // The root's fixed file information; nothing when its value is too short or its signature
    // is wrong.
    std::optional<FixedFileInfo> fixedInfo() const;
    // The first "\VarFileInfo\Translation" entry as language and code page.
    std::optional<std::array<std::uint16_t, 2>> firstTranslation() const;
    // A text value up to its terminating zero, in UTF-8.
    std::optional<std::string> text(std::string_view path) const;

private:
    explicit VersionBlock(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::vector<std::uint8_t> bytes_;
};

} // namespace pelmorra::version_resource
