// Case files that are valid HDF5 but break the case-file layout in one place,
// written object by object with RawCaseWriter, run through everything a host
// calls: the build and the settings read of a reader from the create
// callback. Each must end in a CffFormatError naming the file and the broken
// dataset, with the provider deleted and no HDF5 object left open; a missing
// optional group is no error. The provider's own table of layout faults lives
// with the CFF library's tests; this one follows the faults to the host.

#include <gtest/gtest.h>
#include <ostream>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cff/CffFormatError.h"
#include "cff/getDataProvider.h"
#include "cfflib/hdf/Hdf5Diagnostics.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "plugin/PluginShell.h"
#include "tests/support/TempDir.h"
#include "tests/support/checks/BrokenFileCheck.h"

namespace {

using zelvor::IntegerType;
using zelvor::RawCaseWriter;
using Write = std::function<void(RawCaseWriter&, const std::string&)>;

// The returned step holds its own copies of type, dims and values, so it can run after the
// caller's temporaries are gone. The values travel as 64-bit integers whatever type the dataset is
// stored in.
Write ints(IntegerType type, RawCaseWriter::Dims dims, std::vector<std::int64_t> values) {
    return [=](RawCaseWriter& out, const std::string& path) { out.writeIntegers(path, type, dims, values); };
}

Write uints(RawCaseWriter::Dims dims, std::vector<std::uint64_t> values) {
    return [=](RawCaseWriter& out, const std::string& path) {
        out.writeUnsignedIntegers(path, IntegerType::uint64(), dims, values);
    };
}

// Each string takes a fixed field of 16 bytes, filled up with nulls.
Write strings(RawCaseWriter::Dims dims, std::vector<std::string> values) {
    return [=](RawCaseWriter& out, const std::string& path) {
        out.writeFixedStrings(path, dims, values, 16, zelvor::StringPadding::NullPad);
    };
}

Write text(std::string bytes) {
    return [=](RawCaseWriter& out, const std::string& path) { out.writeBytes(path, bytes); };
}

Write group() {
    return [](RawCaseWriter& out, const std::string& path) { out.createGroup(path); };
}

// The objects of a valid case file in writing order (groups before their
// members). A break replaces or drops objects by path.
class Layout {
public:
    // The numbers depend on each other, so a change to one may need a change to others. Face zones
    // are 3 and 8, cell zones 5 and 6, with no id shared between the two classes. The per-zone
    // datasets have one row per id, in the order of the ids.
    Layout() {
        add("/zones", group());
        add("/zones/face", group());
        add("/zones/face/id", ints(IntegerType::int32(), {2}, {3, 8}));
        add("/zones/face/name", strings({2}, {"inlet", "shadow"}));
        add("/zones/face/type", strings({2}, {"wall", "periodic"}));
        // One row of six columns per face zone. The fifth column links the two faces both ways:
        // the row of zone 3 holds 8, the row of zone 8 holds 3.
        add("/zones/face/info", ints(IntegerType::int32(), {2, 6}, {0, 0, 0, 0, 8, 11, 0, 0, 0, 0, 3, 12}));
        // In each row the last number is the length of the range given by the first two: 1 to 7 is
        // 7, and 8 to 19 is 12.
        add("/zones/face/size", uints({2, 4}, {1, 7, 0, 7, 8, 19, 0, 12}));
        // One offset more than there are face zones. Zone 3 owns entries 0 up to 1 of cells0,
        // which is {5}, and zone 8 owns entries 1 up to 3, which is {5, 6}. The last offset equals
        // the length of cells0.
        add("/zones/face/cells0_offsets", uints({3}, {0, 1, 3}));
        add("/zones/face/cells0", ints(IntegerType::int32(), {3}, {5, 5, 6}));
        // Two equal offsets make an empty list: zone 3 has no cells1 entry, and zone 8 has {6}.
        add("/zones/face/cells1_offsets", uints({3}, {0, 0, 1}));
        add("/zones/face/cells1", ints(IntegerType::int32(), {1}, {6}));
        add("/zones/cell", group());
        // Stored as 64-bit integers, unlike the face ids, so a valid file already mixes both
        // widths.
        add("/zones/cell/id", ints(IntegerType::int64(), {2}, {5, 6}));
        add("/zones/cell/name", strings({2}, {"core", ""}));
        add("/zones/cell/info", ints(IntegerType::int32(), {2, 2}, {0, 0, 0, 1}));
        add("/settings", group());
        add("/settings/Thread Variables", text("(39 (6 solid shell)"));
        add("/settings/Tavorin Variables", text("69 ((1 2 5))"));
        add("/settings/Location Model", text("(model)"));
    }

    // Replaces the step in its old position, so a group is still written before its members. A
    // path not in the list goes to the end, after the groups already there.
    Layout& set(const std::string& path, Write write) {
        for (auto& [objectPath, objectWrite] : objects_) {
            if (objectPath == path) {
                objectWrite = std::move(write);
                return *this;
            }
        }
        add(path, std::move(write));
        return *this;
    }

    // Drops path and everything below it.
    Layout& drop(const std::string& path) {
        // The added slash limits the match to real children: dropping /zones/face/cells0 leaves
        // /zones/face/cells0_offsets in place.
        std::erase_if(objects_, [&](const auto& object) {
            return object.first == path || object.first.rfind(path + "/", 0) == 0;
        });
        return *this;
    }

    // Can be called repeatedly, as the steps are only read. The file is closed before the method
    // returns, so the reader opens a finished file.
    void write(const std::string& file) const {
        RawCaseWriter out(file);
        for (const auto& [path, write] : objects_) {
            write(out, path);
        }
        out.close();
    }

private:
    // Does not look for duplicates. Paths must be distinct, because set() changes only the first
    // match.
    void add(const std::string& path, Write write) { objects_.emplace_back(path, std::move(write)); }

    // A vector, since the order of the entries is the order of writing.
    std::vector<std::pair<std::string, Write>> objects_;
};

// One row of the test table. apply edits a fresh, valid Layout, and dataset is compared with the
// error's for equality, so it must be the full path.
struct Break {
    const char* name;
    std::function<void(Layout&)> apply;
    const char* dataset;  // what the error must name; null: the file reads
};

// The names become part of the test names, so they must be unique and made of letters and digits.
const Break kBreaks[] = {
    {"IdsOfWrongClass",
     [](Layout& l) {
         // The values and the length stay as they were; only the number class differs.
         l.set("/zones/face/id", [](RawCaseWriter& out, const std::string& path) {
             out.writeFloats(path, {2}, std::vector<double>{3, 8});
         });
     },
     "/zones/face/id"},
    {"InfoOfWrongRank",
     [](Layout& l) { l.set("/zones/face/info", ints(IntegerType::int32(), {12}, std::vector<std::int64_t>(12))); },
     "/zones/face/info"},
    {"NamesOfWrongLength",
     [](Layout& l) {
         // Three names for two cell ids.
         l.set("/zones/cell/name", strings({3}, {"a", "b", "c"}));
     },
     "/zones/cell/name"},
    {"OffsetsDecrease",
     [](Layout& l) {
         // The second zone's range would run backwards, from 2 to 1.
         l.set("/zones/face/cells0_offsets", uints({3}, {0, 2, 1}));
     },
     "/zones/face/cells0_offsets"},
    {"OffsetsOverrun",
     [](Layout& l) {
         // cells1 has one entry, so an end offset of 2 points past it.
         l.set("/zones/face/cells1_offsets", uints({3}, {0, 1, 2}));
     },
     "/zones/face/cells1_offsets"},
    {"DuplicateIdsAcrossClasses",
     [](Layout& l) {
         // 8 is already a face zone. The error names the cell ids, not the face ids they collide
         // with.
         l.set("/zones/cell/id", ints(IntegerType::int64(), {2}, {5, 8}));
     },
     "/zones/cell/id"},
    {"IdBeyond32Bits",
     [](Layout& l) {
         // The value fits the dataset's 64-bit type but not a 32-bit id. Its low 32 bits are all
         // zero, so plain narrowing would turn it into id 0.
         l.set("/zones/cell/id", ints(IntegerType::int64(), {2}, {5, std::int64_t{1} << 35}));
     },
     "/zones/cell/id"},
    {"SettingsBlockOfWrongType",
     [](Layout& l) {
         l.set("/settings/Thread Variables", ints(IntegerType::int32(), {2}, {40, 41}));
     },
     "/settings/Thread Variables"},
    {"SettingsBlockIsAGroup",
     [](Layout& l) { l.drop("/settings/Tavorin Variables").set("/settings/Tavorin Variables", group()); },
     "/settings/Tavorin Variables"},
    {"FaceGroupWithoutIds", [](Layout& l) { l.drop("/zones/face/id"); }, "/zones/face/id"},
    {"MissingSettingsGroup", [](Layout& l) { l.drop("/settings"); }, nullptr},
    {"MissingZonesGroup", [](Layout& l) { l.drop("/zones"); }, nullptr},
    {"MissingCellGroup", [](Layout& l) { l.drop("/zones/cell"); }, nullptr},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Break& b, std::ostream* out) { *out << b.name; }

class StructuredBreaks : public ::testing::TestWithParam<Break> {
protected:
    void SetUp() override {
        CreateRequest request{"IModelBuilder"};
        reader_ = static_cast<gtm::IModelBuilder*>(gtm::plugin::createObject(&request));
        ASSERT_NE(reader_, nullptr);
        // The baselines are taken once the reader exists, so they cover whatever its creation
        // leaves open.
        providersBefore_ = zelvor::CffFileProvider::liveCount();
        hdf5ObjectsBefore_ = zelvor::openHdf5ObjectCount();
    }
    // The counts are compared while the reader is still alive, so it may not keep a provider or an
    // HDF5 object between calls.
    void TearDown() override {
        EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersBefore_);
        EXPECT_EQ(zelvor::openHdf5ObjectCount(), hdf5ObjectsBefore_);
        EXPECT_EQ(gtm::plugin::destroyObject(reader_), 0);
    }

    // Runs call, which must raise a CffFormatError naming file and dataset.
    void expectFormatError(const std::function<void()>& call, const std::string& file, const std::string& dataset) {
        // An exception of another type is not caught here; it leaves the test body and GoogleTest
        // reports it as a failure.
        try {
            call();
            ADD_FAILURE() << "no CffFormatError";
        } catch (const zelvor::CffFormatError& error) {
            EXPECT_EQ(error.dataset(), dataset);
            EXPECT_EQ(error.fileName(), file);
            const std::string message = error.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(dataset), std::string::npos) << message;
        }
    }

    cfftest::TempDir dir_;
    // Created by the plug-in's callback and given back through destroyObject, not deleted.
    gtm::IModelBuilder* reader_ = nullptr;
    std::size_t providersBefore_ = 0;
    std::size_t hdf5ObjectsBefore_ = 0;
};

TEST_P(StructuredBreaks, ReachTheHostAsFormatErrorOrReadCleanly) {
    const Break& broken = GetParam();
    Layout layout;
    broken.apply(layout);
    const std::string file = dir_.file("broken.h5");
    layout.write(file);

    gtm::host::RecordingSink sink;
    // Starts at a value other than 0, so the checks below prove that buildModel set it, even when
    // it throws.
    std::int32_t status = -1;
    std::string settings;
    // A null dataset must not reach the other branch, which makes a std::string of it.
    if (broken.dataset == nullptr) {
        EXPECT_TRUE(reader_->buildModel(file, sink, status));
        EXPECT_EQ(status, 0);
        reader_->readModelSettings(file, settings);
    } else {
        // Both calls must report the same fault wherever it lies: the build fails on a broken
        // settings block, and the settings read fails on a broken zone dataset.
        expectFormatError([&] { reader_->buildModel(file, sink, status); }, file, broken.dataset);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(sink.calls().empty()) << "nothing is reported from a file that breaks the layout";
        expectFormatError([&] { reader_->readModelSettings(file, settings); }, file, broken.dataset);
    }
    EXPECT_EQ(cfftest::checkBrokenFile(file), "");
}

INSTANTIATE_TEST_SUITE_P(Breaks, StructuredBreaks, ::testing::ValuesIn(kBreaks),
                         [](const ::testing::TestParamInfo<Break>& broken) { return std::string(broken.param.name); });

// Backs up the table above: if the unbroken layout did not read, a break could fail for a reason
// other than its own.
TEST(StructuredBreaks, TheUnbrokenLayoutReads) {
    cfftest::TempDir dir;
    const std::string file = dir.file("valid.h5");
    Layout().write(file);
    std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(file));
    EXPECT_TRUE(provider->startReading(file, zelvor::CffDataClass::Case));
    std::vector<std::int32_t> ids;
    provider->listZoneIds(zelvor::CffZoneClass::Cell, ids);
    // The ids are stored as 64-bit integers and arrive as 32-bit ones, in file order.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 6}));
}

}  // namespace
