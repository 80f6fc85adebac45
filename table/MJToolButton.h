#pragma once
// The table's tool button: a plane button with a picture whose hover shows
// its tag text as a tool tip and whose leave hides it again.

#include <string>

#include "engine/AdvancedButton.h"

class CMJToolButton : public AdvancedButton {
public:
    // Control message 12 (the pointer came over the button) posts 210055
    // with the tag text as data; 13 (it left) posts 210056; every other
    // message is the plane button's.
    static constexpr DWORD kHoverMessage = 12;
    static constexpr DWORD kLeaveMessage = 13;

    int OnMessage(EngineMessage* msg) override;

    // The tag text travels with 210055 and stays owned by the button.
    void SetTagText(const char* text) { m_tagText = text ? text : ""; }
    const std::string& GetTagText() const { return m_tagText; }

private:
    std::string m_tagText;
};
