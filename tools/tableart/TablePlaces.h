#pragma once
// Where the table puts some of the pictures and writes on them (its own
// places, from the table's header), and what the art derives from them.

#include <cstdint>

#include "table/TablePlaces.h"

// The control bar's picture buttons "音乐", "换肤", "托管" and "截图": centred
// at these x and this far above the screen's bottom.
namespace tableart::controlbar {

using tableplaces::kPictureButtonAboveBottom;
using tableplaces::kPictureButtonXs;

}  // namespace tableart::controlbar

// The settlement panel ("结算.pps"): the lines the table writes on and their
// colours. The picture keeps its bands and rules clear of these lines, and
// its body dark enough for both colours.
namespace tableart::settlement {

constexpr int kWidth = 400;
constexpr int kHeight = 257;

// The panel's text: 12 pixels high, one line from its top.
constexpr int kTextHeight = 12;
// Colours as the table passes them (0x00BBGGRR): white, and the orange
// highlight of the own row and the winner's lines.
constexpr uint32_t kWhiteText = tableplaces::kPanelWhite;
constexpr uint32_t kHighlightText = tableplaces::kPanelHighlight;

// Texts start at this x; the longest (a silver of seven digits) ends before
// kTextRight.
constexpr int kTextLeft = tableplaces::kPanelTextLeft;
constexpr int kTextRight = 384;

// The head: the winner's line, the drawn hand's line and the line of the
// dealer streak and hu kinds.
constexpr int kHeadLineTops[] = {tableplaces::kPanelWinnerLineY, tableplaces::kPanelDrawnLineY,
                                 tableplaces::kPanelKindsLineY};
constexpr int kHeadTop = kHeadLineTops[0];
constexpr int kHeadBottom = kHeadLineTops[2] + kTextHeight;

// One row per chair.
constexpr int kRows = 4;
constexpr int kRowTop = tableplaces::kPanelRowTop;
constexpr int kRowPitch = tableplaces::kPanelRowPitch;
constexpr int RowTop(int row) { return kRowTop + kRowPitch * row; }
// The rule above a row: in the middle of the gap between the rows' lines
// (row kRows: the rule below the last row).
constexpr int RuleY(int row) { return RowTop(row) - (kRowPitch - kTextHeight + 1) / 2; }

// The "确定" button's centre on the panel.
constexpr int kOkCentreY = kHeight / 2 + 105;

}  // namespace tableart::settlement

// The chat bubbles: where the table writes on them, in white (the text plane
// centred on the bubble, from the text's top down). The bubble is dark there.
namespace tableart::chatbubble {

constexpr int kWidth = tableplaces::kBubbleWidth;
constexpr int kHeight = tableplaces::kBubbleHeight;
constexpr uint32_t kText = tableplaces::kBubbleTextColour;
constexpr int kTextLeft = (kWidth - tableplaces::kBubbleTextPlaneWidth) / 2;
constexpr int kTextRight = kTextLeft + tableplaces::kBubbleTextPlaneWidth;
constexpr int kTextTop = (kHeight - tableplaces::kBubbleTextPlaneHeight) / 2 + tableplaces::kBubbleTextTop;
constexpr int kTextBottom = (kHeight + tableplaces::kBubbleTextPlaneHeight) / 2;

}  // namespace tableart::chatbubble
