#pragma once
// The mouse a person moves and presses and the keys they type, through the
// display the program runs on: the headless display's input calls, or the X server's test
// extension under the SDL2 display, so that the press travels X -> SDL2 ->
// the display thread -> the window's messages as a real mouse's would.

#include <memory>
#include <string>

#include "platform/win.h"

class PointerInput {
public:
    virtual ~PointerInput() = default;
    // Screen coordinates.
    virtual void MoveTo(POINT point) = 0;
    virtual void LeftDown() = 0;
    virtual void LeftUp() = 0;
    virtual void RightDown() = 0;
    virtual void RightUp() = 0;
    // A key pressed and released (a virtual-key code); false when this
    // input cannot type it.
    virtual bool PressKey(UINT key) = 0;
    // GBK text typed into the focus window; false when this input cannot
    // type it (the X server's keyboard types printable ASCII only).
    virtual bool TypeText(const std::string& gbk) = 0;
    // Which way the presses go, for the player's log.
    virtual const char* Name() const = 0;
};

// The input of the display in use; null when the X server cannot be opened
// under the SDL2 display.
std::unique_ptr<PointerInput> MakePointerInput();
