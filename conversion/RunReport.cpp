#include "conversion/RunReport.h"

#include <algorithm>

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
    return " " + std::to_string(report.failures.size()) + " failed.";
}

std::string RunFailureLines(const RunReport& report, std::size_t limit)
{
    std::string lines;
    const std::size_t listed = std::min(limit, report.failures.size());
    for (std::size_t i = 0; i < listed; ++i) {
        if (!lines.empty())
            lines += '\n';
        lines += report.failures[i].path + ": " + report.failures[i].reason;
    }
    if (listed < report.failures.size())
        lines += (lines.empty() ? "and " : "\nand ") + std::to_string(report.failures.size() - listed) + " more.";
    return lines;
}

} // namespace pelmorra
