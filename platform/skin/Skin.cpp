#include "platform/skin/Skin.h"

// Placeholder entry points: no skin is drawn yet. The skin library replaces
// this file.

void SkinLoad(LPCSTR, int) {}
void SkinSwitch(LPCSTR, int) {}
void SkinRelease() {}
void SkinAttachFrame(HWND, DWORD) {}
void SkinBeforeHide(HWND) {}
void SkinSetButtonLook(HWND, int) {}
COLORREF SkinGetColor(int) { return 0; }
void skinppSetDialogEraseBkgnd(HWND, BOOL) {}
HBITMAP skinppGetBitmapRes(LPCSTR) { return nullptr; }
void skinppSetBackgroundDC(HWND, HDC) {}
