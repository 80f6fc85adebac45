/*
 * Picks the current skin and lists the installed ones. Init uses the game ini's chosen skin when
 * its file exists, otherwise skins\skin1, and then loads the skin library. EnumSkins numbers every
 * skins subfolder that holds a "skin.ini", and TrackSkinMenu turns those numbers into menu
 * commands. Every layout and colour query reads m_skinPath; with no skin chosen, each one returns
 * its default.
 */
#include "client/SkinManager.h"

#include <cstring>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "net/VxlUtil.h"
#include "platform/win.h"
#include "widgets/OwnerDrawMenu.h"

namespace {

constexpr const char* kSkinSection = "SKIN";
constexpr const char* kDefaultSkinName = "方案";
constexpr const char* kMoreSkinsText = "更多皮肤...";
// The placeholder item of the menu resource, removed once the skins are in.
constexpr UINT kPlaceholderCommand = 32800;
// Colour values are read up to this many characters.
constexpr DWORD kColorValueSize = 259;

// A COLORREF holds 0x00BBGGRR, so 0xC8D0D4 means red 0xD4, green 0xD0 and blue 0xC8.
constexpr COLORREF kDefaultLeftIn = 0x000000;
constexpr COLORREF kDefaultLeftOut = 0x808080;
constexpr COLORREF kDefaultRightIn = 0xC8D0D4;
constexpr COLORREF kDefaultRightOut = 0xFFFFFF;

// Returns true only for an existing path that is not a directory, so a folder named like the ini
// never counts.
bool IsFile(const std::string& path) {
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program's "skins" folder, with its separator.
std::string SkinsFolder() {
    // The result ends with a backslash, so file and folder names are appended directly.
    return GetExeDir() + "skins\\";
}

// The application's short name names the game ini.
std::string ShortName() {
    CGameApp* app = CGameApp::GetApp();
    // Returns an empty short name when there is no application object.
    return app ? app->GetShortName() : std::string();
}

std::string FolderOf(const std::string& path) {
    char folder[MAX_PATH] = {};
    GetPathParts(path.c_str(), PATH_DRIVE | PATH_DIR, folder, sizeof folder);
    return folder;
}

// A value of an ini file trimmed of blanks; empty for an empty file name.
std::string ReadTrimmed(const std::string& file, const char* section, const char* key) {
    // A null key gives an empty value, so a resource path then falls back to the skin folder
    // alone.
    if (file.empty() || !key)
        return {};
    char value[MAX_PATH] = {};
    // Longer values are cut to MAX_PATH - 1 characters.
    GetPrivateProfileString(section, key, "", value, sizeof value, file.c_str());
    return TrimSpaces(value);
}

int ReadInt(const std::string& file, const char* section, const char* key, int defaultValue) {
    if (file.empty())
        return defaultValue;
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, file.c_str()));
}

} // namespace

void CSkinManager::Init() {
    // A chosen skin whose file still exists is taken as it is, without rewriting the game ini.
    const std::string chosen = GetSkinIniPath(ShortName().c_str());
    if (IsFile(chosen)) {
        m_skinPath = chosen;
    } else {
        // The fallback goes through SetSkin, so it is also written to the game ini. When neither
        // file exists, m_skinPath stays empty and the skin library is never loaded.
        const std::string fallback = SkinsFolder() + "skin1\\skin.ini";
        if (IsFile(fallback))
            SetSkin(fallback);
    }
    // The list is filled after the choice and does not depend on it.
    EnumSkins();
    if (HasSkin())
        SkinLoad(m_skinPath.c_str(), 1);
}

void CSkinManager::Exit() {
    if (!HasSkin())
        return;
    // Clearing the path makes HasSkin FALSE, so a second Exit does nothing.
    SkinRelease();
    m_skinPath.clear();
}

void CSkinManager::EnumSkins() {
    // The list is made anew, so that a skin removed since the last listing
    // never stays under its old number.
    m_skinList.clear();
    const std::string folder = SkinsFolder();
    WIN32_FIND_DATA found;
    // No skins folder means an empty list.
    HANDLE find = FindFirstFile((folder + "*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Numbers run from 0 without gaps, in the order the find calls return the folders. A folder
    // without "skin.ini" takes no number, so a skin's number can change between listings.
    int number = 0;
    do {
        // Only real subfolders are considered: files and the "." and ".." entries are skipped.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || std::strcmp(found.cFileName, ".") == 0 ||
            std::strcmp(found.cFileName, "..") == 0)
            continue;
        const std::string candidate = folder + found.cFileName + "\\skin.ini";
        if (IsFile(candidate))
            m_skinList[number++] = candidate;
    } while (FindNextFile(find, &found));
    FindClose(find);
}

void CSkinManager::SetSkin(const std::string& path) {
    m_skinPath = path;
    // The path is stored under [SKIN] Path of the game ini named by the short name.
    WritePrivateProfileString(kSkinSection, "Path", m_skinPath.c_str(), GetGameIniPath(ShortName().c_str()).c_str());
}

BOOL CSkinManager::HasSkin() {
    return m_skinPath.empty() ? FALSE : TRUE;
}

BOOL CSkinManager::IsCurrent(const std::string& path) {
    // Paths that differ only in letter case count as the same skin.
    return platform::GbkEqualsNoCase(path, m_skinPath) ? TRUE : FALSE;
}

int CSkinManager::FindCurrentSkin() {
    // The first matching entry wins. With an empty list or no current skin, the result is -1.
    for (const auto& [number, path] : m_skinList)
        if (IsCurrent(path))
            return number;
    return -1;
}

int CSkinManager::TrackSkinMenu(int x, int y, CWnd* owner) {
    COwnerDrawMenu menu;
    if (!menu.LoadMenu(SKIN_MENU_RESOURCE))
        return 0;
    // Returns 0 both when the resource fails to load and when its first submenu is not an
    // owner-draw menu.
    auto* popup = dynamic_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    if (!popup) {
        menu.DestroyMenu();
        return 0;
    }
    // Each skin goes in at the top, the last number first, so that the menu
    // lists them in ascending order. The frame takes only the commands up to
    // SKIN_COMMAND_LAST, so skins beyond that are not offered.
    UINT listed = 0;
    for (auto entry = m_skinList.rbegin(); entry != m_skinList.rend(); ++entry) {
        // For example, skin 0 gets command 20001 and skin 63 gets 20064. Skin 64 would get 20065
        // and is skipped.
        const int command = SKIN_COMMAND_FIRST + entry->first;
        // Negative numbers are skipped too, since m_skinList is public and may hold entries
        // EnumSkins did not make.
        if (entry->first < 0 || command > SKIN_COMMAND_LAST)
            continue;
        const UINT check = IsCurrent(entry->second) ? MF_CHECKED : MF_UNCHECKED;
        popup->InsertItem(0, MF_BYPOSITION | MF_STRING | check, static_cast<UINT_PTR>(command),
                          GetSkinName(entry->second).c_str());
        ++listed;
    }
    if (listed > 0)
        popup->InsertItem(listed, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    // The placeholder is removed only after the skins are inserted, so positions 0 to listed - 1
    // hold exactly the skins.
    popup->RemoveMenu(kPlaceholderCommand, MF_BYCOMMAND);
    popup->AppendItem(MF_STRING, SKIN_COMMAND_WEB_PAGE, kMoreSkinsText);
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it, and 0 when the
    // menu is dismissed.
    const int command = popup->TrackPopupMenu(TPM_RIGHTALIGN | TPM_RETURNCMD, x, y, owner);
    menu.DestroyMenu();
    return command;
}

std::string CSkinManager::GetSkinPath() {
    return m_skinPath;
}

std::string CSkinManager::GetSkinFolder() {
    return FolderOf(m_skinPath);
}

std::string CSkinManager::GetJpgResourcePath(const std::string& name) {
    // The result is the skin folder plus the [JPGResource] value. A missing key yields the folder
    // alone.
    return GetSkinFolder() + ReadTrimmed(m_skinPath, "JPGResource", name.c_str());
}

std::string CSkinManager::GetBitmapResourcePath(const std::string& name) {
    return GetSkinFolder() + ReadTrimmed(m_skinPath, "BitmapResource", name.c_str());
}

std::string CSkinManager::GetSkinName(const std::string& skinIniPath) {
    if (skinIniPath.empty())
        return kDefaultSkinName;
    char name[MAX_PATH] = {};
    // The default name is used when the key or the file is missing.
    GetPrivateProfileString(kSkinSection, "Name", kDefaultSkinName, name, sizeof name, skinIniPath.c_str());
    return name;
}

HICON CSkinManager::LoadSkinIcon(const std::string& skinIniPath) {
    if (skinIniPath.empty())
        return nullptr;
    const std::string icon = FolderOf(skinIniPath) + "skin.ico";
    // Returns null when the icon file is missing. Without LR_SHARED, the icon returned belongs to
    // the caller.
    return static_cast<HICON>(LoadImage(nullptr, icon.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

COLORREF CSkinManager::GetColor(const std::string& section, const std::string& key, COLORREF defaultColor) {
    if (m_skinPath.empty())
        return defaultColor;
    // The value is read into 259 characters, then trimmed and handed to ParseRgb with the default.
    char value[kColorValueSize] = {};
    GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, m_skinPath.c_str());
    return ParseRgb(TrimSpaces(value), defaultColor);
}

// With no skin or a missing key, these getters return 0, 3, 3, 0, 0, 8 and 6 in turn.
int CSkinManager::GetDlgBarBkLeftWidth() {
    return ReadInt(m_skinPath, "BitmapResource", "DlgBarBKLeftWidth", 0);
}

int CSkinManager::GetAdvertLeft() {
    return ReadInt(m_skinPath, "DLGBAR", "AdvertLeft", 3);
}

int CSkinManager::GetAdvertTop() {
    return ReadInt(m_skinPath, "DLGBAR", "AdvertTop", 3);
}

int CSkinManager::GetButtonWidth() {
    return ReadInt(m_skinPath, "DLGBAR", "BTNWidth", 0);
}

int CSkinManager::GetButtonHeight() {
    return ReadInt(m_skinPath, "DLGBAR", "BTNHeight", 0);
}

int CSkinManager::GetSplitterWidth() {
    return ReadInt(m_skinPath, "SPLITTER", "VerWidth", 8);
}

int CSkinManager::GetSplitterHeight() {
    return ReadInt(m_skinPath, "SPLITTER", "HorHeight", 6);
}

void CSkinManager::GetFrameColors(COLORREF& leftIn, COLORREF& leftOut, COLORREF& rightIn, COLORREF& rightOut) {
    leftIn = GetColor("FRAMECOLOR", "LeftIn", kDefaultLeftIn);
    leftOut = GetColor("FRAMECOLOR", "LeftOut", kDefaultLeftOut);
    rightIn = GetColor("FRAMECOLOR", "RightIn", kDefaultRightIn);
    rightOut = GetColor("FRAMECOLOR", "RightOut", kDefaultRightOut);
}
