/*
 * Decides whether the maker's published version is newer than the program's own. CheckForUpdate
 * reads the own version through GetVersionInfo and fetches the reply through the UpdateClient.
 * IsPublishedNewer cuts out the text between the Program_Version tags, splits it into fields and
 * compares major, minor and release in turn. RunUpdateCheckCommand puts the result into dialogs; a
 * fetch error is shown once in CheckForUpdate, rethrown there and swallowed by the command.
 */
#include "version/UpdateCheck.h"

#include "platform/Error.h"
#include "platform/Text.h"
#include "version/CurlUpdateClient.h"
#include "version/uVersion.h"

#include <exception>

namespace pelmorra {

namespace {

constexpr std::string_view kOpeningTag = "<Program_Version>";
constexpr std::string_view kClosingTag = "</Program_Version>";
// A field that does not parse counts as this, so "x.0.0" against an own 3.1.0 is newer at the
// major.
constexpr int kNotANumber = 9999;
constexpr char kDelimiter = '.';
constexpr char kQuote = '"';

// The quoted field starting at text[at] (the opening quote); moves `at` past its closing quote.
std::string quotedField(std::string_view text, std::size_t& at)
{
    std::string field;
    ++at;
    while (at < text.size()) {
        if (text[at] == kQuote) {
            // A doubled quote inside the field is one literal quote, so "a""b" gives a"b.
            if (at + 1 < text.size() && text[at + 1] == kQuote) {
                field.push_back(kQuote);
                at += 2;
                continue;
            }
            ++at;
            return field;
        }
        field.push_back(text[at++]);
    }
    // Without a closing quote the field runs to the end, and `at` equals the text size, which ends
    // the caller's loop.
    return field;
}

// The published version text within the reply.
std::string_view versionText(std::string_view reply)
{
    const std::size_t opening = reply.find(kOpeningTag);
    if (opening == std::string_view::npos)
        return reply;
    std::string_view text = reply.substr(opening + kOpeningTag.size());
    const std::size_t closing = text.find(kClosingTag);
    if (closing != std::string_view::npos && closing > 0)
        text = text.substr(0, closing);
    return text;
}

} // namespace

std::vector<std::string> splitPublishedFields(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> fields;
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && text::isBlankOrControl(text[at]))
            ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        if (text[at] == kQuote) {
            fields.push_back(quotedField(text, at));
        } else {
            const std::size_t start = at;
            // A bare field stops at a blank, a control character or the delimiter. A blank not
            // followed by "." starts the next field, so "1 2" gives two fields.
            while (at < text.size() && static_cast<unsigned char>(text[at]) > ' ' && text[at] != kDelimiter)
                ++at;
            fields.emplace_back(text.substr(start, at - start));
        }
        skipBlanks();
        if (at < text.size() && text[at] == kDelimiter) {
            // Only a trailing "." adds an empty field here: "1." gives "1" and "". In "1..2" the
            // bare-field branch produces the empty middle field, giving "1", "" and "2".
            if (at + 1 == text.size())
                fields.emplace_back();
            ++at;
            skipBlanks();
        }
    }
    return fields;
}

bool IsPublishedNewer(const std::string& replyText, int ownMajor, int ownMinor, int ownRelease)
{
    const std::vector<std::string> fields = splitPublishedFields(versionText(replyText));
    // Each field is read only when the comparison reaches it; a missing one ends it.
    auto field = [&fields](std::size_t index) -> std::optional<int> {
        if (index >= fields.size())
            return std::nullopt;
        // An unparsable field becomes 9999, while a missing one is nullopt. So a major of "abc" is
        // newer than any own major below 9999, but a reply with no fields is not newer.
        return text::parseDecimal(fields[index]).value_or(kNotANumber);
    };
    const auto major = field(0);
    if (!major)
        return false;
    if (*major > ownMajor)
        return true;
    if (*major != ownMajor)
        return false;
    const auto minor = field(1);
    if (!minor)
        return false;
    if (*minor > ownMinor)
        return true;
    if (*minor != ownMinor)
        return false;
    const auto release = field(2);
    // Equal majors and minors with no release field end as not newer; for example "2.1" against an
    // own 2.1.0 gives false.
    return release && *release > ownRelease;
}

std::unique_ptr<UpdateClient> MakeMakerUpdateClient()
{
    return std::make_unique<CurlUpdateClient>();
}

bool CheckForUpdate(UpdateClient& client, Dialogs& dialogs, const std::string& executablePath)
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    std::string label;
    std::string reply;
    try {
        // Reading the own version is inside the same try, so its failure also shows the connection
        // error box before it is rethrown.
        GetVersionInfo(executablePath, major, minor, release, build, label);
        reply = client.fetch();
    } catch (const std::exception& error) {
        dialogs.error("Error connecting to server: " + std::string(error.what()) + "\n" +
                      "Make sure you are connected to the Internet.");
        throw;
    }
    try {
        return IsPublishedNewer(reply, major, minor, release);
    } catch (const std::exception&) {
        return false; // a reply without a usable version is no update
    }
}

void RunUpdateCheckCommand(UpdateClient& client, Dialogs& dialogs, const std::string& executablePath, bool hasSender,
                           const std::function<void()>& startDownloadTimer)
{
    try {
        if (CheckForUpdate(client, dialogs, executablePath)) {
            if (dialogs.confirm("An Update is available.  Do you want to download it now?") == Answer::Yes)
                startDownloadTimer();
        } else if (hasSender) {
            dialogs.information("No Updates are available");
        }
    } catch (...) {
        // The connection error has been shown; the command ends quietly.
    }
}

} // namespace pelmorra
