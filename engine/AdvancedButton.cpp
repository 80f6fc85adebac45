/*
 * Implements a button control drawn on a plane entity that it keeps only by id and looks up
 * through GetPlane on every use. Create or CreateEx builds the plane with MakePlane, and
 * FinishCreate then records the id, applies the back colour and alpha, binds the plane and stores
 * the click message. The look setters write into m_state and may call Redraw, which repaints
 * everything from m_state. OnMessage turns input events into state bits, opacity changes, sounds
 * and the click message. It also serves the block messages that read or write the label, the whole
 * state record and the user data.
 */
#include "engine/AdvancedButton.h"

#include <algorithm>
#include <cstring>

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "engine/MarkupText.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/ResourceManager.h"
#include "platform/base/Gbk.h"

namespace {

constexpr char kButtonPlaneName[] = "高级按钮";
constexpr int kButtonLayer = 4;
constexpr LONG kButtonZ = 1;

} // namespace

// Each of the five codes is registered under a slot equal to the code itself, with the record's
// own id as target and no parameter.
void RegisterButtonEvents(ControlRecord* record) {
    if (record == nullptr)
        return;
    for (DWORD code : {CE_ENTER, CE_LEAVE, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK})
        record->SetEvent(static_cast<int>(code), code, record->id, nullptr);
}

AdvancedButton::~AdvancedButton() {
    // The qualified call binds to this class's FreeData directly, without virtual dispatch.
    AdvancedButton::FreeData();
}

void AdvancedButton::FreeData() {
    // The block is freed only when both the length and the pointer are set. Both fields are then
    // reset, so a second call does nothing.
    if (m_dwUserDataLength != 0 && m_pUserData != nullptr)
        FreeParamBlock(m_pUserData);
    m_pUserData = nullptr;
    m_dwUserDataLength = 0;
}

void AdvancedButton::RegisterEvents() {
    RegisterButtonEvents(m_pControl);
}

Entity* AdvancedButton::GetPlane() {
    // An id of 0 means no plane has been made, either before Create or after a failed creation.
    if (m_pCore == nullptr || m_dwPlaneId == 0)
        return nullptr;
    return m_pCore->GetEntity(m_dwPlaneId);
}

void AdvancedButton::SetPlaneAlpha(double alpha) {
    Entity* plane = GetPlane();
    if (plane == nullptr)
        return;
    plane->SetAlpha(alpha);
    // The plane is refreshed so the new opacity is shown at once.
    plane->Refresh();
}

void AdvancedButton::InitAlpha() {
    SetPlaneAlpha(kButtonAlphaNormal);
}

void AdvancedButton::PlaySystemSound(DWORD id) {
    // A sound id of 0 means no sound.
    if (id != 0 && m_pCore != nullptr)
        m_pCore->GetSoundPlayer().PlaySystemSound(static_cast<int>(id), "sound");
}

void AdvancedButton::SendClick() {
    SendMessageCopy(m_pCore, m_state.click);
}

// ---- Creation.

Entity* AdvancedButton::MakePlane(const char* name, int x, int y, int width, int height, int visible) {
    if (m_pCore == nullptr)
        return nullptr;
    Entity* entity = m_pCore->CreateEntity(ENTITY_PLANE, name, x, y, width, height, 0.0, kButtonZ, visible, 1.0);
    if (entity == nullptr)
        return nullptr;
    // If the plane record cannot be made or the entity cannot be attached to layer 4, the entity
    // is destroyed. No half-built plane is left, and the callers stop before touching any state.
    if (!Plane::Create(entity, width, height, kButtonKeyColour) ||
        entity->Attach(m_pCore->GetRenderer(), kButtonLayer) == 0) {
        m_pCore->DestroyEntity(entity->GetId());
        return nullptr;
    }
    return entity;
}

void AdvancedButton::FinishCreate(Entity* plane, const EngineMessage& click) {
    // The id must be stored first, because InitAlpha reaches the plane through GetPlane, which
    // looks it up by this id.
    m_dwPlaneId = plane->GetId();
    Plane::SetBackColor(plane, m_state.backColour);
    InitAlpha();
    BindEntity(plane);
    m_state.click = click;
}

void AdvancedButton::Create(DWORD clickMsg, int x, int y, int width, int height, int visible) {
    Entity* plane = MakePlane(kButtonPlaneName, x, y, width, height, visible);
    if (plane == nullptr)
        return;
    // A button made by Create sends its click message with no parameter and target 0.
    FinishCreate(plane, EngineMessage{clickMsg, nullptr, 0});
    OnCreated();
}

void AdvancedButton::CreateEx(DWORD target, DWORD msg, void* param, int x, int y, int width, int height,
                              int visible) {
    Entity* plane = MakePlane("", x, y, width, height, visible);
    if (plane == nullptr)
        return;
    // Planes of the engine interface write with the engine's default font.
    if (ResourceManager* resources = ResourceManager::GetInstance())
        Plane::SetOwnFont(plane, resources->GetMarkupFont(), 0);
    // Refreshed after the font change, before FinishCreate sets the colour and alpha.
    plane->Refresh();
    FinishCreate(plane, EngineMessage{msg, param, target});
    OnCreated();
}

// ---- Looks.

void AdvancedButton::SetBackColor(DWORD colour) {
    // Kept in the state as well, so every later Redraw applies it again.
    m_state.backColour = colour;
    Plane::SetBackColor(GetPlane(), colour);
}

void AdvancedButton::SetFillColor(DWORD colour, int redraw) {
    // Without a plane, the fill and border setters change nothing, not even the stored state.
    if (GetPlane() == nullptr)
        return;
    m_state.drawMode = kButtonDrawFill;
    m_state.fillColour = colour;
    if (redraw)
        Redraw();
}

void AdvancedButton::SetBorderColor(DWORD colour, int redraw) {
    if (GetPlane() == nullptr)
        return;
    m_state.borderColour = colour;
    if (redraw)
        Redraw();
}

void AdvancedButton::SetImage(const DWORD* desc, int a, int b, int c, int d, int redraw) {
    // A non-null desc must hold six words, because all six are copied. A null desc clears them.
    m_state.drawMode = kButtonDrawImage;
    if (desc != nullptr)
        std::memcpy(m_state.imageDesc, desc, sizeof(m_state.imageDesc));
    else
        std::memset(m_state.imageDesc, 0, sizeof(m_state.imageDesc));
    // The four placement values are passed to DrawImage after the descriptor words.
    m_state.placement[0] = a;
    m_state.placement[1] = b;
    m_state.placement[2] = c;
    m_state.placement[3] = d;
    if (redraw)
        Redraw();
}

void AdvancedButton::CopyLabel(const char* text) {
    if (text == nullptr)
        text = "";
    // strnlen stops the scan at 256 bytes, and the cut then keeps at most 255 bytes without
    // splitting a double-byte character. The NUL always fits: a 300-byte text is scanned to 256
    // bytes and cut to 255 or fewer.
    size_t length = platform::GbkCutLength(std::string_view(text, strnlen(text, kButtonLabelBytes)), kButtonLabelBytes - 1);
    std::memcpy(m_state.label, text, length);
    m_state.label[length] = '\0';
}

void AdvancedButton::SetTextAt(int x, int y, const char* text, int redraw) {
    m_state.labelX = x;
    m_state.labelY = y;
    CopyLabel(text);
    if (redraw)
        Redraw();
}

void AdvancedButton::SetLabel(const char* text, int insetX, int insetY, int redraw, int fixedSize) {
    CopyLabel(text);
    Entity* plane = GetPlane();
    // FitLabel places the label from the plane's size and text style. Without a plane record, the
    // label is still copied but keeps its old position.
    PlaneRecord* record = Plane::GetRecord(plane);
    if (record != nullptr) {
        POINT at = FitLabel(plane->GetWidth(), plane->GetHeight(), m_state.label, &record->style, insetX, insetY,
                            fixedSize);
        m_state.labelX = at.x;
        m_state.labelY = at.y;
    }
    if (redraw)
        Redraw();
}

void AdvancedButton::SetTextColor(DWORD colour, int redraw) {
    // The text colour lives on the plane, not in m_state, so saving and loading the state record
    // do not carry it.
    Plane::SetTextColor(GetPlane(), colour);
    if (redraw)
        Redraw();
}

void AdvancedButton::SetSounds(DWORD enter, DWORD press, DWORD leave) {
    m_state.enterSound = enter;
    m_state.pressSound = press;
    m_state.leaveSound = leave;
}

void AdvancedButton::SetUserData(void* data, DWORD length) {
    // Any previous block is freed before the new one is taken over.
    FreeData();
    m_pUserData = data;
    m_dwUserDataLength = length;
}

void AdvancedButton::Redraw() {
    Entity* plane = GetPlane();
    PlaneRecord* record = Plane::GetRecord(plane);
    if (record == nullptr)
        return;
    // The back colour is set before the clear, so the clear paints the stored colour.
    Plane::SetBackColor(plane, m_state.backColour);
    Plane::Clear(plane);
    if (m_state.drawMode == kButtonDrawFill) {
        Plane::SetFillColor(plane, m_state.fillColour);
    } else if (m_state.drawMode == kButtonDrawImage) {
        const DWORD* desc = m_state.imageDesc;
        // Words 0 to 4 of the descriptor and the four placement values are drawn. Word 5 is not
        // used here.
        Plane::DrawImage(plane, 0, 0, desc[0], static_cast<LONG>(desc[1]), static_cast<LONG>(desc[2]),
                         static_cast<LONG>(desc[3]), static_cast<LONG>(desc[4]), m_state.placement[0],
                         m_state.placement[1], m_state.placement[2], m_state.placement[3], kButtonKeyColour);
    }
    // A border in the key colour means no border.
    if (m_state.borderColour != kButtonKeyColour)
        Plane::DrawBorder(plane, m_state.borderColour);

    // Opacity is chosen in this order: hidden, then pressed, then hot, then normal. Because the
    // pressed bit also marks a disabled button, a disabled button stays at 0.3 even while hot.
    // With none of the bits set, the alpha is left as it was.
    if (!plane->IsVisible()) {
        // A hidden button comes back as normal, dimmed when it cannot be clicked.
        m_state.state = (m_state.state & ~kButtonHot) | kButtonNormal;
        bool clickable = m_pControl != nullptr && m_pControl->IsClickable();
        plane->SetAlpha(clickable ? kButtonAlphaNormal : kButtonAlphaPressed);
    } else if (m_state.state & kButtonPressed) {
        plane->SetAlpha(kButtonAlphaPressed);
    } else if (m_state.state & kButtonHot) {
        plane->SetAlpha(kButtonAlphaHot);
    } else if (m_state.state & kButtonNormal) {
        plane->SetAlpha(kButtonAlphaNormal);
    }
    Plane::WriteText(plane, m_state.labelX, m_state.labelY, m_state.label);
    plane->Refresh();
}

// ---- Messages.

int AdvancedButton::OnMessage(EngineMessage* msg) {
    // Returns 0 only when a block message has copied its data. Every other case answers 1.
    if (msg == nullptr)
        return 1;
    switch (msg->msg) {
    case CE_ENTER:
        // Entering swaps Normal for Hot, and leaving swaps them back. The pressed bit survives
        // both.
        m_state.state = (m_state.state & ~kButtonNormal) | kButtonHot;
        PlaySystemSound(m_state.enterSound);
        SetPlaneAlpha(kButtonAlphaHot);
        return 1;
    case CE_LEAVE:
        m_state.state = (m_state.state & ~kButtonHot) | kButtonNormal;
        PlaySystemSound(m_state.leaveSound);
        SetPlaneAlpha(kButtonAlphaNormal);
        return 1;
    case CE_LBUTTONDOWN:
        // Pressing adds the bit and keeps Hot or Normal, so the release below has to reset the
        // state fully.
        m_state.state |= kButtonPressed;
        PlaySystemSound(m_state.pressSound);
        SetPlaneAlpha(kButtonAlphaPressed);
        return 1;
    case CE_LBUTTONUP:
        // The state drops back to Normal alone, even when the pointer is still over the button.
        // Only the opacity follows where the pointer is.
        m_state.state = kButtonNormal;
        // Released away from the button (pressed, dragged off): it looks as
        // it did when the pointer left it.
        SetPlaneAlpha(PointerOverEntity(msg->param, m_dwPlaneId) ? kButtonAlphaHot : kButtonAlphaNormal);
        return 1;
    case CE_CLICK:
        SendClick();
        return 1;
    case CE_LDRAG:
        // A left drag moves the button to the pointer coordinates of the input state.
        if (const InputState* input = InputStateOfParam(msg->param))
            MoveTo(input->x, input->y);
        return 1;
    case CE_REDRAW:
        Redraw();
        return 1;
    case CE_KEYDOWN: {
        const InputState* input = InputStateOfParam(msg->param);
        Entity* plane = GetPlane();
        // The hot key clicks only a visible, clickable button that has a key set. It plays the
        // press sound but leaves the state bits and opacity unchanged.
        if (input != nullptr && m_state.hotKey != 0 && input->lastKeyDown == m_state.hotKey &&
            m_pControl != nullptr && m_pControl->IsClickable() && plane != nullptr && plane->IsVisible()) {
            PlaySystemSound(m_state.pressSound);
            SendClick();
        }
        return 1;
    }
    case CE_DISABLED:
        // Disabling reuses the pressed bit, and enabling clears it.
        m_state.state |= kButtonPressed;
        SetPlaneAlpha(kButtonAlphaPressed);
        return 1;
    case CE_ENABLED:
        m_state.state &= ~kButtonPressed;
        SetPlaneAlpha(kButtonAlphaNormal);
        return 1;
    case kButtonSetText: {
        // The new label is fitted and drawn at once.
        const char* text = static_cast<const char*>(msg->param);
        // A capacity of 0 means the parameter is not a block, so the label is left unchanged.
        size_t capacity = ParamBlockCapacity(text);
        if (capacity == 0)
            return 1;
        // The label never reads past the block, whether or not it ends in a NUL.
        char label[kButtonLabelBytes] = {};
        // The copy is limited to 255 bytes, and the zeroed buffer supplies the NUL. A 1000-byte
        // block gives its first 255 bytes, followed by label[255] = 0.
        std::memcpy(label, text, std::min(capacity, sizeof(label) - 1));
        SetLabel(label, 0, 0, 1, 0);
        return 1;
    }
    case kButtonSaveState:
        // The block must hold the whole record, or nothing is copied and 1 is answered.
        if (ParamBlockCapacity(msg->param) < sizeof(AdvancedButtonState))
            return 1;
        std::memcpy(msg->param, &m_state, sizeof(AdvancedButtonState));
        return 0;
    case kButtonLoadState:
        if (ParamBlockCapacity(msg->param) < sizeof(AdvancedButtonState))
            return 1;
        std::memcpy(&m_state, msg->param, sizeof(AdvancedButtonState));
        // A loaded label is forced to end within its field. The loaded state is not drawn here.
        m_state.label[kButtonLabelBytes - 1] = '\0';
        return 0;
    case kButtonGetData:
        // Without user data the length is 0, so any parameter passes and 0 is answered with
        // nothing copied.
        if (ParamBlockCapacity(msg->param) < m_dwUserDataLength)
            return 1;
        if (m_pUserData != nullptr && m_dwUserDataLength != 0)
            std::memcpy(msg->param, m_pUserData, m_dwUserDataLength);
        return 0;
    case kButtonSetData:
        // The user data keeps its length: exactly m_dwUserDataLength bytes are copied in, and the
        // data is never resized.
        if (ParamBlockCapacity(msg->param) < m_dwUserDataLength)
            return 1;
        if (m_pUserData != nullptr && m_dwUserDataLength != 0)
            std::memcpy(m_pUserData, msg->param, m_dwUserDataLength);
        return 0;
    default:
        return 1;
    }
}
