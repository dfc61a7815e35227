#pragma once

#include <string>
#include <string_view>

// The maker's web server: where the published version file lies and where the download page is.
namespace pelmorra {

inline constexpr std::string_view kMakerHost = "www.ferrowind.com";
inline constexpr std::string_view kUpdateFilePath = "/pad/pelmorra.xml";
inline constexpr std::string_view kDownloadPagePath = "/products.php#pelmorra";

// "http://www.ferrowind.com/products.php#pelmorra"
inline std::string downloadPageAddress()
{
    return "http://" + std::string(kMakerHost) + std::string(kDownloadPagePath);
}

} // namespace pelmorra
