/*
 * Runs a worker process that reads case files on request over a socket it was started with.
 * workerArguments builds the command line for the starting side, and serveAsWorker takes it apart
 * in the same order. The worker applies the memory limit, loads the plug-in unless only a
 * description is wanted, and then sends either that it is ready or why it cannot read. After that
 * it answers each file name with one outcome until no further name arrives.
 */
#include "tools/cff-model/serveAsWorker.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/FileOutcome.h"
#include "tools/cff-model/LoadedPlugin.h"
#include "tools/cff-model/WorkerMessages.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/cff-model/readFile.h"
#include "tools/common/exitStatus.h"

namespace cffmodel {
namespace {

// The worker's arguments after kWorkerArgument, in this order.
enum WorkerArgument { kForm, kSummary, kMemoryLimit, kPluginPath, kArgumentCount };

// Gathers exactly count bytes, since one read may return fewer. End of input or an error gives
// false, even when some of the bytes have already arrived.
bool readAll(char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t got = ::read(kWorkerSocket, bytes, count);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// False once cff-model has gone.
bool sendAll(const std::string& message) {
    const char* bytes = message.data();
    std::size_t count = message.size();
    while (count > 0) {
        // MSG_NOSIGNAL makes a closed peer show up as an error here instead of a SIGPIPE that
        // would end the process.
        const ssize_t sent = ::send(kWorkerSocket, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return false;
        bytes += sent;
        count -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The next file name, or nothing once cff-model has closed the socket.
std::optional<std::string> nextFileName() {
    // A request is a length of fixed size, then a body of that many bytes.
    std::string length(kMessageLengthBytes, '\0');
    if (!readAll(length.data(), length.size())) return std::nullopt;
    std::string body(static_cast<std::size_t>(*messageLength(length)), '\0');
    if (!readAll(body.data(), body.size())) return std::nullopt;
    return decodeRequest(body);
}

}  // namespace

std::vector<std::string> workerArguments(const Options& options, std::uint64_t memoryLimit) {
    // In the order of WorkerArgument.
    return {std::string(kWorkerArgument), std::to_string(static_cast<int>(options.form)),
            std::to_string(options.summary ? 1 : 0), std::to_string(memoryLimit), options.pluginPath};
}

bool isWorkerCall(const std::vector<std::string>& args) { return !args.empty() && args[0] == kWorkerArgument; }

int serveAsWorker(const std::vector<std::string>& args) {
    struct stat socketStatus {};
    // The extra argument is kWorkerArgument itself in args[0], so the enum's entries are found at
    // args[1 + entry]. The socket test turns away a call typed by hand.
    if (args.size() != kArgumentCount + 1 || ::fstat(kWorkerSocket, &socketStatus) != 0 ||
        !S_ISSOCK(socketStatus.st_mode)) {
        std::cerr << "cff-model: " << kWorkerArgument << " starts a worker of cff-model --jobs, for its own use\n";
        return cfftools::kExitUsage;
    }
    // A program that HDF5 or the plug-in starts must not hold the socket
    // open: cff-model sees a worker's end only when every copy is closed.
    ::fcntl(kWorkerSocket, F_SETFD, FD_CLOEXEC);
    Options options;
    options.form = static_cast<OutputForm>(std::strtol(args[1 + kForm].c_str(), nullptr, 10));
    options.summary = args[1 + kSummary] == "1";
    options.pluginPath = args[1 + kPluginPath];
    // Comes before the plug-in is loaded, so that loading is bounded too. It has an effect only
    // after enableMemoryLimit, which main calls first.
    applyMemoryLimit(std::strtoull(args[1 + kMemoryLimit].c_str(), nullptr, 10));

    // Declared before reader and so destroyed after it, as the reader is built on the plug-in's
    // builder.
    std::optional<LoadedPlugin> plugin;
    std::optional<CaseReader> reader;
    std::string message;
    if (options.form != OutputForm::Description) {
        plugin.emplace(options.pluginPath);
        if (plugin->error()) {
            appendCannotRead(message, *plugin->error());
            sendAll(message);
            return cfftools::kExitFailure;
        }
        reader.emplace(*plugin->builder());
    }
    appendReady(message);
    if (!sendAll(message)) return cfftools::kExitFailure;

    OutcomeRecorder recorder(options);
    try {
        while (const std::optional<std::string> file = nextFileName()) {
            // The recorder stands in for the sink that a single process reports to; take() then
            // hands over the outcome to send.
            readFile(options, reader ? &*reader : nullptr, *file, recorder);
            // The buffer is reused, and without this the earlier messages would be sent again.
            message.clear();
            appendOutcome(message, recorder.take());
            if (!sendAll(message)) return cfftools::kExitFailure;
        }
    } catch (const WorkerMessageError& e) {
        std::cerr << "cff-model: worker: " << e.what() << '\n';
        return cfftools::kExitFailure;
    }
    // Reached when no further name can be read, which counts as the normal end of the work.
    return cfftools::kExitSuccess;
}

}  // namespace cffmodel
