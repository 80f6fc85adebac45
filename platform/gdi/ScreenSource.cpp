/*
 * Keeps the screen picture source in an atomic pointer, so threads install and read it without a
 * lock.
 */
#include "platform/gdi/ScreenSource.h"

#include <atomic>

namespace platform::gdi {

namespace {

std::atomic<ScreenPictureFn> g_screenPicture{nullptr};

} // namespace

void SetScreenPictureSource(ScreenPictureFn source) { g_screenPicture.store(source); }

ScreenPictureFn GetScreenPictureSource() { return g_screenPicture.load(); }

} // namespace platform::gdi
