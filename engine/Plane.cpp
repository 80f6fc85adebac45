// Before the platform headers, which declare a DrawState function that hides
// the struct's plain name.
#include "engine/PixelLib.h"

#include "engine/Plane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "engine/EngineLog.h"
#include "engine/GameBaseApi.h"
#include "engine/ImageInfo.h"
#include "engine/MarkupText.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteKindData.h"

namespace {

// Opaque pixels get a full alpha byte. The RGB mask compares colours while ignoring alpha.
constexpr DWORD kOpaque = 0xFF000000;
constexpr DWORD kRgbMask = 0x00FFFFFF;
// A picture is placed at most this far outside the plane, so that no corner
// of its box wraps.
constexpr LONG kPlaneMaxDrawOffset = 4 * kPlaneMaxDrawSide;

// Resets the style, then sets black colour, weight 400, wrapping on, and a size of half the plane
// height. Example: height 40 gives size 20.
void SetDefaultStyle(TextStyle* style, LONG height) {
    *style = TextStyle();
    std::strcpy(style->faceName, "宋体");
    style->color = 0;
    style->size = height / 2;
    style->curSize = style->size;
    style->weight = 400;
    style->wrap = 1;
}

DWORD* NewPixels(LONG width, LONG height) {
    // The allocation is nothrow, so failure returns null, which Create logs.
    return new (std::nothrow) DWORD[static_cast<size_t>(width) * static_cast<size_t>(height)];
}

size_t PixelCount(const PlaneRecord& record) {
    return static_cast<size_t>(record.nWidth) * static_cast<size_t>(record.nHeight);
}

// Draws with the plane's own font when it has one (its style saved and
// restored around the drawing), else with a temporary font.
template <class Draw> void WithPlaneFont(PlaneRecord* record, Draw draw) {
    // A shared font gets the plane's style only for the draw. Its own style is restored
    // afterwards, so other users see it unchanged.
    if (record->pFont != nullptr) {
        TextStyle saved;
        record->pFont->GetStyle(&saved);
        record->pFont->SetStyle(record->style);
        draw(*record->pFont);
        record->pFont->SetStyle(saved);
        return;
    }
    CMarkupFont font;
    font.SetStyle(record->style);
    draw(font);
}

// Key transparency and a refresh: the last step of every drawing operation.
void FinishDrawing(Entity* entity, PlaneRecord* record) {
    // Keying runs before the refresh, so the refreshed pixels already have key-coloured pixels
    // made transparent.
    Plane::KeyToTransparent(record);
    entity->Refresh();
}

} // namespace

Plane::Plane() : Entity(ENTITY_PLANE, &Plane::FreeData) {}

// Pixels are deleted only when dwBytes is nonzero. Create and Resize set it to the buffer's byte
// count. The font pointer is not freed here.
void Plane::FreeData(void* record, DWORD) {
    auto* plane = static_cast<PlaneRecord*>(record);
    if (plane == nullptr)
        return;
    if (plane->dwBytes != 0)
        delete[] plane->pPixels;
    delete plane;
}

PlaneRecord* Plane::GetRecord(const Entity* entity) {
    return KindRecordOf<PlaneRecord>(entity, ENTITY_PLANE);
}

bool Plane::IsValidSize(LONG width, LONG height) {
    return width >= 1 && width <= kPlaneMaxSide && height >= 1 && height <= kPlaneMaxSide;
}

// Returns 0 when the entity is null, the size is invalid, or the allocation fails; the last two
// are logged. The header is attached before Clear, because Clear finds the record through the
// entity.
int Plane::Create(Entity* entity, LONG width, LONG height, DWORD fillColor) {
    if (entity == nullptr)
        return 0;
    if (!IsValidSize(width, height)) {
        WriteLog("平面尺寸无效:%d x %d", width, height);
        return 0;
    }
    DWORD* pixels = NewPixels(width, height);
    if (pixels == nullptr) {
        WriteLog("平面内存分配失败:%d x %d", width, height);
        return 0;
    }
    auto* record = new PlaneRecord;
    record->nWidth = width;
    record->nHeight = height;
    record->pPixels = pixels;
    record->dwBytes = static_cast<DWORD>(PixelCount(*record) * sizeof(DWORD));
    record->dwFillColor = fillColor;
    SetDefaultStyle(&record->style, height);
    AttachKindHeader(entity, ENTITY_PLANE, 0, kPlaneRecordSize, width, height, record, 0);
    entity->SetSize(width, height);
    Clear(entity);
    return 1;
}

DWORD Plane::ColorToPixel(DWORD color, DWORD keyColor) {
    // Swaps the red and blue bytes, so 0x00112233 becomes 0x00332211. The full colour is compared
    // with the key before the swap. A key colour gets no alpha, and any other colour gets full
    // alpha.
    DWORD rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return color == keyColor ? rgb : (kOpaque | rgb);
}

void Plane::Clear(Entity* entity) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    DWORD pixel =
        record->dwFillColor == record->dwKeyColor ? 0 : ColorToPixel(record->dwFillColor, record->dwKeyColor);
    std::fill_n(record->pPixels, PixelCount(*record), pixel);
}

void Plane::SetFillColor(Entity* entity, DWORD color) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    // Changing the fill colour wipes the whole plane at once.
    record->dwFillColor = color;
    Clear(entity);
}

void Plane::SetBackColor(Entity* entity, DWORD color) {
    if (PlaneRecord* record = GetRecord(entity))
        record->dwBackColor = color;
}

void Plane::SetPixel(Entity* entity, LONG x, LONG y, DWORD color) {
    PlaneRecord* record = GetRecord(entity);
    // Coordinates outside the plane are silently ignored.
    if (record == nullptr || x < 0 || y < 0 || x >= record->nWidth || y >= record->nHeight)
        return;
    record->pPixels[static_cast<size_t>(y) * record->nWidth + x] = ColorToPixel(color, record->dwKeyColor);
}

void Plane::DrawBorder(Entity* entity, DWORD color) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    DWORD pixel = ColorToPixel(color, record->dwKeyColor);
    LONG w = record->nWidth;
    LONG h = record->nHeight;
    DWORD* top = record->pPixels;
    DWORD* bottom = record->pPixels + static_cast<size_t>(h - 1) * w;
    // The top and bottom rows are filled first, then both side columns. With a height of 1 the top
    // and bottom rows are the same row.
    std::fill_n(top, w, pixel);
    std::fill_n(bottom, w, pixel);
    for (LONG y = 0; y < h; ++y) {
        record->pPixels[static_cast<size_t>(y) * w] = pixel;
        record->pPixels[static_cast<size_t>(y) * w + w - 1] = pixel;
    }
}

void Plane::ReplaceColor(Entity* entity, DWORD from, DWORD to) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    DWORD fromPixel = ColorToPixel(from, record->dwKeyColor);
    DWORD toPixel = ColorToPixel(to, record->dwKeyColor);
    // Pixels are compared whole, alpha included. A colour equal to the key converts without alpha,
    // so it matches only key-converted pixels.
    std::replace(record->pPixels, record->pPixels + PixelCount(*record), fromPixel, toPixel);
}

void Plane::Resize(Entity* entity, LONG width, LONG height) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr || (width == record->nWidth && height == record->nHeight))
        return;
    // An invalid size is logged only when both sides are positive. A zero or negative size returns
    // silently.
    if (!IsValidSize(width, height)) {
        if (width > 0 && height > 0)
            WriteLog("平面尺寸无效:%d x %d", width, height);
        return;
    }
    // The old content is scaled nearest-neighbour into the new size. If scaling fails, the plane
    // keeps its old buffer and size.
    std::unique_ptr<DWORD[]> scaled =
        ScaleImage32(record->pPixels, record->nWidth, record->nHeight, width, height);
    if (!scaled)
        return;
    if (record->dwBytes != 0)
        delete[] record->pPixels;
    record->pPixels = scaled.release();
    record->nWidth = width;
    record->nHeight = height;
    record->dwBytes = static_cast<DWORD>(PixelCount(*record) * sizeof(DWORD));
    // The kind header's width and height are kept in step with the record.
    EntityKindHeader* header = entity->GetKindHeader();
    header->nWidth = width;
    header->nHeight = height;
}

DWORD* Plane::GetPixels(const Entity* entity) {
    PlaneRecord* record = GetRecord(entity);
    return record != nullptr ? record->pPixels : nullptr;
}

void Plane::WriteText(Entity* entity, LONG x, LONG y, const char* text) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr || text == nullptr)
        return;
    WithPlaneFont(record, [&](CMarkupFont& font) {
        // Markup text is drawn straight into the plane's pixels at (x, y), bounded by the plane's
        // size.
        font.DrawMarkupText(record->pPixels, record->nWidth, record->nHeight, x, y, text);
    });
    FinishDrawing(entity, record);
}

void Plane::FitToText(Entity* entity, const char* text) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr || text == nullptr)
        return;
    int width = 0;
    int height = 0;
    // Text is measured at (0, 0), and each side is clamped to 1..kPlaneMaxSide, so text measuring
    // 0 x 0 gives a 1 x 1 plane. Resize scales the old pixels rather than clearing them. The
    // record pointer stays valid, because Resize replaces only the pixel buffer.
    WithPlaneFont(record, [&](CMarkupFont& font) { font.MeasureMarkupText(0, 0, text, &width, &height); });
    Resize(entity, std::clamp<LONG>(width, 1, kPlaneMaxSide), std::clamp<LONG>(height, 1, kPlaneMaxSide));
    FinishDrawing(entity, record);
}

int Plane::DrawImage(Entity* entity, LONG x, LONG y, DWORD resId, LONG srcX, LONG srcY, LONG srcWidth,
                     LONG srcHeight, LONG width, LONG height, double angle, double opacity, DWORD backColor) {
    // Returns 0 when there is no resource id, the entity is not a plane, or the resource manager
    // has no picture under that id.
    if (resId == 0 || GetRecord(entity) == nullptr)
        return 0;
    const ImageInfo* image = ResourceManager::GetInstance()->GetImageInfo(resId);
    if (image == nullptr)
        return 0;
    return DrawImageInfo(entity, x, y, image, srcX, srcY, srcWidth, srcHeight, width, height, angle, opacity,
                         backColor);
}

int Plane::DrawImage(Entity* entity, LONG x, LONG y, const ImageDesc& desc, LONG width, LONG height,
                     double angle, double opacity, DWORD backColor) {
    return DrawImage(entity, x, y, desc.dwResId, desc.nSrcX, desc.nSrcY, desc.nWidth, desc.nHeight, width,
                     height, angle, opacity, backColor);
}

int Plane::DrawImageInfo(Entity* entity, LONG x, LONG y, const ImageInfo* image, LONG srcX, LONG srcY,
                         LONG srcWidth, LONG srcHeight, LONG width, LONG height, double angle, double opacity,
                         DWORD backColor) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr || image == nullptr)
        return 0;
    // A width or height of 0 means the plane's own size.
    if (width == 0)
        width = record->nWidth;
    if (height == 0)
        height = record->nHeight;
    if (width < 1 || height < 1 || width > kPlaneMaxDrawSide || height > kPlaneMaxDrawSide) {
        WriteLog("平面绘图尺寸无效:%d x %d", width, height);
        return 0;
    }
    // A position outside the allowed offset is refused without a log.
    if (x < -kPlaneMaxDrawOffset || y < -kPlaneMaxDrawOffset || x > kPlaneMaxDrawOffset ||
        y > kPlaneMaxDrawOffset)
        return 0;
    // (x, y) is the picture box's top-left corner. Example: width 5 at x 10 gives halfW 3, centre
    // 13, and a box from 10 to 15.
    LONG halfW = (width + 1) / 2;
    LONG halfH = (height + 1) / 2;
    LONG cx = x + halfW;
    LONG cy = y + halfH;
    RECT box;
    // The radius is computed here and stored in the state, so BlitImage's RadiusOfState reuses it.
    LONG radius = BoundingRadius(width, height);
    if (angle == 0.0)
        box = RECT{cx - halfW, cy - halfH, cx - halfW + width, cy - halfH + height};
    else
        box = RECT{cx - radius, cy - radius, cx + radius, cy + radius};
    // A box wholly outside the plane returns 0 and draws nothing.
    if (box.right <= 0 || box.bottom <= 0 || box.left >= record->nWidth || box.top >= record->nHeight)
        return 0;

    PixelBuffer target;
    target.pPixels = record->pPixels;
    target.nWidth = record->nWidth;
    target.nHeight = record->nHeight;
    target.dwKeyColour = record->dwKeyColor;
    struct DrawState state;
    state.dAngle = angle;
    state.nScreenX = cx;
    state.nScreenY = cy;
    // Screen and world positions are equal, and no flags are set, so no clip, invert or smoothing
    // applies.
    state.nX = cx;
    state.nY = cy;
    state.nWidth = width;
    state.nHeight = height;
    state.nRadius = radius;
    state.dwFlags = 0;
    // Opacity is clamped to 0..1. An opacity of 0 draws nothing in BlitImage, yet the plane is
    // still keyed and refreshed, and kPlaneDrawn is returned.
    BlitImage(&target, &state, image, srcX, srcY, srcWidth, srcHeight, std::clamp(opacity, 0.0, 1.0),
              backColor);
    FinishDrawing(entity, record);
    return kPlaneDrawn;
}

void Plane::SetOwnFont(Entity* entity, CMarkupFont* font, int takeStyle) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    // Only the pointer is stored, and FreeData never deletes it. With takeStyle, the plane's style
    // is replaced by the font's current one.
    record->pFont = font;
    if (takeStyle != 0 && font != nullptr)
        font->GetStyle(&record->style);
}

void Plane::SetTextColor(Entity* entity, DWORD color) {
    if (PlaneRecord* record = GetRecord(entity))
        record->style.color = color;
}

void Plane::SetFont(Entity* entity, int size, int weight, const char* face) {
    PlaneRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    // Size and weight are always set. The face changes only when one is given.
    record->style.size = size;
    record->style.weight = weight;
    if (face != nullptr) {
        // A longer face name is cut to the field, never inside a character.
        std::string copy = face;
        // The cut is made on a copy, leaving room for a terminator. The field is zeroed before the
        // copy, so the name always ends in a zero byte.
        int length = CutOnCharBoundary(copy.data(), static_cast<int>(sizeof(record->style.faceName)) - 1);
        std::memset(record->style.faceName, 0, sizeof(record->style.faceName));
        std::memcpy(record->style.faceName, copy.data(), static_cast<size_t>(length));
    }
}

void Plane::KeyToTransparent(PlaneRecord* record) {
    // The key is converted as a key, so it has no alpha. Any pixel whose colour bits match it
    // loses its alpha, including pixels that text or pictures drew opaque.
    DWORD key = ColorToPixel(record->dwKeyColor, record->dwKeyColor) & kRgbMask;
    DWORD* end = record->pPixels + PixelCount(*record);
    for (DWORD* p = record->pPixels; p != end; ++p) {
        if ((*p & kRgbMask) == key)
            *p &= kRgbMask;
    }
}
