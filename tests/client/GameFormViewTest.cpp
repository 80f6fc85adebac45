// The panes' form view base: size handling without scroll bars, the one-pixel
// overlap, the skin told before a pane hides, no background erase, an
// immediate redraw; and the interface holder that the view owns.

#include <gtest/gtest.h>

#include "client/ComPtrHolder.h"
#include "client/GameFormView.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/platform/GdiTestSupport.h"

namespace {

using panetest::MakePane;

// Exposes the protected size handler and the stored client size, and counts every paint before
// passing it to the base, so a test can tell whether a repaint happened during a call.
class CTestFormView : public CGameFormView {
public:
    CTestFormView() : CGameFormView(panetest::kPaneTemplate) {}
    using CGameFormView::UpdateClientSize;
    int Width() const { return m_nClientWidth; }
    int Height() const { return m_nClientHeight; }
    int paints = 0;

protected:
    void OnPaint() override {
        ++paints;
        CGameFormView::OnPaint();
    }
};

class GameFormView : public panetest::PaneTest {};

// Each step gives a size and the result and stored size expected after it: an unchanged size, or
// one with either side zero, returns 0 and keeps the last size; only a real change returns 1. For
// example, {300, 0} keeps 200 x 100, then {300, 100} changes the width and returns 1.
TEST_F(GameFormView, SizeChangesAreReportedOnceAndZeroSizesKeepTheLast) {
    CTestFormView* view = MakePane<CTestFormView>(&main, CRect(0, 0, 50, 40));
    ASSERT_NE(view, nullptr);
    // Sets a known starting size whatever creation stored; the result is not checked.
    view->UpdateClientSize(SIZE_RESTORED, 200, 100); // whatever creation stored
    struct Step {
        int cx, cy, result, width, height;
    } steps[] = {
        {200, 100, 0, 200, 100}, // the same size again
        {0, 0, 0, 200, 100},     // minimised
        {0, 80, 0, 200, 100},    {300, 0, 0, 200, 100},   {300, 100, 1, 300, 100},
        {300, 120, 1, 300, 120}, {300, 120, 0, 300, 120},
    };
    for (const Step& step : steps) {
        // Labels any failure with its step, for example "0 x 80".
        SCOPED_TRACE(std::to_string(step.cx) + " x " + std::to_string(step.cy));
        EXPECT_EQ(view->UpdateClientSize(SIZE_RESTORED, step.cx, step.cy), step.result);
        EXPECT_EQ(view->Width(), step.width);
        EXPECT_EQ(view->Height(), step.height);
    }
}

TEST_F(GameFormView, TheSizeMessageStoresTheClientSizeWithoutScrollBars) {
    CTestFormView* view = MakePane<CTestFormView>(&main, CRect(0, 0, 50, 40));
    ASSERT_NE(view, nullptr);
    // Smaller than the template (150 x 90): a scrolling form would need bars.
    view->MoveWindow(10, 10, 60, 30);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(view->Width(), client.Width());
    EXPECT_EQ(view->Height(), client.Height());
    // A form that scrolled would add these styles when the client area is smaller than the
    // template.
    EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
}

TEST_F(GameFormView, APaneGrowsByOnePixelOnEverySideWhereverItIsPlaced) {
    CTestFormView* view = MakePane<CTestFormView>(&main, CRect(10, 20, 110, 70));
    ASSERT_NE(view, nullptr);
    // Asked for (10, 20)-(110, 70), the window lies one pixel further out on each side.
    EXPECT_EQ(RectInParent(view), CRect(9, 19, 111, 71));
    view->MoveWindow(0, 0, 50, 40);
    EXPECT_EQ(RectInParent(view), CRect(-1, -1, 51, 41));
    // Showing and hiding keep the place and size.
    view->ShowWindow(SW_HIDE);
    view->ShowWindow(SW_SHOW);
    // A move alone keeps the 50 x 40 size: placed at (5, 5), it lies at (4, 4)-(56, 46).
    view->SetWindowPos(nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(RectInParent(view), CRect(4, 4, 56, 46));
    // A resize alone keeps the (5, 5) origin: 20 x 10 gives (4, 4)-(26, 16).
    view->SetWindowPos(nullptr, 0, 0, 20, 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(RectInParent(view), CRect(4, 4, 26, 16));
}

TEST_F(GameFormView, OnlyHidingAPaneTellsTheSkinFirst) {
    CTestFormView* view = MakePane<CTestFormView>(&main, CRect(0, 0, 50, 40));
    ASSERT_NE(view, nullptr);
    // Drops the calls made while the pane was created, so that only the two ShowPane calls are
    // counted.
    platform::skin::ClearRecordedCalls();
    view->ShowPane(SW_SHOW);
    EXPECT_TRUE(platform::skin::RecordedCalls().empty());
    EXPECT_TRUE(view->IsWindowVisible());

    view->ShowPane(SW_HIDE);
    const std::vector<platform::skin::SkinCall> calls = platform::skin::RecordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "SkinBeforeHide");
    EXPECT_EQ(calls[0].hWnd, view->m_hWnd);
    EXPECT_FALSE(view->IsWindowVisible());
}

TEST_F(GameFormView, ErasingLeavesTheBackgroundAndRedrawPaintsAtOnce) {
    CTestFormView* view = MakePane<CTestFormView>(&main, CRect(0, 0, 50, 40));
    ASSERT_NE(view, nullptr);
    gdi_test::MemoryCanvas canvas(4, 4, RGB(255, 0, 0));
    // TRUE reports the erase as handled; the red canvas is then checked to be untouched.
    EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc())), TRUE);
    EXPECT_EQ(canvas.CountNot(RGB(255, 0, 0)), 0);

    // Handles the paint already queued, so that the count below sees only what Redraw does.
    usertest::PumpReady();
    view->paints = 0;
    view->Redraw();
    // One paint without a message pump means Redraw painted during the call.
    EXPECT_EQ(view->paints, 1);
    EXPECT_EQ(view->GetApp(), &app);
}

// ---- The interface holder ----

struct CountedInterface : IUnknownLike {
    // Counts calls and returns the new count; nothing is freed.
    ULONG Release() override { return static_cast<ULONG>(++releases); }
    int releases = 0;
};

TEST(ComPtrHolder, ReleasesTheInterfaceOnceWhenSet) {
    CountedInterface counted;
    {
        CComPtrHolder holder;
        // The holder is given the pointer without any AddRef, so the single release on destruction
        // is the only one.
        holder.m_pInterface = &counted;
        holder.m_dwWords[0] = 7;
    }
    EXPECT_EQ(counted.releases, 1);
    { CComPtrHolder empty; } // nothing to release
    EXPECT_EQ(counted.releases, 1);
}

} // namespace
