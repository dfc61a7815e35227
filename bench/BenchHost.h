#pragma once

#include "conversion/ConversionRun.h"

#include <string>

namespace pelmorra::bench {

// The window's part in a conversion run, reduced to fixed answers: edition 0 (UT2004), option 0
// (JPEG beside the bitmap), no renaming; progress is not shown.
class BenchHost : public ConversionHost {
public:
    explicit BenchHost(std::string gameFolder) : gameFolder_(std::move(gameFolder)) {}

    std::string gameFolderText() const override { return gameFolder_; }
    void setGameFolderText(const std::string& text) override { gameFolder_ = text; }
    std::string destinationFolderText() const override { return destination_; }
    void setDestinationFolderText(const std::string& text) override { destination_ = text; }
    int gameEdition() const override { return 0; }
    int conversionMode() const override { return 0; }
    bool renameWithTimestamp() const override { return false; }
    void showProgress(const std::string&) override {}
    void showStatus(const std::string& text) override { status_ = text; }

    const std::string& status() const { return status_; }

private:
    std::string gameFolder_;
    std::string destination_;
    std::string status_;
};

} // namespace pelmorra::bench
