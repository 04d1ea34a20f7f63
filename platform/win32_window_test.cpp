// The Win32 platform layer with real windows and message boxes (under Wine
// in the test run).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/file_names.h"
#include "platform/win32_window.h"

namespace {

// A procedure that, like the player's on the layered path, leaves WM_PAINT
// unpainted. It counts the paints it is given; past a limit it validates the
// window itself, so that a layer that never does cannot hang the test.
constexpr int PaintLimit = 50;
int paints = 0;
int32_t leavesPaintsAlone(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_PAINT) {
        if (++paints >= PaintLimit) ValidateRect(platform::win32::recordOf(window)->hwnd, nullptr);
        return 0;
    }
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

TEST(Win32Window, APaintTheProcedureLeavesUndoneIsNotDeliveredAgain) {
    for (const bool layered : {true, false}) {
        paints = 0;
        WindowHandle window =
            platform::createPopupWindow("Paint test", 10, 10, 40, 30, leavesPaintsAlone, nullptr, 1);
        ASSERT_NE(window, nullptr);
        platform::setWindowLayered(window, layered);
        platform::showWindow(window, platform::ShowMode::Normal);
        for (int round = 0; round < 3; round++) {
            InvalidateRect(platform::win32::recordOf(window)->hwnd, nullptr, FALSE);
            platform::pumpMessages(window);
        }
        EXPECT_GE(paints, 1) << (layered ? "layered" : "opaque");
        EXPECT_LE(paints, 3) << (layered ? "layered" : "opaque");
        platform::destroyWindow(window);
    }
}

// The text of the message box captioned `caption`, once one shows (within a
// few seconds), which is then closed; empty if none showed.
std::string closeMessageBox(const char* caption) {
    for (int tries = 0; tries < 500; tries++) {
        if (HWND box = FindWindowA("#32770", caption)) {
            char text[512] = {};
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's text control
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return text;
        }
        Sleep(10);
    }
    return {};
}

TEST(Win32Window, AFatalProblemIsShownInAnErrorBox) {
    std::string shown;
    std::thread watcher([&] { shown = closeMessageBox("Fatal test"); });
    ::testing::internal::CaptureStderr();
    platform::reportFatalProblem("quorrel: cannot open a window on the display: the window cannot be created",
                                 "Fatal test");
    const std::string said = ::testing::internal::GetCapturedStderr();
    watcher.join();
    EXPECT_EQ(shown, "quorrel: cannot open a window on the display: the window cannot be created");
    EXPECT_EQ(said, "quorrel: cannot open a window on the display: the window cannot be created\n");
}

// The last pointer position the procedure saw, in skin pixels.
int seenX = -1, seenY = -1;
int32_t notesPointer(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_MOUSEMOVE) {
        seenX = pointParamX(lParam);
        seenY = pointParamY(lParam);
        return 0;
    }
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

// Moved to a monitor of another density, the window is shown at that
// monitor's scale where the system suggests, shape included, and the
// procedure goes on seeing skin pixels.
TEST(Win32Window, AChangeOfDpiRescalesTheWindowInPlace) {
    ASSERT_EQ(std::getenv("QUORREL_SCALE"), nullptr);
    WindowHandle window = platform::createPopupWindow("Dpi test", 10, 10, 40, 30, notesPointer, nullptr, 1);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = platform::win32::recordOf(window)->hwnd;
    // A shape of the left half: the region covers it at every scale.
    std::vector<uint8_t> inside(40 * 30, 0);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 20; x++) inside[y * 40 + x] = 1;
    platform::setWindowShape(window, inside.data(), 40, 30);
    const struct {
        int dpi;
        int scale;
    } changes[] = {{192, 2}, {288, 3}, {96, 1}, {144, 2}};
    for (const auto& c : changes) {
        RECT suggested = {100 + c.dpi, 50, 100 + c.dpi + 40 * c.scale, 50 + 30 * c.scale};
        SendMessageA(hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT now;
        ASSERT_TRUE(GetWindowRect(hwnd, &now));
        EXPECT_EQ(now.left, suggested.left) << c.dpi;
        EXPECT_EQ(now.top, suggested.top) << c.dpi;
        EXPECT_EQ(now.right - now.left, 40 * c.scale) << c.dpi;
        EXPECT_EQ(now.bottom - now.top, 30 * c.scale) << c.dpi;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(GetWindowRgn(hwnd, region), ERROR) << c.dpi;
        RECT box;
        GetRgnBox(region, &box);
        DeleteObject(region);
        EXPECT_EQ(box.right - box.left, 20 * c.scale) << c.dpi;
        EXPECT_EQ(box.bottom - box.top, 30 * c.scale) << c.dpi;
        SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(7 * c.scale + c.scale - 1, 5 * c.scale));
        EXPECT_EQ(seenX, 7) << c.dpi;
        EXPECT_EQ(seenY, 5) << c.dpi;
    }
    platform::destroyWindow(window);
}

// The program's folder named with characters the ANSI code page lacks:
// this program copied into such a folder and run there, for the test below.
TEST(Win32Window, DISABLED_ProgramFolderOfTheCopy) {
    const std::string folder = platform::programFolder();
    EXPECT_NE(folder.find("Музыка"), std::string::npos) << folder;
    EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(folder + "copy.exe"))) << folder;
}

TEST(Win32Window, ProgramFolderNamedOutsideTheAnsiCodePage) {
    wchar_t self[MAX_PATH + 1] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH + 1), 0u);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / pathFromUtf8("Музыка-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(self, folder / "copy.exe", std::filesystem::copy_options::overwrite_existing);
    std::wstring command = L"\"" + (folder / "copy.exe").wstring() +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=Win32Window.DISABLED_ProgramFolderOfTheCopy";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EXPECT_EQ(status, 0u) << "the copy's own test failed";
}

struct SeenRequest {
    platform::MediaRequest request;
    double volume;
};
std::vector<SeenRequest> seenRequests;
void recordRequest(platform::MediaRequest request, double volume) { seenRequests.push_back({request, volume}); }

int32_t quietProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

// The media keys as the system delivers them, while the window is active
// (WM_APPCOMMAND) and system-wide (WM_HOTKEY), become the requests of the
// desktop's media interface; the volume keys step from the volume published.
TEST(Win32Window, MediaKeysBecomeMediaRequests) {
    using platform::MediaRequest;
    WindowHandle window = platform::createPopupWindow("Media keys test", 10, 10, 40, 30, quietProc, nullptr, 1);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = platform::win32::recordOf(window)->hwnd;
    const auto appCommand = [&](int command) {
        return SendMessageA(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(0, command));
    };
    seenRequests.clear();
    EXPECT_EQ(appCommand(APPCOMMAND_MEDIA_NEXTTRACK), 0) << "not served before the controls are started";
    EXPECT_TRUE(seenRequests.empty());

    ASSERT_TRUE(platform::startMediaControls({"quorrel", "Quorrel #1", "quorrel"}, recordRequest));
    platform::MediaStatus status;
    status.volume = 0.5;
    platform::publishMediaStatus(status);
    const struct {
        int command;
        MediaRequest request;
        double volume;
    } commands[] = {
        {APPCOMMAND_MEDIA_PLAY_PAUSE, MediaRequest::PlayPause, 0},
        {APPCOMMAND_MEDIA_PLAY, MediaRequest::Play, 0},
        {APPCOMMAND_MEDIA_PAUSE, MediaRequest::Pause, 0},
        {APPCOMMAND_MEDIA_STOP, MediaRequest::Stop, 0},
        {APPCOMMAND_MEDIA_NEXTTRACK, MediaRequest::Next, 0},
        {APPCOMMAND_MEDIA_PREVIOUSTRACK, MediaRequest::Previous, 0},
        {APPCOMMAND_VOLUME_UP, MediaRequest::SetVolume, 0.55},
        {APPCOMMAND_VOLUME_DOWN, MediaRequest::SetVolume, 0.45},
    };
    for (const auto& c : commands) {
        seenRequests.clear();
        EXPECT_EQ(appCommand(c.command), TRUE) << c.command;
        ASSERT_EQ(seenRequests.size(), 1u) << c.command;
        EXPECT_EQ(seenRequests[0].request, c.request) << c.command;
        EXPECT_NEAR(seenRequests[0].volume, c.volume, 1e-9) << c.command;
    }
    seenRequests.clear();
    EXPECT_EQ(appCommand(APPCOMMAND_BROWSER_BACKWARD), 0) << "other commands are left to the system";
    // The hot keys, in the order play/pause, stop, next, previous.
    const MediaRequest hotKeyRequests[] = {MediaRequest::PlayPause, MediaRequest::Stop, MediaRequest::Next,
                                           MediaRequest::Previous};
    for (int id = 1; id <= 4; id++) SendMessageA(hwnd, WM_HOTKEY, id, 0);
    ASSERT_EQ(seenRequests.size(), 4u);
    for (int i = 0; i < 4; i++) EXPECT_EQ(seenRequests[i].request, hotKeyRequests[i]);

    platform::stopMediaControls();
    seenRequests.clear();
    EXPECT_EQ(appCommand(APPCOMMAND_MEDIA_NEXTTRACK), 0);
    EXPECT_TRUE(seenRequests.empty());
    platform::destroyWindow(window);
}

}  // namespace
