/*
 * Reads a list of names from a file, or from standard input for "-", and returns them in the order
 * they occur. A loop fetches blocks of up to 64 KiB and feeds them to a splitter, which adds each
 * completed name to the vector. The last name needs no separator after it, and a failure to open
 * or read is thrown as FileListError.
 */
#include "tools/cff-model/readFileList.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "tools/report/printable.h"

namespace cffmodel {
namespace {

[[noreturn]] void listFailed(const std::string& source, int errorNumber) {
    const std::string name = source == "-" ? "standard input" : source;
    throw FileListError(cffreport::printable(name + ": cannot read the file list: " + std::strerror(errorNumber)));
}

// Splits the bytes of a list into names as they arrive, keeping the part of
// a name that a read cut off until the rest comes.
class NameSplitter {
public:
    NameSplitter(char separator, std::vector<std::string>& names) : separator_(separator), names_(names) {}

    void add(const char* bytes, std::size_t count) {
        const char* end = bytes + count;
        for (const char* at = bytes; at != end;) {
            const char* stop =
                static_cast<const char*>(std::memchr(at, separator_, static_cast<std::size_t>(end - at)));
            if (stop == nullptr) {
                partial_.append(at, end);
                return;
            }
            // Joins the end of a name to what earlier blocks left: "ca" from one read and "se"
            // before the separator in the next give "case".
            partial_.append(at, stop);
            finishName();
            at = stop + 1;
        }
    }

    void finishName() {
        // Empty names are dropped, so blank lines and a separator at the very end add nothing.
        if (!partial_.empty()) names_.push_back(std::move(partial_));
        // A moved-from string has no specified content, so it is emptied before the next name
        // starts.
        partial_.clear();
    }

private:
    char separator_;
    std::vector<std::string>& names_;
    std::string partial_;
};

}  // namespace

std::vector<std::string> readFileList(const std::string& source, bool nullSeparated) {
    const bool standardInput = source == "-";
    const int descriptor = standardInput ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) listFailed(source, errno);

    std::vector<std::string> names;
    NameSplitter splitter(nullSeparated ? '\0' : '\n', names);
    std::array<char, 65536> buffer{};
    int readError = 0;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        // Saved at once, because close() below may overwrite errno before the message is built.
        if (count < 0) readError = errno;
        if (count <= 0) break;
        splitter.add(buffer.data(), static_cast<std::size_t>(count));
    }
    if (!standardInput) ::close(descriptor);
    if (readError != 0) listFailed(source, readError);
    splitter.finishName();
    return names;
}

}  // namespace cffmodel
