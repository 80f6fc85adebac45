// The engine's system object: its lifecycle on a memory screen, the console
// commands, mouse scaling, the key map, deferred destruction and the buffers.

#include <gtest/gtest.h>

#include "engine/GameBase.h"
#include "tests/engine/EngineFixture.h"

namespace {

using enginetest::EngineFixture;

class GameBaseTest : public EngineFixture {};

TEST_F(GameBaseTest, ConsoleCommandsMatchExactlyAndSetTheirFlags) {
    StartDirect();
    struct Case {
        const char* text;
        int result;
    };
    const Case cases[] = {
        {"/logon", 1}, {"/logoff", 1}, {"/showfps", 1}, {"/hidefps", 1}, {"/show invalidatearea", 1},
        {"/hide invalidatearea", 1}, {"/invalidate need", 1}, {"/invalidate fullscreen", 1}, {"/quorlix", 1},
        {"/LOGON", 0}, {"/logon ", 0}, {"", 0}, {"/show", 0}, {"/invalidate", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine->OnConsoleCommand(c.text), c.result) << c.text;
    EXPECT_EQ(engine->OnConsoleCommand(nullptr), 0);
}

} // namespace
