/*
 * Keeps the process-wide screen settings and colour scheme, each behind its own mutex, and answers
 * the system colour and metric calls from them. Colours come from the built-in table until the
 * first SetSysColors copies it into a writable array and switches reads there. GetSystemMetrics
 * derives the screen-sized metrics from a snapshot of the settings and answers fixed numbers for
 * the rest.
 */
#include "platform/gdi/SystemMetrics.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace platform::gdi {

namespace {

std::mutex g_screenLock;
ScreenSettings g_screen;

// The colour scheme of the layer, one COLORREF per COLOR_ index.
constexpr COLORREF kDefaultSysColors[] = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(0, 78, 152),    // COLOR_BACKGROUND
    RGB(0, 84, 227),    // COLOR_ACTIVECAPTION
    RGB(122, 150, 223), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(49, 106, 197),  // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(236, 233, 216), // COLOR_BTNFACE
    RGB(172, 168, 153), // COLOR_BTNSHADOW
    RGB(172, 168, 153), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(216, 228, 248), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(113, 111, 100), // COLOR_3DDKSHADOW
    RGB(241, 239, 226), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unused
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(61, 149, 255),  // COLOR_GRADIENTACTIVECAPTION
    RGB(157, 185, 235), // COLOR_GRADIENTINACTIVECAPTION
    RGB(49, 106, 197),  // COLOR_MENUHILIGHT
    RGB(236, 233, 216), // COLOR_MENUBAR
};
// 31 entries, so valid indices run from 0 to 30.
constexpr int kSysColorCount = static_cast<int>(sizeof(kDefaultSysColors) / sizeof(COLORREF));

// The scheme in force: the default one until SetSysColors changes it.
std::mutex g_colorLock;
// Zero until the first SetSysColors fills it. g_sysColorsSet picks which table SysColor reads, and
// both are touched only under g_colorLock.
COLORREF g_sysColors[kSysColorCount] = {};
bool g_sysColorsSet = false;

// Expects an index already checked against kSysColorCount.
COLORREF SysColor(int index) {
    std::lock_guard<std::mutex> guard(g_colorLock);
    return g_sysColorsSet ? g_sysColors[index] : kDefaultSysColors[index];
}

} // namespace

ScreenSettings GetScreenSettings() {
    std::lock_guard<std::mutex> guard(g_screenLock);
    return g_screen;
}

void SetScreenSettings(const ScreenSettings& settings) {
    std::lock_guard<std::mutex> guard(g_screenLock);
    g_screen = settings;
}

// The old settings are read before the new ones go in, so the destructor restores those in force
// at construction. Nested scopes must end in reverse order to restore correctly.
ScopedScreenSettings::ScopedScreenSettings(const ScreenSettings& settings) : m_saved(GetScreenSettings()) {
    SetScreenSettings(settings);
}

ScopedScreenSettings::~ScopedScreenSettings() {
    SetScreenSettings(m_saved);
}

} // namespace platform::gdi

// An index outside 0 to 30 answers 0, black.
DWORD GetSysColor(int index) {
    if (index < 0 || index >= platform::gdi::kSysColorCount)
        return 0;
    return platform::gdi::SysColor(index);
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values) {
    using namespace platform::gdi;
    // Null arrays pass only with a count of 0. That call still switches reads to the writable copy
    // and answers TRUE.
    if (count < 0 || (count > 0 && (!elements || !values)))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_colorLock);
    // Copying the whole default scheme first keeps untouched entries at their defaults.
    if (!g_sysColorsSet) {
        std::copy(std::begin(kDefaultSysColors), std::end(kDefaultSysColors), g_sysColors);
        g_sysColorsSet = true;
    }
    // Out-of-range indices are skipped, and each value loses its high byte: 0x01FF0000 is stored
    // as 0x00FF0000.
    for (int i = 0; i < count; ++i)
        if (elements[i] >= 0 && elements[i] < kSysColorCount)
            g_sysColors[elements[i]] = values[i] & 0xFFFFFF;
    return TRUE;
}

int GetSystemMetrics(int index) {
    // One copy taken under the lock, so each answer uses consistent settings.
    platform::gdi::ScreenSettings screen = platform::gdi::GetScreenSettings();
    // A task bar of 30 pixels stands at the bottom of the screen.
    constexpr int kTaskBar = 30;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.height;
    case SM_CXFULLSCREEN:
        return screen.width;
    case SM_CYFULLSCREEN:
        // The screen height less the task bar and a 19-pixel caption: 768 - 30 - 19 = 719.
        return screen.height - kTaskBar - 19;
    case SM_CXMAXIMIZED:
        // Wider than the screen by twice the 4-pixel frame: 1024 gives 1032.
        return screen.width + 8;
    case SM_CYMAXIMIZED:
        // 768 - 30 + 8 = 746 at the default height.
        return screen.height - kTaskBar + 8;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
    case SM_CYMENUSIZE:
    case SM_CXMENUSIZE:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CMONITORS:
        return 1;
    // SM_SWAPBUTTON and every index not listed answer 0.
    case SM_SWAPBUTTON:
    default:
        return 0;
    }
}
