/*
 * Forwards the skin calls to the process-wide SkinLibrary (loading, switching, releasing, colours,
 * bitmaps, dialog erasing) and appends the calls with no visible effect to a list guarded by
 * g_callsLock, which tests read back or clear. The integer flags of SkinLoad and SkinSwitch are
 * dropped before they reach the library.
 */
#include "platform/skin/Skin.h"

#include <mutex>

#include "platform/skin/SkinLibrary.h"

namespace platform::skin {
namespace {
// Every access to g_calls holds this lock, so calls recorded from several threads do not
// interleave.
std::mutex g_callsLock;
std::vector<SkinCall> g_calls;
void Record(const char* name, HWND hWnd, DWORD value) {
    std::lock_guard lock(g_callsLock);
    g_calls.push_back({name, hWnd, value});
}
} // namespace

std::vector<SkinCall> RecordedCalls() {
    std::lock_guard lock(g_callsLock);
    // Returns a copy, so the caller can read it after the lock is released while other threads
    // keep recording.
    return g_calls;
}

void ClearRecordedCalls() {
    std::lock_guard lock(g_callsLock);
    g_calls.clear();
}

} // namespace platform::skin

using platform::skin::Record;
using platform::skin::SkinLibrary;

// The numeric arguments of loading and switching (1), of the frame (0x80)
// and of the buttons (0) select nothing here: every skin is drawn one way.
void SkinLoad(LPCSTR skinIniPath, int) {
    SkinLibrary::Get().Use(skinIniPath);
}

void SkinSwitch(LPCSTR skinIniPath, int) {
    SkinLibrary::Get().Switch(skinIniPath);
}

void SkinRelease() {
    SkinLibrary::Get().Release();
}

void SkinAttachFrame(HWND frame, DWORD flags) {
    Record("SkinAttachFrame", frame, flags);
}

void SkinBeforeHide(HWND hWnd) {
    Record("SkinBeforeHide", hWnd, 0);
}

void SkinSetButtonLook(HWND button, int flags) {
    Record("SkinSetButtonLook", button, static_cast<DWORD>(flags));
}

COLORREF SkinGetColor(int index) {
    return SkinLibrary::Get().Color(index);
}

void skinppSetDialogEraseBkgnd(HWND dialog, BOOL paint) {
    // Any nonzero BOOL counts as true, not only TRUE.
    SkinLibrary::Get().SetDialogErase(dialog, paint != FALSE);
}

HBITMAP skinppGetBitmapRes(LPCSTR name) {
    return SkinLibrary::Get().Bitmap(name);
}

void skinppSetBackgroundDC(HWND hWnd, HDC) {
    Record("skinppSetBackgroundDC", hWnd, 0);
}
