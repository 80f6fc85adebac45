/*
 * Keeps device-context state and implements the context calls over it. A non-memory context draws
 * into a surface given through Attach; a memory context takes bitmaps through SelectObject.
 * Coordinates go from logical to device through the window and viewport origins, and from device
 * to surface through the attach origin. The clip in effect is the target's bounds intersected with
 * the visible region and the selected clip, and MakeCanvas caches it in surface coordinates while
 * m_clipValid holds. Changes to target, bitmap or clip all go through InvalidateClip. The exported
 * calls look the handle up with FindDc and return a failure value such as 0, FALSE, ERROR or
 * CLR_INVALID for an unknown one.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

#include "platform/gdi/Font.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"

namespace platform::gdi {

namespace {

// Contexts from both CreateSurfaceDC and CreateCompatibleDC start with the black pen, the white
// brush and the system font.
void InitState(DcState& state) {
    state.pen = std::static_pointer_cast<Pen>(StockObject(BLACK_PEN));
    state.brush = std::static_pointer_cast<Brush>(StockObject(WHITE_BRUSH));
    state.font = std::static_pointer_cast<Font>(StockObject(SYSTEM_FONT));
}

} // namespace

bool DeviceContext::HasTarget() const {
    auto target = SelectedBitmap();
    return target && target->IsValid();
}

bool DeviceContext::TargetIsMono() const {
    auto target = SelectedBitmap();
    return target && target->IsMono();
}

// A null visible region removes any earlier one, leaving only the target bounds and the selected
// clip.
void DeviceContext::Attach(std::shared_ptr<Bitmap> target, POINT origin, const Region* visible) {
    m_target = std::move(target);
    m_origin = origin;
    if (visible)
        m_visible = *visible;
    else
        m_visible.reset();
    InvalidateClip();
}

void DeviceContext::SetBitmap(std::shared_ptr<Bitmap> bitmap) {
    m_state.bitmap = std::move(bitmap);
    InvalidateClip();
}

void DeviceContext::SetClip(std::optional<Region> clip) {
    m_state.clip = std::move(clip);
    InvalidateClip();
}

// Works in device coordinates: the target's bounds are moved by −origin, so device (0,0) is
// surface pixel origin. Example: origin (100,50) with an 800×600 target gives
// (−100,−50)–(700,550). The result is then intersected with the visible region and the selected
// clip. It is empty when there is no valid target.
Region DeviceContext::EffectiveDeviceClip() const {
    auto target = SelectedBitmap();
    if (!target || !target->IsValid())
        return Region();
    RECT bounds;
    SetRect(&bounds, -m_origin.x, -m_origin.y, target->Width() - m_origin.x, target->Height() - m_origin.y);
    Region clip = Region::FromRect(bounds);
    if (m_visible)
        clip = Region::Combine(clip, *m_visible, RGN_AND);
    if (m_state.clip)
        clip = Region::Combine(clip, *m_state.clip, RGN_AND);
    return clip;
}

// The canvas points at the bitmap's pixels and at m_surfaceClip, so it only holds while the
// context keeps its target and clip. The rectangle list is rebuilt only when m_clipValid is false.
Canvas DeviceContext::MakeCanvas() {
    Canvas canvas;
    auto target = SelectedBitmap();
    if (!target || !target->IsValid())
        return canvas;
    if (!m_clipValid) {
        Region clip = EffectiveDeviceClip();
        clip.Offset(m_origin.x, m_origin.y);
        m_surfaceClip = clip.Rects();
        m_clipValid = true;
    }
    canvas.surface = &target->Pixels();
    canvas.clip = &m_surfaceClip;
    canvas.mono = target->IsMono();
    return canvas;
}

// Only origin offsets, no scaling: device = logical − windowOrg + viewportOrg. Example windowOrg
// (10,0), viewportOrg (0,0): logical (15,5) becomes device (5,5). ToLogical below is the exact
// inverse.
POINT DeviceContext::ToDevice(int x, int y) const {
    POINT p;
    p.x = x - m_state.windowOrg.x + m_state.viewportOrg.x;
    p.y = y - m_state.windowOrg.y + m_state.viewportOrg.y;
    return p;
}

POINT DeviceContext::ToLogical(int x, int y) const {
    POINT p;
    p.x = x - m_state.viewportOrg.x + m_state.windowOrg.x;
    p.y = y - m_state.viewportOrg.y + m_state.windowOrg.y;
    return p;
}

POINT DeviceContext::ToSurface(int x, int y) const {
    POINT p = ToDevice(x, y);
    p.x += m_origin.x;
    p.y += m_origin.y;
    return p;
}

// Returns the new depth, so the first save answers 1.
int DeviceContext::Save() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::Restore(int level) {
    int depth = static_cast<int>(m_saved.size());
    // Negative levels count back from the newest save: with 3 saves, −1 means 3 and −3 means 1.
    // Anything outside 1..depth fails and changes nothing.
    if (level < 0)
        level = depth + 1 + level;
    if (level < 1 || level > depth)
        return false;
    std::shared_ptr<Bitmap> before = m_state.bitmap;
    m_state = m_saved[level - 1];
    // The chosen level and every later one are dropped.
    m_saved.resize(level - 1);
    // When the restored state holds a different bitmap, a memory context moves its selection mark
    // from the old bitmap to the new one. Stock bitmaps are never marked.
    if (m_memory && before != m_state.bitmap) {
        if (before && before->SelectedInto() == Handle())
            before->SetSelectedInto(nullptr);
        if (m_state.bitmap && !m_state.bitmap->IsStock())
            m_state.bitmap->SetSelectedInto(Handle());
    }
    InvalidateClip();
    return true;
}

std::shared_ptr<DeviceContext> FindDc(HDC dc) {
    return HandleTable::FindAs<DeviceContext>(dc, ObjectKind::Dc);
}

// Makes a non-memory context that draws into surface, with the given origin, visible region and
// window.
HDC CreateSurfaceDC(std::shared_ptr<Bitmap> surface, POINT origin, const Region* visible, HWND window) {
    auto dc = std::make_shared<DeviceContext>(false, window);
    InitState(dc->State());
    dc->Attach(std::move(surface), origin, visible);
    return static_cast<HDC>(HandleTable::Add(dc));
}

bool RetargetSurfaceDC(HDC dc, std::shared_ptr<Bitmap> surface, POINT origin, const Region* visible) {
    auto context = FindDc(dc);
    // Memory contexts keep their selected bitmap and cannot be retargeted.
    if (!context || context->IsMemory())
        return false;
    context->Attach(std::move(surface), origin, visible);
    return true;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Runs action on the context of dc. An unknown handle sets ERROR_INVALID_HANDLE and returns
// failure.
template <typename T, typename F> T WithDc(HDC dc, T failure, F&& action) {
    auto context = FindDc(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    return action(*context);
}

template <typename T> T Swap(T& slot, T value) {
    T old = slot;
    slot = value;
    return old;
}

// Both corners are converted to device coordinates and then ordered, so the rectangle is well
// formed whichever way round the caller gave them.
RECT DeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
    POINT a = dc.ToDevice(left, top);
    POINT b = dc.ToDevice(right, bottom);
    RECT r;
    SetRect(&r, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    return r;
}

// The clip region a context starts from when it has none: everything.
Region AllOf() {
    RECT r;
    SetRect(&r, -(1 << 27), -(1 << 27), 1 << 27, 1 << 27);
    return Region::FromRect(r);
}

int ClipComplexity(DeviceContext& dc) {
    return dc.EffectiveDeviceClip().Complexity();
}

} // namespace

HDC CreateCompatibleDC(HDC dc) {
    // A null dc is allowed; an unknown non-null one fails.
    if (dc && !FindDc(dc))
        return nullptr;
    auto context = std::make_shared<DeviceContext>(true, nullptr);
    InitState(context->State());
    // Starts with the 1×1 monochrome default bitmap.
    context->SetBitmap(DefaultBitmap());
    return static_cast<HDC>(HandleTable::Add(context));
}

BOOL DeleteDC(HDC dc) {
    auto context = FindDc(dc);
    if (!context)
        return FALSE;
    auto bitmap = context->State().bitmap;
    // Clearing the mark lets the bitmap be selected into another context.
    if (bitmap && bitmap->SelectedInto() == context->Handle())
        bitmap->SetSelectedInto(nullptr);
    return HandleTable::Remove(dc);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto context = FindDc(dc);
    auto found = HandleTable::Find(object);
    if (!context || !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& state = context->State();
    switch (found->Kind()) {
    case ObjectKind::Bitmap: {
        auto bitmap = std::static_pointer_cast<Bitmap>(found);
        // Bitmaps can be selected only into memory contexts.
        if (!context->IsMemory())
            return nullptr;
        // A bitmap can be selected into one memory context at a time.
        if (!bitmap->IsStock() && bitmap->SelectedInto() && bitmap->SelectedInto() != context->Handle())
            return nullptr;
        // The old bitmap loses its mark only if the mark is for this context.
        auto old = state.bitmap;
        if (old && old->SelectedInto() == context->Handle())
            old->SetSelectedInto(nullptr);
        if (!bitmap->IsStock())
            bitmap->SetSelectedInto(context->Handle());
        context->SetBitmap(bitmap);
        return old ? old->Handle() : nullptr;
    }
    case ObjectKind::Brush: {
        auto old = Swap(state.brush, std::static_pointer_cast<Brush>(found));
        return old ? old->Handle() : nullptr;
    }
    case ObjectKind::Pen: {
        auto old = Swap(state.pen, std::static_pointer_cast<Pen>(found));
        return old ? old->Handle() : nullptr;
    }
    case ObjectKind::Font: {
        auto old = Swap(state.font, std::static_pointer_cast<Font>(found));
        return old ? old->Handle() : nullptr;
    }
    case ObjectKind::Region: {
        // Selecting a region sets the clip to a copy of it. The clip complexity is then returned
        // cast to a handle, not an object.
        int result = SelectClipRgn(dc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    return WithDc<HGDIOBJ>(dc, nullptr, [type](DeviceContext& c) -> HGDIOBJ {
        const DcState& s = c.State();
        switch (type) {
        case OBJ_PEN:
            return s.pen ? s.pen->Handle() : nullptr;
        case OBJ_BRUSH:
            return s.brush ? s.brush->Handle() : nullptr;
        case OBJ_FONT:
            return s.font ? s.font->Handle() : nullptr;
        case OBJ_BITMAP:
            // Non-memory contexts report no bitmap.
            return c.IsMemory() && s.bitmap ? s.bitmap->Handle() : nullptr;
        default:
            return nullptr;
        }
    });
}

int SaveDC(HDC dc) {
    return WithDc(dc, 0, [](DeviceContext& c) { return c.Save(); });
}

BOOL RestoreDC(HDC dc, int level) {
    return WithDc(dc, FALSE, [level](DeviceContext& c) { return c.Restore(level) ? TRUE : FALSE; });
}

int GetDeviceCaps(HDC dc, int index) {
    if (!FindDc(dc))
        return 0;
    ScreenSettings screen = GetScreenSettings();
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Converts pixels to millimetres in integers: width · 25.4 / dpi. Example: 1920 pixels at
        // 96 dpi gives 1920·254/960 = 508.
        return screen.width * 254 / (screen.dpi * 10);
    case VERTSIZE:
        return screen.height * 254 / (screen.dpi * 10);
    case HORZRES:
    case DESKTOPHORZRES:
        return screen.width;
    case VERTRES:
    case DESKTOPVERTRES:
        return screen.height;
    case BITSPIXEL:
        return screen.bitsPerPixel;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case RASTERCAPS:
        // An 8-bit display is palette-based (Palette.h).
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (screen.bitsPerPixel == 8 ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return screen.dpi;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case VREFRESH:
        return 60;
    default:
        return 0;
    }
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    return ExtSelectClipRgn(dc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
    auto context = FindDc(dc);
    if (!context)
        return ERROR;
    DcState& state = context->State();
    // A null region clears the clip, but only with RGN_COPY.
    if (!rgn) {
        if (mode != RGN_COPY)
            return ERROR;
        context->SetClip(std::nullopt);
        return ClipComplexity(*context);
    }
    auto region = HandleTable::FindAs<Region>(rgn, ObjectKind::Region);
    if (!region)
        return ERROR;
    // The region is in device coordinates and is copied.
    Region base = state.clip ? *state.clip : AllOf();
    // With no clip yet, other modes combine with an unbounded region: RGN_AND gives the region
    // itself and RGN_DIFF removes it from everything.
    Region combined = mode == RGN_COPY ? Region(*region) : Region::Combine(base, *region, mode);
    context->SetClip(combined);
    // The complexity is that of the clip in effect, including the target bounds and the visible
    // region.
    return ClipComplexity(*context);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = FindDc(dc);
    if (!context)
        return ERROR;
    // The rectangle is given in logical coordinates and converted to device space, like the stored
    // clip.
    Region rect = Region::FromRect(DeviceRect(*context, left, top, right, bottom));
    const DcState& state = context->State();
    context->SetClip(state.clip ? Region::Combine(*state.clip, rect, RGN_AND) : rect);
    return ClipComplexity(*context);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = FindDc(dc);
    if (!context)
        return ERROR;
    Region rect = Region::FromRect(DeviceRect(*context, left, top, right, bottom));
    const DcState& state = context->State();
    // With no clip selected, the rectangle is cut out of everything.
    context->SetClip(Region::Combine(state.clip ? *state.clip : AllOf(), rect, RGN_DIFF));
    return ClipComplexity(*context);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
    auto context = FindDc(dc);
    if (!context)
        return ERROR;
    // With no clip selected nothing moves; only the complexity is returned.
    if (context->State().clip) {
        Region moved = *context->State().clip;
        moved.Offset(dx, dy);
        context->SetClip(moved);
    }
    return ClipComplexity(*context);
}

int GetClipBox(HDC dc, LPRECT rect) {
    auto context = FindDc(dc);
    if (!context || !rect)
        return ERROR;
    // The box of the effective clip is turned back into logical coordinates. It is empty when
    // there is no valid target.
    Region clip = context->EffectiveDeviceClip();
    RECT box = clip.Bounds();
    POINT a = context->ToLogical(box.left, box.top);
    POINT b = context->ToLogical(box.right, box.bottom);
    SetRect(rect, a.x, a.y, b.x, b.y);
    return clip.Complexity();
}

int GetClipRgn(HDC dc, HRGN rgn) {
    auto context = FindDc(dc);
    auto region = HandleTable::FindAs<Region>(rgn, ObjectKind::Region);
    if (!context || !region)
        return -1;
    // Returns 0 with no clip selected, leaving the caller's region untouched; returns −1 for an
    // unknown context or region.
    if (!context->State().clip)
        return 0;
    *region = *context->State().clip;
    return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
    auto context = FindDc(dc);
    if (!context)
        return FALSE;
    POINT p = context->ToDevice(x, y);
    // The point is tested in device space against target bounds, visible region and clip together.
    return context->EffectiveDeviceClip().Contains(p.x, p.y);
}

BOOL RectVisible(HDC dc, const RECT* rect) {
    auto context = FindDc(dc);
    if (!context || !rect)
        return FALSE;
    return context->EffectiveDeviceClip().Intersects(
        DeviceRect(*context, rect->left, rect->top, rect->right, rect->bottom));
}

namespace {

BOOL SetPoint(HDC dc, POINT DcState::*member, int x, int y, bool offset, LPPOINT old) {
    auto context = FindDc(dc);
    if (!context)
        return FALSE;
    // member chooses which point in the state changes; old receives its value before the change.
    POINT& p = context->State().*member;
    if (old)
        *old = p;
    if (offset) {
        p.x += x;
        p.y += y;
    } else {
        p.x = x;
        p.y = y;
    }
    return TRUE;
}

BOOL GetPoint(HDC dc, POINT DcState::*member, LPPOINT out) {
    auto context = FindDc(dc);
    if (!context || !out)
        return FALSE;
    *out = context->State().*member;
    return TRUE;
}

} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return SetPoint(dc, &DcState::windowOrg, x, y, false, old);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT point) {
    return GetPoint(dc, &DcState::windowOrg, point);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
    return SetPoint(dc, &DcState::windowOrg, dx, dy, true, old);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return SetPoint(dc, &DcState::viewportOrg, x, y, false, old);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT point) {
    return GetPoint(dc, &DcState::viewportOrg, point);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
    return SetPoint(dc, &DcState::viewportOrg, dx, dy, true, old);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return SetPoint(dc, &DcState::brushOrg, x, y, false, old);
}
BOOL GetBrushOrgEx(HDC dc, LPPOINT point) {
    return GetPoint(dc, &DcState::brushOrg, point);
}
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) {
    return GetPoint(dc, &DcState::currentPos, point);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
    auto context = FindDc(dc);
    // Null points are accepted only with a count of 0 or less, and then nothing is converted.
    if (!context || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = context->ToDevice(points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
    auto context = FindDc(dc);
    if (!context || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = context->ToLogical(points[i].x, points[i].y);
    return TRUE;
}

namespace {

// Returns the previous value, or failure for an unknown context.
template <typename T> T SetField(HDC dc, T DcState::*member, T value, T failure) {
    auto context = FindDc(dc);
    if (!context)
        return failure;
    return Swap(context->State().*member, value);
}

template <typename T> T GetField(HDC dc, T DcState::*member, T failure) {
    auto context = FindDc(dc);
    return context ? context->State().*member : failure;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // Colours are stored with the top byte cleared.
    return SetField<COLORREF>(dc, &DcState::textColor, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) {
    return GetField<COLORREF>(dc, &DcState::textColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return SetField<COLORREF>(dc, &DcState::bkColor, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) {
    return GetField<COLORREF>(dc, &DcState::bkColor, CLR_INVALID);
}
int SetBkMode(HDC dc, int mode) {
    // Values other than TRANSPARENT and OPAQUE return 0 and change nothing.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SetField(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) {
    return GetField(dc, &DcState::bkMode, 0);
}
UINT SetTextAlign(HDC dc, UINT align) {
    return SetField<UINT>(dc, &DcState::textAlign, align, 0xFFFFFFFF);
}
UINT GetTextAlign(HDC dc) {
    return GetField<UINT>(dc, &DcState::textAlign, 0xFFFFFFFF);
}
int SetTextCharacterExtra(HDC dc, int extra) {
    // Failure is reported as the most negative int.
    return SetField(dc, &DcState::textCharExtra, extra, static_cast<int>(0x80000000));
}
int GetTextCharacterExtra(HDC dc) {
    return GetField(dc, &DcState::textCharExtra, static_cast<int>(0x80000000));
}
int SetROP2(HDC dc, int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return SetField(dc, &DcState::rop2, rop2, 0);
}
int GetROP2(HDC dc) {
    return GetField(dc, &DcState::rop2, 0);
}
int SetStretchBltMode(HDC dc, int mode) {
    // Stretch halftones only for HALFTONE and uses the nearest pixel for the other accepted modes.
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return SetField(dc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) {
    return GetField(dc, &DcState::stretchMode, 0);
}
int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return SetField(dc, &DcState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) {
    return GetField(dc, &DcState::polyFillMode, 0);
}
int SetGraphicsMode(HDC dc, int mode) {
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED)
        return 0;
    return SetField(dc, &DcState::graphicsMode, mode, 0);
}
int GetGraphicsMode(HDC dc) {
    return GetField(dc, &DcState::graphicsMode, 0);
}
// Only MM_TEXT is drawn; other modes are remembered and drawn as MM_TEXT.
int SetMapMode(HDC dc, int mode) {
    return SetField(dc, &DcState::mapMode, mode, 0);
}
int GetMapMode(HDC dc) {
    return GetField(dc, &DcState::mapMode, 0);
}
// Always succeeds and does nothing.
BOOL GdiFlush() {
    return TRUE;
}
