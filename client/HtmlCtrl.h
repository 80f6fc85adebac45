#pragma once
// CHtmlCtrl, a web view that lives as a child control of a dialog or form:
// it takes the place of a static placeholder, is activated as a plain window
// (never as a frame's view) and is owned by its parent object, so it does not
// delete itself when its window goes.

#include "client/FixHtmlView.h"

class CHtmlCtrl : public CFixHtmlView {
public:
    CHtmlCtrl() = default;

    // Replaces the parent's control nID (a static) by this web control: same
    // rectangle, same id, visible. FALSE when the parent has no such control
    // or the window cannot be made.
    BOOL CreateFromStatic(UINT nID, CWnd* pParent);

protected:
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
};
