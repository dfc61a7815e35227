#pragma once

#include "platform/Dialogs.h"
#include "version/MakerSite.h"
#include "version/UpdateClient.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Whether the maker publishes a newer version than the program's own, and the check command
// around it.
namespace pelmorra {

// The client the program uses: the maker's server, the version file, the default limits.
std::unique_ptr<UpdateClient> MakeMakerUpdateClient();

// The fields of a published version text, delimiter ".": leading characters of codes 1 to 32 are
// skipped; a field is a run of characters above code 32 other than "."; blanks and control
// characters after a field are skipped, and a "." after them with the blanks that follow it (a
// "." at the very end adds an empty field); otherwise the next field starts there, so blanks
// separate fields too. A field starting with '"' runs to its closing quote ('""' stands for one
// quote; without a closing quote, to the end). The text ends at a NUL character.
std::vector<std::string> splitPublishedFields(std::string_view text);

// The evaluation of the reply: the text between the first "<Program_Version>" and the next
// "</Program_Version>" (the whole reply without the opening tag; everything after it without a
// closing tag or when the closing tag follows at once), split into fields, is newer when its
// major, else (majors equal) its minor, else (minors equal too) its release is greater than the
// own one. A field that is not a signed decimal integer counts as 9999; fields are read only as
// the comparison reaches them, and a missing field ends the comparison as not newer. The build
// takes no part.
bool IsPublishedNewer(const std::string& replyText, int ownMajor, int ownMinor, int ownRelease);

// Reads the program's own version from executablePath and fetches the published one. A fetch
// failure shows the error box "Error connecting to server: <message>\nMake sure you are connected
// to the Internet." and is then rethrown; a failure of the evaluation counts as not newer.
bool CheckForUpdate(UpdateClient& client, Dialogs& dialogs, const std::string& executablePath);

// The check command: asks "An Update is available.  Do you want to download it now?" when a newer
// version is published and calls startDownloadTimer on Yes; otherwise shows
// "No Updates are available" when the user started the check (hasSender), nothing for the
// automatic check. Every error ends the command silently (the connection error box has been
// shown by then).
void RunUpdateCheckCommand(UpdateClient& client, Dialogs& dialogs, const std::string& executablePath, bool hasSender,
                           const std::function<void()>& startDownloadTimer);

} // namespace pelmorra
