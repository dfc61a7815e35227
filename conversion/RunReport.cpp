#include "conversion/RunReport.h"

#include <algorithm>
#include <vector>

namespace pelmorra {

std::string RunStatusText(const RunReport& report)
{
    std::string text = "Converted " + std::to_string(report.handled) + " of " + std::to_string(report.listed) +
                       " files.";
    return text + FailedCountText(report);
}

std::string FailedCountText(const RunReport& report)
{
    if (report.failures.empty())
        return {};
    // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string when optimising.
    return std::string(" ").append(std::to_string(report.failures.size())).append(" failed.");
}

std::string KeptBitmapText(const std::string& reason)
{
    return "converted, but the bitmap was kept: " + reason;
}

std::string RunFailureLines(const RunReport& report, std::size_t limit)
{
    std::vector<std::string> entries;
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
    if (listed < entries.size())
        lines += (lines.empty() ? "and " : "\nand ") + std::to_string(entries.size() - listed) + " more.";
    return lines;
}

} // namespace pelmorra
