/*
 * Checks how the version word is split and how the version gates the layered lookups. The fake
 * platform supplies version and availability and records its calls by name, so a test can tell an
 * operation that was absent from one that was not asked for. The fake's state is global, hence the
 * reset before and after a test.
 */
#include "window/layered_ops.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/window_test_support.h"

namespace {

class LayeredOps : public ::testing::Test {
protected:
    void SetUp() override { window_test::resetAll(); }
    void TearDown() override { window_test::resetAll(); }
    static bool called(const std::string& name) {
        const auto& calls = fake::state().calls;
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
    LayeredWindowOps ops;
};

TEST_F(LayeredOps, SystemVersionFromLowAndSecondByte) {
    // The low byte 05 is the major version and the next byte 06 the minor; the AB above them must
    // not leak into either.
    fake::state().systemVersion = 0xAB0605;
    int32_t major = -1, minor = -1;
    getSystemVersion(&major, &minor);
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 6);
    getSystemVersion(nullptr, &minor);  // either output may be left out
    getSystemVersion(&major, nullptr);
    EXPECT_EQ(major, 5);
}

TEST_F(LayeredOps, FoundOnVersion5AndLater) {
    fake::state().systemVersion = 0x0005;
    fake::state().layeredOperations = true;
    lookUpLayeredWindowOps(ops);
    EXPECT_TRUE(ops.updateLayeredWindow);
    EXPECT_TRUE(ops.setLayeredWindowAttributes);
    EXPECT_TRUE(called("hasLayeredOperation UpdateLayeredWindow"));
    EXPECT_TRUE(called("hasLayeredOperation SetLayeredWindowAttributes"));
}

TEST_F(LayeredOps, MissingWhereThePlatformLacksThem) {
    fake::state().layeredOperations = false;
    lookUpLayeredWindowOps(ops);
    EXPECT_FALSE(ops.updateLayeredWindow);
    EXPECT_FALSE(ops.setLayeredWindowAttributes);
}

TEST_F(LayeredOps, NeverLookedUpBeforeVersion5AndFoundOnesStay) {
    fake::state().systemVersion = 0x0A04;  // 4.10
    fake::state().layeredOperations = true;
    lookUpLayeredWindowOps(ops);
    EXPECT_FALSE(ops.updateLayeredWindow);
    EXPECT_FALSE(called("hasLayeredOperation UpdateLayeredWindow"));

    // Flags set beforehand must survive the early return: version 4 leaves the record untouched
    // instead of clearing it.
    ops = {true, true};
    lookUpLayeredWindowOps(ops);
    EXPECT_TRUE(ops.updateLayeredWindow);
    EXPECT_TRUE(ops.setLayeredWindowAttributes);
}

}  // namespace
