#pragma once
// Everything the generator makes: each picture and sound of the executable
// with the path (relative to res/) under which the resource list names it.

#include <string>
#include <vector>

#include "tools/resgen/PictureFiles.h"

namespace resgen {

struct GeneratedFile {
    std::string path;  // "bitmaps/portrait.bmp", "sounds/29000.wav", ...
    Bytes bytes;
};

std::vector<GeneratedFile> MakePictures();
std::vector<GeneratedFile> MakeSounds();
// The shipped skins: "skins/skin1/...", "skins/skin2/...".
std::vector<GeneratedFile> MakeSkins();
// The face picker's emoticons: "faces/<n>.bmp" and "faces/face.ini".
std::vector<GeneratedFile> MakeFaces();
// The pictures of the run's web pages: "web/...".
std::vector<GeneratedFile> MakeWebPictures();

}  // namespace resgen
