#include "tools/cff-model/WorkerPool.h"

#include <poll.h>
#include <sched.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "tools/cff-model/serveAsWorker.h"
#include "tools/report/classifyError.h"

namespace cffmodel {
namespace {

using cffreport::CaseError;
using cffreport::ErrorKind;

// A worker is given about this much reading at once, so that it does not
// wait for us between two files even when we wait for a processor on a busy
// machine; at least the file it reads and the next, at most kMostQueued, so
// that no file waits long behind a slow one and the last files are shared
// out evenly.
constexpr double kQueuedSeconds = 0.02;
constexpr std::size_t kLeastQueued = 2;
constexpr std::size_t kMostQueued = 64;
// How far reading may run ahead of printing, in files per worker beyond
// those queued and in bytes of outcomes held: a slow file holds back the
// printing of the files after it, and their outcomes must not pile up
// without end.
constexpr std::size_t kAheadPerWorker = 32;
constexpr std::size_t kMostBytesAhead = std::size_t{256} << 20;

std::size_t outcomeBytes(const FileOutcome& outcome) { return outcome.entry.size(); }

}  // namespace

unsigned processorCount() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cpus));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(const Options& options, const std::string& workerProgram, unsigned count,
                       std::uint64_t memoryLimit)
    : workerProgram_(workerProgram), arguments_(workerArguments(options, memoryLimit)) {
    workers_.resize(count);
    std::optional<std::system_error> notStarted;
    for (Worker& worker : workers_) {
        try {
            start(worker);
        } catch (const std::system_error& e) {
            notStarted = e;
        }
    }
    if (notStarted &&
        std::none_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.process != nullptr; })) {
        cannotRead_ = CaseError(ErrorKind::Other, "cannot start a worker process: " + notStarted->code().message());
        return;
    }
    waitUntilReady();
}

WorkerPool::~WorkerPool() {
    // Closing the socket ends a worker that waits for work; the others are
    // killed by WorkerProcess.
    for (Worker& worker : workers_) {
        if (worker.process && worker.reading.empty()) worker.process->finish(false);
    }
}

void WorkerPool::start(Worker& worker) {
    worker = Worker{};
    worker.started = ++starts_;
    worker.process = std::make_unique<WorkerProcess>(workerProgram_, arguments_);
}

bool WorkerPool::anyReady() const {
    return std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.process && w.ready; });
}

void WorkerPool::waitUntilReady() {
    // The first worker to answer tells whether the plug-in loads; the files
    // go out from then on, to each worker once it is ready.
    const auto starting = [this] {
        return std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.process && !w.ready; });
    };
    while (!anyReady() && starting() && !cannotRead_) pollWorkers();
    if (!cannotRead_ && !anyReady()) {
        cannotRead_ = CaseError(ErrorKind::Other, "no worker process could start: one " + lostWorker_);
    }
}

void WorkerPool::pollWorkers() {
    std::vector<pollfd> polled;
    std::vector<Worker*> polledWorkers;
    for (Worker& worker : workers_) {
        if (!worker.process) continue;
        const short events = static_cast<short>(POLLIN | (worker.outbox.empty() ? 0 : POLLOUT));
        polled.push_back({worker.process->socket(), events, 0});
        polledWorkers.push_back(&worker);
    }
    if (polled.empty()) return;
    while (::poll(polled.data(), polled.size(), -1) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
        Worker& worker = *polledWorkers[i];
        const short events = polled[i].revents;
        if ((events & POLLOUT) != 0) send(worker);
        if ((events & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const bool open = receive(worker);
        // What it sent before it ended still counts.
        if (takeMessages(worker) && !open) bury(worker, false, "");
    }
}

void WorkerPool::send(Worker& worker) {
    while (!worker.outbox.empty()) {
        const ssize_t sent =
            ::send(worker.process->socket(), worker.outbox.data(), worker.outbox.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) {
            // A worker that has gone is found by its end of file.
            if (errno != EAGAIN && errno != EWOULDBLOCK) worker.outbox.clear();
            return;
        }
        worker.outbox.erase(0, static_cast<std::size_t>(sent));
    }
}

bool WorkerPool::receive(Worker& worker) {
    // Not cleared: recv fills what is used.
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::recv(worker.process->socket(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0) return false;
        worker.inbox.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

bool WorkerPool::takeMessages(Worker& worker) {
    const unsigned started = worker.started;
    std::size_t used = 0;
    for (;;) {
        const std::string_view rest = std::string_view(worker.inbox).substr(used);
        const std::optional<std::uint64_t> length = messageLength(rest);
        if (!length || rest.size() - kMessageLengthBytes < *length) break;
        used += kMessageLengthBytes + *length;
        try {
            handle(worker, decodeReply(rest.substr(kMessageLengthBytes, *length)));
        } catch (const WorkerMessageError& e) {
            bury(worker, true, std::string("sent what is no answer (") + e.what() + ")");
        }
        if (!worker.process || worker.started != started) return false;
    }
    worker.inbox.erase(0, used);
    return true;
}

void WorkerPool::handle(Worker& worker, WorkerReply&& reply) {
    switch (reply.kind) {
        case WorkerReply::Kind::Ready:
            if (worker.ready) throw WorkerMessageError("ready twice");
            worker.ready = true;
            return;
        case WorkerReply::Kind::CannotRead:
            if (worker.ready) throw WorkerMessageError("cannot read after it was ready");
            // When the first worker to answer cannot read, the whole run cannot
            // be read, as it could not in one process; a worker that fails
            // after one has read is only lost.
            if (!anyReady() && list_ == nullptr && !cannotRead_) cannotRead_ = reply.cannotRead;
            bury(worker, false, std::string("could not load the plug-in: ") + reply.cannotRead->what());
            return;
        case WorkerReply::Kind::Outcome: {
            if (!worker.ready || worker.reading.empty()) throw WorkerMessageError("an answer to no file");
            timeFile(worker);
            const std::size_t file = worker.reading.front();
            worker.reading.pop_front();
            worker.busy = !worker.reading.empty();
            doneBytes_ += outcomeBytes(reply.outcome);
            done_.emplace(file, std::move(reply.outcome));
            return;
        }
    }
}

void WorkerPool::bury(Worker& worker, bool kill, const std::string& how) {
    const int status = worker.process->finish(kill);
    const std::string end = how.empty() ? describeEnd(status) : how;
    worker.process.reset();
    if (!worker.ready) {
        lostWorker_ = how.empty() ? end + " before it was ready" : how;
        return;
    }
    // A worker that ends while the others start has nothing to give back.
    if (list_ == nullptr) return;
    if (!worker.reading.empty()) {
        const std::size_t file = worker.reading.front();
        worker.reading.pop_front();
        FileOutcome outcome;
        outcome.kind = FileOutcome::Kind::Failed;
        outcome.error =
            cffreport::caseError(ErrorKind::Other, list_->files[file], "the worker process reading it " + end);
        done_.emplace(file, std::move(outcome));
        toResend_.insert(toResend_.begin(), worker.reading.begin(), worker.reading.end());
        worker.reading.clear();
    }
    if (toResend_.empty() && nextToSend_ >= list_->files.size()) return;
    try {
        start(worker);
    } catch (const std::system_error& e) {
        lostWorker_ = "could not be started: " + e.code().message();
    }
}

void WorkerPool::timeFile(Worker& worker) {
    const auto now = std::chrono::steady_clock::now();
    // Between two answers of a worker that had the next file already lies
    // the reading of that file alone.
    if (worker.busy) {
        const double seconds = std::chrono::duration<double>(now - worker.lastAnswer).count();
        secondsPerFile_ = secondsPerFile_ == 0 ? seconds : 0.9 * secondsPerFile_ + 0.1 * seconds;
    }
    worker.lastAnswer = now;
}

std::size_t WorkerPool::queued() const {
    if (secondsPerFile_ <= 0) return kLeastQueued;
    return std::clamp(static_cast<std::size_t>(kQueuedSeconds / secondsPerFile_), kLeastQueued, kMostQueued);
}

std::optional<std::size_t> WorkerPool::nextFile() {
    if (!toResend_.empty()) {
        const std::size_t file = toResend_.front();
        toResend_.pop_front();
        return file;
    }
    const std::size_t files = list_->files.size();
    while (nextToSend_ < files && list_->unlisted.contains(nextToSend_)) ++nextToSend_;
    const std::size_t ahead = (kAheadPerWorker + queued()) * workers_.size();
    if (nextToSend_ >= files || nextToSend_ >= nextToPrint_ + ahead || doneBytes_ > kMostBytesAhead) {
        return std::nullopt;
    }
    return nextToSend_++;
}

void WorkerPool::dispatch(Worker& worker) {
    if (!worker.process || !worker.ready) return;
    const std::size_t most = queued();
    while (worker.reading.size() < most) {
        const std::optional<std::size_t> file = nextFile();
        if (!file) break;
        worker.reading.push_back(*file);
        appendRequest(worker.outbox, list_->files[*file]);
    }
    send(worker);
}

void WorkerPool::emitReady(ReportOutput& output) {
    while (nextToPrint_ < list_->files.size()) {
        const std::string& file = list_->files[nextToPrint_];
        if (!list_->reportIfUnlisted(nextToPrint_, output)) {
            const auto done = done_.find(nextToPrint_);
            if (done == done_.end()) return;
            replay(file, done->second, output);
            doneBytes_ -= outcomeBytes(done->second);
            done_.erase(done);
        }
        ++nextToPrint_;
    }
}

void WorkerPool::failTheRest() {
    for (std::size_t file = nextToPrint_; file < list_->files.size(); ++file) {
        if (list_->unlisted.contains(file) || done_.contains(file)) continue;
        FileOutcome outcome;
        outcome.kind = FileOutcome::Kind::Failed;
        outcome.error = cffreport::caseError(ErrorKind::Other, list_->files[file],
                                             "not read: no worker process is left (the last one " + lostWorker_ + ")");
        done_.emplace(file, std::move(outcome));
    }
    toResend_.clear();
    nextToSend_ = list_->files.size();
}

void WorkerPool::report(const CaseList& list, ReportOutput& output, std::ostream& out) {
    list_ = &list;
    for (;;) {
        emitReady(output);
        if (nextToPrint_ >= list.files.size()) break;
        for (Worker& worker : workers_) dispatch(worker);
        if (std::none_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.process != nullptr; })) {
            failTheRest();
            continue;
        }
        // Every file not printed yet is being read, or waits for a worker
        // that is starting; the run never waits for nothing.
        if (std::none_of(workers_.begin(), workers_.end(),
                         [](const Worker& w) { return w.process && (!w.ready || !w.reading.empty()); })) {
            throw std::logic_error("cff-model --jobs: files left, but no worker has any");
        }
        out.flush();
        pollWorkers();
    }
    for (Worker& worker : workers_) {
        if (worker.process) worker.process->finish(false);
        worker.process.reset();
    }
}

}  // namespace cffmodel
