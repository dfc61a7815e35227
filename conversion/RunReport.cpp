/*
 * Builds the texts shown after a conversion run from a RunReport: the status-bar line with its
 * failure count, one shared sentence when every failure has the same cause, and the per-file
 * lines. RunFailureLines asks SharedFailureText first, which compares reasons through causeOf so
 * that reasons naming different files in one folder match.
 */
#include "conversion/RunReport.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <algorithm>
#include <vector>

namespace pelmorra {

std::string RunStatusText(const RunReport& report)
{
    std::string text =
        "Converted " + std::to_string(report.handled) + " of " + std::to_string(report.listed) + " files.";
    return text + FailedCountText(report);
}

std::string FailedCountText(const RunReport& report)
{
    if (report.failures.empty())
        return {};
    // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string when optimising.
    return std::string(" ").append(std::to_string(report.failures.size())).append(" failed.");
}

namespace {

// A failure's reason with the file it names ("...\"/drop/Shot00001.jpg\"...") reduced to its
// folder, so that the same failure of several files reads the same.
std::string causeOf(const std::string& reason, std::string* folder = nullptr)
{
    // Only the first quoted span counts; without a closing quote the reason is returned whole and
    // folder is left unchanged.
    const std::size_t open = reason.find('"');
    const std::size_t close = open == std::string::npos ? open : reason.find('"', open + 1);
    if (close == std::string::npos)
        return reason;
    const std::string named = paths::folderPart(reason.substr(open + 1, close - open - 1));
    if (folder)
        *folder = named;
    return reason.substr(0, open + 1) + named + reason.substr(close);
}

} // namespace

std::string SharedFailureText(const RunReport& report)
{
    // A single failure has nothing to share with, so it gets its own line.
    if (report.failures.size() < 2)
        return {};
    std::string folder;
    const std::string cause = causeOf(report.failures.front().reason, &folder);
    for (const RunFailure& failure : report.failures)
        if (causeOf(failure.reason) != cause)
            return {};
    const std::string count = std::to_string(report.failures.size());
    // Only this check touches the file system, and only when the shared cause is a failed creation
    // with a quoted folder.
    if (cause.starts_with("Cannot create") && !folder.empty() && !fs::directoryExists(folder))
        return "Destination folder " + folder + " does not exist: " + count + " screenshots kept.";
    return count + " screenshots kept, all for the same reason: " + report.failures.front().reason;
}

std::string KeptBitmapText(const std::string& reason)
{
    return "converted, but the bitmap was kept: " + reason;
}

std::string RunFailureLines(const RunReport& report, std::size_t limit)
{
    std::vector<std::string> entries;
    // The shared sentence replaces every failure line, but the kept-bitmap lines still follow it.
    if (const std::string shared = SharedFailureText(report); !shared.empty())
        entries.push_back(shared);
    else
        for (const RunFailure& failure : report.failures)
            entries.push_back(failure.path + ": " + failure.reason);
    for (const RunFailure& kept : report.kept)
        entries.push_back(kept.path + ": " + KeptBitmapText(kept.reason));
    std::string lines;
    const std::size_t listed = std::min(limit, entries.size());
    for (std::size_t i = 0; i < listed; ++i) {
        if (!lines.empty())
            lines += '\n';
        lines += entries[i];
    }
    // With 5 entries and a limit of 2, two lines are listed and then "and 3 more."; with a limit
    // of 0 the count stands alone, without a leading newline.
    if (listed < entries.size())
        lines += (lines.empty() ? "and " : "\nand ") + std::to_string(entries.size() - listed) + " more.";
    return lines;
}

} // namespace pelmorra
