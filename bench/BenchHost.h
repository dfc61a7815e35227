#pragma once

#include "conversion/ConversionRun.h"

#include <string>

namespace pelmorra::bench {

// The window's part in a conversion run, reduced to fixed answers: edition 0 (UT2004), option 0
// (JPEG beside the bitmap), no renaming; progress is not shown.
class BenchHost : public SettingsRecord, public ConversionHost {
public:
    explicit BenchHost(std::string gameFolderPath) { gameFolder = std::move(gameFolderPath); }

    void showProgress(const std::string&) override {}
    void showStatus(const std::string& text) override { status_ = text; }

    const std::string& status() const { return status_; }

private:
    std::string status_;
};

} // namespace pelmorra::bench
