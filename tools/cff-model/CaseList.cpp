#include "tools/cff-model/CaseList.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "tools/cff-model/readFileList.h"
#include "tools/report/classifyError.h"

namespace cffmodel {
namespace {

namespace fs = std::filesystem;

struct Found {
    std::string path;
    std::optional<cffreport::CaseError> error;  // set for a directory that could not be listed
};

bool isCaseFileName(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 3 && name.ends_with(".h5");
}

// What lies in one directory: its subdirectories go on pending, the names of
// case files (a link to one, or one that cannot be told from a file, too) on
// found.
void listDirectory(const fs::path& directory, std::vector<fs::path>& pending, std::vector<Found>& found) {
    std::error_code error;
    fs::directory_iterator entry(directory, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        const bool isDirectory = entry->is_directory(ignored);
        if (isDirectory && !entry->is_symlink(ignored)) {
            pending.push_back(entry->path());
        } else if (!isDirectory && isCaseFileName(entry->path())) {
            found.push_back({entry->path().string(), std::nullopt});
        }
    }
    if (error) found.push_back({directory.string(), cffreport::systemError(directory.string(), error.value())});
}

void addDirectory(const std::string& root, CaseList& list) {
    std::vector<Found> found;
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        const fs::path directory = std::move(pending.back());
        pending.pop_back();
        listDirectory(directory, pending, found);
    }
    // std::string compares as unsigned bytes, so the order is that of the
    // bytes of the paths, whatever the locale.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
    for (Found& entry : found) {
        if (entry.error) list.unlisted.emplace(list.files.size(), std::move(*entry.error));
        list.files.push_back(std::move(entry.path));
    }
}

void addName(const Options& options, std::string name, CaseList& list) {
    std::error_code error;
    if (options.recursive && fs::is_directory(name, error)) {
        addDirectory(name, list);
        return;
    }
    list.files.push_back(std::move(name));
}

}  // namespace

CaseList listCaseFiles(const Options& options) {
    CaseList list;
    for (const std::string& name : options.files) addName(options, name, list);
    for (const std::string& source : options.fileLists) {
        for (std::string& name : readFileList(source, options.nullSeparated)) addName(options, std::move(name), list);
    }
    return list;
}

bool CaseList::reportIfUnlisted(std::size_t file, ReportSink& sink) const {
    const auto found = unlisted.find(file);
    if (found == unlisted.end()) return false;
    sink.failed(files[file], found->second);
    return true;
}

}  // namespace cffmodel
