// The wall, the last discards, the discard and flower rows and the wall counts:
// the tile geometry of the table and the layouts that draw those records.
#include "table/MJGame.h"

void CMJGame::LayoutWall() {}
void CMJGame::LayoutLastDiscards(int) {}
void CMJGame::GetHandArea(int, RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}
