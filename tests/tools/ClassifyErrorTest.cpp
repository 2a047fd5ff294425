/*
 * Feeds stored exceptions and errno values to the error classifier and checks the kind and the
 * one-line message that come back. The first two tests are tables in which a row holds an input
 * with its expected kind and text. The last test ties the kind enumeration to the JSON schema, so
 * that names in the code and in the schema cannot drift apart.
 */
#include "tools/report/classifyError.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <fstream>
#include <new>
#include <stdexcept>

#include "cff-location-model/host/PluginError.h"
#include "cff/CffFormatError.h"

namespace {

using cffreport::ErrorKind;

TEST(ClassifyError, EachExceptionGetsItsKindAndOneLine) {
    // An exception_ptr lets one table hold unrelated types, even an int that has no what(). An
    // empty message means that the exact text is not compared: the format row leaves its wording
    // to the library and checks only the kind, the prefix and the single mention of the file.
    const struct {
        const char* name;
        std::exception_ptr error;
        ErrorKind kind;
        std::string message;
    } cases[] = {
        {"format", std::make_exception_ptr(zelvor::CffFormatError("a.h5", "/zones/face/id", "wrong type")),
         ErrorKind::Format, ""},
        {"scan: not a number", std::make_exception_ptr(std::invalid_argument("invalid stoi argument")),
         ErrorKind::Settings, "a.h5: cannot read the \"Tavorin Variables\" settings: a zone id there is not a number"},
        {"scan: too large", std::make_exception_ptr(std::out_of_range("stoi argument out of range")),
         ErrorKind::Settings,
         "a.h5: cannot read the \"Tavorin Variables\" settings: a zone id there does not fit a signed 32-bit integer "
         "(-2147483648 to 2147483647)"},
        {"memory", std::make_exception_ptr(std::bad_alloc()), ErrorKind::Memory,
         "a.h5: memory ran out while reading it"},
        {"plug-in", std::make_exception_ptr(gtm::host::PluginError("x.so: cannot be loaded\nsecond line")),
         ErrorKind::Plugin, "x.so: cannot be loaded\\x0Asecond line"},
        {"other", std::make_exception_ptr(std::runtime_error("odd\rthing")), ErrorKind::Other, "a.h5: odd\\x0Dthing"},
        {"not an exception", std::make_exception_ptr(42), ErrorKind::Other,
         "a.h5: the reader failed with an unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = cffreport::classifyError("a.h5", c.error);
        EXPECT_EQ(error.kind(), c.kind);
        if (!c.message.empty()) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // A plug-in error keeps its own subject, x.so, while the other kinds start with the case
        // file. The search below starts at index 1 to step over that prefix.
        EXPECT_TRUE(std::string(error.what()).starts_with(c.kind == ErrorKind::Plugin ? "x.so: " : "a.h5: "));
        // The library's format message names the file once, not twice.
        EXPECT_EQ(std::string(error.what()).find("a.h5", 1), std::string::npos) << error.what();
    }
}

TEST(ClassifyError, SystemErrorsSayWhatTheSystemSaid) {
    const struct {
        int errorNumber;
        ErrorKind kind;
        const char* words;
    } cases[] = {
        {ENOENT, ErrorKind::NotFound, "No such file or directory"},
        {EACCES, ErrorKind::Permission, "Permission denied"},
        {EISDIR, ErrorKind::NotRegular, "Is a directory"},
        {EIO, ErrorKind::Other, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const auto error = cffreport::systemError("b.h5", c.errorNumber);
        EXPECT_EQ(error.kind(), c.kind);
        // The words are those of glibc's strerror in the C locale; another C library may word a
        // row differently.
        EXPECT_EQ(std::string(error.what()), std::string("b.h5: cannot open it: ") + c.words);
    }
}

TEST(ErrorKind, TheSchemaListsExactlyTheKindsTheToolsUse) {
    std::ifstream in(CFF_SCHEMA_PATH);
    ASSERT_TRUE(in) << CFF_SCHEMA_PATH;
    const auto schema = nlohmann::json::parse(in);
    const nlohmann::json::json_pointer kindsPath("/$defs/failure/properties/error/properties/kind/enum");
    const auto& listed = schema.at(kindsPath);
    std::vector<std::string> kinds;
    // Walks the values from 0 to Other, so the enumerators must be contiguous and Other must stay
    // last; a kind placed after it would not be compared.
    for (int k = 0; k <= static_cast<int>(ErrorKind::Other); ++k) {
        kinds.emplace_back(cffreport::errorKindName(static_cast<ErrorKind>(k)));
    }
    // Vectors compare in order, so the schema must list the names in enumerator order.
    EXPECT_EQ(listed.get<std::vector<std::string>>(), kinds);
}

}  // namespace
