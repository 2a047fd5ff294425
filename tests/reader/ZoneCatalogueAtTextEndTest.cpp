#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reader/ZoneCatalogue.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/PlainForms.h"
#include "tests/support/checks/ReferenceCatalogue.h"

namespace gtm::import {
namespace {

// The end of a readable page that an unreadable one follows, mapped once
// for the test binary: a search or a word read that goes past a text placed
// there faults instead of passing by chance.
char* guardedPageEnd() {
    static char* const end = [] {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* const memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED || mprotect(static_cast<char*>(memory) + page, page, PROT_NONE) != 0) {
            throw std::runtime_error("no guard page");
        }
        return static_cast<char*>(memory) + page;
    }();
    return end;
}

// text, copied to end right before the unreadable page (texts up to a page).
std::string_view beforeGuardPage(const std::string& text) {
    char* const start = guardedPageEnd() - text.size();
    text.copy(start, text.size());
    return {start, text.size()};
}

// The catalogue of a text placed right before the guard page, its entries
// read back through find and through the walk, against the rules'.
void expectRulesCatalogueAtTheEnd(const std::string& text) {
    SCOPED_TRACE("text " + cffcheck::quoted(text));
    const ZoneCatalogue catalogue = buildZoneCatalogue(beforeGuardPage(text));
    const cffcheck::CatalogueMap expected = cffcheck::referenceCatalogue(text);
    ASSERT_EQ(cffcheck::asMap(catalogue), expected);
    for (const auto& [id, entry] : expected) {
        const auto found = catalogue.find(id);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->name, entry.first);
        ASSERT_EQ(found->type, entry.second);
    }
}

// Texts drawn from the opener's own bytes, ids and the separators around
// them put whole openers, openers cut short by one byte and near misses
// everywhere, and records that end at the text's last byte.
TEST(ZoneCatalogueAtTextEnd, OpenersAndNearMissesGiveTheRulesCatalogue) {
    std::mt19937 random(39);
    const std::string pieces[] = {"(39 (", "(39 ", "(3", "(", "39 (", " ", "9", "x", "\n (thermal-bc . 0)",
                                  ")",     "7 w n"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (std::size_t least = 0; least <= 300; ++least) {
        std::string text;
        while (text.size() < least) {
            text += pieces[pick(random)];
        }
        expectRulesCatalogueAtTheEnd(text);
    }
}

// A record alone at each distance from the start of a text that holds no
// other "(", its ")" the last byte or followed by blanks.
TEST(ZoneCatalogueAtTextEnd, FindsALoneRecordAtEveryDistance) {
    for (std::size_t distance = 0; distance <= 200; ++distance) {
        for (const std::string& after : {std::string(")"), std::string(") "), ")" + std::string(70, ' ')}) {
            SCOPED_TRACE("distance " + std::to_string(distance) + ", " + std::to_string(after.size()) + " bytes after");
            const std::string text = std::string(distance, '3') + "(39 (12 wall w" + after;
            const ZoneCatalogue catalogue = buildZoneCatalogue(beforeGuardPage(text));
            ASSERT_EQ(catalogue.size(), 1U);
            const auto found = catalogue.find(12);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->type, "wall");
            EXPECT_EQ(found->name, "w");
        }
    }
}

// Runs of 0 to 40 openers back to back, ended by a cut opener, another byte,
// a record or the text's end: bodies that begin with an opener hold no id,
// and every opener of the run starts a record of its own.
TEST(ZoneCatalogueAtTextEnd, RunsOfOpenersEndAsTheRulesSay) {
    for (std::size_t run = 0; run <= 40; ++run) {
        for (const std::string tail : {"", "(39 ", "(39", "(", "x(39 (", " (39 (", "(39 ((", "(39 )(39 ((39 (",
                                       "(3(39 ((39 ((39 (", "4 a b)", "(39 (5 c d)", " 6)"}) {
            std::string text;
            for (std::size_t i = 0; i < run; ++i) {
                text += "(39 (";
            }
            expectRulesCatalogueAtTheEnd(text + tail);
        }
    }
}

}  // namespace
}  // namespace gtm::import
