#pragma once
// One skin as the skin library reads it: the folder of its "skin.ini", the
// pictures the ini names and the library's own colours. The ini is read
// through the private-profile reader, so names match without regard to case
// and values come trimmed.
//
// What the library reads of a skin.ini (the skin manager reads more):
//   [BitmapResource] <name>=<file>    a picture, relative to the skin folder
//   [JPGResource]    <name>=<file>    the same, looked up when the name is not
//                                     under [BitmapResource]
//   [SkinColor]      Color<n>=R G B   the colours of SkinGetColor, three
//                                     decimal numbers 0..255 separated by
//                                     blanks (0x00BBGGRR once read)
// Colour numbers: 0 the background of skinned dialogs, 1 their text, 2 the
// separator lines drawn on them. A skinned dialog's background is the
// picture "DialogBK", tiled, or colour 0 when the skin has no such picture.
// A flat push button (BS_FLAT) of control id N is drawn from the picture
// "FlatButtonN" when the skin has one: four frames of equal width side by
// side (normal, the pointer over it, pressed, disabled), the frame of the
// button's state stretched to the button; without the picture the button
// draws itself.

#include <string>

#include "platform/gdi/GdiTypes.h"

namespace platform::skin {

constexpr const char* kSkinColorSection = "SkinColor";
constexpr const char* kDialogPictureName = "DialogBK";
constexpr const char* kFlatButtonPicturePrefix = "FlatButton";
constexpr int kFlatButtonFrames = 4;
constexpr int kDialogBackgroundColor = 0;
constexpr int kDialogTextColor = 1;
constexpr int kSeparatorColor = 2;
// A picture file larger than this is refused before it is read.
constexpr long kMaxPictureFileBytes = 16L * 1024 * 1024;

// The colour of a number when the skin gives none (or none that parses):
// the system's face, text and shadow colours for 0, 1 and 2, black beyond.
COLORREF DefaultSkinColor(int index);
// "R G B" as three decimal numbers 0..255 separated by blanks; false (and
// colour untouched) for anything else, an empty text included.
bool ParseSkinColor(const char* text, COLORREF& colour);

class SkinFile {
public:
    // False when the ini file does not exist; the skin is then unusable.
    bool Open(const std::string& iniPath);
    bool IsOpen() const { return !m_iniPath.empty(); }
    const std::string& IniPath() const { return m_iniPath; }
    // Drive and directory of the ini path, with its separator.
    const std::string& Folder() const { return m_folder; }

    // The full path of a picture name, empty when the skin names none.
    std::string PicturePath(const char* name) const;
    // The picture decoded into a new bitmap the caller owns; null when the
    // name is unknown or the file is missing, too large or not a picture.
    HBITMAP LoadPicture(const char* name) const;
    COLORREF Color(int index) const;

private:
    std::string m_iniPath;
    std::string m_folder;
};

} // namespace platform::skin
