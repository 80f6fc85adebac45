/*
 * Builds, as strings, the folders, files and page addresses of the client and the platform from
 * four roots: the program's folder, the system folder, the hall program's folder and the web root.
 * Nothing is cached: every call reads the module path and the ini files again, so a changed
 * setting shows at the next call. The platform folder comes from [SYSTEM] ExePath of the settings
 * file in the system folder, and every path under it follows that setting.
 */
#include "client/GamePaths.h"

#include <cstdarg>
#include <cstdio>

#include "client/GameUtil.h"
#include "client/UrlListFile.h"
#include "net/VxlUtil.h"
#include "platform/win.h"

namespace {

// printf into a string; every path and URL here fits in a few MAX_PATHs.
std::string Format(const char* format, ...) {
    // vsnprintf stops at the buffer's size, so a longer result is cut short rather than written
    // past the buffer.
    char text[4 * MAX_PATH] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A key of an ini file, trimmed of blanks; empty when absent.
std::string ReadTrimmedKey(const char* section, const char* key, const std::string& file) {
    char value[MAX_PATH] = {};
    // The empty default makes an absent key or file give an empty value, which the callers take as
    // not configured.
    GetPrivateProfileString(section, key, "", value, sizeof value, file.c_str());
    return TrimSpaces(value);
}

} // namespace

std::string GetExeDir() {
    char folder[MAX_PATH] = {};
    GetModuleDir(folder, sizeof folder);
    return folder;
}

std::string GetPlatformSettingsPath() {
    char system[MAX_PATH] = {};
    GetSystemDirectory(system, sizeof system);
    return Format("%s\\gvlt.ini", system);
}

std::string GetHallExePath() {
    char path[MAX_PATH] = {};
    GetPrivateProfileString("SYSTEM", "ExePath", "", path, sizeof path, GetPlatformSettingsPath().c_str());
    return path;
}

std::string GetPlatformDir() {
    char folder[MAX_PATH] = {};
    GetPathParts(GetHallExePath().c_str(), PATH_DRIVE | PATH_DIR, folder, sizeof folder);
    return folder;
}

std::string GetTempDir() {
    const std::string folder = Format("%stemp\\", GetExeDir().c_str());
    CreateDirectory(folder.c_str(), nullptr); // an existing folder is fine
    return folder;
}

std::string GetPortraitDir() {
    return Format("%sShare\\Image\\portrait\\", GetPlatformDir().c_str());
}

std::string GetPortraitFilePath(int portrait) {
    // For portrait 12 this gives "<platform folder>Share\Image\portrait\12_0.bmp".
    return Format("%s%d_0.bmp", GetPortraitDir().c_str(), portrait);
}

std::string GetGameIniPath(const char* shortName) {
    // A null short name gives ".ini" in the program folder.
    return Format("%s%s.ini", GetExeDir().c_str(), shortName ? shortName : "");
}

std::string GetHallIniPath() {
    return Format("%s%s.ini", GetPlatformDir().c_str(), "ZureRoro");
}

std::string GetUserFilePath(int userId) {
    return Format("%susers\\%d.dat", GetPlatformDir().c_str(), userId);
}

std::string GetSkinIniPath(const char* shortName) {
    char path[MAX_PATH] = {};
    GetPrivateProfileString("SKIN", "Path", "", path, sizeof path, GetGameIniPath(shortName).c_str());
    return path;
}

std::string GetAdvertDomainFile() {
    return UrlListFileIn(GetPlatformDir());
}

std::string GetPlatformSoundPath(const char* subFolder, const char* file) {
    return Format("%sshare\\sound\\%s\\%s", GetPlatformDir().c_str(), subFolder ? subFolder : "",
                  file ? file : "");
}

std::string GetRulesUrl(const char* shortName) {
    return Format("%srules/%s.html", PLATFORM_WEB_ROOT, shortName ? shortName : "");
}

std::string GetSkinPageUrl(const char* shortName) {
    return Format("%sskin/%s/", PLATFORM_WEB_ROOT, shortName ? shortName : "");
}

std::string GetAdvertUrl(const char* shortName, const char* advertBase, int gameId) {
    // With no WWW3 key, advert base "B" and game 305 give "B/advert/window/305/zq.htm"; a null
    // base makes the path start at "/advert".
    const std::string url = ReadTrimmedKey("ADVERT", "WWW3", GetGameIniPath(shortName));
    if (!url.empty())
        return url;
    return Format("%s/advert/window/%d/zq.htm", advertBase ? advertBase : "", gameId);
}

std::string GetCofferUrl(const char* shortName) {
    const std::string url = ReadTrimmedKey("ADVERT", "CofferUrl", GetGameIniPath(shortName));
    return url.empty() ? std::string(DEFAULT_COFFER_URL) : url;
}
