/*
 * Creates each stock object on its first request, and answers the generic object calls by finding
 * a handle in HandleTable and switching on its kind. StockObject builds, marks and registers an
 * object under a mutex, then returns that same object on later calls, so one index always yields
 * one handle. DeleteObject leaves stock objects in the table.
 */
#include "platform/gdi/StockObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"

namespace platform::gdi {

namespace {

// Sets only height, weight, character set and face; at most LF_FACESIZE - 1 bytes of the face are
// copied.
std::shared_ptr<GdiObject> MakeFont(int height, const char* face, int weight) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return std::make_shared<Font>(lf);
}

// A new object for a listed index and null for any other. DC_BRUSH and DC_PEN start black like
// BLACK_BRUSH and BLACK_PEN, but they are separate objects.
std::shared_ptr<GdiObject> MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return std::make_shared<Brush>(Brush::Style::Solid, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return std::make_shared<Brush>(Brush::Style::Solid, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return std::make_shared<Brush>(Brush::Style::Solid, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return std::make_shared<Brush>(Brush::Style::Solid, RGB(64, 64, 64));
    case BLACK_BRUSH:
    case DC_BRUSH:
        return std::make_shared<Brush>(Brush::Style::Solid, RGB(0, 0, 0));
    case NULL_BRUSH:
        return std::make_shared<Brush>(Brush::Style::Hollow, 0);
    case WHITE_PEN:
        return std::make_shared<Pen>(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN:
    case DC_PEN:
        return std::make_shared<Pen>(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN:
        return std::make_shared<Pen>(PS_NULL, 1, 0);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        // A positive height is a cell height and a negative one a character height, so these bold
        // fonts and the -12 ones below measure differently.
        return MakeFont(16, "宋体", FW_BOLD);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        return MakeFont(-12, "宋体", FW_NORMAL);
    default:
        return nullptr;
    }
}

} // namespace

std::shared_ptr<GdiObject> StockObject(int index) {
    static std::mutex lock;
    // One slot per index from 0 to DC_PEN, empty until first asked for; an index that MakeStock
    // refuses stays empty and is tried again on each call.
    static std::vector<std::shared_ptr<GdiObject>> objects(DC_PEN + 1);
    if (index < 0 || index > DC_PEN)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!objects[index]) {
        auto object = MakeStock(index);
        if (!object)
            return nullptr;
        // Marked stock before it is registered and cached, so DeleteObject never removes it.
        object->MarkStock();
        HandleTable::Add(object);
        objects[index] = object;
    }
    return objects[index];
}

} // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
    auto object = StockObject(index);
    return object ? object->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto found = HandleTable::Find(object);
    // Device contexts, icons and image lists are refused here.
    if (!found || found->Kind() == ObjectKind::Dc || found->Kind() == ObjectKind::Icon ||
        found->Kind() == ObjectKind::ImageList)
        return FALSE;
    if (found->IsStock())
        return TRUE;
    if (found->Kind() == ObjectKind::Bitmap) {
        // Win32 refuses to delete a bitmap that is still selected.
        if (std::static_pointer_cast<Bitmap>(found)->SelectedInto())
            return FALSE;
    }
    return HandleTable::Remove(object) ? TRUE : FALSE;
}

namespace {

// With no buffer, answers the whole record size so a caller can size one. Otherwise it copies
// min(size, sizeof(T)) bytes and answers that count: size 8 for a 24-byte record copies 8 bytes. A
// size of 0 or less copies nothing and answers 0.
template <typename T> int CopyOut(const T& record, int size, LPVOID buffer) {
    if (!buffer)
        return static_cast<int>(sizeof(T));
    int n = std::min(size, static_cast<int>(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &record, static_cast<size_t>(n));
    return n;
}

} // namespace

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    auto found = HandleTable::Find(object);
    if (!found)
        return 0;
    switch (found->Kind()) {
    case ObjectKind::Bitmap: {
        auto bitmap = std::static_pointer_cast<Bitmap>(found);
        // A DIB section gives the longer DIBSECTION only when the buffer can hold it; otherwise it
        // gives the plain bitmap description.
        if (bitmap->IsDibSection() && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds;
            ds.dsBm = bitmap->Describe();
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = bitmap->Width();
            // A negative biHeight marks a top-down DIB.
            ds.dsBmih.biHeight = bitmap->Pixels().IsBottomUp() ? bitmap->Height() : -bitmap->Height();
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = 32;
            // Pixels are 32-bit, so a 10 x 5 bitmap gives 200 bytes.
            ds.dsBmih.biSizeImage = static_cast<DWORD>(bitmap->Width() * bitmap->Height() * 4);
            return CopyOut(ds, size, buffer);
        }
        return CopyOut(bitmap->Describe(), size, buffer);
    }
    case ObjectKind::Brush:
        return CopyOut(std::static_pointer_cast<Brush>(found)->Describe(), size, buffer);
    case ObjectKind::Pen:
        return CopyOut(std::static_pointer_cast<Pen>(found)->Describe(), size, buffer);
    case ObjectKind::Font:
        return CopyOut(std::static_pointer_cast<Font>(found)->LogFont(), size, buffer);
    default:
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    auto found = HandleTable::Find(object);
    if (!found)
        return 0;
    switch (found->Kind()) {
    case ObjectKind::Bitmap:
        return OBJ_BITMAP;
    case ObjectKind::Brush:
        return OBJ_BRUSH;
    case ObjectKind::Pen:
        return OBJ_PEN;
    case ObjectKind::Font:
        return OBJ_FONT;
    case ObjectKind::Region:
        return OBJ_REGION;
    case ObjectKind::Palette:
        return OBJ_PAL;
    case ObjectKind::Dc:
        // A DC answers by IsMemory; every kind not listed answers 0.
        return std::static_pointer_cast<DeviceContext>(found)->IsMemory() ? OBJ_MEMDC : OBJ_DC;
    default:
        return 0;
    }
}
