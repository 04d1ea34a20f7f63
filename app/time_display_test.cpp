/*
 * Checks formatElapsed against a table of times, up to 36005 seconds, where 600 minutes and 5
 * seconds show that minutes do not roll into hours.
 */
#include "app/time_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TimeDisplay, FormatsMinutesAndSeconds) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    const Case cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {599, "9:59"}, {3600, "60:00"}, {36005, "600:05"}};
    for (const Case& c : cases) {
        char text[256];
        formatElapsed(c.seconds, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << c.seconds;
    }
}

}  // namespace
