#pragma once

#include "version/MakerSite.h"

#include <string>

namespace pelmorra {

// The maker's web pages that the Help menu opens. The forum lives on its own server.
inline std::string homePageAddress()
{
    return "http://" + std::string(kMakerHost);
}
inline constexpr const char* kForumAddress = "http://forums.ferrowind.com/viewforum.php?f=5";

} // namespace pelmorra
