// CToolBar: buttons and images from a toolbar resource and its bitmap, and
// the record's bytes.

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/classlib.h"
#include "platform/res/ToolbarResource.h"
#include "tests/platform/DisplayTestSupport.h"

namespace {

using platform::res::ToolbarResource;

// Reads a bitmap from the repository's resources, relative to the test data directory; an
// unreadable file gives an empty vector, which the toolbar test asserts against.
std::vector<uint8_t> PictureFile() {
    std::ifstream in(std::string(QORV_TEST_DATA_DIR) + "/../../res/bitmaps/portrait.bmp", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points at the vector's bytes without copying them, so the vector must outlive any table that
// holds the result.
platform::res::BinaryResource Binary(const char* type, const char* name, const std::vector<uint8_t>& bytes) {
    platform::res::BinaryResource b;
    b.type = type;
    b.name = name;
    b.data = bytes.data();
    b.size = bytes.size();
    return b;
}

class ClasslibToolBar : public displaytest::DisplayTest {};

TEST(ToolbarResourceRecord, RoundTripsAndRefusesBadBytes) {
    ToolbarResource record;
    record.width = 16;
    record.height = 15;
    record.ids = {32801, 0, 40000};
    const std::vector<uint8_t> bytes = record.Encode();
    // Version 1, width 16, height 15 and count 3 as little-endian 16-bit words, then each id:
    // 32801 is 0x8021, the separator 0 stays 0, and 40000 is 0x9C40.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 16, 0, 15, 0, 3, 0, 0x21, 0x80, 0, 0, 0x40, 0x9C}));
    const auto decoded = ToolbarResource::Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(decoded->height, 15);
    EXPECT_EQ(decoded->ids, record.ids);

    std::vector<uint8_t> other = bytes;
    other[0] = 2;  // another version
    std::vector<uint8_t> noWidth = bytes;
    // A zero width is refused.
    noWidth[2] = 0;
    std::vector<uint8_t> tooMany = bytes;
    tooMany[6] = 4;  // one id more than there are bytes for
    for (const std::vector<uint8_t>* bad : {&other, &noWidth, &tooMany})
        EXPECT_FALSE(ToolbarResource::Decode(bad->data(), bad->size()).has_value());
    // Seven bytes cannot hold the four-word header.
    EXPECT_FALSE(ToolbarResource::Decode(bytes.data(), 7).has_value());
    EXPECT_FALSE(ToolbarResource::Decode(nullptr, 0).has_value());
}

TEST_F(ClasslibToolBar, LoadsButtonsAndFindsCommands) {
    const std::vector<uint8_t> picture = PictureFile();
    ASSERT_FALSE(picture.empty());
    ToolbarResource record;
    record.width = 16;
    record.height = 15;
    // Three buttons and two separators, five items in all.
    record.ids = {32801, 0, 32802, 0, 32803};
    const std::vector<uint8_t> buttons = record.Encode();
    // Nine bytes: the eight-byte header and one byte of the first id, so record 302 has a bitmap
    // but no valid button list.
    const std::vector<uint8_t> truncated(buttons.begin(), buttons.begin() + 9);
    platform::res::ResourceTable table;
    // Type #2 holds a bitmap and #241 a button record, paired by name: 300 has both, 301 only a
    // record, and 302 a truncated record.
    table.binaries = {Binary("#2", "#300", picture), Binary("#241", "#300", buttons),
                      Binary("#241", "#301", buttons),  // no bitmap of its own
                      Binary("#2", "#302", picture), Binary("#241", "#302", truncated)};
    platform::res::InstallResourceTable(&table);

    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr));
    CToolBar bar;
    // Create fails without a parent window.
    EXPECT_FALSE(bar.Create(nullptr));
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
    // The toolbar becomes the frame's child, with AFX_IDW_TOOLBAR as its control id.
    EXPECT_EQ(GetDlgItem(frame.m_hWnd, AFX_IDW_TOOLBAR), bar.m_hWnd);
    EXPECT_EQ(bar.GetBarStyle(), static_cast<DWORD>(CBRS_TOP));
    EXPECT_FALSE(bar.Create(&frame));  // already made

    // 301 fails for want of a bitmap, 302 for its truncated record and 999 for not existing; none
    // of them changes the count.
    EXPECT_FALSE(bar.LoadToolBar(301));
    EXPECT_FALSE(bar.LoadToolBar(302));
    EXPECT_FALSE(bar.LoadToolBar(999));
    EXPECT_EQ(bar.GetCount(), 0);
    ASSERT_TRUE(bar.LoadToolBar(300));
    EXPECT_EQ(bar.GetCount(), 5);
    EXPECT_NE(bar.GetImageWell(), nullptr);
    EXPECT_EQ(bar.GetImageSize().cx, 16);
    EXPECT_EQ(bar.GetImageSize().cy, 15);

    // Images count over the buttons only; separators have none.
    struct Case {
        UINT command;
        int index;
        UINT style;
        int image;
    } cases[] = {{32801, 0, TBBS_BUTTON, 0}, {32802, 2, TBBS_BUTTON, 1}, {32803, 4, TBBS_BUTTON, 2},
                 {0, 1, TBBS_SEPARATOR, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(bar.CommandToIndex(c.command), c.index);
        EXPECT_EQ(bar.GetItemID(c.index), c.command);
        UINT id = 1;
        UINT style = 7;
        int image = 9;
        // Starts from values that differ from every expected result, so each value the call writes
        // is checked.
        bar.GetButtonInfo(c.index, id, style, image);
        EXPECT_EQ(id, c.command);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(image, c.image);
    }
    EXPECT_EQ(bar.CommandToIndex(12345), -1);
    // -1, and any index from the count of 5 up, is out of range and gives id 0, style 0 and image
    // -1.
    for (int index : {-1, 5, 100}) {
        EXPECT_EQ(bar.GetItemID(index), 0u);
        UINT id = 1;
        UINT style = 7;
        int image = 9;
        bar.GetButtonInfo(index, id, style, image);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(style, 0u);
        EXPECT_EQ(image, -1);
    }
    // A failed load leaves the bar as it was.
    EXPECT_FALSE(bar.LoadToolBar(302));
    EXPECT_EQ(bar.GetCount(), 5);
    frame.DestroyWindow();
    // Removes the table before the local vectors it points at go away.
    platform::res::InstallResourceTable(nullptr);
}

} // namespace
