#pragma once

#include "conversion/ConversionRun.h"
#include "conversion/ConversionWorkers.h"
#include "conversion/RunReport.h"
#include "conversion/ScreenShotWatch.h"
#include "platform/StopSignals.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelmorra {

// The settings a thread other than the window's reads: a copy of the window's, which the window
// replaces whenever the player changes them. Each value is read whole, under a lock.
class SharedSettings final : public ConversionHost {
public:
    explicit SharedSettings(const SettingsView& settings) : record_(settings) {}

    void replace(const SettingsView& settings);

    std::string gameFolderText() const override { return get(&SettingsRecord::gameFolderText); }
    void setGameFolderText(const std::string& text) override { set(&SettingsRecord::setGameFolderText, text); }
    std::string destinationText() const override { return get(&SettingsRecord::destinationText); }
    void setDestinationText(const std::string& text) override { set(&SettingsRecord::setDestinationText, text); }
    GameEdition edition() const override { return get(&SettingsRecord::edition); }
    void setEdition(int index) override { set(&SettingsRecord::setEdition, index); }
    int conversionMode() const override { return get(&SettingsRecord::conversionMode); }
    void setConversionMode(int index) override { set(&SettingsRecord::setConversionMode, index); }
    bool renameChecked() const override { return get(&SettingsRecord::renameChecked); }
    void setRenameChecked(bool checked) override { set(&SettingsRecord::setRenameChecked, checked); }
    bool autoUpdateChecked() const override { return get(&SettingsRecord::autoUpdateChecked); }
    void setAutoUpdateChecked(bool checked) override { set(&SettingsRecord::setAutoUpdateChecked, checked); }
    ConversionChoices choices() const override { return get(&SettingsRecord::choices); }
    void setChoices(const ConversionChoices& choices) override { set(&SettingsRecord::setChoices, choices); }
    void showProgress(const std::string&) override {}
    void showStatus(const std::string&) override {}

private:
    template <typename Value>
    Value get(Value (SettingsRecord::*read)() const) const
    {
        std::lock_guard lock(mutex_);
        return (record_.*read)();
    }
    template <typename Value, typename Given>
    void set(void (SettingsRecord::*write)(Value), const Given& value)
    {
        std::lock_guard lock(mutex_);
        (record_.*write)(value);
    }

    mutable std::mutex mutex_;
    SettingsRecord record_;
};

// The window's folder watch: a ScreenShotWatch with a conversion engine of its own, on a thread
// of its own, so that the window stays free while a burst of shots is converted. Its first work
// is the screenshots already in the folder, as a run before a watch on the command line does.
class WatchThread {
public:
    // What the watch has done, after each batch of files.
    struct Update {
        std::vector<ScreenShotWatch::Handled> handled; // this batch's files
        RunReport report;                              // every file so far
        std::string statusText;                        // ScreenShotWatch::statusText
        std::string ended; // why the watch has ended (WatchGoneText, say); empty while it goes on
    };
    // Called on the watch's thread.
    using Listener = std::function<void(Update)>;

    // Watches the folder the settings' game folder and edition give. Throws, on the caller's
    // thread, as ScreenShotWatch does when the folder cannot be watched.
    WatchThread(const SettingsView& settings, Listener listener, unsigned workers = os::usableProcessorCount());
    // Stops before the next file; the files in flight are finished first.
    ~WatchThread();
    WatchThread(const WatchThread&) = delete;
    WatchThread& operator=(const WatchThread&) = delete;

    const std::string& folder() const { return folder_; }
    // The watch's texts as of its last batch; any thread.
    std::string statusText() const;
    std::string stoppedText() const;
    RunReport report() const;

    // The option, destination, rename flag and choices the next files are handled with.
    void useSettings(const SettingsView& settings) { settings_.replace(settings); }
    // While resting (a run of the window goes), no new batch starts; the events wait.
    void rest(bool resting);

private:
    void run();
    void publish(const std::vector<ScreenShotWatch::Handled>& handled);
    void ended(const std::string& why) noexcept;

    SharedSettings settings_;
    Listener listener_;
    ConversionWorkers workers_;
    std::unique_ptr<ScreenShotWatch> watch_;
    std::string folder_;
    WakeUpHandle wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> resting_{false};
    mutable std::mutex textMutex_;
    std::string statusText_;
    std::string stoppedText_;
    RunReport report_;
    std::thread thread_;
};

} // namespace pelmorra
