#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cffcheck {

// Each check runs one product routine on a decoded fuzz input and compares it
// with what its rules demand. The result is empty when everything held and
// otherwise says what broke. Fuzz targets abort on a non-empty result; the
// replay tests run the committed corpora and regression inputs through the
// same checks under the normal test build.

// Token splitter against the slow splitter: byte 0 holds keepEmpty (bit 0)
// and whether bytes map onto a small alphabet of interesting bytes (bit 1);
// bytes 1..3 give the sizes of the delimiter, quote and terminator sets,
// which follow; the rest is the input. trimLeft/trimRight are checked with
// the delimiter set as well.
std::string checkSplitter(const std::uint8_t* data, std::size_t size);

// Zone catalogue of the whole input: nothing may leave it, it must equal the
// reference catalogue, and every key must be read from the body of an opener.
std::string checkCatalogue(const std::uint8_t* data, std::size_t size);

// The two scans over the whole input, each alone and both in build order, into
// a pre-filled set: only the two conversion errors may leave, ids present
// before stay, and the set and the error equal the reference scans'.
std::string checkScans(const std::uint8_t* data, std::size_t size);

// A whole build of a valid case file whose "Thread Variables" block is the
// first (bytes 0..1, little-endian) bytes after the length and whose
// "Tavorin Variables" block is the rest. The file is written into directory;
// the recorded sink calls must equal the model the reference routines give.
std::string checkWholeBuild(const std::uint8_t* data, std::size_t size, const std::string& directory);

// The case description parser of cff-write-case on the input as JSON text:
// no exception may leave it; a text that is not a document gives a problem;
// every problem names a place the document has; and a description accepted
// without errors holds all of the document and only what the writer takes.
std::string checkCaseDescription(const std::uint8_t* data, std::size_t size);

}  // namespace cffcheck
