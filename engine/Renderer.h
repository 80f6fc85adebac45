#pragma once
// The screen: draw items in five layers, the background, dirty rectangles
// and the conversion of the frame into the target bitmap.
#include <memory>
#include <vector>

#include "engine/DrawItem.h"
#include "engine/DrawState.h"
#include "engine/ImageInfo.h"
#include "engine/PixelBuffer.h"
#include "engine/RenderLayer.h"
#include "platform/gdi/GdiTypes.h"

class ResourceManager;

// The layers: 0 is culled and collects invalidations but is never drawn or
// hit; 1 and 2 follow the camera over the world; 3 and 4 are fixed to the
// view, and 4 holds the modal captures.
constexpr int kRenderLayers = 5;
constexpr int kModalLayer = 4;
// Records of the background table: the background image, the second image of
// mode 5, or the tiles of the tiled mode, row-major.
constexpr int kBackgroundRecords = 100;
// What the renderer's setters answer when they succeed.
constexpr int kRendererOk = 999999;

// Background modes.
constexpr int BGMODE_WINDOW = 1;     // keep what the window shows
constexpr int BGMODE_IMAGE = 2;      // one image scaled to the view
constexpr int BGMODE_COLOUR = 4;     // the background colour
constexpr int BGMODE_TWO_IMAGES = 5; // image scaled to the view, a second one centred on it
// Any other mode is the tiled map.

// Background flags.
constexpr DWORD BGFLAG_PRERENDER = 0x1; // keep a pre-rendered copy in the background buffer

struct BackgroundRecord {
    DWORD dwImageId = 0;
    LONG nSrcX = 0;
    LONG nSrcY = 0;
    LONG nWidth = 0;
    LONG nHeight = 0;
    const BYTE* pPixels = nullptr;
};

// The background image state kept beside the table (cleared with it).
struct BackgroundState {
    DWORD dwImagePresent = 0; // 0 none, 1 one image, 2 two images
    LONG nTileWidth = 0;      // in mode 5 the size of the second image
    LONG nTileHeight = 0;
    LONG nColumns = 0;
    LONG nRows = 0;
    DWORD dwFlags = 0; // BGFLAG_*
};

class Renderer {
public:
    // ---- Renderer.
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Screen set-up.
    void Release();
    void SetupScreen(HDC dc, int width, int height);
    void CreateBuffers(HDC dc, int width, int height);
    void ResizeView(int width, int height);
    void SetWorldSize(int width, int height);
    void SetCamera(int x, int y, int redraw);
    void MoveCamera(int dx, int dy);
    void GetViewInfo(ViewInfo* out) const;
    void SetFullScreenUpdate(int on);
    int SetBackgroundMode(int mode);
    int SetBackgroundImage(DWORD imageId, int srcX, int srcY, int width, int height, DWORD flags);
    int SetPixelFormatMode(int mode);
    void RedrawBackground();

    // Told whenever an area of a layer becomes dirty.
    void SetWorkSignal(WorkSignal* signal);
    // An area of a layer waits to be drawn.
    bool IsDirty() const;
    // Frame. Render answers -1 when nothing was dirty (nothing drawn), else 0.
    int Render(DWORD time, HDC dc);
    void InvalidateRect(int left, int top, int right, int bottom);
    void InvalidateAll();
    // While nothing can be drawn (the main window hidden or minimised): once
    // the areas the frames dirtied are more than the limit, they give way to
    // one area around them all, so that they cannot pile up; the first frame
    // drawn again draws it.
    void FoldDirtyAreas(size_t limit);
    // 1 once after an explicit invalidation, then 0 until the next one.
    int TakeExplicitInvalidation();

    // Draw items; every operation names the layer (0-4). A bad layer index
    // adds nothing (handle 0) and changes nothing.
    DWORD AddItem(int layer, const char* name, DWORD entityId, DWORD spare, struct DrawState* state,
                  double alpha, DWORD visible, EntityKindHeader* const* kindHeader);
    void UpdateItem(int layer, DWORD handle, DWORD visible, DWORD spare, double alpha,
                    struct DrawState* state);
    void UpdateItemVisibility(int layer, DWORD handle, DWORD visible, DWORD spare, double alpha);
    void RemoveItem(int layer, DWORD handle);
    int SetItemInput(int layer, DWORD handle, int enable);
    DWORD GetItemEntityId(int layer, DWORD handle) const;
    void CaptureItem(DWORD handle);
    void ReleaseItem(DWORD handle);
    DWORD GetCapturedEntity() const;
    void ForceRedrawItem(int layer, DWORD handle);
    int ClipToLayerView(int layer, RECT* rect) const;
    POINT ScreenToWorld(int layer, int x, int y) const;
    POINT WorldToScreen(int layer, int x, int y) const;
    DWORD HitTest(int x, int y) const;

    // State read by the kinds, the frame loop and the tests.
    DWORD GetFrameTime() const { return m_dwFrameTime; }
    const PixelBuffer& GetBackBuffer() const { return m_backBuffer; }
    const std::vector<RECT>& GetDirtyRects() const { return m_dirtyRects; }
    CRenderLayer* GetLayer(int layer);
    const CRenderLayer* GetLayer(int layer) const;
    int GetBackgroundMode() const { return m_nBackgroundMode; }
    int GetFullScreenUpdate() const { return m_nFullScreen; }
    void GetPixelFormatMode(DWORD out[3]) const;
    BYTE GetDisplayBytesPerPixel() const { return m_byDisplayBytes; }
    HDC GetMemoryDC() const { return m_hMemDC; }
    // ---- End of the renderer.

private:
    // Kinds and pictures (RendererItems.cpp).
    static ResourceManager* FindResourceManager();
    const ImageInfo* FindImage(DWORD imageId) const;
    void RenderItem(const DrawItem& item, PixelBuffer* target);
    void DrawKind(const EntityKindHeader& header, const DrawItem& item, PixelBuffer* target, int depth);
    void DrawPointSet(const EntityKindHeader& header, const DrawItem& item, PixelBuffer* target);
    void DrawParticles(const EntityKindHeader& header, const DrawItem& item, PixelBuffer* target);

    void DrawBackground(PixelBuffer* target);
    void DrawScaledBackground(PixelBuffer* target, const BackgroundRecord& record, LONG width, LONG height);
    void DrawTiledBackground(PixelBuffer* target);
    void FillBackground(const std::vector<RECT>& rects);
    void CopyWindowBackground(HDC dc);
    void Present(HDC dc);
    void WriteBits(HBITMAP bitmap, const std::vector<RECT>& rects);
    size_t ConversionRowBytes() const;
    void ClampCamera();
    void PassCamera();
    // A dirty area of the rectangle (view coordinates) in layer 0.
    void AddDirtyRect(int left, int top, int right, int bottom);
    void PrerenderBackground();
    void AllocateBuffers();
    void FreeBuffers();
    void FreeTargetBitmap();
    bool IsLayer(int layer) const { return layer >= 0 && layer < kRenderLayers; }

    BYTE m_byDisplayBits = 32;
    BYTE m_byDisplayBytes = 4;
    int m_nFullScreen = 0;
    DWORD m_dwPixelFormat[3] = {2, 512, 2};
    ResourceManager* m_pResources = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HDC m_hMemDC = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    PixelBuffer m_backBuffer;
    int m_nBackgroundMode = BGMODE_COLOUR;
    PixelBuffer m_backgroundBuffer;
    std::vector<BYTE> m_conversion; // 16-bit or 24-bit rows of the display
    BackgroundRecord m_background[kBackgroundRecords];
    BackgroundState m_backgroundState;
    COLORREF m_crBackground = 0;
    ViewInfo m_view;
    CRenderLayer m_layers[kRenderLayers];
    std::vector<RECT> m_dirtyRects;
    DWORD m_dwFrameTime = 0;
    ImageInfo m_scratchImage;
    int m_nExplicitInvalidation = 0;

    // The background buffer holds the current background: with the
    // pre-render flag it is rebuilt where the background or camera is set;
    // otherwise it is rebuilt on the next frame after anything that shapes
    // the background changed, and frames copy their rectangles from it.
    bool m_bBackgroundValid = false;
};
