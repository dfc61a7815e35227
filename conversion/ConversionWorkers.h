#pragma once

#include "conversion/ConversionRun.h"
#include "platform/Processors.h"

#include <condition_variable>
#include <exception>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pelmorra {

// The threads of an overlapped conversion run. Workers read and encode screenshots, each one
// shot at a time with a converter of its own. Two threads complete the converted files in the
// order they were handed over, while the workers go on encoding: a flusher renames each JPEG
// after its time when asked and flushes it to the disk (the converted files waiting for it
// together, their folder once), and a deleter then deletes its bitmap (both mostly wait for the
// disk, so the one need not wait for the other). The caller's thread decides every name. The window keeps one for its
// whole life; the threads start with the first file and end with the object, which first finishes every file in flight.
class ConversionWorkers {
public:
    // At least one worker.
    explicit ConversionWorkers(unsigned workers = os::usableProcessorCount());
    ~ConversionWorkers();
    ConversionWorkers(const ConversionWorkers&) = delete;
    ConversionWorkers& operator=(const ConversionWorkers&) = delete;

    // The most shots read and encoded at the same time, each holding one bitmap and one JPEG in
    // memory: one a worker.
    unsigned shotsInFlight() const { return workers_; }

    // One bitmap to convert into a JPEG whose name the caller has decided.
    struct File {
        std::string source;
        std::string target;
        bool renameAfterTimestamp = false;
        // Called on the deleter thread when the file's work has ended, with what became of it;
        // whatever it records may be read once finishAll has returned.
        std::function<void(const ScreenShotOutcome&)> finished;
        ConversionChoices choices;   // format, quality, stamp and what becomes of the source
        TakenNames* names = nullptr; // the run's names, told what the file's steps take and free
    };

    // Hands a file over. Waits while as many files as there are workers are already waiting for
    // one, or too many converted files wait to be finished. Files are finished in the order given.
    void submit(File file);

    // Whether a file handed over and not yet finished may create, rename or remove a file of that
    // name (compared as the file system compares names, without regard to letter case).
    bool mayChange(const std::string& path) const;

    // Waits until every file handed over is finished. Throws, on the caller's thread, the first
    // failure a file's `finished` threw since the last call (the other files were finished all
    // the same).
    void finishAll();
    // The same wait, keeping such a failure for the next finishAll: for destructors.
    void waitForAll() noexcept;

private:
    struct Job {
        File file;
        std::string key; // the target's name as mayChange compares it
        bool encoded = false;
        bool flushed = false; // renamed and flushed as asked; ready for its deletion
        bool deleteSource = false;
        ScreenShotOutcome outcome;
    };

    void startThreads();
    void work();
    void flush();
    void remove();
    static std::string nameKey(const std::string& path);

    const unsigned workers_;
    mutable std::mutex mutex_;
    std::condition_variable workWaiting_;   // for the workers
    std::condition_variable jobEncoded_;    // for the flusher
    std::condition_variable jobFlushed_;    // for the deleter
    std::condition_variable jobProgressed_; // for submit and finishAll
    std::list<Job> unfinished_;             // in the order handed over
    std::list<Job*> toEncode_;
    std::list<Job*> toFlush_;                      // in the order handed over
    std::unordered_map<std::string, int> targets_; // keys of the unfinished jobs' targets
    bool stopping_ = false;
    std::exception_ptr callbackFailure_; // thrown by a `finished`, for finishAll
    std::vector<std::thread> threads_;
};

} // namespace pelmorra
