/*
 * Builds a clickable button out of a frame sprite in layer 4 plus an optional plane overlay linked
 * as its child, then answers control messages. Entering, leaving, pressing, disabling and enabling
 * switch the sprite's frame and play the matching sound; a click or the hot key sends the stored
 * message. Create must run before messages arrive. The sprite is always reached by id through the
 * core, and user data is owned until it is replaced or destroyed.
 */
#include "engine/FrameButton.h"

#include "engine/AdvancedButton.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/ResourceManager.h"
#include "engine/Sprite.h"

namespace {

constexpr int kFrameButtonLayer = 4;
constexpr LONG kFrameButtonZ = 1;
// Where the sprite waits until its owner places it.
constexpr int kFrameButtonParkedAt = -100000;
constexpr BYTE kIntegerType = 10;

} // namespace

// A qualified call, so this class's own FreeData runs during destruction.
FrameButton::~FrameButton() {
    FrameButton::FreeData();
}

void FrameButton::FreeData() {
    // Frees only a block with a nonzero length, then always resets, so a second call does nothing.
    if (m_dwUserDataLength != 0 && m_pUserData != nullptr)
        FreeParamBlock(m_pUserData);
    m_pUserData = nullptr;
    m_dwUserDataLength = 0;
}

void FrameButton::SetUserData(void* data, DWORD length) {
    // The previous block is freed before the new one is taken over.
    FreeData();
    m_pUserData = data;
    m_dwUserDataLength = length;
}

void FrameButton::RegisterEvents() {
    RegisterButtonEvents(m_pControl);
}

Entity* FrameButton::GetSprite() {
    // Looked up through the core by id on every call rather than held as a pointer.
    if (m_pCore == nullptr || m_dwSpriteId == 0)
        return nullptr;
    return m_pCore->GetEntity(m_dwSpriteId);
}

void FrameButton::Create(const char* imageName, DWORD msg, void* param, DWORD target) {
    if (m_pCore == nullptr)
        return;
    ResourceManager* resources = ResourceManager::GetInstance();
    // An unknown or missing image gives id 0 and a size of 0 x 0.
    DWORD resourceId = resources != nullptr && imageName != nullptr ? resources->FindImageIdByName(imageName) : 0;
    ImageInfo* image = resourceId != 0 ? resources->GetImageInfo(resourceId) : nullptr;
    int width = image != nullptr ? image->wWidth : 0;
    int height = image != nullptr ? image->wHeight : 0;

    // Created hidden, at the parked position, in the top layer, where its owner later places and
    // shows it.
    Entity* sprite = m_pCore->CreateEntity(ENTITY_SPRITE, "", kFrameButtonParkedAt, kFrameButtonParkedAt, width,
                                           height, 0.0, kFrameButtonZ, 0, 1.0);
    if (sprite == nullptr)
        return;
    Sprite::Create(sprite, resourceId, 0, 0, width, height, "", kButtonKeyColour);
    // An item the screen refuses is destroyed, so no unattached sprite is left behind.
    if (sprite->Attach(m_pCore->GetRenderer(), kFrameButtonLayer) == 0) {
        m_pCore->DestroyEntity(sprite->GetId());
        return;
    }
    m_dwSpriteId = sprite->GetId();
    m_click = EngineMessage{msg, param, target};
    BindEntity(sprite);

    // Without a size the button is just the sprite; the click message is already stored.
    if (width <= 0 || height <= 0)
        return; // a plane needs a size
    Entity* overlay = m_pCore->CreateEntity(ENTITY_PLANE, "", sprite->GetX(), sprite->GetCenterY(), width, height,
                                            0.0, kFrameButtonZ, 0, 1.0);
    if (overlay == nullptr)
        return;
    // Either failure destroys the overlay, while the sprite and its binding stay in place.
    if (!Plane::Create(overlay, width, height, kButtonKeyColour) ||
        overlay->Attach(m_pCore->GetRenderer(), kFrameButtonLayer) == 0) {
        m_pCore->DestroyEntity(overlay->GetId());
        return;
    }
    m_dwOverlayId = overlay->GetId();
    // The overlay starts at the sprite's centre and is linked as its child, so it follows whatever
    // kFrameOverlayLinkFlags carries.
    m_pCore->AddChild(sprite, overlay, kFrameOverlayLinkFlags);
}

void FrameButton::SendClick() {
    // Message 0 means no click was set, so nothing is sent.
    if (m_click.msg == 0)
        return;
    SendMessageCopy(m_pCore, m_click);
}

void FrameButton::SetFrame(int frame) {
    if (Entity* sprite = GetSprite())
        Sprite::SetFrame(sprite, frame);
}

void FrameButton::SetSounds(const CScriptValue& press, const CScriptValue& enter, const CScriptValue& leave) {
    m_pressSound = press;
    m_enterSound = enter;
    m_leaveSound = leave;
}

void FrameButton::PlaySoundValue(const CScriptValue& value) {
    // An empty value means no sound.
    if (m_pCore == nullptr || value.GetText().empty())
        return;
    // The type is inferred on a copy, so the stored value keeps its own type.
    CScriptValue typed = value;
    typed.InferType();
    // Integer values name a system sound, with 0 playing nothing; any other value is used as the
    // effect's name.
    if (typed.GetType() == kIntegerType) {
        int number = typed.ToInt();
        if (number != 0)
            m_pCore->GetSoundPlayer().PlaySystemSound(number, "sound");
        return;
    }
    m_pCore->GetSoundPlayer().PlayEffect(typed.GetText().c_str());
}

int FrameButton::OnMessage(EngineMessage* msg) {
    if (msg == nullptr)
        return 1;
    switch (msg->msg) {
    case CE_ENTER:
        PlaySoundValue(m_enterSound);
        SetFrame(kFrameHot);
        break;
    case CE_LEAVE:
        PlaySoundValue(m_leaveSound);
        SetFrame(kFrameNormal);
        break;
    case CE_LBUTTONDOWN:
        PlaySoundValue(m_pressSound);
        SetFrame(kFramePressed);
        break;
    case CE_LBUTTONUP:
        // Released away from the button: the frame its leave showed.
        SetFrame(PointerOverEntity(msg->param, GetSpriteId()) ? kFrameHot : kFrameNormal);
        break;
    case CE_CLICK:
        SendClick();
        break;
    case CE_LDRAG:
        if (const InputState* input = InputStateOfParam(msg->param))
            MoveTo(input->x, input->y);
        break;
    case CE_KEYDOWN: {
        const InputState* input = InputStateOfParam(msg->param);
        Entity* sprite = GetSprite();
        // The hot key fires only when one is set, the control is clickable and the sprite is
        // visible; it plays the press sound and clicks without any frame change.
        if (input != nullptr && m_dwHotKey != 0 && input->lastKeyDown == m_dwHotKey && m_pControl != nullptr &&
            m_pControl->IsClickable() && sprite != nullptr && sprite->IsVisible()) {
            PlaySoundValue(m_pressSound);
            SendClick();
        }
        break;
    }
    case CE_DISABLED:
        SetFrame(kFrameDisabled);
        break;
    case CE_ENABLED:
        SetFrame(kFrameNormal);
        break;
    default:
        break;
    }
    // Every message, a null one included, answers 1.
    return 1;
}
