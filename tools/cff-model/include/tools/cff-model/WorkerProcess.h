#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace cffmodel {

// One worker of cff-model --jobs: a process started from program (a
// cff-model executable) with args, its standard input from /dev/null, its
// standard output to our standard error (so that nothing it might print can
// get into the data), and its end of a socket to us as descriptor
// kWorkerSocket. The process is started with posix_spawn, never by a fork
// of ours: whatever HDF5 state this process holds stays out of it.
class WorkerProcess {
public:
    // Throws std::system_error when the process cannot be started.
    WorkerProcess(const std::string& program, const std::vector<std::string>& args);
    // A worker still running is killed: it ends with us.
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // Our end of the socket; -1 once finished.
    int socket() const noexcept { return socket_; }

    // Closes our end of the socket, which a worker takes for the end of its
    // work, and waits for the process to end; kill ends it first. Returns its
    // wait status.
    int finish(bool kill);

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

// How a process with wait status status ended: "was killed by signal 9
// (Killed)", "exited with status 3".
std::string describeEnd(int status);

}  // namespace cffmodel
