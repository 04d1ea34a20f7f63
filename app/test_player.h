// Test helpers for the player: a scratch folder, a clock the test drives, and
// the reset of the globals the player shares with the window and the audio
// thread, so each test starts from the state the program starts in.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_mailbox.h"
#include "app/playlist.h"
#include "audio/fake_sound_library.h"
#include "platform/fake_platform.h"
#include "window/input.h"
#include "window/skin_window.h"
#include "window/widgets.h"

// A folder of its own under the system's temporary folder, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-app-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// The calendar clock the player reads in tests.
inline std::time_t testNow = 1000;
inline std::time_t testTime() { return testNow; }

// Puts the shared globals back to their start-up values.
inline void resetPlayerGlobals() {
    fake::reset();
    fake::resetSound();
    commandMailbox.command = NoCommand;
    commandMailbox.pending = 0;
    commandMailbox.volumeArgument = 0;
    commandMailbox.playState = Playing;
    commandMailbox.quitRequested = 0;
    windowActive = 1;
    layeredWindowOps = {};
    currentSkinWindow = nullptr;
    tuneCount = 9;
    testNow = 1000;
    initWidgetTable();
}
