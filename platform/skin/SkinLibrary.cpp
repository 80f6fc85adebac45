#include "platform/skin/SkinLibrary.h"

#include <algorithm>

#include "platform/base/Gbk.h"
#include "platform/controls/FlatButtonPainter.h"
#include "platform/controls/Notify.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/StockObjects.h"
#include "platform/user/Dialog.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::skin {

namespace {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Copies of the bitmap side by side and row under row over the rectangle,
// the first at its top-left corner.
void TilePicture(HDC dc, const RECT& area, HBITMAP picture, SIZE size) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    for (LONG y = area.top; y < area.bottom; y += size.cy)
        for (LONG x = area.left; x < area.right; x += size.cx)
            BitBlt(dc, x, y, std::min<LONG>(size.cx, area.right - x), std::min<LONG>(size.cy, area.bottom - y),
                   memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// The frame of a flat button's picture for its state.
int FlatButtonFrame(UINT state) {
    if (state & ODS_DISABLED)
        return 3;
    if (state & ODS_SELECTED)
        return 2;
    return (state & ODS_HOTLIGHT) ? 1 : 0;
}

void FillColour(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

} // namespace

SkinLibrary& SkinLibrary::Get() {
    // Never destroyed: dialogs may still be destroyed, and so ask the
    // library, while the program's statics are torn down.
    static SkinLibrary* const library = new SkinLibrary;
    return *library;
}

SkinLibrary::SkinLibrary() {
    DialogBackgroundPainter painter;
    painter.erase = [](HWND dialog, HDC dc) { return SkinLibrary::Get().EraseDialog(dialog, dc); };
    painter.destroyed = [](HWND dialog) { SkinLibrary::Get().ForgetDialog(dialog); };
    SetDialogBackgroundPainter(std::move(painter));
    SetFlatButtonPainter([](HWND button, HDC dc, const RECT& client, UINT state) {
        return SkinLibrary::Get().PaintFlatButton(button, dc, client, state);
    });
}

bool SkinLibrary::Use(const char* iniPath) {
    SkinFile skin;
    if (!skin.Open(iniPath ? iniPath : ""))
        return false;
    std::lock_guard lock(m_lock);
    m_skin = skin;
    m_current = &m_caches[GbkFoldCase(skin.IniPath())];
    return true;
}

bool SkinLibrary::Switch(const char* iniPath) {
    if (!Use(iniPath))
        return false;
    // Every top-level window of every thread, with all its children; each
    // thread repaints its own windows when it next looks at its queue.
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return true;
}

void SkinLibrary::Release() {
    std::lock_guard lock(m_lock);
    for (const auto& [path, cache] : m_caches)
        for (const auto& [name, bitmap] : cache)
            if (bitmap)
                DeleteObject(bitmap);
    m_caches.clear();
    m_current = nullptr;
    m_skin = SkinFile();
}

bool SkinLibrary::HasSkin() {
    std::lock_guard lock(m_lock);
    return m_skin.IsOpen();
}

HBITMAP SkinLibrary::Bitmap(const char* name) {
    std::lock_guard lock(m_lock);
    return BitmapLocked(name);
}

HBITMAP SkinLibrary::BitmapLocked(const char* name) {
    if (!m_current || !name || !*name)
        return nullptr;
    // Names match as the ini's keys do, without regard to case.
    const std::string key = GbkFoldCase(name);
    if (auto found = m_current->find(key); found != m_current->end())
        return found->second;
    HBITMAP bitmap = m_skin.LoadPicture(name);
    m_current->emplace(key, bitmap);
    return bitmap;
}

COLORREF SkinLibrary::Color(int index) {
    std::lock_guard lock(m_lock);
    return m_skin.Color(index);
}

void SkinLibrary::SetDialogErase(HWND dialog, bool paint) {
    if (!dialog)
        return;
    std::lock_guard lock(m_lock);
    if (paint)
        m_dialogs.insert(dialog);
    else
        m_dialogs.erase(dialog);
}

bool SkinLibrary::EraseDialog(HWND dialog, HDC dc) {
    RECT client{};
    if (!dc || !GetClientRect(dialog, &client))
        return false;
    // Painted under the lock: the library's own bitmap is then never drawn
    // by two threads at once.
    std::lock_guard lock(m_lock);
    if (!m_skin.IsOpen() || m_dialogs.count(dialog) == 0)
        return false;
    HBITMAP picture = BitmapLocked(kDialogPictureName);
    const SIZE size = BitmapSize(picture);
    if (size.cx > 0 && size.cy > 0)
        TilePicture(dc, client, picture, size);
    else
        FillColour(dc, client, m_skin.Color(kDialogBackgroundColor));
    return true;
}

bool SkinLibrary::PaintFlatButton(HWND button, HDC dc, const RECT& client, UINT state) {
    const std::string name = kFlatButtonPicturePrefix + std::to_string(GetDlgCtrlID(button));
    // Drawn under the lock, as the dialog backgrounds are.
    std::lock_guard lock(m_lock);
    if (!dc || !m_skin.IsOpen())
        return false;
    HBITMAP picture = BitmapLocked(name.c_str());
    const SIZE size = BitmapSize(picture);
    const int frameWidth = size.cx / kFlatButtonFrames;
    if (frameWidth <= 0 || size.cy <= 0)
        return false;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    StretchBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, memory,
               FlatButtonFrame(state) * frameWidth, 0, frameWidth, size.cy, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return true;
}

void SkinLibrary::ForgetDialog(HWND dialog) {
    std::lock_guard lock(m_lock);
    m_dialogs.erase(dialog);
}

} // namespace platform::skin
