/*
 * Draws each frame into a 32-bit back buffer and converts it into the display's bitmap.
 * SetupScreen picks the display depth, clears the background, sizes the world and builds the
 * memory DC, bitmap and buffers through CreateBuffers, ResizeView and AllocateBuffers, then
 * centres the camera. Render runs only when a layer has dirty areas: it gathers their rectangles,
 * refills the background there, draws the items of layers 1 to 4 in that order and presents the
 * rectangles. Camera changes clamp the camera, mark the background stale, pass the view to layers
 * 0-2 and dirty the whole view through layer 0. m_bBackgroundValid tells FillBackground whether
 * the background buffer must be rebuilt first.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Blitters.h"
#include "engine/EngineUtil.h"
#include "engine/PixelLib.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/StockObjects.h"

namespace {

// The camera of a fixed layer sits at the view centre and its world is the view.
ViewInfo FixedView(const ViewInfo& view) {
    // Only the camera and the world change, so the view's left and top edges (camera minus half)
    // land on 0 and a fixed layer's world coordinates equal its screen coordinates.
    ViewInfo fixed = view;
    fixed.nCameraX = view.nHalfWidth;
    fixed.nCameraY = view.nHalfHeight;
    fixed.nWorldWidth = view.nWidth;
    fixed.nWorldHeight = view.nHeight;
    return fixed;
}

// Any index up to 2 counts, negative ones included; the loops here pass only 0 to kRenderLayers -
// 1.
bool IsWorldLayer(int layer) {
    return layer <= 2;
}

// A COLORREF holds red in its low byte (0x00BBGGRR), a pixel here holds it in bits 16-23 with
// alpha 0xFF on top: red 0x000000FF becomes 0xFFFF0000.
DWORD PixelOfColorRef(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The rectangle cut to a width x height area; empty when nothing remains.
RECT CutTo(const RECT& rect, LONG width, LONG height) {
    // No sorting is done, so an inverted or fully outside rectangle comes back inverted; IsEmpty
    // catches it. Example: {-5, 10, 50, 20} cut to 40 x 30 gives {0, 10, 40, 20}.
    RECT r;
    r.left = std::max<LONG>(rect.left, 0);
    r.top = std::max<LONG>(rect.top, 0);
    r.right = std::min<LONG>(rect.right, width);
    r.bottom = std::min<LONG>(rect.bottom, height);
    return r;
}

bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The bitmap selected in dc and its size.
HBITMAP SelectedBitmap(HDC dc, SIZE* size) {
    // Answers null, with size left untouched, when no bitmap is selected or its details can't be
    // read; callers read size only after a non-null answer.
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return nullptr;
    size->cx = info.bmWidth;
    size->cy = info.bmHeight;
    return bitmap;
}

// Converters from the back buffer's 32-bit pixels into the display's rows.
WORD To565(DWORD p) {
    // Keeps the top 5 bits of red, 6 of green and 5 of blue and drops alpha: 0x00FF8040 becomes
    // 0xF800 | 0x0400 | 0x0008 = 0xFC08.
    DWORD r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return static_cast<WORD>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// The dropped low bits come back as zeros and alpha as 0: 0xFC08 widens to 0x00F88040.
DWORD From565(WORD p) {
    return ((p & 0xF800u) << 8) | ((p & 0x07E0u) << 5) | ((p & 0x001Fu) << 3);
}

} // namespace

Renderer::Renderer() {
    m_pResources = FindResourceManager();
}

Renderer::~Renderer() {
    Release();
}

// May be called again: each freed handle and pointer is cleared, so a second call frees nothing
// twice.
void Renderer::Release() {
    FreeTargetBitmap();
    FreeBuffers();
}

// The memory DC and the bitmap the screen converts into, each handle cleared
// as it is freed.
void Renderer::FreeTargetBitmap() {
    if (m_hMemDC != nullptr) {
        // The original bitmap goes back into the DC first, so the renderer's bitmap is no longer
        // selected when the DC and bitmap are deleted.
        if (m_hOldBitmap != nullptr)
            SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
        m_hOldBitmap = nullptr;
    }
    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}

void Renderer::FreeBuffers() {
    delete[] m_backBuffer.pPixels;
    m_backBuffer.pPixels = nullptr;
    delete[] m_backgroundBuffer.pPixels;
    m_backgroundBuffer.pPixels = nullptr;
    // shrink_to_fit gives the conversion rows' memory back instead of keeping the capacity.
    m_conversion.clear();
    m_conversion.shrink_to_fit();
    // The background buffer is gone, so whatever rebuilds it must run again before frames copy
    // from it.
    m_bBackgroundValid = false;
}

// ---- Screen set-up.

void Renderer::SetupScreen(HDC dc, int width, int height) {
    int bits = GetDeviceCaps(dc, BITSPIXEL);
    // Any depth but 16 or 24 is handled as 32-bit, which WriteBits copies without conversion.
    if (bits != 16 && bits != 24)
        bits = 32;
    m_byDisplayBits = static_cast<BYTE>(bits);
    m_byDisplayBytes = static_cast<BYTE>(bits / 8);
    // Every background record and the state are reset, flags included, so no earlier image or tile
    // set draws and pre-rendering is off.
    for (BackgroundRecord& record : m_background)
        record = BackgroundRecord();
    m_backgroundState = BackgroundState();
    SetWorldSize(width, height);
    CreateBuffers(dc, width, height);
    // The +1 is pulled back by ClampCamera: width 640 gives camera 321, 321 + 320 > 640, so the
    // camera ends at 320. The pre-render flag was just cleared, so only PassCamera's full-view
    // invalidation follows.
    SetCamera(width / 2 + 1, height / 2 + 1, 1);
}

void Renderer::CreateBuffers(HDC dc, int width, int height) {
    // Frees the previous DC and bitmap first, so calling this again on a resize leaks nothing.
    FreeTargetBitmap();
    m_hMemDC = CreateCompatibleDC(dc);
    if (m_hMemDC != nullptr) {
        // The advanced graphics mode lets drawing into the memory DC use world transforms; the
        // transparent background mode keeps text drawing from filling its cell.
        SetGraphicsMode(m_hMemDC, GM_ADVANCED);
        m_hBitmap = CreateCompatibleBitmap(dc, width, height);
        if (m_hBitmap != nullptr)
            m_hOldBitmap = SelectObject(m_hMemDC, m_hBitmap);
        SetBkMode(m_hMemDC, TRANSPARENT);
    }
    // Runs even when the DC or bitmap could not be made, so the buffers still follow the requested
    // size.
    ResizeView(width, height);
}

void Renderer::ResizeView(int width, int height) {
    // A negative size becomes 0, which leaves AllocateBuffers with no buffers to make.
    width = std::max(width, 0);
    height = std::max(height, 0);
    m_view.nWidth = width;
    m_view.nHeight = height;
    // Halves round down: a width of 641 gives 320.
    m_view.nHalfWidth = width / 2;
    m_view.nHalfHeight = height / 2;
    ClampCamera();
    for (int layer = 0; layer < kRenderLayers; ++layer)
        m_layers[layer].SetView(IsWorldLayer(layer) ? m_view : FixedView(m_view));
    RECT fixedWorld;
    fixedWorld.right = width;
    fixedWorld.bottom = height;
    // The fixed layers get a world as large as the view, to match the view FixedView gives them.
    m_layers[3].SetWorldRect(fixedWorld);
    m_layers[4].SetWorldRect(fixedWorld);
    // The buffers are made again zeroed, so their old contents are lost and the background must be
    // rebuilt.
    AllocateBuffers();
    // Without the flag, FreeBuffers has already marked the background stale and the next frame
    // rebuilds it.
    if (m_backgroundState.dwFlags & BGFLAG_PRERENDER)
        PrerenderBackground();
}

void Renderer::AllocateBuffers() {
    FreeBuffers();
    // The product is taken in size_t so a large view does not overflow int; a zero area leaves
    // both pointers null, which Render and PrerenderBackground check.
    size_t pixels = static_cast<size_t>(m_view.nWidth) * m_view.nHeight;
    if (pixels == 0)
        return;
    // Value-initialised: every pixel starts as 0, black with alpha 0.
    m_backBuffer.pPixels = new DWORD[pixels]();
    m_backBuffer.nWidth = m_view.nWidth;
    m_backBuffer.nHeight = m_view.nHeight;
    m_backgroundBuffer.pPixels = new DWORD[pixels]();
    m_backgroundBuffer.nWidth = m_view.nWidth;
    m_backgroundBuffer.nHeight = m_view.nHeight;
    // Only 16-bit and 24-bit displays need conversion rows; 32-bit rows are copied straight into
    // the bitmap.
    if (m_byDisplayBytes == 2 || m_byDisplayBytes == 3)
        m_conversion.assign(ConversionRowBytes() * m_view.nHeight, 0);
}

size_t Renderer::ConversionRowBytes() const {
    // A 24-bit bitmap's rows are padded to whole 16-bit words, as the
    // bitmap's own bits are; 16-bit rows need no padding.
    size_t row = static_cast<size_t>(m_view.nWidth) * m_byDisplayBytes;
    // Rounds up to an even byte count: 641 pixels at 3 bytes are 1923 bytes, padded to 1924.
    return (row + 1) & ~size_t{1};
}

void Renderer::SetWorldSize(int width, int height) {
    m_view.nWorldWidth = width;
    m_view.nWorldHeight = height;
    // ClampCamera also marks the background stale, since the tiled background follows the camera.
    ClampCamera();
    RECT world;
    world.right = width;
    world.bottom = height;
    for (int layer = 0; layer <= 2; ++layer)
        m_layers[layer].SetWorldRect(world);
}

void Renderer::ClampCamera() {
    // The right and bottom edges are tested first, so a world smaller than the view ends on the
    // left and top tests: world width 500 with half width 320 first gives 180, then 180 - 320 < 0
    // sets the camera to 320, showing the world from its left edge.
    if (m_view.nCameraX + m_view.nHalfWidth > m_view.nWorldWidth)
        m_view.nCameraX = m_view.nWorldWidth - m_view.nHalfWidth;
    if (m_view.nCameraX - m_view.nHalfWidth < 0)
        m_view.nCameraX = m_view.nHalfWidth;
    if (m_view.nCameraY + m_view.nHalfHeight > m_view.nWorldHeight)
        m_view.nCameraY = m_view.nWorldHeight - m_view.nHalfHeight;
    if (m_view.nCameraY - m_view.nHalfHeight < 0)
        m_view.nCameraY = m_view.nHalfHeight;
    // The tiled background follows the camera.
    m_bBackgroundValid = false;
}

// Re-culling drops the areas the layers had collected for this frame, and the
// world has moved under the view: the whole view is drawn again.
void Renderer::PassCamera() {
    // Only the world layers follow the camera; the fixed layers 3 and 4 keep their view.
    for (int layer = 0; layer <= 2; ++layer)
        m_layers[layer].SetCamera(m_view);
    AddDirtyRect(0, 0, m_view.nWidth, m_view.nHeight);
}

void Renderer::SetCamera(int x, int y, int redraw) {
    m_view.nCameraX = x;
    m_view.nCameraY = y;
    ClampCamera();
    // Without the flag, ClampCamera has already marked the background stale, so redraw only
    // matters for a pre-rendered background.
    if (redraw && (m_backgroundState.dwFlags & BGFLAG_PRERENDER))
        PrerenderBackground();
    PassCamera();
}

void Renderer::MoveCamera(int dx, int dy) {
    // A caller's step may be any: held, then clamped to the world.
    m_view.nCameraX = SaturateToInt(static_cast<long long>(m_view.nCameraX) + dx);
    m_view.nCameraY = SaturateToInt(static_cast<long long>(m_view.nCameraY) + dy);
    ClampCamera();
    // Unlike SetCamera, a pre-rendered background is always rebuilt here.
    if (m_backgroundState.dwFlags & BGFLAG_PRERENDER)
        PrerenderBackground();
    PassCamera();
}

void Renderer::GetViewInfo(ViewInfo* out) const {
    if (out != nullptr)
        *out = m_view;
}

void Renderer::SetFullScreenUpdate(int on) {
    // Any non-zero value counts as on.
    m_nFullScreen = on ? 1 : 0;
}

int Renderer::SetBackgroundMode(int mode) {
    // Any value is taken; modes with no case in DrawBackground draw the tiled map.
    m_nBackgroundMode = mode;
    m_bBackgroundValid = false;
    return kRendererOk;
}

int Renderer::SetPixelFormatMode(int mode) {
    static const struct {
        int mode;
        DWORD words[3];
    } kModes[] = {{0, {0, 256, 2}}, {1, {2, 512, 2}}, {2, {2, 256, 2}},
                  {4, {2, 256, 4}}, {8, {2, 256, 8}}, {4096, {1, 256, 8}}};
    // An unknown mode leaves the format words as they were; the answer is 0 either way, not
    // kRendererOk.
    for (const auto& entry : kModes)
        if (entry.mode == mode)
            std::copy(entry.words, entry.words + 3, m_dwPixelFormat);
    return 0;
}

void Renderer::GetPixelFormatMode(DWORD out[3]) const {
    // out must hold three words.
    std::copy(m_dwPixelFormat, m_dwPixelFormat + 3, out);
}

void Renderer::RedrawBackground() {
    if (m_backgroundState.dwFlags & BGFLAG_PRERENDER)
        PrerenderBackground();
    else
        m_bBackgroundValid = false;
}

int Renderer::SetBackgroundImage(DWORD imageId, int srcX, int srcY, int width, int height, DWORD flags) {
    const ImageInfo* image = FindImage(imageId);
    if (image == nullptr)
        return 0;
    // The size is cut to what remains of the picture right of and below the source point: a
    // picture 100 wide with srcX 30 and width 200 gives width 70.
    LONG availableWidth = static_cast<LONG>(image->wWidth) - srcX;
    LONG availableHeight = static_cast<LONG>(image->wHeight) - srcY;
    width = std::min<LONG>(width, availableWidth);
    height = std::min<LONG>(height, availableHeight);
    // A negative source point or a size still negative after the cut answers 0 and changes
    // nothing.
    if (srcX < 0 || srcY < 0 || width < 0 || height < 0)
        return 0;
    // The camera returns to the view centre and the world shrinks to the view, so the image
    // background always shows from world (0, 0); PassCamera then dirties the whole view.
    m_view.nCameraX = m_view.nHalfWidth;
    m_view.nCameraY = m_view.nHalfHeight;
    SetWorldSize(m_view.nWidth, m_view.nHeight);
    PassCamera();
    // Only record 0 is set; the mode becomes the single image whatever it was before.
    BackgroundRecord& record = m_background[0];
    record.dwImageId = imageId;
    record.nSrcX = srcX;
    record.nSrcY = srcY;
    record.nWidth = width;
    record.nHeight = height;
    record.pPixels = image->pPixels;
    m_backgroundState.dwFlags = flags;
    m_nBackgroundMode = BGMODE_IMAGE;
    m_backgroundState.dwImagePresent = 1;
    m_backgroundState.nColumns = 1;
    m_backgroundState.nRows = 1;
    // The tile size keeps the picture's whole remaining size, not the cut width and height.
    m_backgroundState.nTileWidth = availableWidth;
    m_backgroundState.nTileHeight = availableHeight;
    m_bBackgroundValid = false;
    if (flags & BGFLAG_PRERENDER)
        PrerenderBackground();
    // Marks an explicit invalidation as well, which TakeExplicitInvalidation reports once.
    InvalidateRect(0, 0, m_view.nWidth, m_view.nHeight);
    return kRendererOk;
}

// ---- Background.

void Renderer::PrerenderBackground() {
    // With no buffer (a zero-sized view) nothing is drawn and the valid flag keeps its value.
    if (m_backgroundBuffer.pPixels == nullptr)
        return;
    // A background with transparent pixels is composed over black, never
    // over what an earlier background left in the buffer.
    std::fill_n(m_backgroundBuffer.pPixels,
                static_cast<size_t>(m_backgroundBuffer.nWidth) * m_backgroundBuffer.nHeight, 0u);
    DrawBackground(&m_backgroundBuffer);
    m_bBackgroundValid = true;
}

void Renderer::DrawBackground(PixelBuffer* target) {
    // BGMODE_WINDOW has no case here and takes the default, tiled path.
    size_t pixels = static_cast<size_t>(target->nWidth) * target->nHeight;
    switch (m_nBackgroundMode) {
    case BGMODE_IMAGE:
        if (m_backgroundState.dwImagePresent)
            DrawScaledBackground(target, m_background[0], target->nWidth, target->nHeight);
        else
            std::fill_n(target->pPixels, pixels, 0u);
        break;
    case BGMODE_TWO_IMAGES:
        // The second image is drawn only when both are present, centred over the first at the size
        // kept in the tile width and height.
        if (m_backgroundState.dwImagePresent == 2) {
            DrawScaledBackground(target, m_background[0], target->nWidth, target->nHeight);
            DrawScaledBackground(target, m_background[1], m_backgroundState.nTileWidth,
                                 m_backgroundState.nTileHeight);
        } else {
            std::fill_n(target->pPixels, pixels, 0u);
        }
        break;
    case BGMODE_COLOUR:
        std::fill_n(target->pPixels, pixels, PixelOfColorRef(m_crBackground));
        break;
    default:
        if (m_backgroundState.dwImagePresent)
            DrawTiledBackground(target);
        else
            std::fill_n(target->pPixels, pixels, 0u);
        break;
    }
}

// Draws a background record's source rectangle centred on the target at the
// given size. The blitters put a box's left edge at centre - (width + 1) / 2,
// so the centre is taken from the left edge of the centred box: a box of the
// target's own size then covers every column and row, odd sizes included.
void Renderer::DrawScaledBackground(PixelBuffer* target, const BackgroundRecord& record, LONG width,
                                    LONG height) {
    const ImageInfo* image = FindImage(record.dwImageId);
    if (image == nullptr)
        return;
    DrawState state;
    // Worked numbers: a target of 641 and a box of 641 give 0 + 321 = 321, and the blitter's left
    // edge 321 - 321 = 0; a box of 100 in 641 gives 270 + 50 = 320, left edge 270.
    state.nScreenX = (target->nWidth - width) / 2 + (width + 1) / 2;
    state.nScreenY = (target->nHeight - height) / 2 + (height + 1) / 2;
    state.nX = state.nScreenX;
    state.nY = state.nScreenY;
    state.nWidth = width;
    state.nHeight = height;
    // The source rectangle is the record's and the box is the width and height passed in.
    BlitImage(target, &state, image, record.nSrcX, record.nSrcY, record.nWidth, record.nHeight, 1.0,
              kNoColour);
}

// The tiled map: a grid of columns x rows tiles anchored at world (0, 0).
// Tiles outside the grid or the record table, tiles without 32-bit pixels and
// a tile size of 0 draw nothing: the target keeps black there.
void Renderer::DrawTiledBackground(PixelBuffer* target) {
    // Cleared first, so every skipped tile and the area past the grid stay black.
    std::fill_n(target->pPixels, static_cast<size_t>(target->nWidth) * target->nHeight, 0u);
    const BackgroundState& bg = m_backgroundState;
    if (bg.nTileWidth <= 0 || bg.nTileHeight <= 0)
        return;
    // left and top are the view's top-left corner in world coordinates.
    LONG left = m_view.nCameraX - m_view.nHalfWidth, top = m_view.nCameraY - m_view.nHalfHeight;
    // With 64-pixel tiles and left 130 the first column is 2; the last is found from the right
    // edge, 130 + 640 = 770 gives 12, capped at the grid's last column. A tile starting at the
    // edge itself is included and clipped to no columns.
    LONG firstColumn = std::max<LONG>(left / bg.nTileWidth, 0);
    LONG lastColumn = std::min<LONG>((m_view.nCameraX + m_view.nHalfWidth) / bg.nTileWidth, bg.nColumns - 1);
    LONG firstRow = std::max<LONG>(top / bg.nTileHeight, 0);
    LONG lastRow = std::min<LONG>((m_view.nCameraY + m_view.nHalfHeight) / bg.nTileHeight, bg.nRows - 1);
    for (LONG row = firstRow; row <= lastRow; ++row) {
        for (LONG column = firstColumn; column <= lastColumn; ++column) {
            // Taken in 64 bits so a large grid cannot overflow; indices past the record table are
            // skipped.
            int64_t index = int64_t{row} * bg.nColumns + column;
            if (index < 0 || index >= kBackgroundRecords)
                continue;
            const BackgroundRecord& tile = m_background[index];
            const ImageInfo* image = FindImage(tile.dwImageId);
            // The copy is opaque and 32-bit: a palettized tile has no such rows.
            // The rows are the picture's as it is now: the pointer the record
            // took when it was set may be gone with a picture registered again.
            if (tile.pPixels == nullptr || tile.nWidth <= 0 || image == nullptr || image->pPixels == nullptr ||
                (image->dwFlags & (IMG_PALETTE | IMG_NAMEDPALETTE)))
                continue;
            // The picture's bytes are read as 32-bit pixels; available counts whole pixels in its
            // data.
            const DWORD* pixels = reinterpret_cast<const DWORD*>(image->pPixels);
            size_t available = image->dwSize / 4;
            // The tile's top-left corner in the target; negative when the tile starts left of or
            // above the view.
            LONG x0 = column * bg.nTileWidth - left, y0 = row * bg.nTileHeight - top;
            // from and to clip the tile's columns to the target and to the record's width. With x0
            // = -2, from is 2 and to is 64.
            LONG from = std::max<LONG>(0, -x0), to = std::min<LONG>(bg.nTileWidth, target->nWidth - x0);
            to = std::min(to, tile.nWidth);
            for (LONG y = std::max<LONG>(0, -y0); y < bg.nTileHeight && y0 + y < target->nHeight; ++y) {
                // Source rows are read from the picture's first pixel with the record's width as
                // the row length.
                size_t start = static_cast<size_t>(y) * tile.nWidth + from;
                // A row with no columns, or one running past the picture's data, ends the tile:
                // each later row would run further.
                if (to <= from || start + (to - from) > available)
                    break;
                std::memcpy(target->pPixels + static_cast<size_t>(y0 + y) * target->nWidth + x0 + from,
                            pixels + start, static_cast<size_t>(to - from) * 4);
            }
        }
    }
}

void Renderer::FillBackground(const std::vector<RECT>& rects) {
    DWORD* back = m_backBuffer.pPixels;
    LONG width = m_backBuffer.nWidth;
    // The colour path fills straight from m_crBackground; every other case copies from the
    // background buffer. With the pre-render flag the buffer is used as it stands and rebuilt only
    // where the background or camera is set.
    bool colour = m_nBackgroundMode == BGMODE_COLOUR && !(m_backgroundState.dwFlags & BGFLAG_PRERENDER);
    if (!colour && !m_bBackgroundValid && !(m_backgroundState.dwFlags & BGFLAG_PRERENDER))
        PrerenderBackground();
    DWORD fill = PixelOfColorRef(m_crBackground);
    for (const RECT& rect : rects) {
        // Rectangles are cut to the back buffer, so areas partly off the view draw only their
        // visible part.
        RECT r = CutTo(rect, width, m_backBuffer.nHeight);
        if (IsEmpty(r))
            continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
            DWORD* row = back + static_cast<size_t>(y) * width + r.left;
            if (colour)
                std::fill_n(row, r.right - r.left, fill);
            else
                std::memcpy(row, m_backgroundBuffer.pPixels + static_cast<size_t>(y) * width + r.left,
                            static_cast<size_t>(r.right - r.left) * 4);
        }
    }
}

void Renderer::CopyWindowBackground(HDC dc) {
    if (m_hMemDC == nullptr || m_hBitmap == nullptr)
        return;
    // The window's current content goes into the memory bitmap first, so its bits can be read
    // back; the whole view is copied, not only the dirty rectangles.
    BitBlt(m_hMemDC, 0, 0, m_view.nWidth, m_view.nHeight, dc, 0, 0, SRCCOPY);
    size_t pixels = static_cast<size_t>(m_view.nWidth) * m_view.nHeight;
    if (m_byDisplayBytes == 4) {
        // Same layout as the back buffer, so the bits go straight in.
        GetBitmapBits(m_hBitmap, static_cast<LONG>(pixels * 4), m_backBuffer.pPixels);
        return;
    }
    // 16-bit pixels are widened from 5-6-5; 24-bit ones take their three
    // bytes, with alpha 0 as the widened ones have.
    std::vector<BYTE> bits(ConversionRowBytes() * m_view.nHeight);
    GetBitmapBits(m_hBitmap, static_cast<LONG>(bits.size()), bits.data());
    for (LONG y = 0; y < m_view.nHeight; ++y) {
        const BYTE* in = bits.data() + ConversionRowBytes() * y;
        DWORD* out = m_backBuffer.pPixels + static_cast<size_t>(y) * m_view.nWidth;
        for (LONG x = 0; x < m_view.nWidth; ++x) {
            if (m_byDisplayBytes == 2)
                out[x] = From565(static_cast<WORD>(in[2 * x] | (in[2 * x + 1] << 8)));
            else
                out[x] = in[3 * x] | (in[3 * x + 1] << 8) | (DWORD{in[3 * x + 2]} << 16);
        }
    }
}

// ---- Frame.

void Renderer::SetWorkSignal(WorkSignal* signal) {
    // Every layer shares the one signal.
    for (CRenderLayer& layer : m_layers)
        layer.SetWorkSignal(signal);
}

bool Renderer::IsDirty() const {
    for (const CRenderLayer& layer : m_layers)
        if (layer.HasDirtyAreas())
            return true;
    return false;
}

int Renderer::Render(DWORD time, HDC dc) {
    // The time is kept even when nothing is drawn.
    m_dwFrameTime = time;
    if (!IsDirty())
        return -1;

    m_dirtyRects.clear();
    if (m_nFullScreen) {
        RECT whole;
        whole.right = m_view.nWidth;
        whole.bottom = m_view.nHeight;
        m_dirtyRects.push_back(whole);
    }
    // The layers' areas are used up either way, so that a full-screen frame
    // does not leave them for the next one.
    std::vector<RECT> merged;
    for (CRenderLayer& layer : m_layers)
        layer.MergeDirtyRects(m_nFullScreen ? merged : m_dirtyRects);

    SIZE size;
    // When the DC's bitmap differs in size from the view, the DC, bitmap and buffers are made
    // again at that size; with no bitmap found, the current size stays.
    if (SelectedBitmap(dc, &size) != nullptr && (size.cx != m_view.nWidth || size.cy != m_view.nHeight)) {
        // New buffers hold nothing yet: the whole new view is drawn and
        // presented, not only the rectangles of the old one.
        CreateBuffers(dc, size.cx, size.cy);
        m_dirtyRects.assign(1, RECT{0, 0, m_view.nWidth, m_view.nHeight});
    }
    // A zero-sized view answers 0 without drawing or presenting; the layers' areas are already
    // used up.
    if (m_backBuffer.pPixels == nullptr)
        return 0;

    // Window mode replaces the whole view, not only the rectangles.
    if (m_nBackgroundMode == BGMODE_WINDOW)
        CopyWindowBackground(dc);
    else
        FillBackground(m_dirtyRects);

    // Layer 0 is skipped; layers draw from 1 up, so later ones paint over earlier ones.
    for (int layer = 1; layer < kRenderLayers; ++layer) {
        CRenderLayer& renderLayer = m_layers[layer];
        if (m_nFullScreen)
            renderLayer.CollectAllItems();
        else
            renderLayer.CollectDirtyItems(m_dirtyRects);
        for (const DrawItem* item : renderLayer.GetDrawList())
            RenderItem(*item, &m_backBuffer);
        // Draw lists hold one frame's items and are cleared after each layer is drawn.
        renderLayer.ClearDrawList();
    }

    Present(dc);
    return 0;
}

// Converts the rectangles of the back buffer into the display's format in
// the target bitmap: the one selected in dc in full-screen mode, else the
// renderer's own, whose rectangles are then copied to dc.
void Renderer::Present(HDC dc) {
    HBITMAP target = m_hBitmap;
    if (m_nFullScreen) {
        SIZE size;
        target = SelectedBitmap(dc, &size);
    }
    WriteBits(target, m_dirtyRects);
    // In full-screen mode the frame went into the DC's own bitmap, so nothing is copied.
    if (m_nFullScreen)
        return;
    for (const RECT& rect : m_dirtyRects) {
        RECT r = CutTo(rect, m_view.nWidth, m_view.nHeight);
        if (!IsEmpty(r))
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hMemDC, r.left, r.top, SRCCOPY);
    }
}

void Renderer::WriteBits(HBITMAP bitmap, const std::vector<RECT>& rects) {
    auto target = platform::gdi::FindBitmap(bitmap);
    // A bitmap that can't be found or whose size differs from the view is left unwritten.
    if (!target || target->Width() != m_view.nWidth || target->Height() != m_view.nHeight)
        return;
    LONG width = m_view.nWidth;
    if (m_byDisplayBytes == 4) {
        // The bitmap keeps 32-bit rows: the rectangles' rows go straight in.
        platform::gdi::Surface& surface = target->Pixels();
        for (const RECT& rect : rects) {
            RECT r = CutTo(rect, width, m_view.nHeight);
            if (IsEmpty(r))
                continue;
            for (LONG y = r.top; y < r.bottom; ++y)
                std::memcpy(surface.Row(y) + r.left,
                            m_backBuffer.pPixels + static_cast<size_t>(y) * width + r.left,
                            static_cast<size_t>(r.right - r.left) * 4);
        }
        return;
    }
    size_t rowBytes = ConversionRowBytes();
    // Rows shorter than the view needs write nothing.
    if (m_conversion.size() < rowBytes * m_view.nHeight)
        return;
    // Only the rectangles' pixels are converted; the other bytes keep what earlier frames
    // converted there.
    for (const RECT& rect : rects) {
        RECT r = CutTo(rect, width, m_view.nHeight);
        if (IsEmpty(r))
            continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
            const DWORD* in = m_backBuffer.pPixels + static_cast<size_t>(y) * width;
            BYTE* out = m_conversion.data() + rowBytes * y;
            for (LONG x = r.left; x < r.right; ++x) {
                DWORD p = in[x];
                if (m_byDisplayBytes == 2) {
                    WORD v = To565(p);
                    out[2 * x] = static_cast<BYTE>(v);
                    out[2 * x + 1] = static_cast<BYTE>(v >> 8);
                } else {
                    out[3 * x] = static_cast<BYTE>(p);
                    out[3 * x + 1] = static_cast<BYTE>(p >> 8);
                    out[3 * x + 2] = static_cast<BYTE>(p >> 16);
                }
            }
        }
    }
    // The whole conversion buffer is written each time, so it must always mirror the bitmap
    // outside the rectangles too.
    SetBitmapBits(bitmap, static_cast<DWORD>(m_conversion.size()), m_conversion.data());
}

void Renderer::InvalidateRect(int left, int top, int right, int bottom) {
    AddDirtyRect(left, top, right, bottom);
    // Read and cleared by TakeExplicitInvalidation.
    m_nExplicitInvalidation = 1;
}

void Renderer::AddDirtyRect(int left, int top, int right, int bottom) {
    DrawState state;
    state.nWidth = right - left;
    state.nHeight = bottom - top;
    // The centre puts the area's box back on the rectangle: left = centre -
    // (width + 1) / 2 must give left again, which an odd width needs the
    // half rounded up for.
    state.nScreenX = left + (state.nWidth + 1) / 2;
    state.nScreenY = top + (state.nHeight + 1) / 2;
    state.nX = state.nScreenX;
    state.nY = state.nScreenY;
    state.nRadius = BoundingRadius(state.nWidth, state.nHeight);
    m_layers[0].AddDirtyArea(state);
}

void Renderer::InvalidateAll() {
    // Uses the back buffer's recorded size rather than the view's.
    InvalidateRect(0, 0, m_backBuffer.nWidth, m_backBuffer.nHeight);
}

void Renderer::FoldDirtyAreas(size_t limit) {
    size_t count = 0;
    for (const CRenderLayer& layer : m_layers)
        count += layer.DirtyAreaCount();
    // Up to the limit the areas stay as they are.
    if (count <= limit)
        return;
    // The layers' areas as the frame would draw them, then one area around
    // them all in their place.
    std::vector<RECT> rects;
    for (CRenderLayer& layer : m_layers)
        layer.MergeDirtyRects(rects);
    if (rects.empty())
        return;
    // Starting from the first rectangle needs no sentinel values.
    RECT around = rects.front();
    for (const RECT& r : rects) {
        around.left = std::min(around.left, r.left);
        around.top = std::min(around.top, r.top);
        around.right = std::max(around.right, r.right);
        around.bottom = std::max(around.bottom, r.bottom);
    }
    // The bounding area counts as an explicit invalidation too.
    InvalidateRect(around.left, around.top, around.right, around.bottom);
}

int Renderer::TakeExplicitInvalidation() {
    int was = m_nExplicitInvalidation;
    m_nExplicitInvalidation = 0;
    return was;
}

// ---- Draw items.

CRenderLayer* Renderer::GetLayer(int layer) {
    return IsLayer(layer) ? &m_layers[layer] : nullptr;
}

const CRenderLayer* Renderer::GetLayer(int layer) const {
    return IsLayer(layer) ? &m_layers[layer] : nullptr;
}

DWORD Renderer::AddItem(int layer, const char* name, DWORD entityId, DWORD spare, DrawState* state,
                        double alpha, DWORD visible, EntityKindHeader* const* kindHeader) {
    if (!IsLayer(layer))
        return 0;
    return m_layers[layer].AddItem(name, entityId, spare, state, alpha, visible, kindHeader);
}

void Renderer::UpdateItem(int layer, DWORD handle, DWORD visible, DWORD spare, double alpha,
                          DrawState* state) {
    // The layer takes spare before visible, the reverse of this method's order.
    if (IsLayer(layer))
        m_layers[layer].UpdateItem(handle, spare, visible, alpha, state);
}

void Renderer::UpdateItemVisibility(int layer, DWORD handle, DWORD visible, DWORD spare, double alpha) {
    // Same reversed order of visible and spare as UpdateItem.
    if (IsLayer(layer))
        m_layers[layer].UpdateItemVisibility(handle, spare, visible, alpha);
}

void Renderer::RemoveItem(int layer, DWORD handle) {
    if (IsLayer(layer))
        m_layers[layer].RemoveItem(handle);
}

int Renderer::SetItemInput(int layer, DWORD handle, int enable) {
    return IsLayer(layer) ? m_layers[layer].SetItemInput(handle, enable) : 0;
}

DWORD Renderer::GetItemEntityId(int layer, DWORD handle) const {
    return IsLayer(layer) ? m_layers[layer].GetItemEntityId(handle) : 0;
}

void Renderer::CaptureItem(DWORD handle) {
    // Captures always go to the modal layer; no layer index is taken.
    m_layers[kModalLayer].Capture(handle);
}

void Renderer::ReleaseItem(DWORD handle) {
    m_layers[kModalLayer].Release(handle);
}

DWORD Renderer::GetCapturedEntity() const {
    return m_layers[kModalLayer].GetCapturedEntity();
}

void Renderer::ForceRedrawItem(int layer, DWORD handle) {
    if (IsLayer(layer))
        m_layers[layer].ForceRedraw(handle);
}

int Renderer::ClipToLayerView(int layer, RECT* rect) const {
    return IsLayer(layer) ? m_layers[layer].ClipToView(rect) : 0;
}

POINT Renderer::ScreenToWorld(int layer, int x, int y) const {
    if (!IsLayer(layer)) {
        POINT p;
        p.x = x;
        p.y = y;
        return p;
    }
    // A bad layer index gives the point back unchanged.
    return m_layers[layer].ScreenToWorld(x, y);
}

POINT Renderer::WorldToScreen(int layer, int x, int y) const {
    if (!IsLayer(layer)) {
        POINT p;
        p.x = x;
        p.y = y;
        return p;
    }
    return m_layers[layer].WorldToScreen(x, y);
}

DWORD Renderer::HitTest(int x, int y) const {
    // The top layer is tested first and the first non-zero entity wins; layer 0 is never tested,
    // and 0 means nothing was hit.
    for (int layer = kRenderLayers - 1; layer >= 1; --layer)
        if (DWORD id = m_layers[layer].HitTest(x, y))
            return id;
    return 0;
}
