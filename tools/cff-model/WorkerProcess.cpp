/*
 * Starts a worker process joined to this one by a socket pair, and later ends it and collects its
 * wait status. The constructor makes the pair, describes the child's descriptors and signal mask
 * as spawn actions, spawns, and keeps one end. finish gives up that end and reaps the child; the
 * destructor does the same by force if nobody has called finish.
 */
#include "tools/cff-model/WorkerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "tools/cff-model/serveAsWorker.h"

extern char** environ;

namespace cffmodel {
namespace {

// The spawn attributes and file actions of one start, released however it
// ends.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};

    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

[[noreturn]] void failed(int errorNumber, const char* what) {
    throw std::system_error(errorNumber, std::generic_category(), what);
}

}  // namespace

WorkerProcess::WorkerProcess(const std::string& program, const std::vector<std::string>& args) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) failed(errno, "socketpair");
    int theirs = ends[1];
    // The worker's descriptors 0 to kWorkerSocket are set below; dup2 onto
    // itself would also leave the descriptor close-on-exec.
    if (theirs <= kWorkerSocket) {
        // The copy lands on 4 or above, so setting up descriptors 0 to 3 in the child cannot
        // overwrite it before it is duplicated.
        theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kWorkerSocket + 1);
        const int error = errno;
        ::close(ends[1]);
        errno = error;
    }
    // The destructor does not run when a constructor throws, so each failure path closes our end
    // itself.
    if (theirs < 0) {
        const int error = errno;
        ::close(ends[0]);
        failed(error, "fcntl");
    }

    SpawnSetup setup;
    // Signals that this process blocks are not the worker's business.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, STDERR_FILENO, STDOUT_FILENO);
    // The duplicate on kWorkerSocket is not close-on-exec, so it outlives the exec while both
    // original ends close.
    posix_spawn_file_actions_adddup2(&setup.actions, theirs, kWorkerSocket);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns its error number, so errno is not consulted here.
    const int error = ::posix_spawn(&pid_, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    ::close(theirs);
    if (error != 0) {
        ::close(ends[0]);
        failed(error, "posix_spawn");
    }
    socket_ = ends[0];
}

WorkerProcess::~WorkerProcess() {
    if (pid_ > 0) finish(true);
}

int WorkerProcess::finish(bool kill) {
    // Closing comes before waiting: a worker that ends only when its socket closes would otherwise
    // keep waitpid blocked forever.
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (kill) ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Tells the destructor that the child has been reaped.
    pid_ = -1;
    return status;
}

std::string describeEnd(int status) {
    // With no option flags waitpid reports only ended children, so a status that is not a signal
    // is an exit.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        return "was killed by signal " + std::to_string(signal) + " (" + (name != nullptr ? name : "unknown") + ")";
    }
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace cffmodel
