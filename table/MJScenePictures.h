#pragma once
// The pictures of the table's own sprites (ready icons, stamps, settlement
// panel, picture buttons, chat bubbles, dealer dice, score digits) and the
// icon table the seats' icon rows draw from.

#include <string>

#include "engine/ButtonFrame.h"
#include "engine/GameBaseApi.h"
#include "platform/base/Types.h"

class FrameButton;
struct AnimSequence;
struct ControlRecord;

// What the scene's objects share: the colour key (and back colour) of the
// table's pictures, where an object waits off the world until it is used,
// the layers of the table and of its buttons, the auto-play pictures' depth.
constexpr COLORREF kSceneKey = 0xff00ff;
constexpr int kSceneParked = -100;
constexpr int kSceneTableLayer = 2;
constexpr int kSceneButtonLayer = 4;
constexpr int kSceneAutoPlayDepth = 5010;

// Engine image ids of the sprites' pictures, all from the common folder
// (0: not loaded).
struct MJSpritePictures {
    DWORD ready = 0;          // "准备.pps" as "准备图标"
    DWORD jokerObject = 0;    // "JokerObject.bmp" as "王霸"
    DWORD offline = 0;        // "DuanXian.bmp" as "断线图标"
    DWORD ok = 0;             // "确定.pps"
    DWORD start = 0;          // "开始.pps"
    DWORD huStamp = 0;        // "胡图章.pps"
    DWORD dealerStamps[2] = {}; // "二老庄.pps", "三老庄.pps"
    DWORD silver = 0;         // "两.pps": the score's unit, 25 x 20
    DWORD lastDiscardFrame = 0; // "底框.pps"
    DWORD music = 0;          // "音乐.pps"
    DWORD skin = 0;           // "换肤.pps"
    DWORD autoPlay = 0;       // "托管.pps"
    DWORD screenshot = 0;     // "截图.pps"
    DWORD autoPlaySign = 0;   // "托管中.pps"
    DWORD chat[4] = {};       // "chatleft", "chatup", "chatright", "chatbottom"
    DWORD dealerDice[2] = {}; // "dice1", "dice2"
    DWORD scoreDigits = 0;    // "数字1.pps": the score's digits, 14 x 20 each
};

// One entry of the icon table: in use, its name and its picture; two spare
// words.
struct MJIconEntry {
    int inUse = 0;
    const char* name = nullptr;
    ImageDesc picture;
    int spare[2] = {};
};

// A bar-frame list: the image descriptors a button frame is built from, in
// the order the frame reads them (left cap, right cap, middle tile), in a
// growable engine block; the bitmap record points at them.
struct MJBarFrameList {
    ImageDesc* items = nullptr;
    int count = 0;    // descriptors held
    int capacity = 0; // descriptors the block has room for
    ButtonFrameBitmap bitmap;
};
static_assert(sizeof(ImageDesc) == 6 * sizeof(DWORD), "a frame reads six-word descriptors");
