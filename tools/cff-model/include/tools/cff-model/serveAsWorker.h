#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cff-model/Options.h"

namespace cffmodel {

// The first argument of a cff-model started as a --jobs worker. Users never
// type it; --help does not list it.
inline constexpr std::string_view kWorkerArgument = "--jobs-worker";

// The descriptor on which a worker finds its socket to cff-model.
inline constexpr int kWorkerSocket = 3;

// The arguments after the program name that start a worker for a run of
// options, under the address-space limit memoryLimit (0: none).
std::vector<std::string> workerArguments(const Options& options, std::uint64_t memoryLimit);

// args are the arguments after the program name.
bool isWorkerCall(const std::vector<std::string>& args);

// The whole of a worker: limits its memory, loads the plug-in (unless the
// form needs none), says it is ready or why it cannot read, then reads each
// file it is sent and answers with what came of it, until cff-model closes
// the socket. Returns the exit status.
int serveAsWorker(const std::vector<std::string>& args);

}  // namespace cffmodel
