#pragma once
// CSkinManager finds the skins installed in the program's "skins" folder,
// remembers which one is chosen (the game ini's [SKIN] Path), hands its path
// to the skin library, offers the skin menu and answers the layout and colour
// questions of the current skin's "skin.ini". The application owns one and
// hands it out through GetSkinManager.

#include <map>
#include <string>

#include "platform/classlib.h"

// The skin menu's commands: the skins web page, then one per listed skin.
constexpr int SKIN_COMMAND_WEB_PAGE = 20000;
constexpr int SKIN_COMMAND_FIRST = 20001;
constexpr int SKIN_COMMAND_LAST = 20064; // the frame accepts at most 64 skins
constexpr UINT SKIN_MENU_RESOURCE = 131;

class CSkinManager {
public:
    CSkinManager() = default;
    virtual ~CSkinManager() = default;

    // ---- In slot order ----
    // Start-up: the chosen skin (or the first installed one), the skin list,
    // the skin library loaded with it.
    virtual void Init();
    // Shut-down: releases the skin library when a skin is in use.
    virtual void Exit();
    // Fills the skin list from the program's "skins" folder.
    virtual void EnumSkins();
    // Stores the path and writes it to the game ini; the skin library is not called.
    virtual void SetSkin(const std::string& path);
    virtual BOOL HasSkin();
    virtual BOOL IsCurrent(const std::string& path);
    // The list number of the current skin, -1 when none.
    virtual int FindCurrentSkin();
    // Shows the skin menu at a screen point (right-aligned at x) for the
    // owner; the chosen command, 0 when nothing was chosen.
    virtual int TrackSkinMenu(int x, int y, CWnd* owner);
    virtual std::string GetSkinPath();
    // Drive and directory of the skin path (ending with its separator).
    virtual std::string GetSkinFolder();
    virtual std::string GetJpgResourcePath(const std::string& name);
    virtual std::string GetBitmapResourcePath(const std::string& name);
    // [SKIN] Name of any "skin.ini", "方案" by default.
    virtual std::string GetSkinName(const std::string& skinIniPath);
    // "skin.ico" of that skin's folder, null when missing.
    virtual HICON LoadSkinIcon(const std::string& skinIniPath);
    virtual COLORREF GetColor(const std::string& section, const std::string& key, COLORREF defaultColor);
    virtual int GetDlgBarBkLeftWidth();
    virtual int GetAdvertLeft();
    virtual int GetAdvertTop();
    virtual int GetButtonWidth();
    virtual int GetButtonHeight();
    virtual int GetSplitterWidth();
    virtual int GetSplitterHeight();
    // [FRAMECOLOR] LeftIn, LeftOut, RightIn, RightOut.
    virtual void GetFrameColors(COLORREF& leftIn, COLORREF& leftOut, COLORREF& rightIn, COLORREF& rightOut);
    // ---- end of slots ----

    // The skin number -> path of its "skin.ini"; the frame turns a menu
    // command into a path through it.
    std::map<int, std::string> m_skinList;
    // The path the frame applies when its apply-skin timer fires.
    std::string m_pendingPath;

protected:
    std::string m_skinPath;
};
