#pragma once
// CFacePicker, the small pop-up grid of emoticons that the chat pane's
// emoticon button opens: one flat button per "<n>.bmp" of the face folder,
// ten to a row; choosing one hides the picker and tells the owner the face's
// number.

#include <string>

#include "platform/classlib.h"
#include "widgets/HoverButton.h"

class CFacePicker : public CWnd {
    DECLARE_DYNAMIC(CFacePicker)
    DECLARE_MESSAGE_MAP()
public:
    // Sent to the owner with wParam = the chosen face's number.
    static constexpr UINT kFaceChosenMessage = WM_APP + 1463;
    // Face numbers run from 1 to kMaxFaces; a button's id is its number, so a
    // face numbered above it could never be chosen and is not shown.
    static constexpr int kMaxFaces = 256;
    // Faces per row, the cell and the picture within it.
    static constexpr int kColumns = 10;
    static constexpr int kCellSize = 24;
    static constexpr int kFaceSize = 20;
    // Room of a face's tooltip text, with the terminator.
    static constexpr int kTipField = 256;

    CFacePicker() = default;
    ~CFacePicker() override = default;

    // The window told of the choice (the chat pane); not owned.
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    // The face folder; a path separator is added when it has none.
    void SetFolder(LPCSTR lpszFolder);
    const std::string& GetFolder() const { return m_folder; }
    // The picker's size for its face count: 240 wide, 24 per row of ten.
    void GetSize(int* pWidth, int* pHeight) const;
    int GetFaceCount() const { return m_count; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnFaceClicked(UINT nID);

    // Adds a button for every numbered picture of the folder; answers the count.
    int LoadFaces();
    void AddFace(int nIndex, int nNumber, HBITMAP hBitmap);
    // The face's tooltip from "face.ini" [Remark].
    std::string FaceRemark(int nNumber) const;
    // The cell of the index-th face in the grid.
    static CRect CellRect(int nIndex);

    CWnd* m_pOwner = nullptr;
    std::string m_folder;
    CImageList m_images;
    int m_count = 0;
    CHoverButton m_buttons[kMaxFaces];
};
