#pragma once
// CHoverButton, the client's owner-drawn push button: flat by default, it
// lights up while the mouse is over it, draws an icon (with an automatic grey
// copy) beside or above its text, shows a tooltip, and can act as a check
// box, open a popup menu or a web address when clicked, show its own cursor
// and play a sound on hover and on click.

#include "platform/classlib.h"

class CHoverButton : public CButton {
    DECLARE_DYNAMIC(CHoverButton)
    DECLARE_MESSAGE_MAP()
public:
    // Results of the setters.
    enum {
        kOk = 0,
        kInvalidResource = 1,
        kFailedMask = 2,
        kInvalidIndex = 3,
        kInvalidAlign = 4,
        kBadParam = 5,
        kInvalidPressStyle = 6,
    };
    // Colour slots: background and text while hovered or pressed, otherwise,
    // and the background while focused (slot 5 is kept but not drawn).
    enum {
        kColorBkIn = 0,
        kColorFgIn = 1,
        kColorBkOut = 2,
        kColorFgOut = 3,
        kColorBkFocus = 4,
        kColorFgFocus = 5,
        kColorCount = 6,
    };
    // Where the image sits: left of the text, above it, right of it.
    enum { kAlignHoriz = 0, kAlignVert = 1, kAlignHorizRight = 2 };
    // Press styles: the image and text move by (1, 1), or by (0, 2).
    enum { kPressLeftRight = 0, kPressTopBottom = 1 };
    // As the second icon of SetIcons: a grey copy of the first.
    static constexpr int kGreyIconId = -2;
    static inline const HICON kGreyIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));
    // Room of the web address and of each sound's text, with the terminator.
    static constexpr int kTextField = MAX_PATH;

    CHoverButton();
    // Destroys the icons, the cursor, the menu and the captured background.
    ~CHoverButton() override;

    // Icons from the program's resources at their own size; the second is
    // 0 (none) or kGreyIconId. kInvalidResource when the first cannot be
    // loaded or read.
    DWORD SetIcons(int nIconIn, int nIconOut = 0, BOOL bRepaint = TRUE);
    // Takes over the handles; the second may be null or kGreyIcon. A handle
    // that cannot be read leaves the button without icons.
    DWORD SetIconHandles(HICON hIconIn, HICON hIconOut = nullptr, BOOL bRepaint = TRUE);
    DWORD SetPressStyle(int nStyle, BOOL bRepaint = TRUE);
    // Only in check mode.
    DWORD SetCheck(int nCheck, BOOL bRepaint = TRUE);
    int GetCheck() const { return m_checked ? 1 : 0; }
    DWORD SetDefaultColors(BOOL bRepaint = TRUE);
    DWORD SetColor(int nIndex, COLORREF crColor, BOOL bRepaint = TRUE);
    DWORD GetColor(int nIndex, COLORREF* crpColor) const;
    // Adds one offset (-255 ... 255) to the red, green and blue parts of a
    // slot, made smaller where a part would leave 0 ... 255.
    DWORD ShiftColor(int nIndex, int nOffset, BOOL bRepaint = TRUE);
    // A null text does nothing.
    void SetTooltipText(LPCSTR lpszText, BOOL bActivate = TRUE);
    // Opened in the browser on a click when the button has no menu; at most
    // kTextField - 1 bytes are kept, cut between characters.
    DWORD SetUrl(LPCSTR lpszUrl);

    DWORD SetFlat(BOOL bFlat, BOOL bRepaint = TRUE);
    DWORD SetAlign(int nAlign, BOOL bRepaint = TRUE);
    // Whether OnDrawBorder is called in flat mode.
    DWORD SetDrawBorder(BOOL bEnable, BOOL bRepaint = TRUE);
    // Whether the focus rectangle is drawn in flat mode too.
    DWORD SetFlatFocus(BOOL bDraw, BOOL bRepaint = TRUE);
    // Paints the parent's background under the button, captured once.
    DWORD SetTransparent(BOOL bRepaint = TRUE);
    // Hover also while the application has no active window.
    DWORD SetTrackAlways(BOOL bAlways);
    // A cursor of the program's resources shown over the button; 0 for none.
    DWORD SetButtonCursor(int nCursorId, BOOL bRepaint = FALSE);
    // The first submenu of a menu of the program's resources is shown on a
    // click; its command is posted to hParentWnd. 0 for none.
    DWORD SetMenu(UINT nMenu, HWND hParentWnd, BOOL bRepaint = TRUE);
    // Told with SendMessage(nMessage, the submenu, lParam) before the menu opens.
    DWORD SetMenuCallback(HWND hWnd, UINT nMessage, LPARAM lParam = 0);
    // A sound for the hover (or, with bPlayOnClick, for the click): a
    // resource id (MAKEINTRESOURCE) or a name of the module's resources, or
    // a file name without a module; null for none. A text keeps at most
    // kTextField - 1 bytes, cut between characters.
    DWORD SetSound(LPCSTR lpszSound, HMODULE hModule = nullptr, BOOL bPlayOnClick = FALSE);

    // Where the image goes for an item rectangle, and how it moves the text
    // rectangle; the image and the text move by the press offset when pressed
    // (not in check mode).
    CRect ImageRect(BOOL bHasTitle, const RECT& rcItem, CRect* rpTitle, BOOL bIsPressed, SIZE image) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    virtual DWORD OnDrawBackground(CDC* pDC, CRect* pRect);
    // Draws nothing here; a derived button draws its flat border.
    virtual DWORD OnDrawBorder(CDC* pDC, CRect* pRect);
    virtual void DrawIcon(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpTitle, BOOL bIsPressed,
                          BOOL bIsDisabled);
    // The button keeps no bitmaps of its own; a derived button that keeps
    // pictures draws them here, in place of icons.
    virtual void DrawBitmap(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpTitle, BOOL bIsPressed,
                            BOOL bIsDisabled);
    virtual void DrawText(CDC* pDC, LPCSTR lpszText, RECT* rpItem, CRect* rpTitle, BOOL bIsPressed,
                          BOOL bIsDisabled);

    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnSysColorChange() override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnEnable(BOOL bEnable) override;
    void OnCancelMode() override;
    UINT OnGetDlgCode() override;
    BOOL OnReflectedCommand(UINT nCode) override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);

    // The click: check mode, menu or web address.
    void OnClicked();
    void CancelHover();
    void CreateToolTip();
    void PlaySoundOf(int nWhich, DWORD dwExtraFlags);
    void ShowMenu();
    // The captured parent background, copied under the button.
    void PaintParentBackground(CDC* pDC);
    void FreeBackground();
    void FreeIcons();
    void Redraw(BOOL bRepaint);
    // The border of a button that is not flat and not pressed.
    void Draw3DEdge(HDC hDC, const CRect& rect) const;

    struct IconSlot {
        HICON hIcon = nullptr;
        int width = 0;
        int height = 0;
    };
    struct MenuCallback {
        HWND hWnd = nullptr;
        UINT nMessage = 0;
        LPARAM lParam = 0;
    };
    struct SoundSlot {
        char text[kTextField] = {};
        LPCSTR name = nullptr; // text, or a resource id
        HMODULE module = nullptr;
        DWORD flags = 0;
    };
    enum { kHoverSound = 0, kClickSound = 1 };

    CPoint m_imageMargin{3, 3};
    CPoint m_pressOffset{1, 1};
    BOOL m_flat = TRUE;
    BOOL m_hover = FALSE;
    BOOL m_transparent = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_focused = FALSE;
    BOOL m_disabled = FALSE;
    BOOL m_default = FALSE;
    BOOL m_checkMode = FALSE;
    int m_align = kAlignHoriz;
    BOOL m_drawBorder = TRUE;
    BOOL m_flatFocus = FALSE;
    COLORREF m_colors[kColorCount] = {};
    HWND m_menuOwner = nullptr;
    BOOL m_menuOpen = FALSE;
    HMENU m_menu = nullptr;
    HCURSOR m_cursor = nullptr;
    CToolTipCtrl m_toolTip;
    HDC m_backgroundDC = nullptr;
    HBITMAP m_backgroundBitmap = nullptr;
    HGDIOBJ m_backgroundOld = nullptr;
    BOOL m_trackAlways = TRUE;
    BOOL m_checked = FALSE;
    UINT m_style = 0x1F;
    char m_url[kTextField] = {};
    IconSlot m_icons[2];
    MenuCallback m_menuCallback;
    SoundSlot m_sounds[2];
};
