#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/cff-model/CaseList.h"
#include "tools/cff-model/FileOutcome.h"
#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportOutput.h"
#include "tools/cff-model/WorkerMessages.h"
#include "tools/cff-model/WorkerProcess.h"
#include "tools/report/CaseError.h"

namespace cffmodel {

// The worker processes of cff-model --jobs, and the reading of a run's files
// by them. Each worker has its own HDF5 and plug-in. Files go out one at a
// time, a few queued per worker, so that fast workers take more of them, and what comes back is
// printed in the order of the files; a worker that dies becomes the error of
// the file it was reading, and another takes its place.
class WorkerPool {
public:
    // Starts count workers from workerProgram for a run of options, each
    // under the address-space limit memoryLimit, and waits until the first
    // is ready.
    WorkerPool(const Options& options, const std::string& workerProgram, unsigned count, std::uint64_t memoryLimit);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Why no file can be read: no worker could be started, or the plug-in
    // could not be loaded.
    const std::optional<cffreport::CaseError>& cannotRead() const noexcept { return cannotRead_; }

    // Reads every file of list and prints each through output in list order;
    // out is flushed whenever the workers are waited for.
    void report(const CaseList& list, ReportOutput& output, std::ostream& out);

private:
    struct Worker {
        std::unique_ptr<WorkerProcess> process;  // null once it has ended
        unsigned started = 0;                    // tells a worker from the one that took its place
        bool ready = false;
        std::deque<std::size_t> reading;  // files sent, in order, not answered yet
        bool busy = false;                // it had the next file when it last answered
        std::chrono::steady_clock::time_point lastAnswer;
        std::string inbox;   // what came, not yet a whole message
        std::string outbox;  // names not yet sent
    };

    void start(Worker& worker);
    bool anyReady() const;
    // Until one worker is ready, or none can be.
    void waitUntilReady();
    void send(Worker& worker);
    // Takes in what worker sent; false once it has closed its end.
    bool receive(Worker& worker);
    // Handles the whole messages worker has sent; false when one of them
    // ended it.
    bool takeMessages(Worker& worker);
    void handle(Worker& worker, WorkerReply&& reply);
    // worker has ended or broke the protocol: the file it was reading fails,
    // the others it had go back to be sent again.
    void bury(Worker& worker, bool kill, const std::string& how);
    // Takes the time worker took for the file it answers for into the
    // estimate of the time a file takes.
    void timeFile(Worker& worker);
    // How many files a worker is given at once.
    std::size_t queued() const;
    void dispatch(Worker& worker);
    std::optional<std::size_t> nextFile();
    void emitReady(ReportOutput& output);
    void failTheRest();
    void pollWorkers();

    const std::string workerProgram_;
    const std::vector<std::string> arguments_;
    std::vector<Worker> workers_;
    std::optional<cffreport::CaseError> cannotRead_;
    std::string lostWorker_;  // how the last worker that never got ready ended
    unsigned starts_ = 0;

    // The run being read.
    const CaseList* list_ = nullptr;
    std::size_t nextToPrint_ = 0;
    std::size_t nextToSend_ = 0;
    std::deque<std::size_t> toResend_;
    std::map<std::size_t, FileOutcome> done_;  // read, waiting for the files before them
    std::size_t doneBytes_ = 0;
    double secondsPerFile_ = 0;  // of the files read lately; 0 before the first is timed
};

// The number of processes --jobs 0 stands for: the processors this process
// may run on.
unsigned processorCount();

}  // namespace cffmodel
