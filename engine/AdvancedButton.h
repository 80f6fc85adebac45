#pragma once
// The engine's plane button: draws itself on a plane entity (a filled or image
// background, a border and a text label) and shows its state by its opacity.
#include "engine/ControlBase.h"
#include "engine/EngineMessage.h"
#include "platform/base/Types.h"

// Draw modes of the background.
constexpr DWORD kButtonDrawNone = 0;
constexpr DWORD kButtonDrawFill = 2;
constexpr DWORD kButtonDrawImage = 3;
// State bits.
constexpr DWORD kButtonHot = 1;
constexpr DWORD kButtonNormal = 2;
constexpr DWORD kButtonPressed = 4; // also while disabled
// 0xff00ff is the key colour of the planes, and as border colour "no border".
constexpr DWORD kButtonKeyColour = 0xff00ff;
// Opacity per state.
constexpr double kButtonAlphaHot = 1.0;
constexpr double kButtonAlphaNormal = 0.8;
constexpr double kButtonAlphaPressed = 0.3;
// Bytes of the label field, its terminating NUL included.
constexpr int kButtonLabelBytes = 256;
// Messages a button answers besides the input events.
constexpr DWORD kButtonSetText = 71;   // param: a NUL-terminated label
constexpr DWORD kButtonSaveState = 72; // param: block receiving the state record
constexpr DWORD kButtonLoadState = 73; // param: block holding a state record
constexpr DWORD kButtonGetData = 75;   // param: block receiving the user data
constexpr DWORD kButtonSetData = 76;   // param: block copied over the user data
// The block of codes 72 and 73 is 96 words; the state record fits in it.
constexpr size_t kButtonStateBlockBytes = 96 * 4;

// Everything that makes a button look and act as it does, and nothing that
// points at its entity, its record or its owner: what codes 72 and 73 copy.
struct AdvancedButtonState {
    DWORD drawMode = kButtonDrawNone;
    char label[kButtonLabelBytes] = {};
    int labelX = 0;
    int labelY = 0;
    DWORD backColour = 0;
    DWORD fillColour = kButtonKeyColour;
    DWORD borderColour = kButtonKeyColour;
    DWORD imageDesc[6] = {}; // resource id, source x, source y, width, height, extra
    int placement[4] = {};   // as given to SetImage
    DWORD state = kButtonHot | kButtonNormal;
    DWORD hotKey = 0;        // key code, 0 = none
    EngineMessage click;     // sent on click
    DWORD enterSound = 0;    // built-in sound numbers, 0 = none
    DWORD pressSound = 0;
    DWORD leaveSound = 0;
    DWORD tag = 0;
};
static_assert(sizeof(AdvancedButtonState) <= kButtonStateBlockBytes, "codes 72 and 73 copy 96 words");

// Slots 2, 3, 4, 5 and 8 of the record := {same code, 0, own id}: enter,
// leave, button down, button up and click come back to the control's handler.
void RegisterButtonEvents(ControlRecord* record);

class AdvancedButton : public ControlBase {
public:
    ~AdvancedButton() override;

    void FreeData() override;
    int OnMessage(EngineMessage* msg) override;
    void RegisterEvents() override;
    // Plane alpha 0.8, refreshed.
    virtual void InitAlpha();
    virtual void OnCreated() {}

    // A plane button in layer 4 whose click message {clickMsg, 0, 0} goes to
    // the game object.
    void Create(DWORD clickMsg, int x, int y, int width, int height, int visible);
    void CreateEx(DWORD target, DWORD msg, void* param, int x, int y, int width, int height, int visible);
    void SetBackColor(DWORD colour);
    void SetFillColor(DWORD colour, int redraw);
    void SetBorderColor(DWORD colour, int redraw);
    void SetImage(const DWORD* desc, int a, int b, int c, int d, int redraw);
    // The text is cut to 255 bytes on a character boundary.
    void SetTextAt(int x, int y, const char* text, int redraw);
    void SetLabel(const char* text, int insetX, int insetY, int redraw, int fixedSize);
    void SetTextColor(DWORD colour, int redraw);
    void SetTag(DWORD tag) { m_state.tag = tag; }
    DWORD GetTag() const { return m_state.tag; }
    void SetHotKey(DWORD key) { m_state.hotKey = key; }
    void SetSounds(DWORD enter, DWORD press, DWORD leave);
    // A block of AllocParamBlock that the button owns and frees (length > 0).
    void SetUserData(void* data, DWORD length);
    void* GetUserData() const { return m_pUserData; }
    DWORD GetUserDataLength() const { return m_dwUserDataLength; }
    void Redraw();

    const AdvancedButtonState& GetState() const { return m_state; }
    DWORD GetPlaneId() const { return m_dwPlaneId; }
    // The plane, looked up by id (null once it is gone).
    Entity* GetPlane();

protected:
    void SetPlaneAlpha(double alpha);
    void PlaySystemSound(DWORD id);
    void SendClick();
    void CopyLabel(const char* text);
    // A plane entity of width x height in layer 4 (null on failure).
    Entity* MakePlane(const char* name, int x, int y, int width, int height, int visible);
    // After Create/CreateEx made the plane: back colour, alpha, binding, click message.
    void FinishCreate(Entity* plane, const EngineMessage& click);

    DWORD m_dwPlaneId = 0;
    AdvancedButtonState m_state;
    void* m_pUserData = nullptr;
    DWORD m_dwUserDataLength = 0;
};
