#pragma once
// The picture, source x and size of one hand-array record: standing tiles
// of the four hands and the lying tiles of their melds. Kept apart from the
// layout so that the whole table can be checked case by case.

#include "table/MJTile.h"

struct MJHandPicture {
    DWORD image = 0;
    int srcX = 0;
    int width = 0;
    int height = 0;
    // Which face picture it is, for the wild-tile version: 0-3 the lying
    // faces of poses A-D, kHandPictureLarge the own hand's faces, -1 a back
    // or a standing side (never changed).
    int facePicture = -1;
    // A meld tile lying sideways across a row that runs left or right (the
    // own and the top seat) is the seat's own upright lying tile turned a
    // quarter, face and body together, as the tile lies on a real table:
    // the frame (srcWidth x srcHeight) is drawn turned by angle degrees
    // (counter-clockwise) into width x height, dx right of and dy below the
    // record's place. Otherwise angle, dx and dy are 0 and the frame is
    // width x height.
    double angle = 0.0;
    int srcWidth = 0;
    int srcHeight = 0;
    int dx = 0;
    int dy = 0;
};
constexpr int kHandPictureLarge = 4;

// The drawn size of a pose: lying poses A-D and the standing hands E-G.
inline void PoseSize(const MJTileGeometry& g, int pose, int* width, int* height) {
    const MJTilePose& s = g.poses[pose];
    switch (pose) {
    case kPoseA:
    case kPoseC: *width = s.b; *height = s.a + s.c; break;
    case kPoseE:
    case kPoseG: *width = s.c; *height = s.a + s.b; break;
    default: *width = s.a; *height = s.b + s.c; break; // B, D, F
    }
}

// Chooses the picture of a record of the seat's hand array. kind 2: a tile
// held in the hand (seat 3 its large face; seats 0-2 a standing side when
// faceUp is 2, their own lying face when it is 1); kind 3: a meld tile
// (face up: the lying face of pose (pose + 2) mod 4 in pose's size; face
// down: the back of seats 0/2 or 1/3; a sideways tile of seats 1 and 3:
// see MJHandPicture). Answers false for a held tile of seats 0-2 whose
// faceUp is neither 1 nor 2 (the hand's data is wrong).
inline bool ChooseHandPicture(const MJTablePictures& pictures, const MJTileGeometry& g, int seat, int kind,
                              int faceUp, int pose, int frame, MJHandPicture* out) {
    MJHandPicture p;
    if (kind == kTileKindHand && seat == 3) {
        p.image = pictures.large;
        p.width = g.ownWidth;
        p.height = g.ownHeight;
        p.srcX = frame * p.width;
        p.facePicture = kHandPictureLarge;
    } else if (kind == kTileKindHand) {
        if (faceUp == 2) {
            p.image = pictures.side[seat];
            PoseSize(g, kPoseE + seat, &p.width, &p.height);
        } else if (faceUp == 1) {
            p.image = pictures.middle[seat];
            PoseSize(g, seat, &p.width, &p.height);
            p.srcX = frame * p.width;
            p.facePicture = seat;
        } else {
            return false;
        }
    } else if (faceUp == 0) {
        const int back = seat % 2;
        p.image = pictures.back[back];
        PoseSize(g, back == 0 ? kPoseA : kPoseB, &p.width, &p.height);
    } else {
        const int q = ((pose % 4) + 4) % 4;
        const int upright = (seat + 2) % 4;
        if ((seat == 1 || seat == 3) && q % 2 == 0) {
            // Sideways in a row that runs left or right: the seat's upright
            // tile turned toward q, in the sideways place (the crossing
            // pose's width) less two pixels at each end, so that two turned
            // tiles side by side (a meld's last and the next one's first)
            // stay two tiles, and resting on the row's side nearest its
            // player, like the upright tiles beside it.
            int placeWidth = 0, placeHeight = 0;
            PoseSize(g, q, &placeWidth, &placeHeight);
            PoseSize(g, upright, &p.srcWidth, &p.srcHeight);
            p.image = pictures.middle[seat];
            p.srcX = frame * p.srcWidth;
            p.facePicture = seat;
            p.width = placeWidth - 4;
            p.height = p.srcWidth;
            p.dx = 2;
            // Counter-clockwise quarters from the upright face's top to q:
            // seats in clockwise screen order are 1 (up), 2, 3, 0.
            p.angle = (q - upright + 4) % 4 == 1 ? -90.0 : 90.0;
            p.dy = seat == 3 ? placeHeight - p.height : 0;
        } else {
            const int picture = (q + 2) % 4;
            p.image = pictures.middle[picture];
            PoseSize(g, q, &p.width, &p.height);
            p.srcX = frame * p.width;
            p.facePicture = picture;
        }
    }
    if (p.srcWidth == 0) {
        p.srcWidth = p.width;
        p.srcHeight = p.height;
    }
    *out = p;
    return true;
}
