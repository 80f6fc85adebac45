#include <gtest/gtest.h>

#include "platform/classlib.h"

namespace {

// With or without a running application the handle names the program, so its
// icons and menus load by id.
TEST(ClasslibResourceHandle, NamesTheProgramsResources) {
    const HINSTANCE module = AfxGetResourceHandle();
    ASSERT_NE(module, nullptr);
    HICON icon = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(152), IMAGE_ICON, 0, 0, 0));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(129));
    EXPECT_NE(menu, nullptr);
    DestroyMenu(menu);
}

} // namespace
