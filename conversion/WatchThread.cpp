// The window's folder watch on a thread of its own.
#include "conversion/WatchThread.h"

#include "conversion/ScreenShotWatch.h"

namespace pelmorra {

void SharedSettings::replace(const SettingsView& settings)
{
    // The record is built from the view before the lock is taken, so the view's getters run
    // unlocked and the lock covers only the move: a reader on the watch thread sees either the
    // whole old record or the whole new one.
    SettingsRecord copy(settings); // read on the caller's thread, outside the lock
    std::lock_guard lock(mutex_);
    record_ = std::move(copy);
}

WatchThread::WatchThread(const SettingsView& settings, Listener listener, unsigned workers)
    : settings_(settings), listener_(std::move(listener)), workers_(workers),
      watch_(std::make_unique<ScreenShotWatch>(settings_, workers_)), folder_(watch_->folder()),
      statusText_(watch_->statusText()), stoppedText_(watch_->stoppedText())
{
    // Started in the constructor's body, after every member that run() reads has been initialized.
    thread_ = std::thread([this] { run(); });
}

WatchThread::~WatchThread()
{
    // The flag is set before the wake so that the loop, once woken, finds it through its stopped
    // predicate; join then waits while the files in flight are finished.
    stopping_ = true;
    wake_.wake();
    thread_.join();
}

void WatchThread::rest(bool resting)
{
    resting_ = resting;
    wake_.wake();
}

std::string WatchThread::statusText() const
{
    std::lock_guard lock(textMutex_);
    return statusText_;
}

std::string WatchThread::stoppedText() const
{
    std::lock_guard lock(textMutex_);
    return stoppedText_;
}

RunReport WatchThread::report() const
{
    std::lock_guard lock(textMutex_);
    return report_;
}

void WatchThread::publish(const std::vector<ScreenShotWatch::Handled>& handled)
{
    // Built before textMutex_ is taken; when the folder is gone, its text goes in `ended` so that
    // the listener learns the watch is over.
    Update update{handled, watch_->report(), watch_->statusText(),
                  watch_->folderGone() ? WatchGoneText(folder_) : std::string()};
    {
        std::lock_guard lock(textMutex_);
        statusText_ = update.statusText;
        stoppedText_ = watch_->stoppedText();
        report_ = update.report;
    }
    // The listener is called after the lock is released, so a listener that calls statusText() or
    // report() on this object does not wait on itself.
    if (listener_)
        listener_(std::move(update));
}

void WatchThread::ended(const std::string& why) noexcept
{
    // Every file's failure is in the report; what fails beyond them (the kernel's watch, say)
    // ends the watch, rather than the program: nothing leaves this thread.
    try {
        if (listener_)
            listener_({{}, watch_->report(), watch_->statusText(), why});
    } catch (...) {
    }
}

void WatchThread::run()
{
    const auto stopped = [this] { return stopping_.load(); };
    try {
        const auto existing = watch_->handleExisting(stopped);
        if (!existing.empty())
            publish(existing);
        WatchLoop loop;
        loop.wakeHandle = wake_.handle();
        loop.stopped = stopped;
        // Clearing the wake handle when it fires keeps a single wake from waking the loop again
        // and again.
        loop.woken = [this] { wake_.clear(); };
        loop.resting = [this] { return resting_.load(); };
        loop.handled = [this](const std::vector<ScreenShotWatch::Handled>& handled) {
            // A batch with no files is still published when the folder is gone or the status text
            // differs from the last one published, so the window's text keeps up without an update
            // for every idle wake.
            if (!handled.empty() || watch_->folderGone() || watch_->statusText() != statusText())
                publish(handled);
        };
        WatchUntilStopped(*watch_, loop);
    } catch (const std::exception& error) {
        // Any exception, from the existing files or from the loop, ends only this thread's watch;
        // ended() reports it to the listener and swallows whatever the listener throws.
        ended("Stopped watching " + folder_ + ": " + error.what());
    } catch (...) {
        ended("Stopped watching " + folder_ + ": unknown failure.");
    }
}

} // namespace pelmorra
