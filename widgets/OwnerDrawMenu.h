#pragma once
// COwnerDrawMenu, a menu whose popup items the program draws: wide-character
// text with a right-aligned shortcut after a tab, a small image per item
// (from a toolbar or bitmap resource, or an image list), check and radio
// marks, an embossed look when disabled and the default item in bold. It
// draws in a classic three-dimensional style when the face and menu colours
// are the same (or on a palette display) and in a flat style with a coloured
// icon column otherwise. The context menus of the chat pane, the player list
// and the skin manager are loaded through it.

#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/ImageList.h"
#include "platform/classlib/Menu.h"

namespace platform::res {
struct MenuItem;
}

// One item of an owner-drawn menu; the menu owns it and hands it to the
// system as the item's owner-draw data.
struct MenuItemData {
    std::wstring text;            // the whole text, converted from the ANSI code page
    int nImageIndex = -1;         // in imageList; -1: no image
    int nImageSource = -1;        // the toolbar or bitmap resource given, -1: none
    UINT nFlags = 0;              // the MF_ flags given, always with MF_OWNERDRAW
    UINT_PTR nID = 0;             // the command id; a popup item's submenu handle
    std::unique_ptr<CImageList> imageList;

    bool IsSeparator() const { return (nFlags & MF_SEPARATOR) != 0; }
    bool HasImage() const { return imageList && nImageIndex >= 0; }
    // Converts GBK text (null: empty) and keeps all of it.
    void SetAnsiText(LPCSTR lpszText);
};

// The shell the program runs on, worked out once from the system version:
// 0 an old 16-bit host, 1 the Windows 95 family, 2 NT before 4.0, 3 NT 4.0
// or later. Kinds 1 and 3 have the modern shell.
int GetWindowsKind();
bool IsModernShell();

// Each of R, G and B moved toward 255 by the factor (0 < factor < 1);
// any other factor leaves the colour as it is.
COLORREF LightenColour(COLORREF colour, double factor);
// A filled 6 x 6 dot with its top-left corner at (x, y).
void DrawMenuBullet(HDC dc, int x, int y, COLORREF colour);
// A tick 7 pixels wide and 5 high: a stroke of 3 pixels in each column,
// starting at rows 2, 3, 4, 3, 2, 1, 0 below y.
void DrawMenuCheck(HDC dc, int x, int y, COLORREF colour);
// Two-tone emboss of a picture whose background is the face colour: the
// rectangle filled with the face colour, the picture's shape in the
// highlight colour one pixel right and down, then in the shadow colour.
void DrawDisabledBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);
// Coloured emboss of a picture whose background is the face colour, drawn
// over what is there: the shape in the highlight colour one pixel right and
// down, then the picture's own colours lightened halfway to white.
void DrawEmbossedBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);

class COwnerDrawMenu : public CMenu {
    DECLARE_DYNAMIC(COwnerDrawMenu)
public:
    COwnerDrawMenu();
    ~COwnerDrawMenu() override;
    COwnerDrawMenu(const COwnerDrawMenu&) = delete;
    COwnerDrawMenu& operator=(const COwnerDrawMenu&) = delete;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The menu template as owner-drawn popups under plain top-level entries;
    // FALSE (and no menu) when there is no such resource.
    virtual BOOL LoadMenu(UINT nIDResource);
    virtual BOOL LoadMenu(LPCSTR lpszResourceName);
    // Destroys the submenu objects this menu made, frees every item record,
    // then destroys the menu.
    virtual BOOL DestroyMenu();

    // Command id 0 makes a separator whatever the flags say (MF_BYPOSITION
    // aside). With MF_POPUP the id is the submenu's handle. An image source
    // of 0 or more names a toolbar or bitmap resource for the item's image.
    BOOL AppendItem(UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nImageSource = -1);
    // The same before the item at a position; -1 (or past the end) appends.
    BOOL InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nImageSource = -1);
    // Every item with the command id anywhere in the menu gets the text and
    // the image at nImageIndex of the list (none: no image), owner-drawn.
    BOOL ModifyItem(LPCSTR lpszText, UINT nID, CImageList* pImageList = nullptr, int nImageIndex = -1);
    // By command (searching the submenus) or with MF_BYPOSITION by position
    // in this menu; 0 when there is no such item.
    BOOL SetItemText(UINT nIDOrPosition, LPCSTR lpszText, UINT nFlags = MF_BYCOMMAND);
    // By command: removed from whichever menu holds it. By position: a
    // popup's submenu goes with all its items.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    CMenu* GetSubMenu(int nPos) const;
    // The item drawn in bold, here and in the submenus this menu made.
    void SetDefaultItem(UINT nID);
    UINT GetDefaultItemId() const { return m_nDefaultItem; }
    // Pads the text before the tab of every item that has one, with spaces,
    // so that the shortcuts after the tabs start in one column.
    void AlignAccelerators();

    // Depth-first over this menu and its owner-drawn submenus in position
    // order: the menu holding the command and its position there, or null
    // with position -1.
    COwnerDrawMenu* FindItemById(UINT nID, int& nPosition);
    // The same, passing over the (menu, position) pairs listed.
    COwnerDrawMenu* FindNextItemById(UINT nID, int& nPosition, const std::vector<COwnerDrawMenu*>& skipMenus,
                                     const std::vector<int>& skipPositions);

    // The image index of the command's button on the toolbar resource,
    // through a temporary toolbar on the main window; FALSE when there is no
    // main window, no such toolbar or no such button.
    BOOL GetToolbarImage(UINT nID, UINT nToolbar, int& nImageIndex);
    // Adds the bitmap resource's images (a 16-colour one mapped to the
    // system colours) masked by the face colour; or, with images as icons,
    // the icon resource. FALSE when nothing could be added.
    BOOL AddBitmapToImageList(CImageList* pImageList, UINT nResourceID);
    // A bitmap of width x height holding the icon over the background colour.
    static HBITMAP IconToBitmap(HICON hIcon, int width, int height, COLORREF background);

    // The item records in position order (for the owner and for tests).
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const MenuItemData* GetItemData(int nPosition) const;
    // Whether an owner-drawn menu made or adopted the submenu and still has it.
    static bool IsKnownSubmenu(HMENU hMenu);

private:
    enum class Style { Classic, Flat };
    struct ItemLayout;

    BOOL AddItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nImageSource);
    void LoadItemImage(MenuItemData& item);
    void AppendTemplateItems(const std::vector<platform::res::MenuItem>& entries);
    MenuItemData* RecordAt(int nPosition) const;
    void FreeRecord(const MenuItemData* record);
    void ForgetSubmenu(HMENU hSubMenu);
    void RemoveSubmenu(HMENU hSubMenu);

    Style ChooseStyle(HDC dc) const;
    ItemLayout LayoutOf(const RECT& rect) const;
    bool IsRadioItem(const MenuItemData& item, UINT nID) const;
    void DrawClassic(const DRAWITEMSTRUCT& dis, const MenuItemData& item);
    void DrawFlat(const DRAWITEMSTRUCT& dis, const MenuItemData& item);
    void DrawItemImage(HDC dc, const MenuItemData& item, POINT at, bool disabled) const;
    void DrawItemText(HDC dc, const MenuItemData& item, const RECT& rect, COLORREF colour, bool bold) const;

    std::vector<std::unique_ptr<MenuItemData>> m_items;
    std::vector<HMENU> m_subMenus;
    // Submenu objects made by LoadMenu, destroyed with this menu.
    std::vector<std::unique_ptr<COwnerDrawMenu>> m_ownedSubMenus;
    int m_iconX = 16;
    int m_iconY = 15;
    COLORREF m_bitmapBackground = 0xC0C0C0;
    bool m_useBitmapBackground = false;
    bool m_monochromeDisabled = false;
    CImageList* m_checkImages = nullptr;
    bool m_checkImagesNotOwned = false;
    int m_checkedImage = -1;
    int m_uncheckedImage = -1;
    bool m_imagesAreIcons = false;
    UINT m_nDefaultItem = 0;
    COLORREF m_disabledText = 0x808080;
};
