/*
 * Builds a pop-up grid of face buttons from the numbered bitmaps in a folder. OnCreate makes the
 * image list and calls LoadFaces, which scans "*.bmp" and keeps each file whose name starts with a
 * number from 1 to kMaxFaces. For each kept file, AddFace creates a button in the next free cell,
 * using the face number as its command id and taking its tooltip from face.ini. SetFolder must
 * therefore be called before the window is created. A click hides the picker and sends the number
 * to the owner, and losing focus hides the picker unless the cursor is over it.
 */
#include "client/FacePicker.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFacePicker, CWnd)

BEGIN_MESSAGE_MAP(CFacePicker, CWnd)
ON_WM_CREATE()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_COMMAND_RANGE(1, CFacePicker::kMaxFaces, OnFaceClicked)
END_MESSAGE_MAP()

namespace {

// The number a face file's name starts with; 0 when it starts otherwise or
// the number is beyond every face (a plain conversion would wrap
// "4294967305.bmp" into face 9).
int FaceNumberOf(const char* fileName) {
    int number = 0;
    // "12.bmp" yields 1, then 12, and stops at '.'. "300.bmp" reaches 300 > 256 and returns 0
    // before any overflow. A name that does not start with a digit gives 0.
    for (const char* c = fileName; *c >= '0' && *c <= '9'; ++c) {
        number = number * 10 + (*c - '0');
        if (number > CFacePicker::kMaxFaces)
            return 0;
    }
    return number;
}

} // namespace

void CFacePicker::SetFolder(LPCSTR lpszFolder) {
    m_folder = lpszFolder ? lpszFolder : "";
    // For example, "faces" becomes "faces\\". An empty folder stays empty, so LoadFaces loads
    // nothing.
    if (!m_folder.empty() && m_folder.back() != '\\' && m_folder.back() != '/')
        m_folder += '\\';
}

void CFacePicker::GetSize(int* pWidth, int* pHeight) const {
    // Rows round up: 23 faces give 3 rows, or 240 × 72. Zero faces give a height of 0.
    const int rows = (m_count + kColumns - 1) / kColumns;
    if (pWidth)
        *pWidth = kColumns * kCellSize;
    if (pHeight)
        *pHeight = rows * kCellSize;
}

CRect CFacePicker::CellRect(int nIndex) {
    const int x = (nIndex % kColumns) * kCellSize;
    const int y = (nIndex / kColumns) * kCellSize;
    return CRect(x, y, x + kCellSize, y + kCellSize);
}

int CFacePicker::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_images.Create(kFaceSize, kFaceSize, ILC_COLOR24 | ILC_MASK, 50, 1);
    m_count = LoadFaces();
    return 0;
}

int CFacePicker::LoadFaces() {
    if (m_folder.empty())
        return 0; // no folder given: not the current folder's pictures
    const std::string pattern = m_folder + "*.bmp";
    WIN32_FIND_DATA found;
    HANDLE find = ::FindFirstFile(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        // Checked first, so a full grid stops before it opens another file.
        if (count == kMaxFaces)
            break; // every button is in use
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const int number = FaceNumberOf(found.cFileName);
        if (number <= 0 || number > kMaxFaces)
            continue;
        const std::string path = m_folder + found.cFileName;
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!bitmap)
            continue;
        // The index counts only faces that were added, so cells fill without gaps. The bitmap can
        // be deleted afterwards because the image list keeps its own copy.
        AddFace(count++, number, bitmap);
        ::DeleteObject(bitmap);
    } while (::FindNextFile(find, &found));
    ::FindClose(find);
    return count;
}

std::string CFacePicker::FaceRemark(int nNumber) const {
    const std::string ini = m_folder + "face.ini";
    const std::string key = std::to_string(nNumber);
    char text[kTipField] = {};
    ::GetPrivateProfileString("Remark", key.c_str(), "", text, sizeof text, ini.c_str());
    return text;
}

void CFacePicker::AddFace(int nIndex, int nNumber, HBITMAP hBitmap) {
    const std::string remark = FaceRemark(nNumber);
    // White is the mask colour. If Add fails it returns a negative index, and the button then gets
    // no icon.
    const int image = m_images.Add(CBitmap::FromHandle(hBitmap), RGB(255, 255, 255));
    CHoverButton& button = m_buttons[nIndex];
    // The id equals the face number, which ON_COMMAND_RANGE(1, kMaxFaces) routes to OnFaceClicked.
    if (!button.Create("", WS_CHILD | WS_VISIBLE, CellRect(nIndex), this, static_cast<UINT>(nNumber)))
        return;
    if (image >= 0)
        button.SetIconHandles(m_images.ExtractIcon(image), nullptr, FALSE);
    button.SetTooltipText(remark.c_str(), TRUE);
    button.SetColor(CHoverButton::kColorBkIn, RGB(255, 255, 255), FALSE);
    button.SetColor(CHoverButton::kColorBkOut, RGB(255, 255, 255), FALSE);
    // The face under the mouse stands on black.
    button.ShiftColor(CHoverButton::kColorBkIn, -255);
}

void CFacePicker::OnFaceClicked(UINT nID) {
    ShowWindow(SW_HIDE);
    // The picker hides before it notifies; without a live owner window the choice is dropped.
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(kFaceChosenMessage, nID, 0);
}

void CFacePicker::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    // A click on one of the faces moves the focus to it: the picker stays
    // open until the click is done.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(cursor))
        ShowWindow(SW_HIDE);
}

BOOL CFacePicker::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->GetSafeHdc(), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return TRUE;
}
