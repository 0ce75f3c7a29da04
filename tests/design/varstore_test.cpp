// The design objects' record of the values a report names.
#include <gtest/gtest.h>

#include <string>

#include "design/varstore.h"

namespace {

// A value is kept as formatted whatever its length, and a name set again keeps
// its last value.
TEST(VarStore, KeepsEachValueAsFormattedAtAnyLength) {
    CVarStore store;
    const std::string wide(300, 'x');
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"As", "1256.6371"},
        {"empty", ""},
        {"exactly255", std::string(255, 'y')},
        {"exactly256", std::string(256, 'z')},
        {"wide", "[" + wide + "] 7"},
    };
    store.SetF("As", "%.4f", 1256.63706);
    store.SetF("empty", "%s", "");
    store.SetF("exactly255", "%s", cases[2].expected.c_str());
    store.SetF("exactly256", "%s", cases[3].expected.c_str());
    store.SetF("wide", "[%s] %d", wide.c_str(), 7);
    for (const auto& c : cases) {
        EXPECT_TRUE(store.Has(c.name)) << c.name;
        EXPECT_EQ(store.Get(c.name), c.expected) << c.name;
    }
    store.SetNumber("As", 2.5);
    EXPECT_EQ(store.Get("As"), "2.5000");
}

}  // namespace
