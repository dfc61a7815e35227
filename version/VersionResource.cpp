/*
 * Reads the little-endian VS_VERSIONINFO node tree that writeBlock produces and answers path
 * lookups on it. readNode decodes one node into its key plus spans over its value and children,
 * checking each part against the node's length. findChild walks sibling nodes in 4-byte steps, and
 * query follows a backslash path from the root. fixedInfo, firstTranslation and text interpret the
 * value bytes found at a path. The spans that query returns point into the block's bytes_ and are
 * valid only while that block lives.
 */
#include "version/VersionResource.h"

#include "platform/Text.h"

#include <algorithm>

namespace pelmorra::version_resource {

namespace {

constexpr std::size_t kNodeHeaderBytes = 6;
constexpr std::uint16_t kTextType = 1;

std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return text::readU16LE(bytes.subspan(at, 2).data());
}

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return text::readU32LE(bytes.subspan(at, 4).data());
}

constexpr std::size_t alignUp(std::size_t at)
{
    return (at + 3) & ~std::size_t{3};
}

// One node of the block, its parts located within the bytes it was read from.
struct Node {
    std::u16string key;
    std::span<const std::uint8_t> value;
    std::span<const std::uint8_t> children;
};

// The node at the start of `bytes`; nothing when any part of it would lie outside them.
std::optional<Node> readNode(std::span<const std::uint8_t> bytes, std::size_t* length)
{
    if (bytes.size() < kNodeHeaderBytes)
        return std::nullopt;
    // Offsets here are aligned relative to the node's own start, while the layout aligns them
    // against the whole block. The two agree as long as each node starts on a 4-byte boundary of
    // the block.
    const std::size_t nodeLength = u16At(bytes, 0);
    const std::size_t valueLength = u16At(bytes, 2);
    const std::uint16_t type = u16At(bytes, 4);
    // nodeLength counts the node together with its children, so cutting the node to it keeps every
    // later read out of a following sibling.
    if (nodeLength < kNodeHeaderBytes || nodeLength > bytes.size())
        return std::nullopt;
    const std::span<const std::uint8_t> node = bytes.first(nodeLength);

    Node result;
    std::size_t at = kNodeHeaderBytes;
    for (;;) {
        if (at + 2 > node.size())
            return std::nullopt; // key runs past the node
        const std::uint16_t unit = u16At(node, at);
        at += 2;
        if (unit == 0)
            break;
        result.key.push_back(static_cast<char16_t>(unit));
    }
    // The value starts after the key's padding. The min clamps that start, so a key ending at the
    // node's end gives an empty value instead of an out-of-range start.
    const std::size_t valueStart = std::min(alignUp(at), node.size());
    std::size_t valueBytes = valueLength;
    if (type == kTextType) // some writers count text values in bytes; the text ends at its zero anyway
        valueBytes = std::min(valueLength * 2, node.size() - valueStart);
    // Only a binary value can fail here, when its declared byte count exceeds the bytes left in
    // the node.
    if (valueBytes > node.size() - valueStart)
        return std::nullopt;
    result.value = node.subspan(valueStart, valueBytes);
    const std::size_t childrenStart = std::min(alignUp(valueStart + valueBytes), node.size());
    result.children = node.subspan(childrenStart);
    *length = nodeLength;
    return result;
}

bool keyMatches(const std::u16string& key, std::string_view wanted)
{
    if (key.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] > 0x7F || text::foldCase(static_cast<char>(key[i])) != text::foldCase(wanted[i]))
            return false;
    }
    return true;
}

// The child of a node's children area whose key is `wanted`.
std::optional<Node> findChild(std::span<const std::uint8_t> children, std::string_view wanted)
{
    std::size_t at = 0;
    while (at < children.size()) {
        std::size_t length = 0;
        const auto child = readNode(children.subspan(at), &length);
        if (!child)
            return std::nullopt;
        if (keyMatches(child->key, wanted))
            return child;
        // Siblings are padded to 4 bytes. readNode refuses any length under 6, so each step moves
        // `at` forward and the walk ends.
        at = alignUp(at + length);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::uint8_t> encodeToVector(const Values& v)
{
    detail::VectorSink sink;
    writeBlock(v, sink);
    return std::move(sink.bytes);
}

std::optional<VersionBlock> VersionBlock::parse(std::vector<std::uint8_t> bytes)
{
    std::size_t length = 0;
    const auto root = readNode(bytes, &length);
    // The root must decode within the bytes and carry the key VS_VERSION_INFO. Its children are
    // not checked until a lookup reaches them.
    if (!root || !keyMatches(root->key, "VS_VERSION_INFO"))
        return std::nullopt;
    return VersionBlock(std::move(bytes));
}

std::optional<std::span<const std::uint8_t>> VersionBlock::query(std::string_view path) const
{
    std::size_t length = 0;
    auto node = readNode(bytes_, &length);
    if (!node)
        return std::nullopt;
    while (!path.empty()) {
        // Leading, repeated and trailing backslashes are skipped, so a lone backslash returns the
        // root's own value.
        if (path.front() == '\\') {
            path.remove_prefix(1);
            continue;
        }
        const std::size_t end = std::min(path.find('\\'), path.size());
        node = findChild(node->children, path.substr(0, end));
        if (!node)
            return std::nullopt;
        path.remove_prefix(end);
    }
    return node->value;
}

std::optional<FixedFileInfo> VersionBlock::fixedInfo() const
{
    const auto value = query("\\");
    if (!value || value->size() < kFixedInfoBytes)
        return std::nullopt;
    std::array<std::uint32_t, 13> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = u32At(*value, 4 * i);
    if (words[0] != kFixedInfoSignature)
        return std::nullopt;
    return FixedFileInfo{words[0], words[1], words[2], words[3],  words[4],  words[5], words[6],
                         words[7], words[8], words[9], words[10], words[11], words[12]};
}

std::optional<std::array<std::uint16_t, 2>> VersionBlock::firstTranslation() const
{
    const auto value = query("\\VarFileInfo\\Translation");
    if (!value || value->size() < 4)
        return std::nullopt;
    return std::array<std::uint16_t, 2>{u16At(*value, 0), u16At(*value, 2)};
}

std::optional<std::string> VersionBlock::text(std::string_view path) const
{
    const auto value = query(path);
    if (!value)
        return std::nullopt;
    std::u16string units;
    // Units are read in pairs and an odd last byte is ignored. The units include the value's
    // terminating zero when the node holds it.
    for (std::size_t at = 0; at + 1 < value->size(); at += 2)
        units.push_back(static_cast<char16_t>(u16At(*value, at)));
    return text::utf16ToUtf8(units);
}

} // namespace pelmorra::version_resource
