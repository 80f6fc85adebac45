#pragma once
// The tile pictures: the 47 faces in frame order (table/MJTile.h's
// TileFrameIndex) in every pose and size the table's geometry draws, and the
// backs, standing sides and wall pieces.

#include <map>
#include <tuple>

#include "tools/tableart/ArtCanvas.h"
#include "tools/tableart/ArtFont.h"
#include "tools/tableart/TableStyle.h"

namespace tableart {

struct ArtFonts {
    ArtFont serif{kSerifFontPath};
    ArtFont sans{kSansFontPath};
    bool Ok() const { return serif.Ok() && sans.Ok(); }
    // Faces already painted, by frame and size: the styles share them.
    mutable std::map<std::tuple<int, int, int>, ArtCanvas> faces;
};

// The symbols of one face frame, upright, w x h, on a transparent ground.
ArtCanvas FaceSymbols(const ArtFonts& fonts, int frame, int w, int h);

// Own hand faces: 47 frames of w x h side by side.
ArtCanvas LargeFaces(const ArtFonts& fonts, const TableStyle& style, int w, int h, bool wild);
// Lying face-up tiles of pose 0-3 (A-D): 47 frames of the pose's drawn size.
ArtCanvas MiddleFaces(const ArtFonts& fonts, const TableStyle& style, int pose, bool wild);
// Face-down lying tiles: 0 the 33 x 32 of seats 0 and 2, 1 the 26 x 36 of
// seats 1 and 3.
ArtCanvas LyingBack(const TableStyle& style, int which);
// Standing tiles of the other seats: 0 left (19 x 49), 1 top (26 x 37), 2 right.
ArtCanvas StandingSide(const TableStyle& style, int which);
// Wall faces (0: seats 0 and 2, stride 22, read 23 x 22; 1: seats 1 and 3,
// stride 17, read 16 x 27) and the wall backs of the same sizes.
ArtCanvas WallFaces(const ArtFonts& fonts, const TableStyle& style, int which);
ArtCanvas WallBack(const TableStyle& style, int which);

}  // namespace tableart
