// The skin manager: the skins found in the program's "skins" folder, the
// choice kept in the game ini, the getters of the current skin's skin.ini,
// the skin menu, the application's start and stop, and the shipped skins.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/SkinManager.h"
#include "platform/display/Headless.h"
#include "tests/client/ClientFolders.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"
#include "widgets/OwnerDrawMenu.h"

namespace {

class CTestGameApp : public CGameApp {
public:
    CTestGameApp() : CGameApp("Qorv", 31103, 14, 0) {}
    CSkinManager* GetSkinManager() override { return manager; }
    CSkinManager* manager = nullptr;
};

std::string Icon() {
    const imaging_test::Bytes dib = imaging_test::MakeIconDib(16, 16, 32, {}, std::vector<uint32_t>(256, 0xFF00FF00),
                                                             std::vector<bool>(256, false));
    const imaging_test::Bytes bytes = imaging_test::MakeIco({{16, 16, 32, dib}});
    return std::string(bytes.begin(), bytes.end());
}

// A program folder of the test's own (game/, the program game/qorv) with
// its skins folder, the game ini "Qorv.ini" and an application to name it.
class SkinManagerTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        SkinRelease();
        folders = std::make_unique<ClientFolders>();
    }
    void TearDown() override {
        SkinRelease();
        folders.reset();
        displaytest::DisplayTest::TearDown();
    }

    const TempFolder& Root() const { return folders->Root(); }
    // The client path of a skin's ini as the manager builds it.
    std::string SkinIni(const std::string& folder) const { return Root() / "game/" + "skins\\" + folder + "\\skin.ini"; }
    void WriteSkin(const std::string& folder, const std::string& ini) const {
        Root().Write("game/skins/" + folder + "/skin.ini", ini);
    }
    std::string GameIni() const { return Root().Read("game/Qorv.ini"); }
    void WriteGameIni(const std::string& text) const { Root().Write("game/Qorv.ini", text); }

    // Two skins told apart by their names and their library colour 2.
    void WriteTwoSkins() const {
        WriteSkin("skin1", "[SKIN]\r\nName=翠绿\r\n[SkinColor]\r\nColor2=1 1 1\r\n");
        WriteSkin("skin2", "[SKIN]\r\nName=湖蓝\r\n[SkinColor]\r\nColor2=2 2 2\r\n");
    }

    CTestGameApp app;
    std::unique_ptr<ClientFolders> folders;
};

TEST_F(SkinManagerTest, ListsTheFoldersThatHoldASkinInNameOrder) {
    WriteSkin("skin2", "");
    WriteSkin("skin1", "");
    WriteSkin("Beta", "");
    Root().Write("game/skins/empty/readme.txt", "no skin here");
    Root().Write("game/skins/notes.txt", "a plain file");
    std::filesystem::create_directories(Root() / "game/skins/odd/skin.ini"); // a folder, not a file
    CSkinManager skins;
    skins.EnumSkins();
    const std::map<int, std::string> expected = {
        {0, SkinIni("Beta")}, {1, SkinIni("skin1")}, {2, SkinIni("skin2")}};
    EXPECT_EQ(skins.m_skinList, expected);

    // Listed again after a skin went: it does not stay under its old number.
    std::filesystem::remove_all(Root() / "game/skins/skin2");
    skins.EnumSkins();
    EXPECT_EQ(skins.m_skinList, (std::map<int, std::string>{{0, SkinIni("Beta")}, {1, SkinIni("skin1")}}));
}

TEST_F(SkinManagerTest, StartsWithTheChosenSkinOrFallsBackToTheFirst) {
    struct Case {
        const char* what;
        bool skin1;             // skins\skin1 exists
        const char* named;      // the skin folder the game ini names before, null: no game ini
        const char* chosen;     // the skin folder chosen afterwards, null: none
        COLORREF libraryColour; // SkinGetColor(2) afterwards
        bool rewritten;         // the game ini names the chosen skin afterwards
    };
    const COLORREF none = GetSysColor(COLOR_3DSHADOW);
    const Case cases[] = {
        {"chosen", true, "skin2", "skin2", RGB(2, 2, 2), false},
        {"stale", true, "gone", "skin1", RGB(1, 1, 1), true},
        {"no ini", true, nullptr, "skin1", RGB(1, 1, 1), true},
        {"stale, no skin1", false, "gone", nullptr, none, false},
    };
    for (const Case& c : cases) {
        SkinRelease();
        folders.reset(); // its folders go before the next ones are installed
        folders = std::make_unique<ClientFolders>();
        WriteTwoSkins();
        if (!c.skin1)
            std::filesystem::remove_all(Root() / "game/skins/skin1");
        const std::string before = c.named ? "[SKIN]\r\nPath=" + SkinIni(c.named) + "\r\n" : "";
        if (c.named)
            WriteGameIni(before);
        const std::string path = c.chosen ? SkinIni(c.chosen) : "";

        CSkinManager skins;
        skins.Init();
        EXPECT_EQ(skins.GetSkinPath(), path) << c.what;
        EXPECT_EQ(skins.HasSkin(), c.chosen ? TRUE : FALSE) << c.what;
        EXPECT_EQ(SkinGetColor(2), c.libraryColour) << c.what; // the library has the same skin
        EXPECT_EQ(skins.m_skinList.size(), c.skin1 ? 2u : 1u) << c.what;
        if (c.rewritten)
            EXPECT_NE(GameIni().find("Path=" + path), std::string::npos) << c.what;
        else
            EXPECT_EQ(GameIni(), before) << c.what;

        skins.Exit();
        EXPECT_EQ(skins.GetSkinPath(), "") << c.what;
        EXPECT_EQ(SkinGetColor(2), none) << c.what; // released
    }
}

TEST_F(SkinManagerTest, GettersReadTheCurrentSkin) {
    WriteSkin("skin1", "[BitmapResource]\r\nTableBK =   table.bmp   \r\nDlgBarBKLeftWidth=96\r\n"
                       "[JPGResource]\r\nBack=\"  back.jpg \"\r\n"
                       "[DLGBAR]\r\nAdvertLeft=100\r\nAdvertTop=4\r\nBTNWidth=50\r\nBTNHeight=36\r\n"
                       "[SPLITTER]\r\nVerWidth=9\r\nHorHeight=7\r\n"
                       "[FRAMECOLOR]\r\nLeftIn=255 0 0\r\nLeftOut=\r\nRightIn=  1 2 3  \r\n"
                       "[CommColors]\r\nWaitBarfg=0 0 255\r\n");
    Root().Write("game/skins/skin1/skin.ico", Icon());
    CSkinManager skins;
    skins.SetSkin(SkinIni("skin1"));
    EXPECT_NE(GameIni().find("Path=" + SkinIni("skin1")), std::string::npos);

    const std::string folder = Root() / "game/" + "skins\\skin1\\";
    EXPECT_EQ(skins.GetSkinFolder(), folder);
    EXPECT_EQ(skins.GetBitmapResourcePath("TableBK"), folder + "table.bmp");
    EXPECT_EQ(skins.GetJpgResourcePath("Back"), folder + "back.jpg"); // blanks inside the quotes too
    EXPECT_EQ(skins.GetBitmapResourcePath("Nothing"), folder);
    EXPECT_EQ(skins.GetDlgBarBkLeftWidth(), 96);
    EXPECT_EQ(skins.GetAdvertLeft(), 100);
    EXPECT_EQ(skins.GetAdvertTop(), 4);
    EXPECT_EQ(skins.GetButtonWidth(), 50);
    EXPECT_EQ(skins.GetButtonHeight(), 36);
    EXPECT_EQ(skins.GetSplitterWidth(), 9);
    EXPECT_EQ(skins.GetSplitterHeight(), 7);
    EXPECT_EQ(skins.GetColor("CommColors", "WaitBarfg", 0x1A462E), 0xFF0000u);
    EXPECT_EQ(skins.GetColor("CommColors", "WaitBarbg", 0x429473), 0x429473u);
    COLORREF colours[4] = {};
    skins.GetFrameColors(colours[0], colours[1], colours[2], colours[3]);
    EXPECT_EQ(colours[0], 0x0000FFu);        // "255 0 0"
    EXPECT_EQ(colours[1], 0x808080u);        // empty: the default
    EXPECT_EQ(colours[2], RGB(1, 2, 3));     // blanks trimmed
    EXPECT_EQ(colours[3], 0xFFFFFFu);        // missing: the default
    EXPECT_EQ(skins.GetSkinName(SkinIni("skin1")), "方案"); // no [SKIN] Name

    HICON icon = skins.LoadSkinIcon(SkinIni("skin1"));
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_EQ(skins.LoadSkinIcon(SkinIni("gone")), nullptr);

    EXPECT_TRUE(skins.IsCurrent(Root() / "game/" + "SKINS\\Skin1\\SKIN.INI"));
    EXPECT_FALSE(skins.IsCurrent(SkinIni("skin2")));
}

TEST_F(SkinManagerTest, WithoutASkinEveryGetterGivesItsDefault) {
    CSkinManager skins;
    skins.Init(); // no skins folder at all
    EXPECT_FALSE(skins.HasSkin());
    EXPECT_TRUE(skins.m_skinList.empty());
    EXPECT_EQ(skins.FindCurrentSkin(), -1);
    EXPECT_EQ(skins.GetSkinFolder(), "");
    EXPECT_EQ(skins.GetBitmapResourcePath("TableBK"), "");
    EXPECT_EQ(skins.GetDlgBarBkLeftWidth(), 0);
    EXPECT_EQ(skins.GetAdvertLeft(), 3);
    EXPECT_EQ(skins.GetAdvertTop(), 3);
    EXPECT_EQ(skins.GetButtonWidth(), 0);
    EXPECT_EQ(skins.GetButtonHeight(), 0);
    EXPECT_EQ(skins.GetSplitterWidth(), 8);
    EXPECT_EQ(skins.GetSplitterHeight(), 6);
    EXPECT_EQ(skins.GetColor("CommColors", "TableColor", 0x4000), 0x4000u);
    COLORREF colours[4] = {};
    skins.GetFrameColors(colours[0], colours[1], colours[2], colours[3]);
    EXPECT_EQ(std::vector<COLORREF>(colours, colours + 4),
              (std::vector<COLORREF>{0x000000, 0x808080, 0xC8D0D4, 0xFFFFFF}));
    EXPECT_EQ(GameIni(), ""); // nothing was chosen, nothing written
    skins.Exit();
}

// The skin menu on the screen: what it holds when it opens, and the command
// chosen by the keys pressed then.
class SkinMenuTest : public SkinManagerTest {
protected:
    struct Item {
        UINT id;
        std::wstring text;
        bool checked;
        bool separator;
        bool operator==(const Item&) const = default;
    };

    class COwner : public CWnd {
    public:
        std::vector<Item> items;

    protected:
        BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
            if (message == WM_INITMENUPOPUP)
                items = Read(reinterpret_cast<HMENU>(wParam));
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
        }

    private:
        static std::vector<Item> Read(HMENU menu) {
            std::vector<Item> read;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                MENUITEMINFO info;
                info.fMask = MIIM_DATA;
                GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &info);
                const auto* data = reinterpret_cast<const MenuItemData*>(info.dwItemData);
                const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                read.push_back({GetMenuItemID(menu, i), data ? data->text : L"", (state & MF_CHECKED) != 0,
                                (state & MF_SEPARATOR) != 0});
            }
            return read;
        }
    };

    // Tracks the skin menu, pressing the keys once it is up.
    int Track(CSkinManager& skins, std::vector<UINT> keys) {
        COwner owner;
        EXPECT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr));
        owner.SetForegroundWindow();
        HWND presser = usertest::MakeWindow([keys](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_APP + 1)
                for (UINT key : keys)
                    platform::headless::PressKey(key);
            return std::nullopt;
        });
        PostMessage(presser, WM_APP + 1, 0, 0);
        const int command = skins.TrackSkinMenu(400, 50, &owner);
        shown = owner.items;
        owner.DestroyWindow();
        DestroyWindow(presser);
        return command;
    }

    std::vector<Item> shown;
};

TEST_F(SkinMenuTest, ListsTheSkinsInOrderWithTheCurrentOneChecked) {
    WriteTwoSkins();
    WriteSkin("skin3", "[SKIN]\r\nName=third\r\n");
    WriteGameIni("[SKIN]\r\nPath=" + SkinIni("skin2") + "\r\n");
    CSkinManager skins;
    skins.Init();
    EXPECT_EQ(skins.FindCurrentSkin(), 1);

    EXPECT_EQ(Track(skins, {VK_DOWN, VK_RETURN}), SKIN_COMMAND_FIRST);
    const std::vector<Item> expected = {
        {20001, L"翠绿", false, false},
        {20002, L"湖蓝", true, false},
        {20003, L"third", false, false},
        {0, L"", false, true},
        {20000, L"更多皮肤...", false, false},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Track(skins, {VK_UP, VK_RETURN}), SKIN_COMMAND_WEB_PAGE);
    EXPECT_EQ(Track(skins, {VK_ESCAPE}), 0);
    skins.Exit();
}

TEST_F(SkinMenuTest, WithoutSkinsOnlyTheWebPageIsOffered) {
    CSkinManager skins;
    skins.Init();
    EXPECT_EQ(Track(skins, {VK_DOWN, VK_RETURN}), SKIN_COMMAND_WEB_PAGE);
    EXPECT_EQ(shown, (std::vector<Item>{{20000, L"更多皮肤...", false, false}}));
}

// More skins than the frame has commands for: the menu offers the first 64.
TEST_F(SkinMenuTest, OffersNoMoreSkinsThanTheFrameTakes) {
    CSkinManager skins;
    for (int i = 0; i < 70; ++i)
        skins.m_skinList[i] = SkinIni("none");
    EXPECT_EQ(Track(skins, {VK_ESCAPE}), 0);
    ASSERT_EQ(shown.size(), 66u); // 64 skins, the separator, the web page
    EXPECT_EQ(shown[63].id, static_cast<UINT>(SKIN_COMMAND_LAST));
    EXPECT_TRUE(shown[64].separator);
}

// The application starts its skin manager first thing and stops it on the
// way out.
TEST_F(SkinManagerTest, TheApplicationStartsAndStopsItsSkinManager) {
    WriteTwoSkins();
    CSkinManager skins;
    app.manager = &skins;
    const GameBoxHandlers saved = CGameApp::BoxHandlers();
    CGameApp::BoxHandlers().systemBox = [](const std::string&, UINT) { return IDNO; };
    const char* argv[] = {"qorv"};
    platform::SetCommandLineFromArgs(1, const_cast<char**>(argv));

    EXPECT_FALSE(app.InitInstance()); // no hall: it stops after the skins
    EXPECT_EQ(skins.GetSkinPath(), SkinIni("skin1"));
    EXPECT_EQ(SkinGetColor(2), RGB(1, 1, 1));
    app.ExitInstance();
    EXPECT_FALSE(skins.HasSkin());
    EXPECT_EQ(SkinGetColor(2), GetSysColor(COLOR_3DSHADOW));

    CGameApp::BoxHandlers() = saved;
    app.manager = nullptr;
}

// The two skins shipped with the program, as installed beside it.
TEST_F(SkinManagerTest, TheShippedSkinsLoadAndLookDifferent) {
    std::filesystem::copy(std::string(QORV_TEST_DATA_DIR) + "/../../res/skins", Root() / "game/skins",
                          std::filesystem::copy_options::recursive);
    CSkinManager skins;
    skins.Init();
    ASSERT_EQ(skins.m_skinList.size(), 2u);
    EXPECT_EQ(skins.GetSkinName(skins.m_skinList[0]), "翠绿");
    EXPECT_EQ(skins.GetSkinName(skins.m_skinList[1]), "湖蓝");
    EXPECT_EQ(skins.GetSkinPath(), skins.m_skinList[0]);
    EXPECT_GT(skins.GetDlgBarBkLeftWidth(), 0);
    EXPECT_GT(skins.GetButtonWidth(), 0);
    HICON icon = skins.LoadSkinIcon(skins.m_skinList[1]);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);

    auto centre = [](HBITMAP bitmap) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF colour = GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    };
    std::vector<COLORREF> tables;
    for (int i = 0; i < 2; ++i) {
        SkinSwitch(skins.m_skinList[i].c_str(), 1);
        for (const char* name : {"TableBK", "SplitterVerBK", "SplitterHorBK", "DlgBarBK", "OperateBK", "DialogBK",
                                 "CommDlgBK", "MJ_ZHUANG"})
            EXPECT_NE(skinppGetBitmapRes(name), nullptr) << i << " " << name;
        tables.push_back(centre(skinppGetBitmapRes("TableBK")));
    }
    // Green cloth, then blue cloth.
    EXPECT_GT(GetGValue(tables[0]), GetBValue(tables[0]));
    EXPECT_GT(GetBValue(tables[1]), GetGValue(tables[1]));
    skins.Exit();
}

} // namespace
