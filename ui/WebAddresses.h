#pragma once

namespace pelmorra {

// The maker's web pages that the Help menu opens.
inline constexpr const char* kHomePageAddress = "http://www.ferrowind.com";
inline constexpr const char* kForumAddress = "http://forums.ferrowind.com/viewforum.php?f=5";

} // namespace pelmorra
