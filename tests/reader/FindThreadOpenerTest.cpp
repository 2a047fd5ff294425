#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reader/findThreadOpener.h"

namespace gtm::import {
namespace {

// The end of a readable page that an unreadable one follows, mapped once
// for the test binary: a search that reads past a text placed there faults
// instead of passing by chance.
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

// Texts drawn from the opener's own bytes and the separators around it put
// whole openers, openers cut short by one byte and near misses on every
// place of the inline window and beyond it, from every start and up to the
// text's end; the search must agree with a plain one everywhere.
TEST(FindThreadOpener, AgreesWithAPlainSearchFromEveryStart) {
    std::mt19937 random(39);
    const std::string pieces[] = {"(39 (", "(39 ", "(3", "(", "39 (", " ", "9", "x", "\n (thermal-bc . 0)", ")"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (std::size_t least = 0; least <= 300; least += 3) {
        std::string text;
        while (text.size() < least) {
            text += pieces[pick(random)];
        }
        SCOPED_TRACE("text \"" + text + "\"");
        const std::string_view view = beforeGuardPage(text);
        for (std::size_t from = 0; from <= view.size(); ++from) {
            ASSERT_EQ(findThreadOpener(view, from), view.find(kThreadOpener, from)) << "from " << from;
        }
    }
}

// The opener alone at each distance from the start, inside the inline
// window, on its edge and past it, in a text that holds no other '('.
TEST(FindThreadOpener, FindsALoneOpenerAtEveryDistance) {
    for (std::size_t distance = 0; distance <= 200; ++distance) {
        for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{70}}) {
            const std::string text = std::string(distance, '3') + "(39 (" + std::string(after, ' ');
            SCOPED_TRACE("distance " + std::to_string(distance) + ", bytes after " + std::to_string(after));
            const std::string_view view = beforeGuardPage(text);
            EXPECT_EQ(findThreadOpener(view, 0), distance);
            EXPECT_EQ(findThreadOpener(view, distance + 1), std::string_view::npos);
        }
    }
}

// Runs of 0 to 40 openers back to back, ended by a cut opener, another
// byte or the text's end, so that the run ends on every place of a block of
// three and right at the end of what can be read sixteen bytes at a time;
// from every start, inside and outside the run, the end found must be the
// one of stepping opener by opener.
TEST(SkipOpenerRun, EndsWhereOpenerByOpenerStepsEnd) {
    for (std::size_t run = 0; run <= 40; ++run) {
        for (const std::string tail :
             {"", "(39 ", "(39", "(", "x(39 (", " (39 (", "(39 ((", "(39 )(39 ((39 (", "(3(39 ((39 ((39 ("}) {
            std::string text;
            for (std::size_t i = 0; i < run; ++i) {
                text += kThreadOpener;
            }
            text += tail;
            SCOPED_TRACE("run " + std::to_string(run) + ", tail \"" + tail + "\"");
            const std::string_view view = beforeGuardPage(text);
            for (std::size_t from = 0; from <= view.size(); ++from) {
                std::size_t expected = from;
                while (view.substr(expected).starts_with(kThreadOpener)) {
                    expected += kThreadOpener.size();
                }
                ASSERT_EQ(skipOpenerRun(view, from), expected) << "from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace gtm::import
