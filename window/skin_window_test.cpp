/*
 * Drives SkinWindow against a fake platform: a test sets up the system in fake::state(), creates a
 * window and reads back what the fake recorded. Messages go either straight to skinWindowProc or
 * into the fake window's queue, which present works off. The fixture resets the fake around each
 * test, and tests that loop over cases or need fresh counts reset it again before making another
 * window. The recording handler keeps its state at file level, outside that reset, so the tests
 * using it prepare it themselves.
 */
#include "window/skin_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testkit/window_test_support.h"

namespace {

using window_test::MaskPicture;

constexpr uint32_t key = 0xFF000000;

class SkinWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window_test::resetAll(); }
    void TearDown() override { window_test::resetAll(); }

    // The depth is separate from the operations so that a test can have the operations present on
    // a display too shallow for them, as with 24 bits. Call it before create, which reads both.
    static void offerLayered(int32_t bits) {
        fake::state().layeredOperations = true;
        fake::state().displayBits = bits;
    }
    // Matches whole entries of the fake's call log. Some entries carry a detail after the name,
    // such as "screenSaver off" or a message number in "defaultWindowProc 274", and count only
    // with it.
    static int count(const std::string& name) {
        const auto& calls = fake::state().calls;
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    // Goes to the window made last, so a window must exist first. The message waits there until
    // something pumps.
    static void queue(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
        fake::lastWindow()->queue.push_back({message, wParam, lParam});
    }

    SkinWindow window;
};

TEST_F(SkinWindowTest, ConstructedWithTheFourFlagDefaults) {
    EXPECT_TRUE(window.layeredAllowed);
    EXPECT_TRUE(window.escapeCloses);
    EXPECT_FALSE(window.keepScreenSaver);
    EXPECT_FALSE(window.invertAlpha);
}

TEST_F(SkinWindowTest, CreateShowsACentredPopup) {
    struct Case {
        int32_t screenWidth, screenHeight, width, height, left, top;
    };
    // The first row is (1024 - 250) >> 1 = 387 and (768 - 150) >> 1 = 309. In the second, 775 and
    // 619 are odd and give the same position. In the last, both differences are -51 and become
    // -26; rounding toward zero would give -25 and fail.
    const Case cases[] = {
        {1024, 768, 250, 150, 387, 309},
        {1025, 769, 250, 150, 387, 309},  // odd remainders round down
        {200, 100, 250, 150, -25, -25},   // larger than the screen
        {200, 100, 251, 151, -26, -26},   // shifted as a signed number
    };
    for (const Case& c : cases) {
        // Comes before the screen size is set, which it would otherwise wipe, and leaves this
        // case's window as the only one.
        window_test::resetAll();
        fake::state().screen = {c.screenWidth, c.screenHeight};
        SkinWindow w;
        EXPECT_TRUE(w.create("Quorrel #1", c.width, c.height, 255, nullptr, key, nullptr));
        fake::Window* made = fake::lastWindow();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->left, c.left);
        EXPECT_EQ(made->top, c.top);
        EXPECT_EQ(w.windowLeft, c.left);
        EXPECT_EQ(w.windowTop, c.top);
        EXPECT_EQ(made->width, c.width);
        EXPECT_EQ(made->height, c.height);
        EXPECT_EQ(w.clientWidth, c.width);
        EXPECT_EQ(w.windowHeight, c.height);
        EXPECT_EQ(made->title, "Quorrel #1");
        EXPECT_EQ(made->proc, &skinWindowProc);
        EXPECT_EQ(made->iconResource, 110);
        EXPECT_TRUE(made->shown);
        EXPECT_FALSE(made->minimized);
        EXPECT_EQ(made->context, &w);  // the procedure finds this record
        // The made window's context points at w, so it is released before w goes out of scope.
        w.destroy();
    }
}

TEST_F(SkinWindowTest, CreateSaysWhetherTheWindowWasMade) {
    fake::state().windowCreationFails = true;
    EXPECT_FALSE(window.create("t", 2, 2, 255, nullptr, key, nullptr));
    EXPECT_EQ(window.windowHandle, nullptr);
    // destroy also runs after a failed creation, with a null handle, and leaves the record fit for
    // the next create.
    window.destroy();
    fake::state().windowCreationFails = false;
    EXPECT_TRUE(window.create("t", 2, 2, 255, nullptr, key, nullptr));
    EXPECT_NE(window.windowHandle, nullptr);
}

TEST_F(SkinWindowTest, RegionPathShapesTheWindowFromTheMask) {
    MaskPicture mask(3, 2, key);
    mask.at(0, 0) = 0xFFFFFFFF;
    // Differs from the key only in alpha and still belongs to the window. It lies at 1 × 3 + 2 =
    // 5, the last byte of the expected shape.
    mask.at(2, 1) = 0x00000000;
    window.create("t", 3, 2, 255, &mask.image, key, nullptr);
    fake::Window* made = fake::lastWindow();
    EXPECT_TRUE(made->shaped);
    EXPECT_EQ(made->shape, (std::vector<uint8_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(made->shapeWidth, 3);
    EXPECT_FALSE(made->layered);
    EXPECT_FALSE(window.layeredInUse());
}

TEST_F(SkinWindowTest, AllKeyMaskOrNoMaskGivesARectangularWindow) {
    MaskPicture mask(3, 2, key);
    window.create("t", 3, 2, 255, &mask.image, key, nullptr);
    EXPECT_FALSE(fake::lastWindow()->shaped);
    window.destroy();
    window.create("t", 3, 2, 255, nullptr, key, nullptr);
    EXPECT_FALSE(fake::lastWindow()->shaped);
    EXPECT_EQ(count("setWindowShape"), 1);  // only the all-key mask asked for a (null) shape
}

TEST_F(SkinWindowTest, LayeredPathHasNoShape) {
    offerLayered(32);
    MaskPicture mask(3, 2, key);
    // Gives the mask a usable shape, so that a missing shape below comes from the layered path and
    // not from an all-key mask.
    mask.at(1, 1) = 0xFFFFFFFF;
    window.create("t", 3, 2, 200, &mask.image, key, nullptr);
    EXPECT_TRUE(window.layeredInUse());
    EXPECT_TRUE(fake::lastWindow()->layered);
    EXPECT_FALSE(fake::lastWindow()->shaped);
    EXPECT_EQ(count("setWindowShape"), 0);
    EXPECT_EQ(window.constantAlpha, 200);
    EXPECT_EQ(window.displayBits, 32);
}

TEST_F(SkinWindowTest, ShallowDisplayTakesTheRegionPathUntilRecreatedOnA32BitOne) {
    offerLayered(24);
    MaskPicture mask(2, 2, 0xFFFFFFFF);
    window.create("t", 2, 2, 255, &mask.image, key, nullptr);
    EXPECT_FALSE(window.layeredAllowed);
    EXPECT_FALSE(window.layeredInUse());
    EXPECT_TRUE(fake::lastWindow()->shaped);
    EXPECT_FALSE(fake::lastWindow()->layered);

    // The display changes to 32 bits; the player re-creates the window.
    fake::state().displayBits = 32;
    window.destroy();
    // Needed by hand: the first create cleared the flag and destroy did not set it again. Without
    // this line the second window would take the region path even at 32 bits.
    window.layeredAllowed = true;
    window.create("t", 2, 2, 100, &mask.image, key, nullptr);
    EXPECT_TRUE(window.layeredInUse());
    EXPECT_TRUE(fake::lastWindow()->layered);
    EXPECT_FALSE(fake::lastWindow()->shaped);
    // The fake keeps destroyed windows in its list, so index 0 is still the first window and can
    // be checked after its end.
    EXPECT_EQ(fake::state().windows.size(), 2u);
    EXPECT_TRUE(fake::state().windows[0]->destroyed);
}

TEST_F(SkinWindowTest, OldSystemUsesTheRegionPath) {
    offerLayered(32);
    // The low byte is the major version, here 4. That is below 5, so the lookup finds nothing
    // although the fake offers both operations.
    fake::state().systemVersion = 0x0004;
    window.create("t", 2, 2, 255, nullptr, key, nullptr);
    EXPECT_FALSE(window.layeredInUse());
    EXPECT_FALSE(fake::lastWindow()->layered);
    EXPECT_TRUE(window.layeredAllowed);  // still allowed, just not possible
}

TEST_F(SkinWindowTest, ScreenSaverIsOffWhileTheWindowExists) {
    fake::state().screenSaverEnabled = false;  // off before the program started
    window.create("t", 2, 2, 255, nullptr, key, nullptr);
    EXPECT_FALSE(fake::state().screenSaverEnabled);
    window.destroy();
    EXPECT_TRUE(fake::state().screenSaverEnabled);
    EXPECT_TRUE(fake::state().windows[0]->destroyed);
    EXPECT_EQ(window.currentFrame, nullptr);
    EXPECT_EQ(window.displayBits, 0);

    // Empties the call log, so that the counts below cover only the window that leaves the screen
    // saver alone.
    window_test::resetAll();
    SkinWindow keeping;
    keeping.keepScreenSaver = true;
    keeping.create("t", 2, 2, 255, nullptr, key, nullptr);
    keeping.destroy();
    // Counting the calls shows that neither switch was made; the final state alone could not tell
    // that from an off followed by an on.
    EXPECT_EQ(count("screenSaver off"), 0);
    EXPECT_EQ(count("screenSaver on"), 0);
}

TEST_F(SkinWindowTest, MinimizeShowsTheWindowMinimised) {
    window.create("t", 2, 2, 255, nullptr, key, nullptr);
    window.minimize();
    EXPECT_TRUE(fake::lastWindow()->minimized);
}

TEST_F(SkinWindowTest, RegionPresentPaintsOpaqueThenPumpsThenSleeps) {
    window.create("t", 2, 1, 255, nullptr, key, nullptr);
    uint32_t frame[2] = {0x00112233, 0x80445566};
    int pumped = 0;
    // Takes the pump count at the moment present sleeps. A value of 1 afterwards shows that
    // pumping came before the pause; a count taken after present could not show the order.
    fake::state().onSleep = [&](uint32_t) { pumped = count("pumpMessages"); };
    EXPECT_FALSE(window.firstFrame.taken);
    window.present(frame);
    EXPECT_TRUE(window.firstFrame.taken);
    fake::Window* made = fake::lastWindow();
    EXPECT_EQ(made->paintCount, 1);
    EXPECT_EQ(made->lastFrame, (std::vector<uint32_t>{0x00112233, 0x80445566}));
    EXPECT_EQ(made->presentLayeredCount, 0);
    EXPECT_EQ(window.currentFrame, frame);
    EXPECT_EQ(pumped, 1);
    EXPECT_EQ(fake::state().sleptMilliseconds, 30u);
    // Paint requests from the system repaint the kept frame.
    queue(WM_PAINT);
    window.present(frame);
    // One paint from the first present, one sent by the second, and one from the queued request,
    // which that second present pumps.
    EXPECT_EQ(made->paintCount, 3);
    EXPECT_EQ(fake::state().sleptMilliseconds, 60u);
}

TEST_F(SkinWindowTest, LayeredPresentUsesTheLowByteOfTheOpacity) {
    offerLayered(32);
    window.create("t", 2, 1, 255, nullptr, key, nullptr);
    uint32_t frame[2] = {0x00112233, 0x80445566};
    // Set after create because present reads the field anew for each frame. 0x1A0 & 0xFF leaves
    // 0xA0, or 160 of 255.
    window.constantAlpha = 0x1A0;
    window.present(frame);
    fake::Window* made = fake::lastWindow();
    EXPECT_EQ(made->presentLayeredCount, 1);
    EXPECT_EQ(made->lastConstantAlpha, 0xA0);
    EXPECT_EQ(made->paintCount, 0);
    EXPECT_EQ(made->lastFrame, (std::vector<uint32_t>{0x00112233, 0x80445566}));
    // A paint request on the layered path paints nothing.
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(made->paintCount, 0);
}

TEST_F(SkinWindowTest, InvertAlphaFlipsTheCallersAlphaBytesOnTheLayeredPath) {
    offerLayered(32);
    window.invertAlpha = true;
    window.create("t", 3, 1, 255, nullptr, key, nullptr);
    uint32_t frame[3] = {0x00112233, 0xFF445566, 0x30778899};
    window.present(frame);
    EXPECT_EQ(frame[0], 0xFF112233u);
    EXPECT_EQ(frame[1], 0x00445566u);
    // Alpha 0x30 is 48, and 255 - 48 = 207 is 0xCF. The colour bytes stay as they were.
    EXPECT_EQ(frame[2], 0xCF778899u);
    // The platform got the flipped pixel too, so the inversion happens before the frame is handed
    // over.
    EXPECT_EQ(fake::lastWindow()->lastFrame[2], 0xCF778899u);
}

TEST_F(SkinWindowTest, InvertAlphaLeavesTheFrameAloneOnTheRegionPath) {
    window.invertAlpha = true;
    window.create("t", 3, 1, 255, nullptr, key, nullptr);
    // Without offerLayered the window is on the region path, where alpha plays no part. The check
    // stops the test if that no longer holds, since the rest would then prove nothing about this
    // path.
    ASSERT_FALSE(window.layeredInUse());
    uint32_t frame[3] = {0x00112233, 0xFF445566, 0x30778899};
    window.present(frame);
    EXPECT_EQ(frame[0], 0x00112233u);
    EXPECT_EQ(frame[1], 0xFF445566u);
    EXPECT_EQ(frame[2], 0x30778899u);
    EXPECT_EQ(fake::lastWindow()->lastFrame, (std::vector<uint32_t>{0x00112233, 0xFF445566, 0x30778899}));
}

TEST_F(SkinWindowTest, EscapeAndCloseEndTheProcessWithStatus0) {
    struct Case {
        const char* name;
        uint32_t message;
        uintptr_t wParam;
    };
    const Case cases[] = {
        {"escape", WM_KEYDOWN, VK_ESCAPE},
        {"escape with high bits", WM_KEYDOWN, 0x511B},
        {"close", WM_CLOSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_test::resetAll();
        SkinWindow w;
        w.create("t", 2, 2, 255, nullptr, key, nullptr);
        WindowHandle handle = w.windowHandle;
        // The fake's exitProcess throws instead of ending the test program. Reaching the line
        // after the call therefore means that the message was handled without ending the process.
        try {
            skinWindowProc(handle, c.message, c.wParam, 0);
            ADD_FAILURE() << "the process did not end";
        } catch (const fake::ProcessExit& e) {
            EXPECT_EQ(e.status, 0);
        }
        // Both checks depend on destroy having run before the exit: the window is released and the
        // screen saver is on again.
        EXPECT_TRUE(fake::state().windows[0]->destroyed);
        EXPECT_TRUE(fake::state().screenSaverEnabled);
    }
}

TEST_F(SkinWindowTest, OtherKeysAndEscapeWithoutEscapeClosesAreSwallowed) {
    window.create("t", 2, 2, 255, nullptr, key, nullptr);
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_KEYDOWN, 'A', 0), 0);
    window.escapeCloses = false;
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_FALSE(fake::lastWindow()->destroyed);
    // 256 is WM_KEYDOWN. The window answers key presses with 0 itself and never passes them to the
    // default handling, even when it has no use for the key.
    EXPECT_EQ(count("defaultWindowProc 256"), 0);
}

TEST_F(SkinWindowTest, OtherMessagesGetDefaultHandling) {
    window.create("t", 2, 2, 255, nullptr, key, nullptr);
    bool moved = false;
    // The hook fires only if the drag command gets past the window's own switch to the platform.
    // 274 and 512 below are WM_SYSCOMMAND and WM_MOUSEMOVE.
    fake::state().onDragMove = [&](WindowHandle) { moved = true; };
    skinWindowProc(window.windowHandle, WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    skinWindowProc(window.windowHandle, WM_MOUSEMOVE, 0, makePointParam(1, 1));
    EXPECT_TRUE(moved);
    EXPECT_EQ(count("defaultWindowProc 274"), 1);
    EXPECT_EQ(count("defaultWindowProc 512"), 1);
}

// What recordingHandler answers and what it has seen. InputHandler is a plain function pointer and
// cannot capture, so this lives at file level and carries over between tests: set the result and
// clear the lists a test compares before using them.
int32_t handlerResult = 0;
std::vector<uint32_t> handlerSaw;
std::vector<void*> handlerContexts;
int32_t recordingHandler(void* context, WindowHandle, uint32_t message, uintptr_t, intptr_t) {
    handlerSaw.push_back(message);
    handlerContexts.push_back(context);
    return handlerResult;
}

// Each window's messages reach its own record and handler, whichever
// window was made or presented last; a message of no window reaches no
// handler and paints nothing.
TEST_F(SkinWindowTest, EachWindowServesItsOwnMessages) {
    handlerSaw.clear();
    handlerContexts.clear();
    handlerResult = 0;
    int first = 1, second = 2;
    SkinWindow other;
    uint32_t frame[4] = {};
    window.create("t", 2, 2, 255, nullptr, key, &recordingHandler, &first);
    fake::Window* windowMade = fake::lastWindow();
    other.create("u", 2, 2, 255, nullptr, key, &recordingHandler, &second);
    fake::Window* otherMade = fake::lastWindow();
    other.present(frame);
    // Drops what other's present sent to the handler, leaving only the two direct calls below to
    // compare.
    handlerContexts.clear();
    // This window has presented nothing, and without a frame its WM_PAINT would paint nothing.
    window.currentFrame = frame;
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(skinWindowProc(other.windowHandle, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(handlerContexts, (std::vector<void*>{&first, &second}));
    EXPECT_EQ(windowMade->paintCount, 1);
    EXPECT_EQ(otherMade->paintCount, 1);  // its present only

    handlerContexts.clear();
    // With no window there is no record, hence no handler and no frame, yet the paint is still
    // answered with 0. The mouse move goes on to the default handling, which accounts for the
    // single 512 entry.
    EXPECT_EQ(skinWindowProc(nullptr, WM_PAINT, 0, 0), 0);
    skinWindowProc(nullptr, WM_MOUSEMOVE, 0, makePointParam(1, 1));
    EXPECT_TRUE(handlerContexts.empty());
    EXPECT_EQ(count("defaultWindowProc 512"), 1);
    EXPECT_EQ(windowMade->paintCount + otherMade->paintCount, 2);
    other.destroy();
}

TEST_F(SkinWindowTest, NonZeroHandlerResultSuppressesAllOwnHandling) {
    handlerSaw.clear();
    handlerResult = 7;
    window.create("t", 2, 2, 255, nullptr, key, &recordingHandler);
    uint32_t frame[4] = {};
    // A frame is in place, so the paint count of 0 below is due to the handler's answer and not to
    // a lack of pixels.
    window.currentFrame = frame;
    // Escape and the close request would end the process by throwing here, so getting 7 back shows
    // that the window's own handling never started.
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_KEYDOWN, VK_ESCAPE, 0), 7);
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_CLOSE, 0, 0), 7);
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_PAINT, 0, 0), 7);
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_SYSCOMMAND, SC_DRAGMOVE, 0), 7);
    EXPECT_FALSE(fake::lastWindow()->destroyed);
    EXPECT_EQ(fake::lastWindow()->paintCount, 0);
    EXPECT_EQ(count("defaultWindowProc 274"), 0);
    EXPECT_EQ(handlerSaw, (std::vector<uint32_t>{WM_KEYDOWN, WM_CLOSE, WM_PAINT, WM_SYSCOMMAND}));

    // A zero result lets the window handle the message itself.
    handlerResult = 0;
    EXPECT_EQ(skinWindowProc(window.windowHandle, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(fake::lastWindow()->paintCount, 1);
}

TEST_F(SkinWindowTest, QueuedMessagesReachTheHandlerThroughPresent) {
    handlerSaw.clear();
    handlerResult = 0;
    window.create("t", 2, 2, 255, nullptr, key, &recordingHandler);
    uint32_t frame[4] = {};
    queue(WM_MOUSEMOVE, 0, makePointParam(1, 1));
    queue(WM_LBUTTONDOWN, MK_LBUTTON, makePointParam(1, 1));
    window.present(frame);
    // WM_PAINT comes first although the other two were queued earlier: present sends it straight
    // to the procedure and pumps the queue only afterwards.
    EXPECT_EQ(handlerSaw, (std::vector<uint32_t>{WM_PAINT, WM_MOUSEMOVE, WM_LBUTTONDOWN}));
    EXPECT_TRUE(fake::lastWindow()->queue.empty());
}

}  // namespace
