#include "cfflib/hdf/HdfReader.h"

#include <exception>
#include <optional>
#include <string_view>

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/hdfFileAccess.h"

namespace zelvor::hdf {
namespace {

// Refuses every external link that a traversal would follow (a soft link may
// lead through one); sets the flag so the lookup can say why it failed.
herr_t refuseExternalLink(const char*, const char*, const char*, const char*, unsigned*, hid_t, void* refused) {
    *static_cast<bool*>(refused) = true;
    return -1;
}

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

// Opens path read-only. On failure, reason receives HDF5's error stack text,
// taken before any other HDF5 call (closing the access list too) clears it.
HdfId openReadOnly(const std::string& path, std::optional<bool> useLocking, std::string& reason) {
    const HdfId fapl = fileAccessList(useLocking);
    HdfId file = HdfId::file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, fapl.get()));
    if (!file.valid()) {
        reason = HdfErrorScope::takeMessage();
    }
    return file;
}

}  // namespace

std::unique_ptr<HdfReader> HdfReader::open(const std::string& path, OpenRefusal* refusal) {
    std::string reason;
    HdfId file = openReadOnly(path, std::nullopt, reason);
    // HDF5 refuses a second open of a file in one process unless both use the
    // same locking setting, and the host may hold the file open with either.
    if (!file.valid() && isOpenInProcess(path)) {
        // The first refusal stays the one reported: it is what an open with
        // HDF5's defaults meets, as the host's own open would.
        std::string retryReason;
        file = openReadOnly(path, !defaultFileLocking(), retryReason);
    }
    if (!file.valid()) {
        if (refusal != nullptr) {
            refusal->notHdf5 = hasHdf5Signature(path) == std::optional<bool>(false);
            refusal->reason = std::move(reason);
        }
        return nullptr;
    }
    return std::unique_ptr<HdfReader>(new HdfReader(std::move(file)));
}

HdfObjectLookup HdfReader::lookup(const std::string& path) const {
    using Found = HdfObjectLookup::Found;
    bool refused = false;
    HdfId lapl = HdfId::propertyList(H5Pcreate(H5P_LINK_ACCESS));
    if (!lapl.valid() || H5Pset_elink_cb(lapl.get(), &refuseExternalLink, &refused) < 0) {
        throwHdfFailure("preparing a link lookup");
    }

    HdfObjectLookup result;
    const std::vector<std::string_view> parts = components(path);
    if (parts.empty()) {
        result.where = std::string(1, '/');
        result.object = HdfId::object(H5Oopen(file_.get(), "/", lapl.get()));
        if (!result.object.valid()) {
            throwHdfFailure("H5Oopen of /");
        }
        result.found = Found::Group;
        return result;
    }

    std::string prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        prefix += '/';
        prefix += parts[i];
        result.where = prefix;

        const htri_t exists = H5Lexists(file_.get(), prefix.c_str(), lapl.get());
        if (exists < 0) {
            throwHdfFailure("H5Lexists of " + prefix);
        }
        if (exists == 0) {
            result.found = Found::Absent;
            return result;
        }
        H5L_info_t link{};
        if (H5Lget_info(file_.get(), prefix.c_str(), &link, lapl.get()) < 0) {
            throwHdfFailure("H5Lget_info of " + prefix);
        }
        if (link.type == H5L_TYPE_EXTERNAL) {
            result.found = Found::ExternalLink;
            return result;
        }
        if (link.type != H5L_TYPE_HARD && link.type != H5L_TYPE_SOFT) {
            result.found = Found::OtherLink;
            return result;
        }
        const htri_t target = H5Oexists_by_name(file_.get(), prefix.c_str(), lapl.get());
        if (target <= 0) {
            if (refused) {
                H5Eclear2(H5E_DEFAULT);
                result.found = Found::RefusedTraversal;
                return result;
            }
            // A soft link to a path that breaks off early fails instead of
            // answering false; both mean it leads nowhere.
            if (target < 0 && link.type != H5L_TYPE_SOFT) {
                throwHdfFailure("H5Oexists_by_name of " + prefix);
            }
            H5Eclear2(H5E_DEFAULT);
            result.found = Found::Dangling;
            return result;
        }
        HdfId object = HdfId::object(H5Oopen(file_.get(), prefix.c_str(), lapl.get()));
        if (!object.valid()) {
            throwHdfFailure("H5Oopen of " + prefix);
        }
        const H5I_type_t type = H5Iget_type(object.get());
        result.found = type == H5I_GROUP ? Found::Group : type == H5I_DATASET ? Found::Dataset : Found::OtherObject;
        if (i + 1 == parts.size()) {
            result.object = std::move(object);
            return result;
        }
        if (result.found != Found::Group) {
            return result;
        }
    }
    return result;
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
        throwHdfFailure("H5Literate");
    }
    return std::move(collection.names);
}

bool HdfReader::close() { return file_.close(); }

}  // namespace zelvor::hdf
