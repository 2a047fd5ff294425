/*
 * Keeps the standard file as an ordered list of paths with the functions that write them, and
 * merges the overrides in while writing. set() only records; write() walks the list, picks the
 * override or the standard function for a path, and then writes the overrides that matched nothing
 * in the list.
 */
#include "tests/support/TestCaseFile.h"

#include <utility>
#include <vector>

namespace cfftest {
namespace {

using zelvor::IntegerType;
using zelvor::RawCaseWriter;

std::vector<std::pair<std::string, TestCaseFile::Write>> standardLayout() {
    // The width is 8 bytes: "periodic" fills it exactly, "inlet" gets three nulls.
    const auto names = [](std::vector<std::string> values) {
        return [values = std::move(values)](RawCaseWriter& out, const std::string& path) {
            out.writeFixedStrings(path, {values.size()}, values, 8, zelvor::StringPadding::NullPad);
        };
    };
    const auto sizes = [](RawCaseWriter::Dims dims, std::vector<std::uint64_t> values) {
        return [dims = std::move(dims), values = std::move(values)](RawCaseWriter& out, const std::string& path) {
            out.writeUnsignedIntegers(path, IntegerType::uint64(), dims, values);
        };
    };
    // List order is write order, so a group stands before its members. Offsets hold one entry more
    // than there are zones: {0, 0, 1} gives face 3 the empty range 0 to 0 and face 8 the range 0
    // to 1.
    return {
        {"/zones", group()},
        {"/zones/face", group()},
        {"/zones/face/id", integers(IntegerType::int32(), {2}, {3, 8})},
        {"/zones/face/name", names({"inlet", "shadow"})},
        {"/zones/face/type", names({"wall", "periodic"})},
        {"/zones/face/info", integers(IntegerType::int32(), {2, 6}, {3, 0, 0, 0, 8, 11, 3, 0, 0, 0, 3, 12})},
        {"/zones/face/size", sizes({2, 4}, {1, 7, 0, 7, 8, 9, 0, 2})},
        {"/zones/face/cells0_offsets", sizes({3}, {0, 1, 2})},
        {"/zones/face/cells0", integers(IntegerType::int32(), {2}, {5, 5})},
        {"/zones/face/cells1_offsets", sizes({3}, {0, 0, 1})},
        {"/zones/face/cells1", integers(IntegerType::int32(), {1}, {5})},
        {"/zones/cell", group()},
        {"/zones/cell/id", integers(IntegerType::int32(), {1}, {5})},
        {"/zones/cell/name", names({"fluid"})},
        {"/zones/cell/type", names({"fluid"})},
        {"/zones/cell/info", integers(IntegerType::int32(), {1, 2}, {1, 0})},
        {"/zones/cell/size", sizes({1, 4}, {1, 12, 0, 12})},
        {"/settings", group()},
        {"/settings/Location Model", bytes("(model)")},
    };
}

}  // namespace

TestCaseFile& TestCaseFile::set(const std::string& path, Write write) {
    overrides_[path] = std::move(write);
    return *this;
}

void TestCaseFile::write(const std::string& fileName) const {
    RawCaseWriter out(fileName);
    // A copy, because used entries are erased below while the object stays reusable for another
    // file.
    std::map<std::string, Write> extras = overrides_;
    // Searches overrides_, not extras: an override of "/zones/face" has left extras by the time
    // its children come up. The added slash keeps a path from matching itself or a sibling that
    // merely starts alike.
    const auto underOverride = [this](const std::string& path) {
        for (const auto& entry : overrides_) {
            if (path.rfind(entry.first + "/", 0) == 0) return true;
        }
        return false;
    };
    for (const auto& [path, standard] : standardLayout()) {
        // A child with an override of its own stays in extras and is written by the last loop,
        // after its replaced parent.
        if (underOverride(path)) {
            continue;  // the parent group was replaced or left out
        }
        const auto it = extras.find(path);
        const Write& chosen = it == extras.end() ? standard : it->second;
        if (chosen) {
            chosen(out, path);
        }
        if (it != extras.end()) {
            extras.erase(it);
        }
    }
    // The map is sorted, so an extra group comes before the extras inside it.
    for (const auto& [path, extra] : extras) {
        if (extra) {
            extra(out, path);
        }
    }
    out.close();
}

TestCaseFile::Write integers(zelvor::IntegerType type, zelvor::RawCaseWriter::Dims dims,
                             std::vector<std::int64_t> values) {
    return [=](RawCaseWriter& out, const std::string& path) { out.writeIntegers(path, type, dims, values); };
}

TestCaseFile::Write bytes(std::string text) {
    return [text = std::move(text)](RawCaseWriter& out, const std::string& path) { out.writeBytes(path, text); };
}

TestCaseFile::Write group() {
    return [](RawCaseWriter& out, const std::string& path) { out.createGroup(path); };
}

}  // namespace cfftest
