/*
 * Checks that a first frame writes one line with two clock readings, and that later frames write
 * nothing, whether or not the first one did. Each test sets or unsets the environment variable
 * itself and looks for the file in a scratch folder.
 */
#include "window/first_frame_note.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/scratch_folder.h"

namespace {

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class FirstFrameNoteTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so the variable would otherwise carry over
        // into later tests.
        unsetenv(firstFrameFileVariable);
    }
    std::string read() {
        std::ifstream in(path);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all;
    }
    // Must be declared before path, whose initializer uses it.
    ScratchFolder scratch{"quorrel-first-frame"};
    std::string path = scratch.file("first-frame");
};

TEST_F(FirstFrameNoteTest, TheFirstFrameWritesTheClockOnceAndLaterFramesLeaveIt) {
    setenv(firstFrameFileVariable, path.c_str(), 1);
    FirstFrameNote note;
    // Readings taken on either side of the call bracket the noted values, whatever the machine's
    // speed.
    const double before = steadySeconds();
    const double cpuBefore = cpuSeconds();
    noteFramePresented(note);
    const double after = steadySeconds();
    const double cpuAfter = cpuSeconds();
    const std::string first = read();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '\n');
    std::istringstream fields(first);
    double noted = 0, cpu = 0;
    ASSERT_TRUE(fields >> noted >> cpu) << first;
    // The note has six decimals, so rounding can move a value by up to half a microsecond past its
    // bracket.
    EXPECT_GE(noted, before - 1e-6);
    EXPECT_LE(noted, after + 1e-6);
    EXPECT_GE(cpu, cpuBefore - 1e-6);
    EXPECT_LE(cpu, cpuAfter + 1e-6);

    // With the file gone, a second write would show even if it held the same text.
    std::filesystem::remove(path);
    noteFramePresented(note);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a later frame wrote the note again";
}

TEST_F(FirstFrameNoteTest, WithoutTheVariableNothingIsWrittenEvenLater) {
    // The variable may have been inherited from the environment the tests run in.
    unsetenv(firstFrameFileVariable);
    FirstFrameNote note;
    noteFramePresented(note);
    EXPECT_TRUE(note.taken);
    // Setting the variable afterwards changes nothing: only the first frame counts.
    setenv(firstFrameFileVariable, path.c_str(), 1);
    noteFramePresented(note);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
