/*
 * Builds popup menus whose items are owner-drawn. Each item carries a MenuItemData record (text,
 * flags and an optional one-image list) whose address is given to the system as the item's data;
 * items are measured and painted when the owner forwards those requests. AddItem and the resource
 * loader create records and adopt submenus, noting each submenu handle in a process-wide list
 * guarded by a mutex; RemoveMenu and DestroyMenu release records, owned submenu objects and list
 * entries. Lookups by command id walk nested owner-drawn submenus down to a fixed depth. Drawing
 * picks a flat or classic style for each device context.
 */
#include "widgets/OwnerDrawMenu.h"

#include <algorithm>
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/base/Gbk.h"
#include "platform/base/Version.h"
#include "platform/classlib/Bitmap.h"
#include "platform/classlib/ToolBar.h"
#include "platform/classlib/WinThread.h"
#include "platform/classlib/Wnd.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/res/Resources.h"
#include "platform/user/SystemParameters.h"
#include "widgets/MenuTextDC.h"

// Gives the class the runtime class information that OwnerDrawMenuOf checks with IsKindOf before
// it casts a handle's object.
IMPLEMENT_DYNAMIC(COwnerDrawMenu, CMenu)

namespace {

// Menus may be put into one another in a loop; searches stop this deep.
constexpr int kMaxDepth = 32;
// The temporary toolbar that GetToolbarImage loads a toolbar resource into.
constexpr DWORD kToolbarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
constexpr UINT kToolbarId = AFX_IDW_TOOLBAR;
// The selection and check-box tints of the flat style.
constexpr double kSelectionTint = 0.7;
// LightenColour moves a colour nearer white as the factor grows, so the check box's 0.85 tint is
// paler than the 0.7 selection tint.
constexpr double kCheckTint = 0.85;
// Raster operation "PSDPxax": the brush where the source is black, the
// destination where it is white.
constexpr DWORD kBrushWhereBlack = 0x00B8074A;

// Every submenu handle that an owner-drawn menu made or adopted.
std::mutex g_submenuLock;
// A handle may be recorded more than once; ForgetKnownSubmenu removes every copy of it.
std::vector<HMENU> g_submenus;

void RememberSubmenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(g_submenuLock);
    g_submenus.push_back(menu);
}

void ForgetKnownSubmenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(g_submenuLock);
    g_submenus.erase(std::remove(g_submenus.begin(), g_submenus.end(), menu), g_submenus.end());
}

// Returns 0 to 3. When the high bit of GetVersion's result is set, it gives 1 if the low byte is
// at least 4 and 0 otherwise. When that bit is clear, GetVersionExA's major version gives 3 from 4
// up and 2 below; a failed call also gives 2.
int ComputeWindowsKind() {
    const DWORD version = ::GetVersion();
    if (version & 0x80000000)
        return (version & 0xFF) >= 4 ? 1 : 0;
    OSVERSIONINFO info;
    info.dwOSVersionInfoSize = sizeof(info);
    if (!::GetVersionExA(&info))
        return 2;
    return info.dwMajorVersion >= 4 ? 3 : 2;
}

// Only a handle attached to a permanent COwnerDrawMenu object yields that object. Handles with no
// permanent object, or with a plain CMenu, give null, and callers then treat them as bare handles.
COwnerDrawMenu* OwnerDrawMenuOf(HMENU menu) {
    CMenu* object = CMenu::FromHandlePermanent(menu);
    if (!object || !object->IsKindOf(RUNTIME_CLASS(COwnerDrawMenu)))
        return nullptr;
    return static_cast<COwnerDrawMenu*>(object);
}

// The resource module for icons: any module handle names the program.
HINSTANCE ProgramModule() {
    static char anchor;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

// The part before the first tab, and the part after the last one.
std::wstring LeftPart(const std::wstring& text) {
    // With no tab, find gives npos and substr keeps the whole text. For example, "Open\tCtrl+O"
    // gives "Open" here and "Ctrl+O" from RightPart, while text with no tab gives an empty right
    // part.
    return text.substr(0, text.find(L'\t'));
}

std::wstring RightPart(const std::wstring& text) {
    const size_t tab = text.rfind(L'\t');
    return tab == std::wstring::npos ? std::wstring() : text.substr(tab + 1);
}

// Each wchar_t is narrowed to one UTF-16 unit before the conversion to GBK.
std::string ToAnsi(const std::wstring& text) {
    std::u16string wide;
    for (wchar_t c : text)
        wide.push_back(static_cast<char16_t>(c));
    return platform::Utf16ToGbk(wide);
}

// Draws a one-pixel frame in a single colour by giving Draw3dRect the same colour for both edge
// pairs.
void FrameSolidRect(HDC dc, const RECT& rect, COLORREF colour) {
    ::Draw3dRect(dc, &rect, colour, colour);
}

// The menu font (bold for the default item) selected into the main window's
// context, or the screen's when there is no main window, for measuring.
class MenuFontDC {
public:
    // If the main window gives no context, the screen's context is used instead. The menu font is
    // selected only on a modern shell; elsewhere measuring uses the context's current font,
    // although the created font is still deleted by the destructor.
    explicit MenuFontDC(bool bold = false) {
        CWnd* main = AfxGetMainWnd();
        m_window = main ? main->GetSafeHwnd() : nullptr;
        m_dc = ::GetDC(m_window);
        if (!m_dc && m_window) {
            m_window = nullptr;
            m_dc = ::GetDC(nullptr);
        }
        m_font = CreateMenuFont(bold);
        if (m_dc && IsModernShell())
            m_oldFont = ::SelectObject(m_dc, m_font);
    }
    // Puts the old font back before releasing the context, and deletes the menu font last, once it
    // is no longer selected anywhere.
    ~MenuFontDC() {
        if (m_oldFont)
            ::SelectObject(m_dc, m_oldFont);
        if (m_dc)
            ::ReleaseDC(m_window, m_dc);
        ::DeleteObject(m_font);
    }
    MenuFontDC(const MenuFontDC&) = delete;
    MenuFontDC& operator=(const MenuFontDC&) = delete;

    HDC Dc() const { return m_dc; }

    // Gives 0 when no context could be obtained.
    int Width(const std::wstring& text) const {
        SIZE size{0, 0};
        if (m_dc)
            ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    static HFONT CreateMenuFont(bool bold) {
        NONCLIENTMETRICS metrics;
        LOGFONT font;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            font = metrics.lfMenuFont;
        if (bold)
            font.lfWeight = FW_BOLD;
        return ::CreateFontIndirect(&font);
    }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

// Selects an object into a context for a scope.
class Selected {
public:
    // When several Selected objects share a scope, they are destroyed in reverse order of
    // declaration, so each context gets back the object it held first.
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~Selected() { ::SelectObject(m_dc, m_old); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A monochrome copy of a picture: white where it shows its background
// colour, black where the picture is.
HBITMAP MonochromeCopy(HBITMAP bitmap, int width, int height, COLORREF background) {
    // A colour-to-monochrome copy turns pixels equal to the source's background colour white and
    // all others black, which is why the background is set on the source context.
    HDC source = ::CreateCompatibleDC(nullptr);
    HDC mono = ::CreateCompatibleDC(nullptr);
    HBITMAP copy = ::CreateBitmap(width, height, 1, 1, nullptr);
    {
        // Both selections are undone at the closing brace, before the contexts are deleted below.
        Selected s(source, bitmap), m(mono, copy);
        ::SetBkColor(source, background);
        ::BitBlt(mono, 0, 0, width, height, source, 0, 0, SRCCOPY);
    }
    ::DeleteDC(mono);
    ::DeleteDC(source);
    return copy;
}

// The picture's shape in one colour at (x, y), the rest left alone.
void DrawShape(HDC dc, int x, int y, int width, int height, HBITMAP mono, COLORREF colour) {
    // With black text and a white background on the target, the monochrome source's pixels map
    // unchanged, so kBrushWhereBlack paints the brush through the black shape and leaves the
    // destination under the white background. Both colours are restored afterwards.
    HDC source = ::CreateCompatibleDC(nullptr);
    HBRUSH brush = ::CreateSolidBrush(colour);
    {
        Selected s(source, mono), b(dc, brush);
        const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
        ::BitBlt(dc, x, y, width, height, source, 0, 0, kBrushWhereBlack);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
    }
    ::DeleteObject(brush);
    ::DeleteDC(source);
}

} // namespace

// ---------------------------------------------------------------------------
// Free drawing helpers

int GetWindowsKind() {
    // Computed once, on the first call, and reused after that.
    static const int kind = ComputeWindowsKind();
    return kind;
}

bool IsModernShell() {
    const int kind = GetWindowsKind();
    return kind == 1 || kind == 3;
}

// Moves each of red, green and blue toward 255 by the factor. With 0.7, a part of 0 becomes 178
// (255 × 0.7 = 178.5, truncated) and a part of 100 becomes 208. A factor outside the open range
// (0, 1), or NaN, returns the colour unchanged.
COLORREF LightenColour(COLORREF colour, double factor) {
    if (!(factor > 0.0 && factor < 1.0))
        return colour;
    auto lighten = [factor](int x) { return static_cast<int>((255 - x) * factor + x); };
    return RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}

// Draws a filled 6 × 6 circle whose outline and fill share one colour, with its bounding box's
// top-left corner at (x, y).
void DrawMenuBullet(HDC dc, int x, int y, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    {
        Selected b(dc, brush), p(dc, pen);
        ::Ellipse(dc, x, y, x + 6, y + 6);
    }
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

void DrawMenuCheck(HDC dc, int x, int y, COLORREF colour) {
    // Draws seven one-pixel columns starting at x. Each is three pixels tall, because LineTo
    // leaves out its end point, and starts kStrokeTop rows below y. The tops fall to column 2 and
    // then rise, which gives the tick shape.
    static constexpr int kStrokeTop[7] = {2, 3, 4, 3, 2, 1, 0};
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    {
        Selected p(dc, pen);
        for (int i = 0; i < 7; ++i) {
            ::MoveToEx(dc, x + i, y + kStrokeTop[i], nullptr);
            ::LineTo(dc, x + i, y + kStrokeTop[i] + 3);
        }
    }
    ::DeleteObject(pen);
}

// Fills the cell with the face colour and then stamps the shape twice: in the highlight colour one
// pixel down and right, then in the shadow colour in place, giving an engraved look. None of the
// picture's own colours are drawn, and the face colour decides which pixels count as background.
void DrawDisabledBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap) {
    const COLORREF face = ::GetSysColor(COLOR_3DFACE);
    HBITMAP mono = MonochromeCopy(bitmap, width, height, face);
    ::FillSolidRect(dc, x, y, width, height, face);
    DrawShape(dc, x + 1, y + 1, width, height, mono, ::GetSysColor(COLOR_3DHILIGHT));
    DrawShape(dc, x, y, width, height, mono, ::GetSysColor(COLOR_3DSHADOW));
    ::DeleteObject(mono);
}

// Unlike DrawDisabledBitmap, this does not fill the cell first. It stamps only a highlight copy of
// the shape, offset by one pixel, then copies every pixel that is not the face colour over it,
// lightened halfway (factor 0.5), one GetPixel and SetPixelV at a time.
void DrawEmbossedBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap) {
    const COLORREF face = ::GetSysColor(COLOR_3DFACE);
    HBITMAP mono = MonochromeCopy(bitmap, width, height, face);
    DrawShape(dc, x + 1, y + 1, width, height, mono, ::GetSysColor(COLOR_3DHILIGHT));
    ::DeleteObject(mono);
    HDC source = ::CreateCompatibleDC(nullptr);
    {
        Selected s(source, bitmap);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const COLORREF pixel = ::GetPixel(source, column, row);
                if (pixel != face && pixel != CLR_INVALID)
                    ::SetPixelV(dc, x + column, y + row, LightenColour(pixel, 0.5));
            }
    }
    ::DeleteDC(source);
}

// ---------------------------------------------------------------------------
// MenuItemData

void MenuItemData::SetAnsiText(LPCSTR lpszText) {
    // The text is cleared first, so null, empty or unconvertible input leaves it empty rather than
    // keeping the old text. Conversion uses the system ANSI code page.
    text.clear();
    if (!lpszText || !*lpszText)
        return;
    // With a length of -1 the count includes the terminating zero: "Open" needs 5 characters here
    // and is trimmed to 4 below.
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, lpszText, -1, nullptr, 0);
    if (needed <= 0)
        return;
    std::wstring converted(static_cast<size_t>(needed), L'\0');
    if (::MultiByteToWideChar(CP_ACP, 0, lpszText, -1, converted.data(), needed) != needed)
        return;
    converted.resize(static_cast<size_t>(needed - 1));  // the terminating zero
    text = std::move(converted);
}

// ---------------------------------------------------------------------------
// COwnerDrawMenu: items

struct COwnerDrawMenu::ItemLayout {
    int dy = 0;           // the image cell's offset below the item's top
    RECT imageCell{};     // the frame around the image
    RECT checkBox{};      // the classic style's check box
    int columnRight = 0;  // the right edge of the flat style's icon column
    RECT text{};          // the text's rectangle; the right part ends at its right
};

COwnerDrawMenu::COwnerDrawMenu() = default;

// Frees the records and submenu objects and clears the list entries before the handle goes, all
// through DestroyMenu.
COwnerDrawMenu::~COwnerDrawMenu() {
    COwnerDrawMenu::DestroyMenu();
}

// -1 as a UINT lies past every position, so InsertMenu appends the item and AddItem's index clamp
// puts the record last.
BOOL COwnerDrawMenu::AppendItem(UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nImageSource) {
    return AddItem(static_cast<UINT>(-1), nFlags, nID, lpszText, nImageSource);
}

BOOL COwnerDrawMenu::InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nImageSource) {
    return AddItem(nPosition, nFlags, nID, lpszText, nImageSource);
}

BOOL COwnerDrawMenu::AddItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nImageSource) {
    if (!m_hMenu)
        return FALSE;
    // An id of 0 always makes a separator, keeping only MF_BYPOSITION from the caller's flags.
    if (nID == 0)
        nFlags = (nFlags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    else
        nFlags |= MF_OWNERDRAW;
    // With MF_POPUP the id is the submenu's handle, and the call fails unless that handle is a
    // live menu.
    const HMENU subMenu = (nFlags & MF_POPUP) ? reinterpret_cast<HMENU>(nID) : nullptr;
    if (subMenu && !::IsMenu(subMenu))
        return FALSE;

    // The unique_ptr owns the record until it is moved into m_items; if InsertMenu fails, the
    // record is freed on return. The record's address is the item data through which MeasureItem,
    // DrawItem and RecordAt find it again.
    auto item = std::make_unique<MenuItemData>();
    item->SetAnsiText(lpszText);
    item->nImageSource = nImageSource;
    item->nFlags = nFlags;
    item->nID = nID;
    // Separators never get an image. For other items, a picture that does not load leaves the item
    // without one.
    if (nImageSource >= 0 && !item->IsSeparator())
        LoadItemImage(*item);

    // Always by position: the position is never a command id here.
    if (!::InsertMenu(m_hMenu, nPosition, nFlags | MF_BYPOSITION, nID, reinterpret_cast<LPCSTR>(item.get())))
        return FALSE;
    if (subMenu) {
        RememberSubmenu(subMenu);
        m_subMenus.push_back(subMenu);
    }
    // Position 2 in a menu with 5 records inserts the record at 2, while -1 (4294967295 as a UINT)
    // is clamped to 5, the end.
    const size_t index = std::min<size_t>(nPosition, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

// Looks up the command in toolbar resource nImageSource to get its button's image index, which
// stays 0 when the lookup fails. It then loads the same resource as the picture into a fresh list
// of m_iconX × m_iconY images. Any failure drops the list and sets both the index and the source
// to -1.
void COwnerDrawMenu::LoadItemImage(MenuItemData& item) {
    item.nImageIndex = 0;
    GetToolbarImage(static_cast<UINT>(item.nID), static_cast<UINT>(item.nImageSource), item.nImageIndex);
    item.imageList = std::make_unique<CImageList>();
    const bool made = item.imageList->Create(m_iconX, m_iconY, ILC_COLORDDB | ILC_MASK, 1, 1);
    // An index the picture has no image for would draw nothing.
    if (!made || !AddBitmapToImageList(item.imageList.get(), static_cast<UINT>(item.nImageSource)) ||
        item.nImageIndex >= item.imageList->GetImageCount()) {
        item.imageList.reset();
        item.nImageIndex = -1;
        item.nImageSource = -1;
    }
}

// Returns a record only when the item's data matches one of this menu's own records. An item not
// added through this class gives null, and ModifyItem takes that as a plain item to convert.
MenuItemData* COwnerDrawMenu::RecordAt(int nPosition) const {
    if (!m_hMenu || nPosition < 0 || nPosition >= ::GetMenuItemCount(m_hMenu))
        return nullptr;
    MENUITEMINFO info;
    info.fMask = MIIM_DATA;
    if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(nPosition), TRUE, &info))
        return nullptr;
    // Only a record of this menu is ever read through the item's data.
    for (const std::unique_ptr<MenuItemData>& item : m_items)
        if (reinterpret_cast<ULONG_PTR>(item.get()) == info.dwItemData)
            return item.get();
    return nullptr;
}

const MenuItemData* COwnerDrawMenu::GetItemData(int nPosition) const {
    return RecordAt(nPosition);
}

// A null or unknown record removes nothing.
void COwnerDrawMenu::FreeRecord(const MenuItemData* record) {
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [record](const std::unique_ptr<MenuItemData>& item) { return item.get() == record; }),
                  m_items.end());
}

void COwnerDrawMenu::ForgetSubmenu(HMENU hSubMenu) {
    ForgetKnownSubmenu(hSubMenu);
    m_subMenus.erase(std::remove(m_subMenus.begin(), m_subMenus.end(), hSubMenu), m_subMenus.end());
}

// Searches the process-wide list, so it also finds submenus recorded by other COwnerDrawMenu
// objects.
bool COwnerDrawMenu::IsKnownSubmenu(HMENU hMenu) {
    std::lock_guard<std::mutex> guard(g_submenuLock);
    return std::find(g_submenus.begin(), g_submenus.end(), hMenu) != g_submenus.end();
}

// The handle is first unregistered. When it belongs to another COwnerDrawMenu, that menu's items
// are removed from the last position down, so earlier positions stay valid. Then a submenu object
// this menu owns is freed through its unique_ptr, another object is destroyed, and a bare handle
// goes to DestroyMenu. A handle belonging to this very menu is only unregistered.
void COwnerDrawMenu::RemoveSubmenu(HMENU hSubMenu) {
    ForgetSubmenu(hSubMenu);
    COwnerDrawMenu* object = OwnerDrawMenuOf(hSubMenu);
    if (object && object != this)
        for (int i = ::GetMenuItemCount(hSubMenu) - 1; i >= 0; --i)
            object->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
    auto owned = std::find_if(m_ownedSubMenus.begin(), m_ownedSubMenus.end(),
                              [hSubMenu](const std::unique_ptr<COwnerDrawMenu>& sub) { return sub->m_hMenu == hSubMenu; });
    if (owned != m_ownedSubMenus.end())
        m_ownedSubMenus.erase(owned);
    else if (object && object != this)
        object->DestroyMenu();
    else if (!object)
        ::DestroyMenu(hSubMenu);
}

BOOL COwnerDrawMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    // By command, the id is looked up through nested submenus and removed by position in the menu
    // that holds it; an id found nowhere is passed to CMenu.
    if (!(nFlags & MF_BYPOSITION)) {
        int position = -1;
        if (COwnerDrawMenu* holder = FindItemById(nPosition, position))
            return holder->RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
        return CMenu::RemoveMenu(nPosition, nFlags);
    }
    const int position = static_cast<int>(nPosition);
    if (!m_hMenu || position < 0 || position >= ::GetMenuItemCount(m_hMenu))
        return FALSE;
    // The record is looked up while the item still exists, because RecordAt reads the item's data
    // from the system menu.
    const MenuItemData* record = RecordAt(position);
    if (HMENU subMenu = ::GetSubMenu(m_hMenu, position))
        RemoveSubmenu(subMenu);
    FreeRecord(record);
    return CMenu::RemoveMenu(nPosition, MF_BYPOSITION);
}

// Unregisters this menu and its submenus, frees owned submenu objects and every record, and
// deletes the check images only when this menu owns them. Submenus built by AppendTemplateItems
// share their parent's check images.
BOOL COwnerDrawMenu::DestroyMenu() {
    if (m_hMenu)
        ForgetKnownSubmenu(m_hMenu);
    for (HMENU subMenu : m_subMenus)
        ForgetKnownSubmenu(subMenu);
    m_subMenus.clear();
    m_ownedSubMenus.clear();
    m_items.clear();
    if (!m_checkImagesNotOwned)
        delete m_checkImages;
    m_checkImages = nullptr;
    return CMenu::DestroyMenu();
}

// CMenu::FromHandle gives a permanent object if one is attached, and otherwise a temporary
// wrapper, not necessarily the COwnerDrawMenu that built the submenu.
CMenu* COwnerDrawMenu::GetSubMenu(int nPos) const {
    return CMenu::FromHandle(::GetSubMenu(m_hMenu, nPos));
}

// Passed down only to submenus this menu owns. DrawClassic and DrawFlat bold the item whose id
// matches; 0 means no default item.
void COwnerDrawMenu::SetDefaultItem(UINT nID) {
    m_nDefaultItem = nID;
    for (const std::unique_ptr<COwnerDrawMenu>& sub : m_ownedSubMenus)
        sub->SetDefaultItem(nID);
}

BOOL COwnerDrawMenu::SetItemText(UINT nIDOrPosition, LPCSTR lpszText, UINT nFlags) {
    if (nFlags & MF_BYPOSITION) {
        // A negative position names no item (it must not wrap to a large one).
        MenuItemData* record = RecordAt(static_cast<int>(nIDOrPosition));
        if (!record)
            return FALSE;
        record->SetAnsiText(lpszText);
        return TRUE;
    }
    int position = -1;
    // By command, only the first item with the id in menu order is changed, nested submenus
    // included. A plain item with no record gives FALSE.
    COwnerDrawMenu* holder = FindItemById(nIDOrPosition, position);
    return holder ? holder->SetItemText(static_cast<UINT>(position), lpszText, MF_BYPOSITION) : FALSE;
}

// Changes every item with the command id, not just the first: each holder and position found goes
// into the skip lists, so the next search returns the next match. A plain item becomes owner-drawn
// with a new record that keeps its grayed, disabled and checked state. If ModifyMenu refuses, that
// record is dropped, but the position stays skipped. Returns FALSE only when no item has the id.
BOOL COwnerDrawMenu::ModifyItem(LPCSTR lpszText, UINT nID, CImageList* pImageList, int nImageIndex) {
    std::vector<COwnerDrawMenu*> menus;
    std::vector<int> positions;
    int position = -1;
    while (COwnerDrawMenu* holder = FindNextItemById(nID, position, menus, positions)) {
        menus.push_back(holder);
        positions.push_back(position);
        MenuItemData* record = holder->RecordAt(position);
        if (!record) {
            // A plain item becomes owner-drawn, keeping its state.
            auto made = std::make_unique<MenuItemData>();
            const UINT state = ::GetMenuState(holder->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION) &
                               (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            made->nID = nID;
            made->nFlags = MF_OWNERDRAW | state;
            if (!::ModifyMenu(holder->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION | made->nFlags, nID,
                              reinterpret_cast<LPCSTR>(made.get())))
                continue;
            record = made.get();
            const size_t index = std::min<size_t>(static_cast<size_t>(position), holder->m_items.size());
            holder->m_items.insert(holder->m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(made));
        }
        record->nFlags |= MF_OWNERDRAW;
        record->SetAnsiText(lpszText);
        // The old image is always dropped. A new one is kept only if the icon taken from
        // pImageList lands at index 0 of a fresh list.
        record->imageList.reset();
        record->nImageIndex = -1;
        // ExtractIcon makes a new icon. The list keeps its own copy, so the extracted icon is
        // destroyed after adding it.
        HICON icon = pImageList ? pImageList->ExtractIcon(nImageIndex) : nullptr;
        if (icon) {
            record->imageList = std::make_unique<CImageList>();
            if (record->imageList->Create(holder->m_iconX, holder->m_iconY, ILC_COLORDDB | ILC_MASK, 1, 1) &&
                record->imageList->Add(icon) == 0)
                record->nImageIndex = 0;
            else
                record->imageList.reset();
            ::DestroyIcon(icon);
        }
    }
    return menus.empty() ? FALSE : TRUE;
}

COwnerDrawMenu* COwnerDrawMenu::FindItemById(UINT nID, int& nPosition) {
    return FindNextItemById(nID, nPosition, {}, {});
}

namespace {

// Searches depth-first. An item with a submenu is searched inside, and only when that submenu is a
// COwnerDrawMenu object; such an item's own id is never compared. The first match in menu order
// therefore wins, nested matches included. A match at a menu and position pair in the skip lists
// is passed over. Past kMaxDepth levels of nesting the loop does not run, which ends a loop of
// menus inside one another.
COwnerDrawMenu* FindNext(COwnerDrawMenu* menu, UINT id, int& position, const std::vector<COwnerDrawMenu*>& skipMenus,
                         const std::vector<int>& skipPositions, int depth) {
    const HMENU handle = menu->GetSafeHmenu();
    const int count = ::GetMenuItemCount(handle);
    for (int i = 0; i < count && depth <= kMaxDepth; ++i) {
        if (HMENU subMenu = ::GetSubMenu(handle, i)) {
            COwnerDrawMenu* sub = OwnerDrawMenuOf(subMenu);
            if (sub && sub != menu)
                if (COwnerDrawMenu* found = FindNext(sub, id, position, skipMenus, skipPositions, depth + 1))
                    return found;
            continue;
        }
        if (::GetMenuItemID(handle, i) != id)
            continue;
        bool skipped = false;
        // The two lists are read as pairs, and the extra entries of the longer list are ignored.
        for (size_t k = 0; k < std::min(skipMenus.size(), skipPositions.size()) && !skipped; ++k)
            skipped = skipMenus[k] == menu && skipPositions[k] == i;
        if (!skipped) {
            position = i;
            return menu;
        }
    }
    return nullptr;
}

} // namespace

COwnerDrawMenu* COwnerDrawMenu::FindNextItemById(UINT nID, int& nPosition,
                                                 const std::vector<COwnerDrawMenu*>& skipMenus,
                                                 const std::vector<int>& skipPositions) {
    // The position is -1 whenever null is returned, including for a menu with no handle.
    nPosition = -1;
    COwnerDrawMenu* found = m_hMenu ? FindNext(this, nID, nPosition, skipMenus, skipPositions, 0) : nullptr;
    if (!found)
        nPosition = -1;
    return found;
}

// Pads the part before the tab with spaces until it is as wide as the widest left part plus one
// space, so the right parts start at nearly the same offset. For example, left parts of 40 and 60
// pixels with a 4-pixel space give a widest width of 64, and the 40-pixel part grows by six spaces
// to reach 64. Items without a tab count toward the widest but are left unchanged, and only this
// menu's own records are touched.
void COwnerDrawMenu::AlignAccelerators() {
    MenuFontDC dc;
    int widest = 0;
    for (const std::unique_ptr<MenuItemData>& item : m_items)
        if (!item->IsSeparator())
            widest = std::max(widest, dc.Width(LeftPart(item->text) + L" "));
    for (const std::unique_ptr<MenuItemData>& item : m_items) {
        const size_t tab = item->text.find(L'\t');
        if (tab == std::wstring::npos)
            continue;
        std::wstring left = item->text.substr(0, tab);
        // A font that gives a space no width must not pad for ever.
        for (int width = dc.Width(left); width < widest;) {
            left += L' ';
            const int wider = dc.Width(left);
            if (wider <= width)
                break;
            width = wider;
        }
        item->text = left + item->text.substr(tab);
    }
}

// ---------------------------------------------------------------------------
// Resources

BOOL COwnerDrawMenu::LoadMenu(UINT nIDResource) {
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL COwnerDrawMenu::LoadMenu(LPCSTR lpszResourceName) {
    const platform::res::MenuTemplate* menuTemplate = platform::res::FindMenuTemplate(lpszResourceName);
    // A template that is not found leaves the current menu untouched; otherwise the old menu is
    // destroyed and rebuilt.
    if (!menuTemplate)
        return FALSE;
    DestroyMenu();
    if (!CreateMenu())
        return FALSE;
    AppendTemplateItems(menuTemplate->items);
    // The menu bar is the system's to draw: its entries go back to plain
    // text, the popups keeping their owner-drawn submenus.
    const int count = std::min<int>(::GetMenuItemCount(m_hMenu), static_cast<int>(menuTemplate->items.size()));
    for (int i = 0; i < count; ++i) {
        const platform::res::MenuItem& entry = menuTemplate->items[static_cast<size_t>(i)];
        if (entry.flags & MF_SEPARATOR)
            continue;
        const HMENU subMenu = ::GetSubMenu(m_hMenu, i);
        // Only these state bits carry over to the bar. For a popup, the submenu handle is passed
        // as the id, which keeps the submenu attached to its bar entry.
        const UINT state = entry.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HELP);
        ::ModifyMenu(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | state | (subMenu ? MF_POPUP : 0),
                     subMenu ? reinterpret_cast<UINT_PTR>(subMenu) : entry.id, entry.text.c_str());
    }
    return TRUE;
}

// Recursive. Each popup gets a new COwnerDrawMenu that shares this menu's check images without
// owning them and is filled from its children before it is appended. It is kept in m_ownedSubMenus
// only if the append works; otherwise its unique_ptr frees it when the branch ends. A popup whose
// menu cannot be created is skipped with all its children.
void COwnerDrawMenu::AppendTemplateItems(const std::vector<platform::res::MenuItem>& items) {
    constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK;
    for (const platform::res::MenuItem& entry : items) {
        if (entry.flags & MF_POPUP) {
            auto sub = std::make_unique<COwnerDrawMenu>();
            sub->m_checkImages = m_checkImages;
            sub->m_checkImagesNotOwned = true;
            sub->m_checkedImage = m_checkedImage;
            sub->m_uncheckedImage = m_uncheckedImage;
            if (!sub->CreatePopupMenu())
                continue;
            sub->AppendTemplateItems(entry.children);
            if (AppendItem((entry.flags & kItemFlags) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub->m_hMenu),
                           entry.text.c_str()))
                m_ownedSubMenus.push_back(std::move(sub));
        } else if (entry.flags & MF_SEPARATOR) {
            AppendItem(MF_SEPARATOR, 0, nullptr);
        } else {
            AppendItem(entry.flags & kItemFlags, entry.id, entry.text.c_str());
        }
    }
}

// Creates a temporary toolbar under the main window, loads toolbar resource nToolbar into it and
// reads the image index of the button for nID. With no main window, or when loading or the lookup
// fails, it returns FALSE and leaves nImageIndex unchanged. A button with a negative image also
// leaves nImageIndex unchanged but returns TRUE.
BOOL COwnerDrawMenu::GetToolbarImage(UINT nID, UINT nToolbar, int& nImageIndex) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return FALSE;
    CToolBar toolbar;
    if (!toolbar.Create(main, kToolbarStyle, kToolbarId) || !toolbar.LoadToolBar(nToolbar))
        return FALSE;
    const int index = toolbar.CommandToIndex(nID);
    if (index < 0)
        return FALSE;
    UINT id = 0;
    UINT style = 0;
    int image = -1;
    toolbar.GetButtonInfo(index, id, style, image);
    if (image >= 0)
        nImageIndex = image;
    return TRUE;
}

BOOL COwnerDrawMenu::AddBitmapToImageList(CImageList* pImageList, UINT nResourceID) {
    if (!pImageList || !pImageList->GetSafeHandle())
        return FALSE;
    // In icon mode, one icon is loaded at the list's image size, the list takes a copy, and the
    // loaded icon is destroyed whether or not the add worked.
    if (m_imagesAreIcons) {
        HICON icon = static_cast<HICON>(
            ::LoadImage(ProgramModule(), MAKEINTRESOURCE(nResourceID), IMAGE_ICON, m_iconX, m_iconY, 0));
        const bool added = icon && pImageList->Add(icon) >= 0;
        if (icon)
            ::DestroyIcon(icon);
        return added ? TRUE : FALSE;
    }
    // The bit count of the bitmap's header (file header 14 bytes, then the
    // info header with the count at its offset 14).
    constexpr size_t kBitCountAt = 14 + 14;
    HRSRC resource = ::FindResource(nullptr, MAKEINTRESOURCE(nResourceID), RT_BITMAP);
    if (!resource)
        return FALSE;
    const auto* bytes = static_cast<const uint8_t*>(::LockResource(::LoadResource(nullptr, resource)));
    // A resource that is too short or cannot be locked counts as not 16-colour. The bit count is
    // read as a little-endian 16-bit value.
    const bool sixteenColours = bytes && ::SizeofResource(nullptr, resource) >= kBitCountAt + 2 &&
                                (bytes[kBitCountAt] | (bytes[kBitCountAt + 1] << 8)) == 4;
    // A 4-bit bitmap is loaded with LR_LOADMAP3DCOLORS so that its greys follow the system's 3-D
    // colours; other depths load unchanged.
    HBITMAP loaded = sixteenColours ? static_cast<HBITMAP>(::LoadImage(ProgramModule(), MAKEINTRESOURCE(nResourceID),
                                                                       IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS))
                                    : ::LoadBitmapA(nullptr, MAKEINTRESOURCE(nResourceID));
    if (!loaded)
        return FALSE;
    CBitmap bitmap;
    // Attached so that the loaded bitmap is deleted when bitmap leaves scope. The list keeps its
    // own copy, with the mask colour made transparent.
    bitmap.Attach(loaded);
    const COLORREF mask = m_useBitmapBackground ? m_bitmapBackground : ::GetSysColor(COLOR_3DFACE);
    return pImageList->Add(&bitmap, mask) >= 0 ? TRUE : FALSE;
}

// The bitmap is made compatible with the screen because a fresh memory context would give a
// one-bit bitmap. It is filled with the background and the icon is drawn over it at the requested
// size, so the icon's transparent parts show the background. A null icon gives a plain filled
// bitmap, and the caller deletes the result.
HBITMAP COwnerDrawMenu::IconToBitmap(HICON hIcon, int width, int height, COLORREF background) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    {
        Selected s(dc, bitmap);
        ::FillSolidRect(dc, 0, 0, width, height, background);
        if (hIcon)
            ::DrawIconEx(dc, 0, 0, hIcon, width, height, 0, nullptr, DI_NORMAL);
    }
    ::DeleteDC(dc);
    return bitmap;
}

// ---------------------------------------------------------------------------
// Measuring and drawing

void COwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (!lpMeasureItemStruct)
        return;
    const MenuItemData* item = nullptr;
    for (const std::unique_ptr<MenuItemData>& candidate : m_items)
        if (reinterpret_cast<ULONG_PTR>(candidate.get()) == lpMeasureItemStruct->itemData)
            item = candidate.get();
    if (!item)
        return;
    if (item->IsSeparator()) {
        lpMeasureItemStruct->itemWidth = 0;
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
        return;
    }
    // The default item is drawn bold but measured with the normal font.
    MenuFontDC dc;
    int textWidth = 0;
    // On kind 0, the text is converted to an ANSI string and measured with DrawTextA, then 3
    // pixels and three average character widths are added.
    if (GetWindowsKind() == 0) {
        const std::string ansi = ToAnsi(item->text);
        RECT rect{0, 0, 0, 0};
        ::DrawTextA(dc.Dc(), ansi.c_str(), static_cast<int>(ansi.size()), &rect,
                    DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        TEXTMETRIC metrics;
        const int average = ::GetTextMetrics(dc.Dc(), &metrics) ? metrics.tmAveCharWidth : 0;
        textWidth = rect.right - rect.left + 3 + 3 * average;
    } else {
        textWidth = dc.Width(item->text);
    }
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(std::max(0, textWidth + 2 * m_iconX + 1));
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYMENU), m_iconY + 4));
}

// Palette devices always get the classic style. Otherwise the flat style is chosen only on a
// modern shell whose face colour differs from the menu colour; elsewhere the face is read as the
// menu colour itself, so the two always match and the style is classic.
COwnerDrawMenu::Style COwnerDrawMenu::ChooseStyle(HDC dc) const {
    if (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)
        return Style::Classic;
    const COLORREF face = ::GetSysColor(IsModernShell() ? COLOR_3DFACE : COLOR_MENU);
    return face != ::GetSysColor(COLOR_MENU) ? Style::Flat : Style::Classic;
}

// With a 200 × 22 item at the origin and 16-pixel icons: dy = (22 − 16 − 4) / 2 = 1, the image
// cell is {1, 2, 19, 20}, the check box is {1, 3, 17, 19}, the column ends at 21, and the text
// spans {25, 0, 184, 22}. A row shorter than the icon plus 4 gives a dy of 0.
COwnerDrawMenu::ItemLayout COwnerDrawMenu::LayoutOf(const RECT& rect) const {
    ItemLayout layout;
    const int l = rect.left;
    const int t = rect.top;
    layout.dy = std::max(0, (rect.bottom - t - m_iconY - 4) / 2);
    layout.imageCell = RECT{l + 1, t + layout.dy + 1, l + m_iconX + 3, t + layout.dy + m_iconY + 3};
    layout.checkBox = RECT{l + 1, t + layout.dy + 2, l + m_iconX + 1, t + layout.dy + m_iconY + 2};
    layout.columnRight = l + m_iconX + 5;
    layout.text = RECT{l + m_iconX + 9, t, rect.right - m_iconX, rect.bottom};
    return layout;
}

// When the record's own flags lack the radio type, the menu is asked by command id (FALSE means
// not by position).
bool COwnerDrawMenu::IsRadioItem(const MenuItemData& item, UINT nID) const {
    if (item.nFlags & MFT_RADIOCHECK)
        return true;
    // CheckMenuRadioItem marks the item itself.
    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE;
    return ::GetMenuItemInfo(m_hMenu, nID, FALSE, &info) && (info.fType & MFT_RADIOCHECK);
}

// Items whose data is not one of this menu's records are left undrawn.
void COwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC)
        return;
    const MenuItemData* item = nullptr;
    for (const std::unique_ptr<MenuItemData>& candidate : m_items)
        if (reinterpret_cast<ULONG_PTR>(candidate.get()) == lpDrawItemStruct->itemData)
            item = candidate.get();
    if (!item)
        return;
    if (ChooseStyle(lpDrawItemStruct->hDC) == Style::Flat)
        DrawFlat(*lpDrawItemStruct, *item);
    else
        DrawClassic(*lpDrawItemStruct, *item);
}

// An enabled image is drawn straight from the list with its mask. A disabled one is taken out as
// an icon, flattened onto the face colour at the icon size, and drawn greyed in one of two ways,
// chosen by m_monochromeDisabled. A failed extract still gives a plain face-coloured bitmap to
// draw.
void COwnerDrawMenu::DrawItemImage(HDC dc, const MenuItemData& item, POINT at, bool disabled) const {
    if (!disabled) {
        ::ImageList_Draw(item.imageList->GetSafeHandle(), item.nImageIndex, dc, at.x, at.y, ILD_TRANSPARENT);
        return;
    }
    HICON icon = item.imageList->ExtractIcon(item.nImageIndex);
    HBITMAP bitmap = IconToBitmap(icon, m_iconX, m_iconY, ::GetSysColor(COLOR_3DFACE));
    if (m_monochromeDisabled)
        DrawDisabledBitmap(dc, at.x, at.y, m_iconX, m_iconY, bitmap);
    else
        DrawEmbossedBitmap(dc, at.x, at.y, m_iconX, m_iconY, bitmap);
    ::DeleteObject(bitmap);
    if (icon)
        ::DestroyIcon(icon);
}

// Uses a fresh menu font, bold for the default item, on a transparent background. The part before
// the first tab is left-aligned and the part after the last tab right-aligned within the same
// rectangle, both on one vertically centred line. Font, colour and mode are restored before the
// font is deleted.
void COwnerDrawMenu::DrawItemText(HDC dc, const MenuItemData& item, const RECT& rect, COLORREF colour,
                                  bool bold) const {
    HFONT font = MenuFontDC::CreateMenuFont(bold);
    {
        Selected f(dc, font);
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = ::SetTextColor(dc, colour);
        RECT area = rect;
        const std::wstring left = LeftPart(item.text);
        ::DrawTextW(dc, left.c_str(), static_cast<int>(left.size()), &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        const std::wstring right = RightPart(item.text);
        if (!right.empty()) {
            area = rect;
            ::DrawTextW(dc, right.c_str(), static_cast<int>(right.size()), &area,
                        DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
    }
    ::DeleteObject(font);
}

// Repaints the whole item each time: background first, then the highlight, the image or check
// mark, and finally the text.
void COwnerDrawMenu::DrawClassic(const DRAWITEMSTRUCT& dis, const MenuItemData& item) {
    HDC dc = dis.hDC;
    const RECT& rect = dis.rcItem;
    const ItemLayout layout = LayoutOf(rect);
    const bool modern = IsModernShell();
    const COLORREF background = ::GetSysColor(modern ? COLOR_3DFACE : COLOR_MENU);
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool checked = (dis.itemState & ODS_CHECKED) != 0;

    ::FillSolidRect(dc, &rect, background);
    if (item.IsSeparator()) {
        RECT line = rect;
        line.top += (rect.bottom - rect.top) / 2;
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (selected) {
        RECT highlight = rect;
        // With an image or a check mark, the highlight starts m_iconX + 5 pixels in, leaving the
        // image column on the menu background.
        if (item.HasImage() || checked)
            highlight.left = rect.left + m_iconX + 5;
        ::FillSolidRect(dc, &highlight, ::GetSysColor(COLOR_HIGHLIGHT));
    }

    if (item.HasImage()) {
        // A checked image sits in a sunken, lighter cell. A selected, enabled image on a modern
        // shell gets a raised cell instead.
        if (checked) {
            ::FillSolidRect(dc, &layout.imageCell, ::GetSysColor(COLOR_3DLIGHT));
            ::Draw3dRect(dc, &layout.imageCell, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
        } else if (selected && !disabled && modern) {
            ::Draw3dRect(dc, &layout.imageCell, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
        }
        DrawItemImage(dc, item, POINT{rect.left + 2, rect.top + layout.dy + 2}, disabled);
    } else if (checked) {
        RECT box = layout.checkBox;
        ::FillSolidRect(dc, &box, ::GetSysColor(selected || !modern ? COLOR_MENU : COLOR_3DLIGHT));
        if (modern)
            ::DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
        const COLORREF mark = ::GetSysColor(COLOR_MENUTEXT);
        // Radio items get the bullet and the others the tick, both in the menu text colour.
        if (IsRadioItem(item, dis.itemID))
            DrawMenuBullet(dc, box.left + 5, box.top + 4, mark);
        else
            DrawMenuCheck(dc, box.left + 4, box.top + 4, mark);
    }

    const bool bold = m_nDefaultItem != 0 && dis.itemID == m_nDefaultItem;
    if (!disabled) {
        DrawItemText(dc, item, layout.text, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), bold);
    } else if (selected) {
        DrawItemText(dc, item, layout.text, background, bold);
    } else {
        RECT shadow = layout.text;
        ::OffsetRect(&shadow, 1, 1);
        DrawItemText(dc, item, shadow, ::GetSysColor(COLOR_3DHILIGHT), bold);
        DrawItemText(dc, item, layout.text, m_disabledText, bold);
    }
}

// Drawing goes through a CMenuTextDC, so the finished item reaches the screen in one copy when
// textDc is destroyed at the end of the function. The icon column left of columnRight takes the
// face colour and the rest the menu colour. A selected item is covered by the lightened highlight
// and framed in the highlight colour.
void COwnerDrawMenu::DrawFlat(const DRAWITEMSTRUCT& dis, const MenuItemData& item) {
    CMenuTextDC textDc(dis.hDC, dis.rcItem);
    // The conversion gives the memory context, or the target itself when printing.
    HDC dc = textDc;
    const RECT& rect = dis.rcItem;
    const ItemLayout layout = LayoutOf(rect);
    const bool modern = IsModernShell();
    const COLORREF face = ::GetSysColor(modern ? COLOR_3DFACE : COLOR_MENU);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const bool disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // A disabled item is never shown selected.
    const bool selected = (dis.itemState & ODS_SELECTED) != 0 && !disabled;
    const bool checked = (dis.itemState & ODS_CHECKED) != 0;
    const int l = rect.left;
    const int t = rect.top;

    ::FillSolidRect(dc, l, t, layout.columnRight - l, rect.bottom - t, face);
    ::FillSolidRect(dc, layout.columnRight, t, rect.right - layout.columnRight, rect.bottom - t,
                    ::GetSysColor(COLOR_MENU));
    if (item.IsSeparator()) {
        // The separator line starts 4 pixels right of the icon column and runs across the vertical
        // middle of the item.
        RECT line{layout.columnRight + 4, t + (rect.bottom - t) / 2, rect.right, rect.bottom};
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (selected) {
        ::FillSolidRect(dc, &rect, LightenColour(highlight, kSelectionTint));
        FrameSolidRect(dc, rect, highlight);
    }

    if (item.HasImage()) {
        if (disabled) {
            DrawItemImage(dc, item, POINT{l + 2, t + layout.dy + 2}, true);
        } else {
            // A checked image is framed by the highlight colour across its column when it is
            // selected on a modern shell, and sits in a pale framed box when it is not selected. A
            // selected checked image on other shells gets neither.
            if (selected && checked && modern) {
                FrameSolidRect(dc, RECT{l, t, l + m_iconX + 4, rect.bottom}, highlight);
            } else if (!selected && checked) {
                const RECT box{l + 1, t, l + m_iconX + 4, rect.bottom - 1};
                ::FillSolidRect(dc, &box, LightenColour(highlight, kCheckTint));
                FrameSolidRect(dc, box, highlight);
            }
            DrawItemImage(dc, item, POINT{l + 3, t + layout.dy + 2}, false);
        }
    } else if (checked) {
        // A checked item without an image draws its mark in the image cell, framed in the same
        // pale box.
        const RECT& box = layout.imageCell;
        ::FillSolidRect(dc, &box, LightenColour(highlight, kCheckTint));
        FrameSolidRect(dc, box, highlight);
        const COLORREF mark = ::GetSysColor(COLOR_MENUTEXT);
        if (IsRadioItem(item, dis.itemID))
            DrawMenuBullet(dc, box.left + 5, box.top + 4, mark);
        else
            DrawMenuCheck(dc, box.left + 5, box.top + 4, mark);
    }

    const bool bold = m_nDefaultItem != 0 && dis.itemID == m_nDefaultItem;
    // The flat style keeps the normal menu text colour even when selected, because the lightened
    // selection stays pale behind it.
    DrawItemText(dc, item, layout.text, disabled ? m_disabledText : ::GetSysColor(COLOR_MENUTEXT), bold);
}
