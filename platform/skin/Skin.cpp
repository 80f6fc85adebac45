#include "platform/skin/Skin.h"

#include <mutex>

// Placeholder entry points: no skin is drawn yet. The skin library replaces
// this file.

namespace platform::skin {
namespace {
std::mutex g_callsLock;
std::vector<SkinCall> g_calls;
void Record(const char* name, HWND hWnd, DWORD value) {
    std::lock_guard lock(g_callsLock);
    g_calls.push_back({name, hWnd, value});
}
} // namespace

std::vector<SkinCall> RecordedCalls() {
    std::lock_guard lock(g_callsLock);
    return g_calls;
}

void ClearRecordedCalls() {
    std::lock_guard lock(g_callsLock);
    g_calls.clear();
}

} // namespace platform::skin

using platform::skin::Record;

void SkinLoad(LPCSTR, int) {}
void SkinSwitch(LPCSTR, int) {}
void SkinRelease() {}
void SkinAttachFrame(HWND frame, DWORD flags) { Record("SkinAttachFrame", frame, flags); }
void SkinBeforeHide(HWND hWnd) { Record("SkinBeforeHide", hWnd, 0); }
void SkinSetButtonLook(HWND button, int flags) { Record("SkinSetButtonLook", button, static_cast<DWORD>(flags)); }
COLORREF SkinGetColor(int) { return 0; }
void skinppSetDialogEraseBkgnd(HWND, BOOL) {}
HBITMAP skinppGetBitmapRes(LPCSTR) { return nullptr; }
void skinppSetBackgroundDC(HWND hWnd, HDC) { Record("skinppSetBackgroundDC", hWnd, 0); }
