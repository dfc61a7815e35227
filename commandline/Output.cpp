// The command line's lines and its progress bar.
#include "commandline/Output.h"

#include <algorithm>

namespace pelmorra {

std::string ProgressBarText(std::size_t fileNumber, std::size_t count, const std::string& name, int columns)
{
    // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string when optimising.
    const std::string numbers =
        std::string(" ").append(std::to_string(fileNumber)).append("/").append(std::to_string(count)).append(" ");
    // The width keeps one column spare and never drops below 10; the bar takes a third of it, at
    // most 30. For example, 80 columns give width 79 and a 26-character bar.
    const std::size_t width = static_cast<std::size_t>(std::max(columns - 1, 10));
    const std::size_t barWidth = std::min<std::size_t>(30, width / 3);
    // A count of zero shows a full bar; otherwise file 3 of 10 on a 26-wide bar fills 7.
    const std::size_t filled = count == 0 ? barWidth : barWidth * fileNumber / count;
    std::string text = std::string("[").append(filled, '#').append(barWidth - filled, '.').append("]") + numbers + name;
    // Cutting at the width shortens the file name first, since it comes last.
    if (text.size() > width)
        text.resize(width);
    return text;
}

CommandLineOutput::CommandLineOutput(std::FILE* out, bool terminal, int columns, std::FILE* errors)
    : out_(out), errors_(errors), terminal_(terminal), columns_(columns)
{}

void CommandLineOutput::clearBar()
{
    if (!bar_.empty()) {
        // A carriage return and an erase-to-end-of-line escape wipe the drawn bar.
        std::fputs("\r\033[K", out_);
        bar_.clear();
    }
}

void CommandLineOutput::progress(std::size_t fileNumber, std::size_t count, const std::string& name)
{
    std::lock_guard lock(mutex_);
    // Off a terminal `bar_` stays empty, so `line` and `errorLine` print plain lines with no
    // redraw.
    if (!terminal_)
        return;
    clearBar();
    bar_ = ProgressBarText(fileNumber, count, name, columns_);
    std::fputs(bar_.c_str(), out_);
    std::fflush(out_);
}

void CommandLineOutput::line(const std::string& text)
{
    std::lock_guard lock(mutex_);
    // The bar is copied first because `clearBar` empties `bar_`; the copy is redrawn below the new
    // line.
    const std::string bar = bar_;
    clearBar();
    std::fputs((text + "\n").c_str(), out_);
    if (!bar.empty()) {
        bar_ = bar;
        std::fputs(bar_.c_str(), out_);
    }
    std::fflush(out_);
}

void CommandLineOutput::errorLine(const std::string& text)
{
    std::lock_guard lock(mutex_);
    const std::string bar = bar_;
    clearBar();
    // Flushing the standard output first makes the erased bar reach the terminal before the error
    // line goes out on the other stream.
    std::fflush(out_);
    std::fputs((text + "\n").c_str(), errors_);
    std::fflush(errors_);
    if (!bar.empty()) {
        bar_ = bar;
        std::fputs(bar_.c_str(), out_);
        std::fflush(out_);
    }
}

void CommandLineOutput::endProgress()
{
    std::lock_guard lock(mutex_);
    clearBar();
    std::fflush(out_);
}

} // namespace pelmorra
