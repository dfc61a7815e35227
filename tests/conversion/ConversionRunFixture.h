#pragma once

#include "conversion/BmpToJpg.h"
#include "conversion/ConversionRun.h"
#include "conversion/ConversionWorkers.h"

#include "BitmapFactory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace pelmorra::test {

// The window's side of a run: plain fields for the controls, every text the status bar got, and
// a hook that runs where the window would process its events.
class FakeHost : public SettingsRecord, public ConversionHost {
public:
    std::vector<std::string> progress;
    std::vector<std::string> statuses;
    std::function<void(std::size_t fileNumber)> whileShowingProgress;

    void showProgress(const std::string& text) override
    {
        progress.push_back(text);
        if (whileShowingProgress)
            whileShowingProgress(progress.size());
    }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
};

// A game folder with its ScreenShots folder (edition 0) and an empty destination folder.
class RunFixture : public ::testing::Test {
protected:
    RunFixture()
    {
        test::makeFolder(root / "UT2004");
        test::makeFolder(root / "UT2004/ScreenShots");
        test::makeFolder(root / "Drop");
        host.gameFolder = root / "UT2004";
        host.destination = root / "Drop";
    }

    std::string shots() const { return root / "UT2004/ScreenShots/"; }
    std::string drop() const { return root / "Drop/"; }

    // A small valid screenshot with the given local modification time.
    void screenshot(const std::string& path, std::time_t modified = test::localTime(2026, 12, 14, 13, 45, 3))
    {
        test::writeScreenshot(path);
        test::setModificationTime(path, modified);
    }

    // The run of Go, through the engine with one worker: one file after the other.
    RunReport run() { return ConvertScreenShots(host, workers); }

    // One file through the engine, as a watch hands it over: what became of it.
    ScreenShotOutcome handle(const std::string& source)
    {
        ScreenShotOutcome result;
        FileBatch batch;
        batch.showProgress = false;
        batch.finished = [&result](const std::string&, const ScreenShotOutcome& outcome) { result = outcome; };
        ConvertFiles(host, workers, {source}, batch);
        return result;
    }

    // Entry names of a folder, sorted.
    static std::vector<std::string> names(const std::string& folder)
    {
        auto list = test::namesInEnumerationOrder(folder);
        std::sort(list.begin(), list.end());
        return list;
    }

    static bool isJpeg(const std::string& path)
    {
        const std::string bytes = test::readFile(path);
        return bytes.size() > 4 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0 &&
               bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
    }

    test::TempFolder root;
    FakeHost host;
    TBmpToJpeg converter;
    ConversionWorkers workers{1};
};

} // namespace pelmorra::test
