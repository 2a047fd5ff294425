/*
 * Runs a batch of checks in a forked child and works out from what the child leaves behind how it
 * ended. The child sends its stderr to one scratch file and writes one record per item to another;
 * the parent waits for it, then turns both files and the exit status into a ChildOutcome. Stack
 * traces in that stderr text, from a sanitizer or from the signal handler below, are split into
 * frames. The first frame outside the runtime libraries then decides whether a crash or leak is
 * put down to libhdf5.
 */
#include "tests/reliability/ChildRun.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test needs an
// #if of its own, because a preprocessor without __has_feature cannot parse the call even after a
// failed defined().
#define CFF_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CFF_TEST_ASAN 1
#endif
#endif

#ifdef CFF_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace cfftest {
namespace {

// Prints the stack the way glibc does, so that crashIsInsideHdf5 can read
// it: for fatal signals without a sanitizer, and for the alarm that ends a
// child that hangs.
extern "C" void reportFatalSignal(int signal) {
    // crashIsInsideHdf5 searches for this text, so the two must change together.
    const char header[] = "fatal signal, stack:\n";
    (void)!::write(2, header, sizeof header - 1);
    // The buffer is on the stack and backtrace_symbols_fd writes without calling malloc, so a
    // damaged heap does not stop the report. The exit status is 128 plus the signal: SIGSEGV, 11
    // on Linux, becomes 139, and the parent sees an exit, not a signal.
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, 2);
    ::_exit(128 + signal);
}

// A child that has not finished by then is taken to hang.
constexpr unsigned kChildSeconds = 300;

// Redirects descriptor 2 itself, so that output from C libraries and sanitizers reaches the file
// as well as that of C++ streams.
void prepareChild(const std::string& errorPath) {
    const int fd = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
    struct sigaction action {};
    action.sa_handler = reportFatalSignal;
    ::sigaction(SIGALRM, &action, nullptr);
#ifndef CFF_TEST_ASAN
    // Under AddressSanitizer these handlers would displace its own, and with them the report that
    // framesOf reads.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        ::sigaction(sig, &action, nullptr);
    }
#endif
    ::alarm(kChildSeconds);
}

// The results file holds one record per line, so a line break inside a failure would split its
// record.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return text;
}

struct Frame {
    std::string function;  // empty when the report names none
    std::string location;  // module path or source file
};

// The frames of the first stack at or after from. Understands sanitizer
// reports ("#3 0x... in f (/lib/libx.so+0x12)" or "#3 0x... in f
// /src/file.cpp:12") and glibc's backtrace_symbols ("/lib/libx.so(f+0x12)[0x...]").
std::vector<Frame> framesOf(const std::string& report, std::size_t from) {
    static const std::regex sanitizerFrame(R"(^\s*#\d+ 0x[0-9a-f]+ (?:in (\S+) )?(.*)$)");
    // "/lib/libx.so(f+0x12)[0x7f00]" gives function "f" and location "/lib/libx.so". A symbol that
    // glibc cannot name, as in "(+0x12)", gives an empty function.
    static const std::regex glibcFrame(R"(^([^(\s]+)\(([^)+]*).*\)\[0x[0-9a-f]+\]$)");
    std::vector<Frame> frames;
    std::istringstream lines(report.substr(from));
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_match(line, match, sanitizerFrame)) {
            frames.push_back({match[1].str(), match[2].str()});
        } else if (std::regex_match(line, match, glibcFrame)) {
            frames.push_back({match[2].str(), match[1].str()});
        } else if (!frames.empty()) {
            // Lines before the first frame are skipped, and the first other line after it ends the
            // stack. Later stacks in the same report, such as where the memory was freed, do not
            // count.
            break;
        }
    }
    return frames;
}

// Modules match anywhere in the location, functions only at the start of the name:
// "malloc_usable_size" counts as runtime, "my_malloc" does not.
bool isRuntimeFrame(const Frame& frame) {
    static const char* const runtimeModules[] = {"libasan", "libubsan", "liblsan",  "libsanitizer",
                                                 "libc.so", "ld-linux", "libstdc++"};
    static const char* const runtimeFunctions[] = {"__interceptor_", "__asan",       "__sanitizer",    "__ubsan",
                                                   "__lsan",         "malloc",       "calloc",         "realloc",
                                                   "free",           "operator new", "operator delete"};
    for (const char* module : runtimeModules) {
        if (frame.location.find(module) != std::string::npos) {
            return true;
        }
    }
    for (const char* function : runtimeFunctions) {
        if (frame.function.rfind(function, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Only the first frame that is not runtime counts. With malloc on top and a libhdf5 function below
// it the answer is true; with another module between them it is false, as it is for an empty
// stack.
bool firstOwnFrameIsHdf5(const std::vector<Frame>& frames) {
    for (const Frame& frame : frames) {
        if (!isRuntimeFrame(frame)) {
            return frame.location.find("libhdf5") != std::string::npos;
        }
    }
    return false;
}

}  // namespace

ChildOutcome runInChild(std::size_t count, const std::function<std::string(std::size_t)>& item) {
    TempDir scratch;
    const std::string errorPath = scratch.file("stderr");
    const std::string resultPath = scratch.file("results");
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    }
    // The child leaves only through _exit, so scratch's destructor and the test program's exit
    // handlers do not run in it.
    if (pid == 0) {
        prepareChild(errorPath);
        std::FILE* results = std::fopen(resultPath.c_str(), "w");
        if (results == nullptr) {
            ::_exit(120);
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::string failure;
            try {
                failure = item(i);
            } catch (const std::exception& error) {
                failure = std::string("unexpected exception: ") + error.what();
            } catch (...) {
                failure = "unexpected non-standard exception";
            }
            // Flushed after each item so that the records survive a crash. If item 5 crashes,
            // records 0 to 4 are on disk and itemsRun becomes 5, the index of the culprit.
            std::fprintf(results, "%zu\t%s\n", i, oneLine(failure).c_str());
            std::fflush(results);
        }
        bool leaked = false;
#ifdef CFF_TEST_ASAN
        // _exit skips the leak check normally made at exit, so it is asked for here. This variant
        // prints its report and lets the process go on.
        leaked = __lsan_do_recoverable_leak_check() != 0;
#endif
        std::fprintf(results, "%s\n", leaked ? "leaked" : "done");
        std::fclose(results);
        ::_exit(0);
    }

    int status = 0;
    struct rusage usage {};
    // wait4 reports the resource use of this child alone; getrusage would give the largest of all
    // children waited for so far.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ChildOutcome outcome;
    outcome.peakResidentKb = usage.ru_maxrss;
    outcome.diagnostics = cfftest::readFileText(errorPath);
    std::istringstream lines(cfftest::readFileText(resultPath));
    std::string line;
    bool sawEnd = false;
    while (std::getline(lines, line)) {
        if (line == "done" || line == "leaked") {
            sawEnd = true;
            outcome.leaked = line == "leaked";
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        ++outcome.itemsRun;
        // "3\t" is an item that passed; "3\tbad size" becomes the failure "3: bad size".
        if (tab + 1 < line.size()) {
            outcome.failures.push_back(line.substr(0, tab) + ": " + line.substr(tab + 1));
        }
    }
    if (WIFSIGNALED(status)) {
        outcome.crash = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                        strsignal(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        outcome.crash = "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (!sawEnd) {
        // Reached when an item itself ends the process with status 0, which the status alone would
        // not show.
        outcome.crash = "ended before its last item";
    }
    outcome.finished = outcome.crash.empty() && sawEnd;
    return outcome;
}

bool crashIsInsideHdf5(const std::string& diagnostics) {
    const std::size_t glibcStack = diagnostics.find("fatal signal, stack:");
    if (glibcStack != std::string::npos) {
        // The stack starts in the signal handler; the faulting code follows
        // the kernel's return trampoline in libc.
        std::vector<Frame> frames = framesOf(diagnostics, glibcStack);
        // For the frames handler, libc.so, libhdf5 the trampoline is index 1; the first two are
        // erased and the libhdf5 frame is judged.
        std::size_t trampoline = 0;
        while (trampoline < frames.size() && frames[trampoline].location.find("libc.so") == std::string::npos) {
            ++trampoline;
        }
        if (trampoline == frames.size()) {
            return false;
        }
        frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(trampoline) + 1);
        return firstOwnFrameIsHdf5(frames);
    }
    // npos is the largest value of its type, so min gives the earlier marker, or the only one
    // present.
    std::size_t from = std::min(diagnostics.find("ERROR: AddressSanitizer"), diagnostics.find("runtime error:"));
    if (from == std::string::npos) {
        return false;
    }
    return firstOwnFrameIsHdf5(framesOf(diagnostics, from));
}

bool leaksAreInsideHdf5(const std::string& diagnostics) {
    static const std::string marker = "leak of ";
    std::size_t at = diagnostics.find(marker);
    if (at == std::string::npos) {
        return false;
    }
    // Each leak entry carries its own allocation stack, and one that starts outside libhdf5
    // settles the answer.
    for (; at != std::string::npos; at = diagnostics.find(marker, at + marker.size())) {
        if (!firstOwnFrameIsHdf5(framesOf(diagnostics, at))) {
            return false;
        }
    }
    return true;
}

}  // namespace cfftest
