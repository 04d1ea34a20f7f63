/*
 * Tests the text of the progress line directly, and the drawing through a fixture that points the
 * output at a temporary file. The fixture hands made-up times to the calls, so no test waits for
 * the clock, and compares everything written so far, carriage returns and padding included.
 */
#include "tools/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A progress drawing into a temporary file, started now towards `total`.
struct DrawnProgress : testing::Test {
    FILE* out = std::tmpfile();
    Progress progress;
    const ProgressClock::time_point start = ProgressClock::now();

    void SetUp() override {
        // A failed assertion here skips the test body but not TearDown, which therefore checks for
        // null before closing.
        ASSERT_NE(out, nullptr);
        progress.out = out;
    }
    void TearDown() override {
        if (out) std::fclose(out);
    }
    void advance(uint64_t bytes, ProgressClock::duration after) { advanceProgress(progress, bytes, start + after); }

    // What the progress wrote so far.
    std::string written() {
        // Reading up to the end of the file leaves the position there, so later draws append and
        // each call returns the whole output since the start.
        std::fflush(out);
        std::string text;
        std::rewind(out);
        for (int c; (c = std::fgetc(out)) != EOF;) text += char(c);
        return text;
    }
};

}  // namespace

TEST(Progress, LineTellsBytesRateAndTimeLeft) {
    // The last row has 5119 MB left at 1 MB/s, and 5119 seconds are 1:25:19. The first row has no
    // rate, so no time left is shown.
    struct Case {
        uint64_t done, total;
        double seconds;
        const char* line;
    } cases[] = {
        {0, 1000, 1.0, "0 B of 1000 B, 0 B/s"},
        {512 * 1024, 2048 * 1024, 2.0, "512.0 KB of 2.0 MB, 256.0 KB/s, 0:06 left"},
        {150u << 20, 150u << 20, 25.0, "150.0 MB of 150.0 MB, 6.0 MB/s, 0:00 left"},
        {1u << 20, 5ull << 30, 1.0, "1.0 MB of 5.0 GB, 1.0 MB/s, 1:25:19 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(progressLine(c.done, c.total, c.seconds), c.line);
}

// Nothing in the first second; then the line, redrawn in place over what it
// showed before at most five times a second, and cleared at the end.
TEST_F(DrawnProgress, AfterASecondInPlaceAndCleared) {
    startProgress(progress, 4096, true, start);
    advance(1024, milliseconds(900));
    EXPECT_EQ(written(), "");
    // The bytes of the undrawn advance at 900 ms are included: 1024 + 1024 gives 2.0 KB.
    advance(1024, milliseconds(1000));
    const std::string first = "\r2.0 KB of 4.0 KB, 2.0 KB/s, 0:01 left";
    EXPECT_EQ(written(), first);
    advance(0, milliseconds(1100));
    EXPECT_EQ(written(), first) << "not redrawn within a fifth of a second";
    // 3072 bytes in 1.5 s make 2048 bytes/s; the remaining 1024 need 0.5 s, which rounds up to
    // 0:01.
    advance(1024, milliseconds(1500));
    const std::string second = "\r3.0 KB of 4.0 KB, 2.0 KB/s, 0:01 left";
    EXPECT_EQ(written(), first + second);
    clearProgress(progress);
    // The leading carriage return takes no column, hence one space fewer than the string's size.
    const std::string cleared = "\r" + std::string(second.size() - 1, ' ') + "\r";
    EXPECT_EQ(written(), first + second + cleared);
    clearProgress(progress);
    EXPECT_EQ(written(), first + second + cleared) << "nothing to clear twice";
}

TEST_F(DrawnProgress, ALongerLineIsOverwrittenWhole) {
    startProgress(progress, 100 << 20, true, start);
    advance(90 << 20, milliseconds(1000));
    const std::string first = "\r90.0 MB of 100.0 MB, 90.0 MB/s, 0:00 left";
    ASSERT_EQ(written(), first);
    // Time passes without new bytes, so only the rate falls: 90 MB over 100 s is 921.6 KB/s, one
    // character longer than before. At 1000 s it is 92.2 KB/s, and the shorter line needs padding.
    advance(0, seconds(100));
    const std::string second = "\r90.0 MB of 100.0 MB, 921.6 KB/s, 0:11 left";
    EXPECT_EQ(written(), first + second);
    advance(0, seconds(1000));
    const std::string third = "90.0 MB of 100.0 MB, 92.2 KB/s, 1:51 left";
    ASSERT_LT(third.size() + 1, second.size());
    EXPECT_EQ(written(), first + second + "\r" + third + std::string(second.size() - 1 - third.size(), ' '))
        << "padded over the longer line";
}

// Bytes are still counted when disabled, while the width stays 0 and outputShared false, so
// neither clear writes anything.
TEST_F(DrawnProgress, NothingWhenNotEnabled) {
    startProgress(progress, 100, false, start);
    advance(50, seconds(5));
    clearProgress(progress);
    clearBeforeOutput(progress);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(progress.done, 50u);
}
