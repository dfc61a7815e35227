#include "conversion/ConversionWorkers.h"

#include "conversion/BmpToJpg.h"
#include "conversion/RunSteps.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace pelmorra {

namespace {
// Converted files that may wait to be finished (a slow disk) before the caller waits too. They
// hold no memory but their names; the bound keeps the progress text close to the work.
constexpr std::size_t kMostWaitingToFinish = 8;
// Converted files flushed together at the most.
constexpr std::size_t kMostFlushedTogether = 8;

} // namespace

ConversionWorkers::ConversionWorkers(unsigned workers) : workers_(std::max(workers, 1u)) {}

ConversionWorkers::~ConversionWorkers()
{
    waitForAll();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workWaiting_.notify_all();
    jobEncoded_.notify_all();
    jobFlushed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::string ConversionWorkers::nameKey(const std::string& path)
{
    // The folder in its real spelling, so that two spellings of one folder give one key.
    return text::foldCase(fs::resolve(paths::folderPart(path))) + text::foldCase(paths::namePart(path));
}

void ConversionWorkers::startThreads()
{
    threads_.reserve(workers_ + 2);
    threads_.emplace_back([this] { flush(); });
    threads_.emplace_back([this] { remove(); });
    for (unsigned i = 0; i < workers_; ++i)
        threads_.emplace_back([this] { work(); });
}

void ConversionWorkers::submit(File file)
{
    std::string key = nameKey(file.target);
    std::unique_lock lock(mutex_);
    if (threads_.empty())
        startThreads();
    jobProgressed_.wait(lock, [this] {
        return toEncode_.size() < workers_ && unfinished_.size() < 2 * workers_ + kMostWaitingToFinish;
    });
    Job& job = unfinished_.emplace_back();
    job.file = std::move(file);
    job.key = std::move(key);
    ++targets_[job.key];
    toEncode_.push_back(&job);
    toFlush_.push_back(&job);
    lock.unlock();
    workWaiting_.notify_one();
}

bool ConversionWorkers::mayChange(const std::string& path) const
{
    const std::string key = nameKey(path);
    std::lock_guard lock(mutex_);
    return targets_.contains(key);
}

void ConversionWorkers::waitForAll() noexcept
{
    std::unique_lock lock(mutex_);
    jobProgressed_.wait(lock, [this] { return unfinished_.empty(); });
}

void ConversionWorkers::finishAll()
{
    std::unique_lock lock(mutex_);
    jobProgressed_.wait(lock, [this] { return unfinished_.empty(); });
    if (callbackFailure_)
        std::rethrow_exception(std::exchange(callbackFailure_, nullptr));
}

void ConversionWorkers::work()
{
    TBmpToJpeg converter; // its buffers serve every shot this worker takes
    for (;;) {
        std::unique_lock lock(mutex_);
        workWaiting_.wait(lock, [this] { return stopping_ || !toEncode_.empty(); });
        if (toEncode_.empty())
            return;
        Job& job = *toEncode_.front();
        toEncode_.pop_front();
        lock.unlock();
        jobProgressed_.notify_all(); // room for the next file

        ScreenShotOutcome outcome;
        outcome.target = job.file.target;
        runsteps::guarded(outcome, job.file.source, [&] {
            runsteps::convertInto(converter, job.file.source, outcome, job.file.choices, job.file.names);
        });

        lock.lock();
        job.outcome = std::move(outcome);
        job.encoded = true;
        const bool first = toFlush_.front() == &job;
        lock.unlock();
        if (first)
            jobEncoded_.notify_one();
    }
}

void ConversionWorkers::flush()
{
    std::vector<Job*> batch;
    std::vector<char> deleteSources;
    std::vector<std::string> folders;
    for (;;) {
        std::unique_lock lock(mutex_);
        jobEncoded_.wait(lock, [this] {
            return (!toFlush_.empty() && toFlush_.front()->encoded) || (stopping_ && toFlush_.empty());
        });
        if (toFlush_.empty())
            return;
        // Every converted file at the front is flushed in one go, its folder once: when the disk
        // falls behind, the files that wait for it share one flush of their folder.
        batch.clear();
        while (!toFlush_.empty() && toFlush_.front()->encoded && batch.size() < kMostFlushedTogether) {
            batch.push_back(toFlush_.front());
            toFlush_.pop_front();
        }
        lock.unlock();

        // The steps of a file after its conversion, in their order. The files
        // converted meanwhile carry names no rename of these can take: their names begin like
        // their sources, which the listing's masks make begin with "shot", and a timestamp name
        // begins with a digit (or is empty).
        deleteSources.assign(batch.size(), 0);
        folders.clear();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Job& job = *batch[i];
            ScreenShotOutcome& outcome = job.outcome;
            // Whatever fails here fails the file (its bitmap stays); nothing leaves the thread.
            runsteps::guarded(outcome, job.file.source, [&] {
                if (!outcome.failed && !outcome.skipped && job.file.renameAfterTimestamp)
                    runsteps::renameAfterTimestamp(job.file.source, outcome, job.file.choices.stamp, job.file.names);
                deleteSources[i] = runsteps::flushForDeletion(job.file.source, outcome, job.file.choices.originals,
                                                              /*flushFolder=*/false);
                const std::string folder = paths::folderPart(outcome.target);
                if (deleteSources[i] && std::find(folders.begin(), folders.end(), folder) == folders.end())
                    folders.push_back(folder);
            });
            if (outcome.failed)
                deleteSources[i] = 0;
        }
        try {
            for (const std::string& folder : folders)
                fs::flushFolderToDisk(folder);
        } catch (...) { // flushing a folder is best effort; the files themselves are on the disk
        }

        lock.lock();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            batch[i]->deleteSource = deleteSources[i] != 0;
            batch[i]->flushed = true;
        }
        const bool first = &unfinished_.front() == batch.front();
        lock.unlock();
        if (first)
            jobFlushed_.notify_one();
    }
}

void ConversionWorkers::remove()
{
    for (;;) {
        std::unique_lock lock(mutex_);
        jobFlushed_.wait(lock, [this] {
            return (!unfinished_.empty() && unfinished_.front().flushed) || (stopping_ && unfinished_.empty());
        });
        if (unfinished_.empty())
            return;
        Job& job = unfinished_.front();
        lock.unlock();

        if (job.deleteSource)
            runsteps::deleteSource(job.file.source, job.outcome, job.file.choices.originals, job.file.names);
        runsteps::letGo(job.outcome);
        if (job.file.finished) {
            try {
                job.file.finished(job.outcome);
            } catch (...) { // what a caller records must not end the deleter; finishAll says it
                std::lock_guard failed(mutex_);
                if (!callbackFailure_)
                    callbackFailure_ = std::current_exception();
            }
        }

        lock.lock();
        if (--targets_[job.key] == 0)
            targets_.erase(job.key);
        unfinished_.pop_front();
        lock.unlock();
        jobProgressed_.notify_all();
    }
}

} // namespace pelmorra
