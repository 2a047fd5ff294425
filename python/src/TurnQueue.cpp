#include "python/src/TurnQueue.h"

#include <pthread.h>

#include <system_error>

namespace cffpy {
namespace {

// How many queued pieces one thread runs for others before it hands the
// turn on: enough to keep HDF5 busy on one core while the others take the
// GIL, few enough that the thread's own caller is not kept long.
constexpr std::size_t kPiecesPerTurn = 32;

}  // namespace

TurnQueue& TurnQueue::instance() {
    // Never destroyed: a fork or a call in another thread may still need it
    // while static objects are destroyed at exit.
    static auto* queue = new TurnQueue;
    return *queue;
}

void TurnQueue::runPiece(Piece& piece) noexcept {
    try {
        (*piece.work)();
    } catch (...) {
        piece.failure = std::current_exception();
    }
}

void TurnQueue::run(const std::function<void()>& work) {
    Piece own(work);
    std::unique_lock<std::mutex> lock(mutex_);
    if (running_) {
        waiting_.push_back(&own);
        own.changed.wait(lock, [&] { return own.done || own.yourTurn; });
    } else {
        running_ = true;
    }
    if (!own.done) takeTurn(own, lock);
    if (own.failure) std::rethrow_exception(own.failure);
}

void TurnQueue::takeTurn(Piece& own, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    runPiece(own);
    lock.lock();
    own.done = true;
    for (std::size_t ran = 0; ran < kPiecesPerTurn && !waiting_.empty(); ++ran) {
        Piece& next = *waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        runPiece(next);
        lock.lock();
        next.done = true;
        next.changed.notify_one();
    }
    if (waiting_.empty()) {
        running_ = false;
        stopped_.notify_all();
    } else {
        Piece& heir = *waiting_.front();
        waiting_.pop_front();
        heir.yourTurn = true;
        heir.changed.notify_one();
    }
}

void TurnQueue::beforeFork() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_.wait(lock, [&] { return !running_; });
    // Held across the fork: no piece can start until afterFork.
    lock.release();
}

void TurnQueue::afterFork() { mutex_.unlock(); }

void TurnQueue::guardForks() {
    // The thread that forks holds the mutex across the fork and is the one
    // thread of the child, so both copies unlock a mutex this thread holds.
    static const int registered = [] {
        const int error = pthread_atfork([] { instance().beforeFork(); }, [] { instance().afterFork(); },
                                         [] { instance().afterFork(); });
        if (error != 0) throw std::system_error(error, std::generic_category(), "cannot register the at-fork handlers");
        return 0;
    }();
    static_cast<void>(registered);
}

}  // namespace cffpy
