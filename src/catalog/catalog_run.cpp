#include "catalog/catalog_run.h"

#include "automation/error_report.h"
#include "catalog/catalog_writer.h"
#include "catalog/file_digest.h"
#include "client/com_failure.h"
#include "inspect/package_list.h"
#include "inspect/tree_source.h"
#include "util/dwf_error.h"
#include "util/settings.h"
#include "util/worker_pool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace DWFCatalog {

namespace fs = std::filesystem;

namespace {

// Read packages waiting for the writer, per worker: enough to keep the writer busy while
// bounding what is held in memory.
constexpr size_t kWaitingPerWorker = 2;
// The most packages, and the longest time, that one transaction of a group holds.
constexpr size_t kMostPerGroup = 256;
constexpr std::chrono::milliseconds kLongestGroup{1000};

bool Stat(const std::string& path, FileSeen& file, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return false;
    }
    std::error_code ignored;
    file.path = fs::absolute(path, ignored).lexically_normal().string();
    file.size = static_cast<uint64_t>(status.st_size);
    file.mtime = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

// One package to hash and read, and what became of it.
struct Task {
    std::string listedPath;
    FileSeen file;
    FileDigest digest;
    bool known = false;  // its bytes are catalogued already
    std::unique_ptr<DWFInspect::TreeSource> tree;
    std::unique_ptr<PackageRows> rows;  // of the tree
    std::string failure;
};

// "MESSAGE (0xHHHHHHHH): DETAIL", as the command line reports the component's failures.
std::string ReadFailure(const std::string& path) {
    try {
        throw;
    } catch (const DWF::DwfError& failure) {
        return PlintaryClient::FailureText(PlintaryClient::ResultFailure(failure));
    } catch (const std::bad_alloc&) {
        return PlintaryClient::FailureText(
            PlintaryClient::ResultFailure(DWF::DwfResult::Out_Of_Memory_Error));
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return path + ": cannot be read";
    }
}

void ReadTask(Task& task, const std::unordered_set<std::string>& catalogued) {
    try {
        task.digest = DigestFile(task.file.path);
        if (catalogued.count(task.digest.sha256) != 0) {
            task.known = true;
            return;
        }
        if (DWFInspect::LooksLikeJson(task.file.path))
            throw std::runtime_error("an EDM JSON document, not a package");
        task.tree = std::make_unique<DWFInspect::TreeSource>(task.file.path);
        task.rows = std::make_unique<PackageRows>(*task.tree);
    } catch (...) {
        task.rows.reset();
        task.tree.reset();
        task.failure = ReadFailure(task.file.path);
    }
}

// The tasks read in order of their index, each a task of a group on the worker pool, and
// handed to the writer as they are done; at most kWaitingPerWorker per worker wait for the
// writer beyond those being read, which bounds what is held in memory. A writer that finds
// none done and none being read (the pool's workers busy elsewhere) reads one itself. Stop
// reads no more.
class Readers {
public:
    Readers(std::vector<Task>& tasks, const std::unordered_set<std::string>& catalogued,
            unsigned workers)
        : tasks_(tasks),
          catalogued_(catalogued),
          inFlight_((kWaitingPerWorker + 1) * workers),
          group_(workers) {
        Queue();
    }

    // The next task read, or none when every task has been handed out; with wait false,
    // also none when no task is read yet.
    Task* Next(bool wait = true) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!done_.empty()) {
                Task* task = done_.front();
                done_.pop_front();
                ++handed_;
                lock.unlock();
                Queue();
                return task;
            }
            if (!wait || handed_ == queued_) return nullptr;
            lock.unlock();
            const bool readHere = group_.RunOneIfStalled();
            lock.lock();
            if (!readHere) ready_.wait(lock, [&] { return !done_.empty(); });
        }
    }

    void Stop() { stopped_ = true; }

private:
    // On the calling thread, as are handed_'s changes.
    void Queue() {
        for (; !stopped_ && queued_ < tasks_.size() && queued_ - handed_ < inFlight_; ++queued_) {
            Task& task = tasks_[queued_];
            group_.Submit([this, &task] {
                ReadTask(task, catalogued_);
                std::lock_guard<std::mutex> lock(mutex_);
                done_.push_back(&task);
                ready_.notify_one();
            });
        }
    }

    std::vector<Task>& tasks_;
    const std::unordered_set<std::string>& catalogued_;
    const size_t inFlight_;
    size_t queued_ = 0;  // tasks given to the group
    bool stopped_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task*> done_;
    size_t handed_ = 0;
    // Last, so that its tasks are over before anything they use goes.
    DWFUtil::TaskGroup group_;
};

class Run {
public:
    Run(Database& database, const Reporter& report)
        : writer_(database, HostName()), report_(report) {}

    RunCounts Catalogue(const std::vector<std::string>& inputs, const RunOptions& options) {
        const std::unordered_map<std::string, KnownFile> seen = writer_.KnownFiles();
        std::vector<Task> tasks;
        for (DWFInspect::ListedPackage& listed :
             DWFInspect::ListPackages(inputs, options.recursive)) {
            if (stopped_) break;
            Task task;
            task.listedPath = listed.path;
            if (!listed.error.empty() || !Stat(listed.path, task.file, listed.error)) {
                Report(listed.path, Outcome::Failed, listed.path + ": " + listed.error);
                continue;
            }
            const auto known = seen.find(task.file.path);
            if (known != seen.end() && known->second.size == task.file.size &&
                known->second.mtime == task.file.mtime) {
                Report(listed.path, Outcome::Skipped, std::string());
                continue;
            }
            tasks.push_back(std::move(task));
        }
        if (!stopped_ && !tasks.empty()) Write(tasks, options);
        writer_.MakeIndexes();
        return counts_;
    }

private:
    void Write(std::vector<Task>& tasks, const RunOptions& options) {
        const std::unordered_set<std::string> catalogued = writer_.KnownPackages();
        const unsigned workers =
            std::max(1u, std::min(options.workers == 0 ? DefaultWorkers() : options.workers,
                                  static_cast<unsigned>(tasks.size())));
        Readers readers(tasks, catalogued, workers);
        auto started = std::chrono::steady_clock::now();
        while (!stopped_) {
            // A group commits before the writer waits, so outcomes are never held back for
            // long, and when it is large or old enough.
            Task* task = readers.Next(false);
            if (task == nullptr) {
                Commit();
                task = readers.Next();
                started = std::chrono::steady_clock::now();
            }
            if (task == nullptr) break;
            WriteTask(*task);
            task->rows.reset();
            task->tree.reset();
            if (!writer_.GroupsPackages() || pending_.size() >= kMostPerGroup ||
                std::chrono::steady_clock::now() - started > kLongestGroup) {
                Commit();
                started = std::chrono::steady_clock::now();
            }
        }
        Commit();
        readers.Stop();
    }

    // Outcomes are reported once what they tell of is committed.
    void Commit() {
        writer_.Commit();
        for (PackageOutcome& outcome : pending_)
            Report(outcome.path, outcome.outcome, outcome.message);
        pending_.clear();
    }

    void WriteTask(Task& task) {
        if (!task.failure.empty()) {
            pending_.push_back({task.listedPath, Outcome::Failed, task.failure});
        } else if (task.known) {
            writer_.Record(task.file, task.digest.sha256);
            pending_.push_back({task.listedPath, Outcome::Skipped, std::string()});
        } else {
            const bool loaded = writer_.Load(task.file, task.digest, *task.rows);
            pending_.push_back(
                {task.listedPath, loaded ? Outcome::Loaded : Outcome::Skipped, std::string()});
        }
    }

    void Report(const std::string& path, Outcome outcome, const std::string& message) {
        switch (outcome) {
            case Outcome::Loaded: ++counts_.loaded; break;
            case Outcome::Skipped: ++counts_.skipped; break;
            case Outcome::Failed: ++counts_.failed; break;
        }
        if (report_ && !report_({path, outcome, message})) stopped_ = true;
    }

    CatalogWriter writer_;
    std::vector<PackageOutcome> pending_;  // written, not yet committed
    const Reporter& report_;
    RunCounts counts_;
    bool stopped_ = false;
};

}  // namespace

unsigned DefaultWorkers() { return DWFUtil::AvailableCores(); }

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

RunCounts CataloguePackages(Database& database, const std::vector<std::string>& inputs,
                            const RunOptions& options, const Reporter& report) {
    return Run(database, report).Catalogue(inputs, options);
}

}  // namespace DWFCatalog
