#pragma once
// CGameFormView, the base of every pane of the game frame: the pane paints
// its whole area itself (no background erase, no scroll bars), overlaps its
// neighbours by one pixel on every side, and tells its subclass when its size
// really changed.

#include <memory>

#include "client/ComPtrHolder.h"
#include "platform/classlib.h"

class CGameApp;

class CGameFormView : public CFormView {
    DECLARE_DYNAMIC(CGameFormView)
public:
    // ---- Added slots, in order ----
    // 0 hides (the skin library is told first), anything else shows.
    virtual void ShowPane(int nCmdShow);
    // Invalidates the whole client area with erasing and updates at once.
    virtual void Redraw();
    virtual CGameApp* GetApp();
    // ---- end of slots ----

protected:
    explicit CGameFormView(UINT nIDTemplate);

    // The size handling of every pane: 1 when the size changed (and was
    // stored), 0 for a zero or unchanged size. Subclasses call it from their
    // OnSize and redo their layout only on 1.
    int UpdateClientSize(UINT nType, int cx, int cy);

    // Grows the proposed rectangle by one pixel on every side.
    void OnWindowPosChanging(WINDOWPOS* lpwndpos) override;
    // Panes paint their whole area themselves.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // UpdateClientSize only: a pane never gets scroll bars.
    void OnSize(UINT nType, int cx, int cy) override;

    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    CDC m_memDC;
    CBitmap m_backBitmap;
    CComPtrHolder m_interfaceHolder;
};
