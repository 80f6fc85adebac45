#pragma once
// Helpers of the owner-drawn menu tests: a resource table with a menu
// hierarchy, a toolbar and its picture; the main test thread given a main
// window; and items drawn into a memory canvas.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "platform/res/ToolbarResource.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/GdiTestSupport.h"
#include "widgets/OwnerDrawMenu.h"

namespace menutest {

constexpr UINT kToolbar = 300;      // buttons 32801, separator, 32802, 32803
constexpr UINT kPlainBitmap = 301;  // one 16 x 15 image, no toolbar
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 24-bit BMP file of images 16 x 15 side by side, each a square of its
// colour (3..12 across, 3..11 down) on the face colour.
inline std::vector<uint8_t> ImageStrip(const std::vector<COLORREF>& colours) {
    const int width = 16 * static_cast<int>(colours.size());
    const int height = 15;
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> file(54 + static_cast<size_t>(stride * height), 0);
    auto put32 = [&file](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int ix = x % 16;
            const bool inSquare = ix >= 3 && ix <= 12 && y >= 3 && y <= 11;
            const COLORREF c = inSquare ? colours[static_cast<size_t>(x / 16)] : face;
            uint8_t* p = &file[54 + static_cast<size_t>((height - 1 - y) * stride + x * 3)];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return file;
}

inline platform::res::MenuItem Item(const char* text, UINT id, UINT flags = 0) {
    return platform::res::MenuItem{text, id, flags, {}};
}

inline platform::res::MenuItem Popup(const char* text, std::vector<platform::res::MenuItem> children) {
    return platform::res::MenuItem{text, 0, MF_POPUP, std::move(children)};
}

// Menu 500: "文件" [1, "编辑" [2, "更多" [3, 2]], separator, 4]; the toolbar
// and the plain bitmap.
class TestResources {
public:
    TestResources() {
        platform::res::MenuTemplate menu;
        menu.id = 500;
        menu.items = {Popup("文件", {Item("一", 1),
                                      Popup("编辑", {Item("二", 2), Popup("更多", {Item("三", 3), Item("二又", 2)})}),
                                      Item("", 0, MF_SEPARATOR), Item("四\tCtrl+4", 4)})};
        m_table.menus = {menu};
        m_strip = ImageStrip({kRed, kGreen, kBlue});
        m_plain = ImageStrip({kBlue});
        platform::res::ToolbarResource toolbar;
        toolbar.width = 16;
        toolbar.height = 15;
        toolbar.ids = {32801, 0, 32802, 32803};
        m_buttons = toolbar.Encode();
        m_table.binaries = {Binary("#2", kToolbar, m_strip), Binary("#241", kToolbar, m_buttons),
                            Binary("#2", kPlainBitmap, m_plain)};
        platform::res::InstallResourceTable(&m_table);
    }
    ~TestResources() { platform::res::InstallResourceTable(nullptr); }
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    std::vector<uint8_t>& Buttons() { return m_buttons; }

private:
    static platform::res::BinaryResource Binary(const char* type, UINT id, const std::vector<uint8_t>& bytes) {
        platform::res::BinaryResource b;
        b.type = type;
        b.name = "#" + std::to_string(id);
        b.data = bytes.data();
        b.size = bytes.size();
        return b;
    }

    platform::res::ResourceTable m_table;
    std::vector<uint8_t> m_strip;
    std::vector<uint8_t> m_plain;
    std::vector<uint8_t> m_buttons;
};

// The calling thread's thread object with a main window, for as long as it lives.
class MainWindowThread : public CWinThread {
public:
    MainWindowThread() {
        m_bAutoDelete = FALSE;
        SetCurrent(this);
        m_window.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
        m_pMainWnd = &m_window;
    }
    ~MainWindowThread() override {
        m_pMainWnd = nullptr;
        m_window.DestroyWindow();
        SetCurrent(nullptr);
    }

private:
    CWnd m_window;
};

// Sets colours of the scheme and puts the old ones back.
class ScopedSysColors {
public:
    ScopedSysColors(std::vector<INT> indexes, std::vector<COLORREF> colours) : m_indexes(std::move(indexes)) {
        for (INT index : m_indexes)
            m_saved.push_back(GetSysColor(index));
        SetSysColors(static_cast<int>(m_indexes.size()), m_indexes.data(), colours.data());
    }
    ~ScopedSysColors() { SetSysColors(static_cast<int>(m_indexes.size()), m_indexes.data(), m_saved.data()); }
    ScopedSysColors(const ScopedSysColors&) = delete;
    ScopedSysColors& operator=(const ScopedSysColors&) = delete;

private:
    std::vector<INT> m_indexes;
    std::vector<COLORREF> m_saved;
};

// Draws the item at a position of the menu into the canvas at (0, 0) with
// the given width and the measured height.
inline void DrawAt(COwnerDrawMenu& menu, int position, UINT state, gdi_test::MemoryCanvas& canvas) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_MENU;
    draw.itemID = menu.GetMenuItemID(position);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
    draw.hDC = canvas.Dc();
    draw.rcItem = RECT{0, 0, canvas.Width(), canvas.Height()};
    draw.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItemData(position));
    menu.DrawItem(&draw);
}

inline MEASUREITEMSTRUCT Measure(COwnerDrawMenu& menu, int position) {
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_MENU;
    measure.itemID = menu.GetMenuItemID(position);
    measure.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItemData(position));
    menu.MeasureItem(&measure);
    return measure;
}

// The width of a text in the menu font, measured apart from the menu.
inline int MenuTextWidth(const char* gbk) {
    NONCLIENTMETRICS metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirect(&metrics.lfMenuFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, gbk, static_cast<int>(std::string(gbk).size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return size.cx;
}

}  // namespace menutest
