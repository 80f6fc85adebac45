#pragma once
// Device contexts: a memory context draws into the bitmap selected into it; a
// surface context (made by the window layer for a window or for painting)
// draws into a window's 32-bit surface with a device origin and a visible
// region. Both keep the selected objects, colours, modes, origins and clip,
// and a stack of saved states.

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"

namespace platform::gdi {

class Font;

// The pixels a drawing call may touch: a surface and its clip rectangles, in
// surface coordinates.
struct Canvas {
    Surface* surface = nullptr;
    const std::vector<RECT>* clip = nullptr;
    bool mono = false;
};

struct DcState {
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    // Clip region of SelectClipRgn and IntersectClipRect, in device coordinates.
    std::optional<Region> clip;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_TOP | TA_LEFT;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int graphicsMode = GM_COMPATIBLE;
    int mapMode = MM_TEXT;
    int textCharExtra = 0;
    POINT windowOrg;
    POINT viewportOrg;
    POINT brushOrg;
    POINT currentPos;
};

class DeviceContext : public GdiObject {
public:
    DeviceContext(bool memory, HWND window) : GdiObject(ObjectKind::Dc), m_memory(memory), m_window(window) {}

    bool IsMemory() const { return m_memory; }
    HWND Window() const { return m_window; }
    DcState& State() { return m_state; }
    const DcState& State() const { return m_state; }

    // The bitmap drawn into: the selected one or the attached surface.
    std::shared_ptr<Bitmap> SelectedBitmap() const { return m_memory ? m_state.bitmap : m_target; }
    bool HasTarget() const;
    bool TargetIsMono() const;

    void Attach(std::shared_ptr<Bitmap> target, POINT origin, const Region* visible);
    void SetBitmap(std::shared_ptr<Bitmap> bitmap);
    void SetClip(std::optional<Region> clip);
    // The clip region in device coordinates as drawing sees it (clip, visible
    // region and target bounds), and the same in surface coordinates.
    Region EffectiveDeviceClip() const;
    Canvas MakeCanvas();

    POINT ToDevice(int x, int y) const;
    POINT ToLogical(int x, int y) const;
    // Logical point to a point on the target surface.
    POINT ToSurface(int x, int y) const;
    POINT DeviceOrigin() const { return m_origin; }

    int Save();
    bool Restore(int level);

private:
    void InvalidateClip() { m_clipValid = false; }

    bool m_memory;
    HWND m_window;
    DcState m_state;
    std::vector<DcState> m_saved;
    // Surface contexts: the target, where device (0, 0) lies on it, and the
    // visible part in device coordinates (none: all of the target).
    std::shared_ptr<Bitmap> m_target;
    POINT m_origin;
    std::optional<Region> m_visible;
    bool m_clipValid = false;
    std::vector<RECT> m_surfaceClip;
};

std::shared_ptr<DeviceContext> FindDc(HDC dc);

// For the window layer: a context drawing into a window surface.
HDC CreateSurfaceDC(std::shared_ptr<Bitmap> surface, POINT origin, const Region* visible, HWND window);
bool RetargetSurfaceDC(HDC dc, std::shared_ptr<Bitmap> surface, POINT origin, const Region* visible);

} // namespace platform::gdi

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);
int GetDeviceCaps(HDC dc, int index);

int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The clip box in logical coordinates.
int GetClipBox(HDC dc, LPRECT rect);
// 1 with a copy of the clip region, 0 when the context has none, -1 on error.
int GetClipRgn(HDC dc, HRGN rgn);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT point);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT point);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC dc, LPPOINT point);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL GdiFlush();
