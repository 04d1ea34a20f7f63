// The waveOut output when its device fails: driven through a stand-in for
// winmm that counts what the output asks of it and can refuse writes (a
// device unplugged or its driver reset) or opens (no device there).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/win32_wave_device.h"

namespace {

// What the stand-in does and has seen; one test at a time uses it.
struct FakeWave {
    std::atomic<int> opens{0};          // successful opens
    std::atomic<int> openAttempts{0};
    std::atomic<int> refusedOpens{0};   // opens to refuse, from the first failed write on
    std::atomic<int> writesBeforeFailure{-1};  // on the first device; -1: never fail
    std::atomic<int> failedWrites{0};
    std::atomic<int> writesOnLaterDevices{0};
    std::atomic<int> restartsOnLaterDevices{0};
    std::atomic<int> openDevices{0};
    std::atomic<int> renders{0};
    std::atomic<UINT> devices{1};            // none: opens fail
    std::atomic<int> refusedFirstOpens{0};   // opens to refuse from the start
    std::atomic<bool> refuseEveryWrite{false};  // a device that opens but takes nothing
    std::atomic<int> writes{0};              // accepted, on any device
};
FakeWave fake;

// Handles are the number of the open, so a write knows which device it goes to.
HWAVEOUT handleOf(int open) { return reinterpret_cast<HWAVEOUT>(static_cast<intptr_t>(open)); }
int openOf(HWAVEOUT device) { return static_cast<int>(reinterpret_cast<intptr_t>(device)); }

MMRESULT WINAPI fakeOpen(HWAVEOUT* device, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD) {
    fake.openAttempts++;
    if (fake.devices == 0) return MMSYSERR_NODRIVER;
    if (fake.refusedFirstOpens > 0) {
        fake.refusedFirstOpens--;
        return MMSYSERR_BADDEVICEID;
    }
    if (fake.failedWrites > 0 && fake.refusedOpens > 0) {
        fake.refusedOpens--;
        return MMSYSERR_BADDEVICEID;
    }
    *device = handleOf(++fake.opens);
    fake.openDevices++;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakePrepare(HWAVEOUT, WAVEHDR* header, UINT) {
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeUnprepare(HWAVEOUT, WAVEHDR* header, UINT) {
    header->dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}
// A write plays at once: the block is free again when the call returns.
MMRESULT WINAPI fakeWrite(HWAVEOUT device, WAVEHDR*, UINT) {
    if (fake.refuseEveryWrite) {
        fake.failedWrites++;
        return MMSYSERR_NODRIVER;
    }
    if (openOf(device) == 1 && fake.writesBeforeFailure >= 0 && fake.writesBeforeFailure-- == 0) {
        fake.writesBeforeFailure = 0;
        fake.failedWrites++;
        return MMSYSERR_NODRIVER;
    }
    if (openOf(device) > 1) fake.writesOnLaterDevices++;
    fake.writes++;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakePause(HWAVEOUT) { return MMSYSERR_NOERROR; }
MMRESULT WINAPI fakeRestart(HWAVEOUT device) {
    if (openOf(device) > 1) fake.restartsOnLaterDevices++;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeReset(HWAVEOUT) { return MMSYSERR_NOERROR; }
MMRESULT WINAPI fakeClose(HWAVEOUT) {
    fake.openDevices--;
    return MMSYSERR_NOERROR;
}

// Tells no position: the output counts the blocks it holds.
MMRESULT WINAPI fakePosition(HWAVEOUT, MMTIME*, UINT) { return MMSYSERR_NOTSUPPORTED; }

constexpr uint32_t RetryMilliseconds = 100;
const WaveDevice fakeDevice = {fakeOpen,    fakePrepare, fakeUnprepare, fakeWrite,    fakePause,
                               fakeRestart, fakeReset,   fakeClose,     fakePosition, RetryMilliseconds};

RenderResult render(void*, int16_t* out, size_t frames) {
    fake.renders++;
    for (size_t i = 0; i < frames * 2; i++) out[i] = 0;
    return RenderResult::Sounding;
}

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class WaveOutFailure : public ::testing::Test {
protected:
    void SetUp() override {
        new (&fake) FakeWave;
    }
};

TEST_F(WaveOutFailure, AFailedWriteReopensTheDefaultDeviceAndPlaysOn) {
    fake.writesBeforeFailure = 3;
    SoundOutput* output = openOutputOn(fakeDevice, 44100, render, nullptr);
    ASSERT_NE(output, nullptr);
    setOutputRunning(output, true);
    EXPECT_TRUE(waitFor([] { return fake.writesOnLaterDevices >= 8; }, std::chrono::seconds(5)))
        << "failed writes " << fake.failedWrites << ", opens " << fake.opens << ", writes on later devices "
        << fake.writesOnLaterDevices;
    EXPECT_EQ(fake.failedWrites, 1);
    EXPECT_EQ(fake.opens, 2);
    EXPECT_EQ(fake.openDevices, 1) << "the failed device is closed";
    EXPECT_GE(fake.restartsOnLaterDevices, 1) << "the new device is started, as the output was running";
    closeOutput(output);
    EXPECT_EQ(fake.openDevices, 0);
}

// With no device to reopen, the output looks again after a pause, not in a
// busy loop, renders nothing meanwhile, and plays on the device that
// appears; closing it while it waits ends the wait.
TEST_F(WaveOutFailure, WithoutADeviceItLooksAgainAfterAPauseAndUsesTheOneThatAppears) {
    fake.writesBeforeFailure = 0;
    fake.refusedOpens = 3;
    const auto start = std::chrono::steady_clock::now();
    SoundOutput* output = openOutputOn(fakeDevice, 44100, render, nullptr);
    ASSERT_NE(output, nullptr);
    setOutputRunning(output, true);
    ASSERT_TRUE(waitFor([] { return fake.failedWrites == 1; }, std::chrono::seconds(5)));
    ASSERT_TRUE(waitFor([] { return fake.writesOnLaterDevices >= 4; }, std::chrono::seconds(5)))
        << "open attempts " << fake.openAttempts << ", opens " << fake.opens;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The first open, three refused, the one that succeeds.
    EXPECT_EQ(fake.openAttempts, 5);
    EXPECT_GE(waited.count(), 3 * static_cast<long>(RetryMilliseconds));
    EXPECT_EQ(fake.openDevices, 1);
    closeOutput(output);

    // Closed while no device is there.
    new (&fake) FakeWave;
    fake.writesBeforeFailure = 0;
    fake.refusedOpens = 1000;
    output = openOutputOn(fakeDevice, 44100, render, nullptr);
    ASSERT_NE(output, nullptr);
    setOutputRunning(output, true);
    ASSERT_TRUE(waitFor([] { return fake.openAttempts >= 2; }, std::chrono::seconds(5)));
    const int rendersWhileWaiting = fake.renders;
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * RetryMilliseconds));
    EXPECT_EQ(fake.renders, rendersWhileWaiting) << "nothing is rendered while there is no device";
    EXPECT_LE(fake.openAttempts, 6) << "one attempt per pause";
    closeOutput(output);
    EXPECT_EQ(fake.openDevices, 0);
}

// No device to open at the start (none there yet, or one that refuses):
// the output opens all the same, renders nothing, looks again after each
// pause, and plays on the device once it opens, from where the music stands.
TEST_F(WaveOutFailure, WithoutADeviceAtTheStartItLooksAgainAfterEachPause) {
    struct Case {
        const char* name;
        UINT devices;        // at the start; one after the third attempt
        int refusedOpens;    // from the start
        int attempts;        // opens tried, at least, until one succeeds
    };
    const Case cases[] = {
        {"no device at all, one plugged in later", 0, 0, 4},
        {"a device that refuses its first three opens", 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new (&fake) FakeWave;
        fake.devices = c.devices;
        fake.refusedFirstOpens = c.refusedOpens;
        const auto start = std::chrono::steady_clock::now();
        SoundOutput* output = openOutputOn(fakeDevice, 44100, render, nullptr);
        ASSERT_NE(output, nullptr) << "no output without a device";
        setOutputRunning(output, true);
        ASSERT_TRUE(waitFor([] { return fake.openAttempts >= 3; }, std::chrono::seconds(5)));
        EXPECT_EQ(fake.renders, 0) << "rendered with no device";
        fake.devices = 1;
        ASSERT_TRUE(waitFor([] { return fake.writes >= 4; }, std::chrono::seconds(5)))
            << "open attempts " << fake.openAttempts << ", opens " << fake.opens;
        const long waited = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        EXPECT_GE(fake.openAttempts, c.attempts);
        EXPECT_GE(waited, (c.attempts - 1) * static_cast<long>(RetryMilliseconds));
        EXPECT_LE(fake.openAttempts, waited / static_cast<long>(RetryMilliseconds) + 2) << "one attempt a pause";
        closeOutput(output);
        EXPECT_EQ(fake.openDevices, 0);
    }
}

// A device that opens but refuses every write (a removed device, a driver in
// a bad state) is reopened after a pause each time, as when the open fails,
// not at once again and again: in a second, a handful of opens and renders.
TEST_F(WaveOutFailure, ADeviceThatRefusesEveryWriteIsReopenedAfterAPause) {
    fake.refuseEveryWrite = true;
    SoundOutput* output = openOutputOn(fakeDevice, 44100, render, nullptr);
    ASSERT_NE(output, nullptr);
    setOutputRunning(output, true);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int opens = fake.opens, renders = fake.renders;
    closeOutput(output);
    // One open a pause of 100 ms: ten in the second, and room to spare.
    EXPECT_LE(opens, 15);
    EXPECT_LE(renders, 15);
    EXPECT_GE(opens, 2) << "the device is not opened again";
    EXPECT_EQ(fake.openDevices, 0);
}

}  // namespace
