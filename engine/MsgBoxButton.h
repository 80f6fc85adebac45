#pragma once
// The button of a notice panel: a plane button whose click closes its panel
// (or itself).
#include "engine/AdvancedButton.h"

class MsgBoxButton : public AdvancedButton {
public:
    int OnMessage(EngineMessage* msg) override;
    void SetCloseParent(int on) { m_bCloseParent = on; }

private:
    int m_bCloseParent = 0;
};
