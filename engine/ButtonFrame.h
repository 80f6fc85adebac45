#pragma once
// A horizontal strip drawn from three pieces of one picture (a left cap, a
// right cap and one middle tile per slot) that holds one button control per
// slot, keeps the buttons on their tiles when it moves, and can fade in while
// the mouse is over it and out when it leaves.
#include "engine/ControlBase.h"
#include "platform/base/Types.h"

class Entity;
struct ControlRecord;

// The frame's picture: the first field points to three image descriptors of
// six words each {resource id, source x, source y, width, height, extra}, in
// the order left cap, right cap, middle tile.
struct ButtonFrameBitmap {
    const DWORD* images = nullptr;
};

// One button slot: its offset from the frame's centre, the size given to its
// button (0 = keep the button's size) and the button's control, kept by id
// and looked up afresh before use.
struct ButtonFrameSlot {
    int dx = 0;
    int dy = 0;
    int width = 0;
    int height = 0;
    DWORD controlId = 0;
    ControlRecord* control = nullptr;
};

class BUTTONFRAME : public ControlBase {
public:
    static constexpr DWORD kStyleFade = 1;       // fade in on enter, out on leave
    static constexpr DWORD kStyleActivate = 2;   // switch the buttons on once faded in
    static constexpr DWORD kPieceLinkFlags = 0x1806F;
    static constexpr DWORD kKeyColor = 0xff00ff;
    static constexpr DWORD kFadeBlockWords = 30;

    ~BUTTONFRAME() override;

    void FreeData() override;
    int OnMessage(EngineMessage* msg) override;
    void RegisterEvents() override {}

    virtual void BuildFrame();
    virtual void LayoutFrame(DWORD style);
    virtual int PlaceButtons();
    // The control that was in the slot before, or null (also for an index
    // outside the slots).
    virtual ControlRecord* OnButton(int i, ControlRecord* control);
    virtual ControlRecord* OffButton(int i);

    // Answers 0 for a negative count other than -1 (nothing is built).
    int Init(int count, const ButtonFrameBitmap* bitmap, DWORD style);
    void SetStyle(DWORD bits) { m_style |= bits; }
    int SetEvent(int i, DWORD msg, DWORD target);
    ControlRecord* GetButton(int i);
    int GetWidth() const;
    int GetHeight() const;
    // Number of buttons that found no slot, or -1 when nothing changes (also
    // for a negative count other than -1).
    int Rebuild(int count, const ButtonFrameBitmap* bitmap, int mode);
    void FadeTo(double step, double target);
    void SetButtonsActive(int on);

    Entity* GetFrameEntity() const { return m_frame; }
    int GetSlotCount() const { return m_slotCount; }
    const ButtonFrameSlot* GetSlot(int i) const;
    Entity* GetPiece(int i) const;
    DWORD GetStyle() const { return m_style; }
    int IsHot() const { return m_hot; }

    // The open word: 0 = closed. Only the game object reads and writes it.
    int m_open = 0;

private:
    bool IsSlotIndex(int i, const char* logLine) const;
    void DestroyPieces();
    Entity* MakePiece(const DWORD* image, LONG z);
    // The entity of a slot's control when it is a sprite or a plane.
    Entity* ButtonPicture(ControlRecord* control);

    Entity* m_frame = nullptr;
    int m_slotCount = 0;
    int m_pieceCount = 0;
    ButtonFrameSlot* m_slots = nullptr;
    Entity** m_pieces = nullptr;
    int m_built = 0;
    DWORD m_style = 0;
    const ButtonFrameBitmap* m_bitmap = nullptr;
    int m_hot = 0;
};
