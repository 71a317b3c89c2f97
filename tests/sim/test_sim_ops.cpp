// The fused-op tables: every merged op is reachable from the op it merges,
// under the name that says what it does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimOps.h"

using namespace simops;

namespace {

std::string Name(int op) { return kOpNames[op]; }

// For each op, the table entries that lead to it.
std::vector<std::vector<std::string>> CollectEntries()
{
    std::vector<std::vector<std::string>> from(OP_COUNT);
    const auto note = [&](uint16_t target, const std::string& expected, const std::string& where) {
        if (target == kNoOp)
            return;
        ASSERT_LT(target, OP_COUNT) << where;
        EXPECT_EQ(expected, Name(target).substr(0, expected.size())) << where;
        from[target].push_back(where);
    };
    for (int op = 0; op < OP_COUNT; ++op) {
        note(kFused.aK[op], Name(op) + "_K", "aK " + Name(op));
        for (int r = 0; r < OPND_K; ++r)
            note(kFused.aR[op][r], Name(op) + "_" + kOperandNames[r], "aR " + Name(op));
        for (int l = 0; l <= OPND_RF32; ++l) {
            for (int r = 0; r < OPND_COUNT; ++r) {
                note(kFused.aLL[op][l][r], "LL_" + Name(op) + "_" + kOperandNames[l] + "_" + kOperandNames[r],
                     "aLL " + Name(op));
            }
        }
        note(kFused.aStore[op][0], Name(op) + "_ST16", "aStore16 " + Name(op));
        note(kFused.aStore[op][1], Name(op) + "_ST32", "aStore32 " + Name(op));
    }
    return from;
}

TEST(SimOps, EveryMergedOpHasExactlyOneEntry)
{
    const auto from = CollectEntries();
    for (int op = kBaseOpCount; op < OP_COUNT; ++op) {
        // The plain binaries are emitted by name, and merge with a literal.
        const bool bPlainBinary = from[op].empty() && kFused.aK[op] != kNoOp;
        if (!bPlainBinary) {
            EXPECT_EQ(1u, from[op].size()) << Name(op) << " is reached by " << from[op].size() << " entries";
        }
    }
}

TEST(SimOps, OpsEmittedByNameAreNoMergedForms)
{
    const auto from = CollectEntries();
    for (int op = 0; op < kBaseOpCount; ++op) {
        const std::string name = Name(op);
        EXPECT_NE(0u, name.rfind("LL_", 0)) << name << " belongs in the leaf-pair list";
        EXPECT_EQ(std::string::npos, name.find("_ST")) << name << " belongs in the store tables";
        // The divisions by a safe literal are the only base ops reached by a table.
        if (!from[op].empty()) {
            EXPECT_EQ(0u, name.rfind("DIV_", 0)) << name;
        }
    }
}

}  // namespace
