#pragma once
// What changed in a top-level window's presented picture: for a display that
// copies only the presented areas instead of the whole picture each time.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/user/UserTypes.h"

namespace platform {

// As ReadPresentedPicture, with the areas (picture coordinates) presented
// after the number since: none when nothing was, the whole picture when since
// is 0 or when they are no longer all known (the picture changed size, or
// many presentations came since).
bool ReadPresentedChanges(
    HWND hWnd, uint64_t since,
    const std::function<void(const gdi::Surface&, uint64_t, const std::vector<RECT>&)>& read);

} // namespace platform
