/*
 * Reads one skin. Open checks that the ini file exists and remembers its folder. PicturePath looks
 * a name up under [BitmapResource], then [JPGResource], and joins the value to that folder.
 * LoadPicture reads that file within a size limit, picks its format by extension or by leading
 * bytes, decodes it and converts the first frame to a 32-bit bitmap. Color starts from a system
 * default and replaces it only with a [SkinColor] entry that parses. Until Open succeeds, lookups
 * answer empty, null or the default.
 */
#include "platform/skin/SkinFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/File.h"
#include "platform/base/Profile.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/imaging/Picture.h"

namespace platform::skin {

namespace {

constexpr const char* kBitmapSection = "BitmapResource";
constexpr const char* kJpgSection = "JPGResource";
// Longer than any path the client builds; a longer value is cut and then
// simply names no file.
constexpr DWORD kValueSize = 520;

std::string ReadValue(const char* section, const char* key, const std::string& file) {
    char value[kValueSize] = {};
    // An absent key yields the empty default, which every caller treats as "not named by the
    // skin".
    GetPrivateProfileString(section, key, "", value, sizeof value, file.c_str());
    return value;
}

std::string FolderOf(const std::string& path) {
    // Both separators count, e.g. "C:\skins\blue\skin.ini" gives "C:\skins\blue\"; a bare file
    // name gives an empty folder, so picture values are used as they stand.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture format by the file's extension, else by its first bytes.
imaging::ImageFormat FormatOf(const std::string& path, const std::vector<uint8_t>& bytes) {
    const size_t dot = path.find_last_of('.');
    // The dot counts only when no separator follows it, so in "C:\a.b\pic" the text ".b\pic" is
    // not taken as an extension.
    if (dot != std::string::npos && path.find_first_of("\\/", dot) == std::string::npos) {
        const imaging::ImageFormat format = imaging::FormatFromExtension(std::string_view(path).substr(dot));
        if (format != imaging::ImageFormat::Unknown)
            return format;
    }
    // Reached when the extension is missing or unknown; the magic bytes of BMP, JPEG, PNG and GIF
    // decide.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return imaging::ImageFormat::Bmp;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return imaging::ImageFormat::Jpeg;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1A\n", 8) == 0)
        return imaging::ImageFormat::Png;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0)
        return imaging::ImageFormat::Gif;
    return imaging::ImageFormat::Unknown;
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = platform::OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // A failed ftell (-1), an empty file or one above kMaxPictureFileBytes is refused before any
    // memory is allocated.
    ok = ok && size > 0 && size <= kMaxPictureFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // A short read fails the whole load; the file is closed on every path once opened.
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// The first frame as an opaque 32-bit bitmap (blue, green, red, unused).
HBITMAP BitmapOf(const imaging::Picture& picture) {
    const int width = static_cast<int>(picture.Width());
    const int height = static_cast<int>(picture.Height());
    // Checked before allocating width * height pixels, so an oversized or zero-sized picture gives
    // null instead.
    if (!gdi::SurfaceSizeAllowed(width, height))
        return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                picture.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

// The next decimal number 0..255 after blanks; false when there is none.
bool NextComponent(const char*& text, int& value) {
    while (*text == ' ' || *text == '\t')
        ++text;
    // A digit is required here because strtol would accept a sign or skip newlines itself: "-5"
    // and "+5" fail.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // The first character is a digit, so the number is never negative; "256", or an overflow to
    // LONG_MAX, fails.
    if (number > 255)
        return false;
    value = static_cast<int>(number);
    text = end;
    return true;
}

} // namespace

COLORREF DefaultSkinColor(int index) {
    switch (index) {
    case kDialogBackgroundColor:
        return GetSysColor(COLOR_3DFACE);
    case kDialogTextColor:
        return GetSysColor(COLOR_WINDOWTEXT);
    case kSeparatorColor:
        return GetSysColor(COLOR_3DSHADOW);
    default:
        return RGB(0, 0, 0);
    }
}

bool ParseSkinColor(const char* text, COLORREF& colour) {
    if (!text)
        return false;
    int red = 0;
    int green = 0;
    int blue = 0;
    // E.g. "255 128 0" reads red 255, green 128, blue 0 and gives 0x000080FF.
    if (!NextComponent(text, red) || !NextComponent(text, green) || !NextComponent(text, blue))
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    // Trailing text such as a fourth number fails; colour is assigned only after every check
    // passes.
    if (*text != '\0')
        return false;
    colour = RGB(red, green, blue);
    return true;
}

bool SkinFile::Open(const std::string& iniPath) {
    // An empty path is refused without asking the file system.
    const DWORD attributes = iniPath.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(iniPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A failed Open also discards a skin opened earlier, so IsOpen turns false.
        m_iniPath.clear();
        m_folder.clear();
        return false;
    }
    m_iniPath = iniPath;
    m_folder = FolderOf(iniPath);
    return true;
}

std::string SkinFile::PicturePath(const char* name) const {
    if (!IsOpen() || !name || !*name)
        return {};
    std::string file = ReadValue(kBitmapSection, name, m_iniPath);
    if (file.empty())
        file = ReadValue(kJpgSection, name, m_iniPath);
    // The value is appended as is: folder "C:\skins\blue\" and "bk.bmp" give
    // "C:\skins\blue\bk.bmp".
    return file.empty() ? std::string() : m_folder + file;
}

HBITMAP SkinFile::LoadPicture(const char* name) const {
    const std::string path = PicturePath(name);
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadPictureFile(path, bytes))
        return nullptr;
    const imaging::ImageFormat format = FormatOf(path, bytes);
    imaging::Picture picture;
    if (format == imaging::ImageFormat::Unknown || !picture.Decode(bytes.data(), bytes.size(), format) ||
        !picture.IsValid())
        return nullptr;
    return BitmapOf(picture);
}

COLORREF SkinFile::Color(int index) const {
    COLORREF colour = DefaultSkinColor(index);
    // Negative indices never read the ini and keep the default, black; index 2 reads key "Color2".
    if (IsOpen() && index >= 0) {
        const std::string key = "Color" + std::to_string(index);
        // The result is ignored because a failed parse leaves colour at its default.
        ParseSkinColor(ReadValue(kSkinColorSection, key.c_str(), m_iniPath).c_str(), colour);
    }
    return colour;
}

} // namespace platform::skin
