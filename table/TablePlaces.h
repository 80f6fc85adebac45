#pragma once
// Places on the table that its pictures are drawn to fit: where the control
// bar's picture buttons stand and where the settlement panel's lines and the
// chat bubbles' texts are written, in which colours. The table lays them out from here and the art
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

// The chat bubbles ("chatleft.png", "chatup.png", "chatright.png",
// "chatbottom.png") and the plane their text is written on, centred on the
// bubble: the text, in this colour, starts this far down the text plane
// (further down on the top seat's bubble, whose tail is at its top).
constexpr int kBubbleWidth = 187;
constexpr int kBubbleHeight = 144;
constexpr int kBubbleTextPlaneWidth = 115;
constexpr int kBubbleTextPlaneHeight = 100;
constexpr uint32_t kBubbleTextColour = 0xFFFFFF;
constexpr int kBubbleTextTop = 15;
constexpr int kTopBubbleTextTop = 40;

} // namespace tableplaces
