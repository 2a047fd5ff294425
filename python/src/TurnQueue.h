#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace cffpy {

// The turns of the module's native calls at HDF5 and the plug-in: every call
// that opens a case file, writes one, or loads or unloads a plug-in runs as
// one piece of work here, with the GIL released, and no two pieces run at
// once.
//
// One at a time because HDF5 lets only one thread in at a time anyway, and
// lets them in call by call: threads that each make the hundreds of short
// HDF5 calls of a small file would hand HDF5's lock to one another on nearly
// every call, each hand-off a wake-up through the kernel. Whole pieces of
// work taking turns cost far less, and less again when one thread runs the
// waiting pieces back to back: the thread whose turn it is runs the pieces
// that other threads queued meanwhile, up to a bound, before it hands the
// turn on, so that HDF5 keeps running on one core with its data in that
// core's cache, and a waiting thread is woken only when its piece is done.
// What a caller does afterwards with the GIL (building Python objects) runs
// beside the next piece.
//
// The same turns make fork safe: the at-fork handlers wait until no piece
// runs and keep the queue shut until the fork is over, in parent and child,
// so that no thread of the module is inside HDF5, holding HDF5's lock, at
// the moment of a fork. A child that inherited HDF5's lock held would wait
// for it for ever.
class TurnQueue {
public:
    static TurnQueue& instance();

    // Runs work in its turn, in this thread or in the one whose turn it is,
    // and returns when it is done, rethrowing what it threw. Never call with
    // the GIL held: the fork handlers wait for the turns in the thread that
    // forks, which holds the GIL. work must not call run itself.
    void run(const std::function<void()>& work);

    // Registers the at-fork handlers once per process; later calls do
    // nothing. Throws std::system_error when the system refuses them.
    static void guardForks();

private:
    // One queued piece of work, owned by the waiting caller's stack frame.
    struct Piece {
        explicit Piece(const std::function<void()>& w) : work(&w) {}

        const std::function<void()>* work;
        std::exception_ptr failure;
        bool done = false;
        bool yourTurn = false;            // handed the turn: the caller runs the queue
        std::condition_variable changed;  // done or yourTurn was set
    };

    // Runs own, then what is queued, until the queue is empty or the bound
    // is reached; then hands the turn to the first piece still waiting.
    // Each caller is woken as soon as its piece is done.
    void takeTurn(Piece& own, std::unique_lock<std::mutex>& lock);
    static void runPiece(Piece& piece) noexcept;

    void beforeFork();
    void afterFork();

    std::mutex mutex_;
    std::condition_variable stopped_;  // running_ became false
    std::deque<Piece*> waiting_;
    bool running_ = false;  // some thread holds the turn
};

}  // namespace cffpy
