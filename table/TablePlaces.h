#pragma once
// Places on the table that its pictures are drawn to fit: where the control
// bar's picture buttons stand and where the settlement panel's lines are
// written, in which colours. The table lays them out from here and the art
// generator draws the pictures around them.

#include <cstdint>

namespace tableplaces {

// The control bar's picture buttons "音乐", "换肤", "托管" and "截图": centred
// at these x, this far above the screen's bottom.
constexpr int kPictureButtonXs[4] = {22, 65, 108, 151};
constexpr int kPictureButtonAboveBottom = 15;

// The settlement panel's text colours (0x00BBGGRR): white, and the orange
// highlight of the own row and the winner's lines.
constexpr uint32_t kPanelWhite = 0xFFFFFF;
constexpr uint32_t kPanelHighlight = 0x00A8FF;
// The panel's head lines: the winner's, the drawn hand's and the line of the
// dealer streak and hu kinds; all start at kPanelTextLeft.
constexpr int kPanelWinnerLineY = 54;
constexpr int kPanelDrawnLineY = 63;
constexpr int kPanelKindsLineY = 72;
constexpr int kPanelTextLeft = 18;
// One row per chair, from kPanelRowTop down.
constexpr int kPanelRowTop = 130;
constexpr int kPanelRowPitch = 19;

} // namespace tableplaces
