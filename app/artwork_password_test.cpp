#include "app/artwork_password.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "artwork_password_default.h"

namespace {

TEST(ArtworkPassword, EnvironmentOverridesBuildSetting) {
    const char* saved = std::getenv("QUORREL_ARTWORK_PASSWORD");
    const std::string savedValue = saved ? saved : "";
    unsetenv("QUORREL_ARTWORK_PASSWORD");

    const std::string built = artworkPassword();
    // Compared without printing: the password never appears in any output.
    EXPECT_TRUE(built == QUORREL_ARTWORK_PASSWORD_DEFAULT);
    EXPECT_EQ(built.size(), 12u);

    setenv("QUORREL_ARTWORK_PASSWORD", "Other#Secret", 1);
    EXPECT_STREQ(artworkPassword(), "Other#Secret");

    // An empty variable does not blank the password.
    setenv("QUORREL_ARTWORK_PASSWORD", "", 1);
    EXPECT_EQ(artworkPassword(), built);

    unsetenv("QUORREL_ARTWORK_PASSWORD");
    EXPECT_EQ(artworkPassword(), built);
    if (saved) setenv("QUORREL_ARTWORK_PASSWORD", savedValue.c_str(), 1);
}

}  // namespace
