#pragma once
// The look and the behaviour that the message box and the notice box share
// (both are made from template 143): the icon by style, the disabled Cancel,
// measuring the text, growing the box, the single centred button, the
// countdown's own answer and the keys that act as OK. The two boxes keep
// their own members and call these.

#include <string>

#include "platform/classlib.h"

struct GameBoxLayout {
    // Controls of template 143.
    static constexpr int kTextId = 1010;
    static constexpr int kCountdownId = 1011;
    static constexpr int kIconId = 1012;
    // The countdown's one-second timer.
    static constexpr UINT_PTR kCountdownTimer = 1;
    static constexpr UINT kCountdownMs = 1000;
    static constexpr int kDefaultCountdown = 10;
    // The sound that announces a box.
    static constexpr UINT kOpenSound = 29014;

    // Styles (the platform's message-box flag values).
    static constexpr UINT kStyleInfo = 0;
    static constexpr UINT kStyleStop = 16;
    static constexpr UINT kStyleExclamation = 48;
    static constexpr UINT kStyleInfoAsk = 65;
    static constexpr UINT kStyleQuestion = 33;

    // Initialisation's content: the game's title, the icon by style, the text, non-empty captions,
    // and the countdown's number.
    static void ShowContent(CWnd& box, UINT style, const std::string& text, const std::string& okCaption,
                            const std::string& cancelCaption, int countdown);
    // Starts the one-second countdown timer when there is a countdown (above
    // 0); a box without one waits for the player. Answers the timer's id, 0
    // when none was started.
    static UINT_PTR StartCountdown(CWnd& box, int countdown);
    // Initialisation's end: the focus to OK when asked, the opening sound.
    // Answers what OnInitDialog answers.
    static BOOL FocusAndAnnounce(CDialog& box, BOOL focusOk);
    // One countdown tick: decrements and shows the number; at 0 answers the
    // box's own answer (IDOK or IDCANCEL), otherwise 0.
    static int CountdownTick(CWnd& box, int& countdown);
    // The text control's colour (WM_CTLCOLOR*).
    static void ColorText(CDC* pDC, CWnd* pWnd, COLORREF color);

    // Static texts of the framework's popups paint on their parent's
    // background: a hollow brush for WM_CTLCOLORSTATIC, null for others.
    static HBRUSH TransparentStatic(CDC* pDC, UINT nCtlColor);
    // The same, except that a static control that colours itself (a link)
    // keeps its own brush.
    static HBRUSH TransparentStaticOrLink(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // TRUE for the styles whose Cancel is disabled (0, 16, 48).
    static BOOL StyleDisablesCancel(UINT style);
    // The icon of the style into control 1012.
    static void ShowStyleIcon(CWnd& box, UINT style);
    // Disables Cancel and greys the system menu's Close.
    static void DisableCancel(CWnd& box);
    // The pixels the text needs below control 1010, 0 when it fits.
    static int MeasureExtraHeight(CWnd& box, const std::string& text);
    // The box and the text grow by h at the bottom; OK, Cancel and the
    // countdown move down by h.
    static void GrowHeight(CWnd& box, int h);
    // The box and the text grow by w to the right; the countdown, OK and
    // Cancel move right by w.
    static void GrowWidth(CWnd& box, int w);
    // Hides Cancel and centres OK.
    static void ApplySingleButton(CWnd& box);
    // The answer of a countdown that reached 0: OK when Cancel is disabled,
    // else Cancel.
    static int CountdownAnswer(CWnd& box);
    // Writes the seconds into control 1011; nothing for a box that waits.
    static void ShowCountdown(CWnd& box, int seconds);
    // Enter or Space pressed anywhere in the box.
    static BOOL IsOkKey(const MSG& msg, HWND box);
};
