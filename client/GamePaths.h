#pragma once
// The folders and files in which the client and the platform keep their
// settings, and the URLs of the platform's pages built from them. Folders end
// with a backslash; paths are built the Windows way and mapped by the layer.

#include <string>

// The platform's web root, in front of the rules and skin pages.
constexpr const char* PLATFORM_WEB_ROOT = "http://www.qorv.example/";
// The platform's default safe-box page, when the game ini names none.
constexpr const char* DEFAULT_COFFER_URL = "http://pay.qorv.example/zureroro/hall/888/coffer.aspx";

// Drive and directory of the program's own file.
std::string GetExeDir();
// "gvlt.ini" in the system folder: [SYSTEM] ExePath (the hall program) and
// [SYSTEM] UniqueID (the stored machine identifier).
std::string GetPlatformSettingsPath();
// [SYSTEM] ExePath of the platform settings file, empty when absent.
std::string GetHallExePath();
// Drive and directory of the hall program; empty when its path is unknown,
// so that the paths below it become relative names.
std::string GetPlatformDir();
// "temp\" under the program folder, created (when missing) at every call.
std::string GetTempDir();
// "Share\Image\portrait\" under the platform folder.
std::string GetPortraitDir();
// The picture of a portrait number in the portrait folder.
std::string GetPortraitFilePath(int portrait);

// The game's own ini: the short name in the program folder.
std::string GetGameIniPath(const char* shortName);
// The hall's ini in the platform folder (its [PROXY] section).
std::string GetHallIniPath();
// The platform's file of a user in the platform folder.
std::string GetUserFilePath(int userId);
// [SKIN] Path of the game ini: the skin ini of the current skin, or empty.
std::string GetSkinIniPath(const char* shortName);
// The advert domain file under the platform folder.
std::string GetAdvertDomainFile();
// A sound of the platform: sub-folder and file under "share\sound\".
std::string GetPlatformSoundPath(const char* subFolder, const char* file);

// "rules/<short name>.html" under the web root.
std::string GetRulesUrl(const char* shortName);
// "skin/<short name>/" under the web root.
std::string GetSkinPageUrl(const char* shortName);
// [ADVERT] WWW3 of the game ini, trimmed; when empty the advert window page
// under the room's advert base for the game.
std::string GetAdvertUrl(const char* shortName, const char* advertBase, int gameId);
// [ADVERT] CofferUrl of the game ini, trimmed; when empty DEFAULT_COFFER_URL.
std::string GetCofferUrl(const char* shortName);
