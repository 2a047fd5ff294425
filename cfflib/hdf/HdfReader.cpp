#include "cfflib/hdf/HdfReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReadRefused.h"
#include "cfflib/hdf/hdfFileAccess.h"
#include "cfflib/hdf/objectHeaderCheck.h"

namespace zelvor::hdf {
namespace {

// What H5Literate fills. An exception must not unwind through HDF5's C
// frames (the library would leave an object open), so the callback keeps it
// and stops the iteration; memberNames rethrows it once HDF5 has returned.
struct NameCollection {
    std::vector<std::string> names;
    std::exception_ptr failure;
};

herr_t collectName(hid_t, const char* name, const H5L_info_t*, void* data) noexcept {
    auto& collection = *static_cast<NameCollection*>(data);
    try {
        collection.names.emplace_back(name);
        return 0;
    } catch (...) {
        collection.failure = std::current_exception();
        return -1;
    }
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t next = path.find('/', pos);
        const std::size_t end = next == std::string_view::npos ? path.size() : next;
        if (end > pos) {
            parts.push_back(path.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return parts;
}

// Opens path with access list fapl. On failure, reason receives HDF5's error
// stack text, taken before any other HDF5 call (closing the list too) clears
// it.
HdfId openReadOnly(const std::string& path, const HdfId& fapl, std::string& reason) {
    HdfId file = HdfId::file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, fapl.get()));
    if (!file.valid()) {
        reason = HdfErrorScope::takeMessage();
    }
    return file;
}

// The open that HDF5 shares with an open of the same file already in this
// process, through HDF5's own driver. HDF5 refuses to share between two
// locking settings, and the other open may use either.
HdfId openShared(const std::string& path, std::string& reason) {
    HdfId file = openReadOnly(path, fileAccessList(), reason);
    if (!file.valid()) {
        std::string retryReason;
        file = openReadOnly(path, fileAccessList(!defaultFileLocking()), retryReason);
    }
    return file;
}

// The file as the reader's checks read it, through a duplicate of
// descriptor, with the widths and base that HDF5 read from the superblock.
CheckedFile checkedFileOf(const HdfId& file, int descriptor, const DescriptorReads& reads) {
    const HdfId fcpl = HdfId::propertyList(H5Fget_create_plist(file.get()));
    std::size_t addressBytes = 0;
    std::size_t lengthBytes = 0;
    hsize_t userBlock = 0;
    if (!fcpl.valid() || H5Pget_sizes(fcpl.get(), &addressBytes, &lengthBytes) < 0 ||
        H5Pget_userblock(fcpl.get(), &userBlock) < 0) {
        throwHdfFailure("reading the file's superblock settings");
    }
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    struct stat status {};
    if (own < 0 || ::fstat(own, &status) != 0) {
        const int error = errno;
        if (own >= 0) ::close(own);
        throw HdfError(HdfError::Kind::Failed,
                       std::string("cannot take the file's descriptor: ") + std::strerror(error));
    }
    // HDF5 reads nothing past its end of allocation either, which a file
    // with bytes appended to it has before its end.
    const auto fileBytes = std::min(static_cast<std::uint64_t>(status.st_size), reads.allocatedEnd);
    return {own, fileBytes, userBlock, static_cast<unsigned>(lengthBytes), static_cast<unsigned>(addressBytes)};
}

}  // namespace

std::unique_ptr<HdfReader> HdfReader::open(const std::string& path, int descriptor, OpenRefusal* refusal) {
    // The object headers HDF5 loads while it opens the file are checked as
    // every other before HDF5 opens them (objectHeaderCheck.h), and the
    // heaps it reads meanwhile with the superblock's widths.
    std::optional<Superblock> superblock;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0) {
        superblock = readSuperblock(descriptor, static_cast<std::uint64_t>(status.st_size));
    }
    if (superblock) {
        if (std::optional<OpenHeaderFault> fault = openHeaderFault(*superblock)) {
            throw HdfReadRefused({std::move(fault->where), std::move(fault->problem)});
        }
    }
    const auto freshReads = [&] {
        auto reads = std::make_shared<DescriptorReads>();
        if (superblock) {
            reads->lengthBytes = superblock->file.lengthBytes;
            reads->addressBytes = superblock->file.addressBytes;
        }
        return reads;
    };
    std::string reason;
    DescriptorAccess access{descriptor, false, freshReads()};
    HdfId file = openReadOnly(path, descriptorAccessList(access), reason);
    // What another open of the file in this process (a host's, through HDF5)
    // can stand in the way of; the first refusal stays the one reported.
    const auto refusedBesideTheHost = [&] {
        return !file.valid() && !access.reads->refusal && !access.reads->outOfMemory && isOpenInProcess(descriptor);
    };
    if (access.reads->lockHeld && refusedBesideTheHost()) {
        // The host's lock for writing excludes the shared lock of a read,
        // and keeps every other writer out just as well.
        access = {descriptor, true, freshReads()};
        std::string retryReason;
        file = openReadOnly(path, descriptorAccessList(access), retryReason);
    }
    if (refusedBesideTheHost()) {
        // A file the host writes in the format that records it in the
        // superblock (version 3) opens for nobody else: HDF5 can only share
        // the host's open. HDF5 then reads it through the host's driver, so
        // the checks of this library's driver do not run on it.
        std::string retryReason;
        file = openShared(path, retryReason);
    }
    if (!file.valid()) {
        if (access.reads->outOfMemory) {
            throw std::bad_alloc();
        }
        if (access.reads->refusal) {
            throw HdfReadRefused(*access.reads->refusal);
        }
        if (refusal != nullptr) {
            refusal->notHdf5 = hasHdf5Signature(descriptor) == std::optional<bool>(false);
            refusal->reason = std::move(reason);
        }
        return nullptr;
    }
    const CheckedFile checked = checkedFileOf(file, descriptor, *access.reads);
    // The driver's checks of what HDF5 reads from here on use the file's own widths.
    access.reads->lengthBytes = checked.lengthBytes;
    access.reads->addressBytes = checked.addressBytes;
    try {
        return std::unique_ptr<HdfReader>(new HdfReader(std::move(file), std::move(access.reads), checked));
    } catch (...) {
        ::close(checked.descriptor);
        throw;
    }
}

HdfReader::~HdfReader() {
    file_.close();
    ::close(checked_.descriptor);
}

std::unique_ptr<HdfReader> HdfReader::open(const std::string& path, OpenRefusal* refusal) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (refusal != nullptr) {
            refusal->notOpened = std::strerror(errno);
        }
        return nullptr;
    }
    try {
        std::unique_ptr<HdfReader> reader = open(path, descriptor, refusal);
        ::close(descriptor);
        return reader;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

void HdfReader::fail(const std::string& what) const {
    // What the driver noted belongs to this failure only: a later one, of a
    // provider that goes on reading the file, is reported for itself.
    if (std::exchange(reads_->outOfMemory, false)) {
        H5Eclear2(H5E_DEFAULT);
        throw std::bad_alloc();
    }
    if (std::optional<ReadRefusal> refusal = std::exchange(reads_->refusal, std::nullopt)) {
        H5Eclear2(H5E_DEFAULT);
        throw HdfReadRefused(std::move(*refusal));
    }
    throwHdfFailure(what);
}

HdfObjectLookup HdfReader::lookup(const std::string& path) const { return lookupIn(file_, "", path); }

HdfObjectLookup HdfReader::lookupIn(const HdfId& base, const std::string& basePath, const std::string& path) const {
    using Found = HdfObjectLookup::Found;
    HdfObjectLookup result;
    const std::vector<std::string_view> parts = components(path);
    if (parts.empty()) {
        result.where = basePath.empty() ? std::string(1, '/') : basePath;
        result.object = HdfId::object(H5Oopen(base.get(), ".", H5P_DEFAULT));
        if (!result.object.valid()) {
            fail("H5Oopen of " + result.where);
        }
        result.found = Found::Group;
        return result;
    }

    HdfId current;
    std::string prefix = basePath;
    // Soft links followed by this lookup, however they nest.
    int softLinks = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        prefix += '/';
        prefix += parts[i];
        result.where = prefix;
        Step step = follow(i == 0 ? base.get() : current.get(), std::string(parts[i]), prefix, softLinks);
        result.found = step.found;
        if (step.found != Found::Group && step.found != Found::Dataset && step.found != Found::OtherObject) {
            return result;
        }
        if (i + 1 == parts.size()) {
            result.object = std::move(step.object);
            return result;
        }
        if (step.found != Found::Group) {
            return result;
        }
        current = std::move(step.object);
    }
    return result;
}

// HDF5 is only ever asked about one link at a time and opens objects by
// address: its own traversal of a path copies the rest of the path at every
// component, and names every object it opens by its full path, both of which
// cost the square of the depth of a deep hierarchy behind a soft link.
HdfReader::Step HdfReader::follow(hid_t location, const std::string& name, const std::string& where,
                                  int& softLinks) const {
    using Found = HdfObjectLookup::Found;
    const htri_t exists = H5Lexists(location, name.c_str(), H5P_DEFAULT);
    if (exists < 0) {
        fail("H5Lexists of " + where);
    }
    if (exists == 0) {
        return {Found::Absent, {}};
    }
    H5L_info_t link{};
    if (H5Lget_info(location, name.c_str(), &link, H5P_DEFAULT) < 0) {
        fail("H5Lget_info of " + where);
    }
    switch (link.type) {
        case H5L_TYPE_HARD: {
            // HDF5 1.10 cannot recover from some damage of a header (see
            // objectHeaderCheck.h): such an object is never opened.
            if (std::optional<std::string> problem = objectHeaderFault(checked_, link.u.address)) {
                throw HdfReadRefused({where, std::move(*problem)});
            }
            HdfId object = HdfId::object(H5Oopen_by_addr(file_.get(), link.u.address));
            if (!object.valid()) {
                fail("H5Oopen of " + where);
            }
            const H5I_type_t type = H5Iget_type(object.get());
            const Found found = type == H5I_GROUP     ? Found::Group
                                : type == H5I_DATASET ? Found::Dataset
                                                      : Found::OtherObject;
            return {found, std::move(object)};
        }
        case H5L_TYPE_SOFT: return followSoftLink(location, name, link.u.val_size, where, softLinks);
        case H5L_TYPE_EXTERNAL: return {Found::ExternalLink, {}};
        default: return {Found::OtherLink, {}};
    }
}

// Resolves the target of a soft link component by component, from the root
// for an absolute target and from the link's group otherwise. A target that
// breaks off, or a lookup that follows more soft links than HDF5's own limit
// (links that lead to themselves), leads nowhere; one that passes an external
// link is refused.
HdfReader::Step HdfReader::followSoftLink(hid_t location, const std::string& name, std::size_t valueBytes,
                                          const std::string& where, int& softLinks) const {
    using Found = HdfObjectLookup::Found;
    constexpr int kMostSoftLinks = 16;
    if (++softLinks > kMostSoftLinks || valueBytes == 0) {
        return {Found::Dangling, {}};
    }
    std::string target(valueBytes, '\0');
    if (H5Lget_val(location, name.c_str(), target.data(), target.size(), H5P_DEFAULT) < 0) {
        fail("H5Lget_val of " + where);
    }
    target.resize(target.find('\0') == std::string::npos ? target.size() : target.find('\0'));
    const std::vector<std::string_view> parts = components(target);
    HdfId current;
    hid_t from = !target.empty() && target.front() == '/' ? file_.get() : location;
    if (parts.empty()) {
        current = HdfId::object(H5Oopen(from, ".", H5P_DEFAULT));
        if (!current.valid()) {
            fail("H5Oopen of " + where);
        }
        return {Found::Group, std::move(current)};
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Step step = follow(from, std::string(parts[i]), where, softLinks);
        switch (step.found) {
            case Found::Absent:
            case Found::Dangling: return {Found::Dangling, {}};
            case Found::ExternalLink:
            case Found::RefusedTraversal: return {Found::RefusedTraversal, {}};
            case Found::OtherLink: return step;
            default: break;
        }
        if (i + 1 == parts.size()) {
            return step;
        }
        if (step.found != Found::Group) {
            return {Found::Dangling, {}};
        }
        current = std::move(step.object);
        from = current.get();
    }
    return {Found::Dangling, {}};
}

std::vector<std::string> HdfReader::memberNames(const HdfId& group) const {
    NameCollection collection;
    hsize_t index = 0;
    const herr_t result = H5Literate(group.get(), H5_INDEX_NAME, H5_ITER_INC, &index, &collectName, &collection);
    if (collection.failure) {
        H5Eclear2(H5E_DEFAULT);
        std::rethrow_exception(collection.failure);
    }
    if (result < 0) {
        fail("H5Literate");
    }
    return std::move(collection.names);
}

bool HdfReader::close() { return file_.close(); }

}  // namespace zelvor::hdf
