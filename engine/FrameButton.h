#pragma once
// The engine's picture button: shows its state by the frame of a four-frame
// sprite (0 normal, 1 hot, 2 pressed, 3 disabled) and keeps a plane on top of
// the sprite for text.
#include "engine/ControlBase.h"
#include "engine/EngineMessage.h"
#include "engine/ScriptValue.h"
#include "platform/base/Types.h"

// Frames of a frame button's picture.
constexpr int kFrameNormal = 0;
constexpr int kFrameHot = 1;
constexpr int kFramePressed = 2;
constexpr int kFrameDisabled = 3;
// Link flags of the overlay plane under the sprite: owned, rotate, show/hide,
// alpha, refresh, size, clip, depth, move.
constexpr DWORD kFrameOverlayLinkFlags = 0x1C06F;

class FrameButton : public ControlBase {
public:
    ~FrameButton() override;

    void FreeData() override;
    int OnMessage(EngineMessage* msg) override;
    void RegisterEvents() override;
    // The sprite of frame 0 of the named picture in layer 4, the click
    // message {msg, param, target} and the overlay plane.
    virtual void Create(const char* imageName, DWORD msg, void* param, DWORD target);
    virtual void SetFrame(int frame);

    // Each value is a built-in sound number or a sound file name.
    void SetSounds(const CScriptValue& press, const CScriptValue& enter, const CScriptValue& leave);
    void SetText(const CScriptValue& text) { m_text = text; }
    const CScriptValue& GetText() const { return m_text; }
    void SetHotKey(DWORD key) { m_dwHotKey = key; }
    // A block of AllocParamBlock that the button owns and frees (length > 0).
    void SetUserData(void* data, DWORD length);
    void* GetUserData() const { return m_pUserData; }

    DWORD GetSpriteId() const { return m_dwSpriteId; }
    DWORD GetOverlayId() const { return m_dwOverlayId; }
    const EngineMessage& GetClickMessage() const { return m_click; }
    // A click sends this message from now on; message 0 sends nothing.
    void SetClickMessage(const EngineMessage& click) { m_click = click; }

    // An empty value plays nothing, a nonzero number the built-in sound of
    // that number, any other text the sound file of that name.
    void PlaySoundValue(const CScriptValue& value);

private:
    Entity* GetSprite();
    void SendClick();

    DWORD m_dwOverlayId = 0;
    DWORD m_dwSpriteId = 0;
    CScriptValue m_enterSound;
    CScriptValue m_leaveSound;
    CScriptValue m_pressSound;
    CScriptValue m_text;
    EngineMessage m_click;
    DWORD m_dwHotKey = 0;
    void* m_pUserData = nullptr;
    DWORD m_dwUserDataLength = 0;
};
