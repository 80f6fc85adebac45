/*
 * Keeps a toolbar's buttons and image bitmap. LoadToolBar finds and decodes the toolbar resource,
 * loads the bitmap of the same name, and hands the ids to SetButtons, which rebuilds the button
 * list and the default width. The lookups then read that list back. The bar owns the bitmap handle
 * and deletes it when it is replaced and in the destructor.
 */
#include "platform/classlib/ToolBar.h"

#include <optional>

#include "platform/gdi/Brush.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/res/Resources.h"
#include "platform/res/ToolbarResource.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// Room around an image on a button, as the bar's height allows for it.
constexpr int kButtonMarginX = 7;
// Added to the image height for the bar's default height, so 15-pixel images give a height of 21.
constexpr int kButtonMarginY = 6;

} // namespace

CToolBar::~CToolBar() {
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    // Fails when the parent has no window or when this bar already has one.
    if (!pParentWnd || !pParentWnd->GetSafeHwnd() || m_hWnd)
        return FALSE;
    // Only the CBRS_ bits stay as the bar's style; the other bits, plus WS_CHILD and
    // WS_CLIPSIBLINGS, go to the window.
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
    LPCSTR windowClass = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_3DFACE));
    return CWnd::CreateEx(0, windowClass, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    return LoadToolBar(MAKEINTRESOURCE(nIDResource));
}

BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName) {
    const platform::res::BinaryResource* resource = platform::res::FindBinaryResource(lpszResourceName, RT_TOOLBAR);
    if (!resource)
        return FALSE;
    const std::optional<platform::res::ToolbarResource> record =
        platform::res::ToolbarResource::Decode(resource->data, resource->size);
    if (!record)
        return FALSE;
    // The bitmap is loaded before the old image well is freed, so any failure up to here leaves
    // the bar as it was.
    HBITMAP bitmap = ::LoadBitmap(nullptr, lpszResourceName);
    if (!bitmap)
        return FALSE;
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    m_sizeImage = CSize(record->width, record->height);
    m_sizeDefault.cy = record->height + kButtonMarginY;
    const std::vector<UINT> ids(record->ids.begin(), record->ids.end());
    SetButtons(ids.data(), static_cast<int>(ids.size()));
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    // Rejects a negative count, or a null array with a nonzero count; a count of 0 clears all
    // buttons.
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button button;
        button.id = lpIDArray[i];
        // An id of 0 takes no image number, so images are numbered over the other buttons only.
        if (button.id == 0)
            button.style = TBBS_SEPARATOR;
        else
            button.image = image++;
        m_buttons.push_back(button);
    }
    // Only image buttons count: 3 images 16 wide give 3 * (16 + 7) = 69, and separators add
    // nothing.
    m_sizeDefault.cx = image * (m_sizeImage.cx + kButtonMarginX);
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_buttons.size())
        return 0;
    return m_buttons[static_cast<size_t>(nIndex)].id;
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    nID = 0;
    nStyle = 0;
    iImage = -1;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_buttons.size())
        return;
    const Button& button = m_buttons[static_cast<size_t>(nIndex)];
    nID = button.id;
    nStyle = button.style;
    iImage = button.image;
}
