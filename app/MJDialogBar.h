#pragma once
// CMJDialogBar, the dialog bar along the top of the main window, painted with
// the skin's bar picture: its left part (the emblem, as wide as the skin
// says) as it is, the rest of the picture stretched over the rest of the
// bar. A skin without the picture leaves the bar to the usual erase.

#include "platform/classlib.h"

class CMJDialogBar : public CDialogBar {
public:
    // The skin's picture of the bar.
    static constexpr const char* kBackgroundBitmap = "DlgBarBK";

    CMJDialogBar() = default;

    // Draws the skin's picture over the rectangle; false without one.
    static bool PaintSkinPicture(HDC dc, const RECT& rect);

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
