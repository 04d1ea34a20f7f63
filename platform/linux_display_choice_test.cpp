/*
 * Runs the backend choice on made-up environments, with no display or socket needed. A lambda
 * stands in for the compositor: it notes each socket name it is asked about and gives the answer
 * the case prescribes. The checks then cover the choice itself and also whether the question was
 * put, since in the running program asking opens a connection.
 */
#include "platform/linux_display_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct Case {
    const char* name;
    const char* forced;
    const char* waylandDisplay;
    bool defaultSocket;
    bool answers;             // what a compositor asked says
    DisplayBackend backend;
    const char* compositor;   // the socket taken for Wayland
    const char* asked;        // the socket asked whether it answers; "" none
};

// In several rows `answers` contradicts the result on purpose. Forced x11 has a compositor that
// would answer, yet gives X11 with nothing asked; forced wayland has one that would not, yet keeps
// Wayland and wayland-1.
TEST(DisplayChoice, FromTheEnvironment) {
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, false, true, DisplayBackend::X11, "", ""},
        {"WAYLAND_DISPLAY answers", nullptr, "wayland-1", false, true, DisplayBackend::Wayland, "wayland-1",
         "wayland-1"},
        {"WAYLAND_DISPLAY silent", nullptr, "wayland-1", false, false, DisplayBackend::X11, "", "wayland-1"},
        {"WAYLAND_DISPLAY before the socket", nullptr, "/run/w", true, true, DisplayBackend::Wayland, "/run/w",
         "/run/w"},
        {"the default socket answers", nullptr, nullptr, true, true, DisplayBackend::Wayland, "wayland-0",
         "wayland-0"},
        {"empty WAYLAND_DISPLAY, socket", nullptr, "", true, true, DisplayBackend::Wayland, "wayland-0",
         "wayland-0"},
        {"the default socket silent", nullptr, nullptr, true, false, DisplayBackend::X11, "", "wayland-0"},
        {"forced x11 under a compositor", "x11", "wayland-1", true, true, DisplayBackend::X11, "", ""},
        {"forced wayland", "wayland", "wayland-1", false, false, DisplayBackend::Wayland, "wayland-1", ""},
        {"forced wayland, the socket", "wayland", nullptr, true, false, DisplayBackend::Wayland, "wayland-0", ""},
        {"forced wayland, nothing named", "wayland", nullptr, false, false, DisplayBackend::Wayland, "", ""},
        {"empty QUORREL_DISPLAY is not forcing", "", "wayland-1", false, true, DisplayBackend::Wayland,
         "wayland-1", "wayland-1"},
        {"another value", "mir", "wayland-1", true, true, DisplayBackend::Unknown, "", ""},
        {"case counts", "X11", nullptr, false, true, DisplayBackend::Unknown, "", ""},
    };
    for (const Case& c : cases) {
        // All rows share the checks below, so a failure can be told apart only by the row's name.
        SCOPED_TRACE(c.name);
        DisplayEnvironment environment;
        environment.forced = c.forced;
        environment.waylandDisplay = c.waylandDisplay;
        environment.defaultSocket = c.defaultSocket;
        std::vector<std::string> asked;
        // `asked` is captured by reference and filled during the call, so it has to be read after
        // the choice returns.
        const DisplayChoice choice = chooseDisplayBackend(environment, [&](const char* socket) {
            asked.emplace_back(socket);
            return c.answers;
        });
        EXPECT_EQ(choice.backend, c.backend);
        EXPECT_EQ(choice.compositor, c.compositor);
        // An empty `asked` in the row means no question at all, which holds for the forced and
        // unknown values and when no socket is named. Otherwise exactly one is expected: a silent
        // WAYLAND_DISPLAY is not followed by a second try at wayland-0.
        EXPECT_EQ(asked.size(), *c.asked ? 1u : 0u);
        // A failed EXPECT does not end the test, so the list can still be empty here, and front()
        // on an empty vector is undefined.
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), c.asked);
        }
        // A reason is given for Unknown and for nothing else; a silent compositor falls back to
        // X11 without one.
        EXPECT_EQ(choice.problem.empty(), c.backend != DisplayBackend::Unknown);
    }
}

TEST(DisplayChoice, AnUnknownValueIsNamedInTheProblem) {
    DisplayEnvironment environment;
    environment.forced = "mir";
    const DisplayChoice choice = chooseDisplayBackend(environment, [](const char*) { return true; });
    EXPECT_NE(choice.problem.find("\"mir\""), std::string::npos) << choice.problem;
    EXPECT_NE(choice.problem.find("x11 or wayland"), std::string::npos) << choice.problem;
}

}  // namespace
}  // namespace platform
