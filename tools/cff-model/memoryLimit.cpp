/*
 * Caps the address space of a process that reads case files and words the out-of-memory message to
 * match. The option's callback turns text such as 8G into bytes; without the option, a default
 * comes from what the largest listed file holds on disk. applyMemoryLimit hands the number to
 * setrlimit. Two variables for the whole process tie the steps together: nothing is limited until
 * enableMemoryLimit has run, and the message names a limit only after one was set here.
 */
#include "tools/cff-model/memoryLimit.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include <CLI/CLI.hpp>

#include "cfflib/casefile/bytesOnDisk.h"

namespace cffmodel {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kExpansion = 1100;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers reserve huge ranges of address space for their shadow memory, so a limit on address
// space would stop such a build from working.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool enabled = false;
// In bytes; 0 means that this process set no limit, which is also the case when a lower inherited
// one was kept.
std::uint64_t inForce = 0;

// "4 GiB", "1536 MiB", "12345 bytes": the largest unit that divides evenly.
std::string sizeText(std::uint64_t bytes) {
    // Units go from large to small, so 1.5 GiB fails the first test and comes out as "1536 MiB".
    for (const auto& [unit, name] :
         {std::pair{kGiB, "GiB"}, std::pair{kGiB >> 10, "MiB"}, std::pair{kGiB >> 20, "KiB"}}) {
        if (bytes % unit == 0) return std::to_string(bytes / unit) + " " + name;
    }
    return std::to_string(bytes) + " bytes";
}

// A byte count with an optional binary unit: 0, 123456, 512M, 8G, 2T.
std::optional<std::uint64_t> parseSize(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // At most 15 digits keep std::stoull from throwing, as any such number is far below 2^64.
    if (digits == 0 || digits > 15) return std::nullopt;
    std::uint64_t value = std::stoull(text.substr(0, digits));
    const std::string unit = text.substr(digits);
    int shift = 0;
    if (unit.empty())
        shift = 0;
    else if (unit == "K" || unit == "KiB")
        shift = 10;
    else if (unit == "M" || unit == "MiB")
        shift = 20;
    else if (unit == "G" || unit == "GiB")
        shift = 30;
    else if (unit == "T" || unit == "TiB")
        shift = 40;
    else
        return std::nullopt;
    // Refuses a value whose upper bits the shift would push out: with T, 16777215 (2^24 - 1) still
    // passes and 16777216 does not.
    if (value > (~std::uint64_t{0} >> shift)) return std::nullopt;
    return value << shift;
}

}  // namespace

CLI::Option* addMemoryLimitOption(CLI::App& app, std::optional<std::uint64_t>& limit) {
    return app
        .add_option_function<std::string>(
            "--memory-limit",
            [&limit](const std::string& text) {
                const std::optional<std::uint64_t> bytes = parseSize(text);
                if (!bytes) throw CLI::ValidationError("--memory-limit", "expected a size such as 8G, 512M or 0");
                // An explicit 0 is stored as a value. Only a missing option leaves limit empty,
                // which is what lets the default apply.
                limit = bytes;
            },
            "Largest address space of a process that reads, with --jobs each worker (K, M, G, T units; 0: no limit; "
            "default: the larger of 4G "
            "and 1,100 x the largest file + 1G)")
        ->type_name("SIZE");
}

std::uint64_t defaultMemoryLimit(const std::vector<std::string>& files) {
    // What the largest file holds on disk: the CFF library's memory budget
    // counts a sparse file by that, and so does the limit.
    std::uint64_t largest = 0;
    for (const std::string& file : files) {
        struct stat status {};
        // A name that stat cannot resolve, or that is no regular file, adds nothing to the
        // estimate.
        if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            largest = std::max(largest, zelvor::bytesOnDisk(static_cast<std::uint64_t>(status.st_size),
                                                            static_cast<std::uint64_t>(status.st_blocks)));
        }
    }
    // The test before the multiplication makes a bound beyond 64 bits the largest value instead of
    // letting it wrap to a small one. A file of 10 MiB gives 11000 MiB + 1 GiB; one of 1 MiB gives
    // 2124 MiB, which the floor of 4 GiB replaces.
    const std::uint64_t bound =
        largest > (~std::uint64_t{0} - kGiB) / kExpansion ? ~std::uint64_t{0} : largest * kExpansion + kGiB;
    return std::max(4 * kGiB, bound);
}

void enableMemoryLimit() { enabled = true; }

void applyMemoryLimit(std::uint64_t bytes) {
    if (!enabled || kSanitized || bytes == 0) return;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    // A lower limit set by the caller's shell stays.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return;
    // Only the soft limit changes. Above the hard limit setrlimit fails, and inForce then stays as
    // it was.
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_AS, &limit) == 0) inForce = bytes;
}

std::string outOfMemoryText() {
    if (inForce == 0) return "out of memory";
    return "out of memory (limit " + sizeText(inForce) + "; --memory-limit raises it)";
}

}  // namespace cffmodel
