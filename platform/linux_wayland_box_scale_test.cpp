/*
 * Runs a table of output lists through wantedBoxScale and compares each result with the expected
 * scale. Every row builds its own WaylandBox holding only outputs, so no row can affect the next.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/linux_wayland_box.h"

namespace {

using platform::linux_layer::BoxOutput;
using platform::linux_layer::maxBoxScale;
using platform::linux_layer::WaylandBox;
using platform::linux_layer::wantedBoxScale;

struct ScaleCase {
    const char* name;
    std::vector<std::pair<int32_t, bool>> outputs;  // each output's scale, and whether the box is on it
    int32_t scale;
};

TEST(WaylandBoxScale, TheLargestScaleOfTheOutputsTheBoxIsOn) {
    // Rows with mixed flags show which outputs count: {1, true} with {3, false} expects 1, since
    // the larger one is not entered, while {1, false} with {2, false} expects 2.
    const ScaleCase cases[] = {
        {"no output known", {}, 1},
        {"on none yet: the largest of all", {{1, false}, {2, false}}, 2},
        {"on one: its scale, not a larger one it is not on", {{1, true}, {3, false}}, 1},
        {"across two: the larger", {{2, true}, {3, true}}, 3},
        {"a scale above the most is cut to it", {{9, true}}, maxBoxScale},
        {"a scale of 0 or less counts as 1", {{0, true}, {-2, false}}, 1},
    };
    for (const ScaleCase& c : cases) {
        WaylandBox box;  // no connection: the outputs alone
        for (const auto& [scale, entered] : c.outputs) {
            auto output = std::make_unique<BoxOutput>();
            output->scale = scale;
            output->entered = entered;
            box.outputs.push_back(std::move(output));
        }
        EXPECT_EQ(wantedBoxScale(box), c.scale) << c.name;
    }
}

}  // namespace
