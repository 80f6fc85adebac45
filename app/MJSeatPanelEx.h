#pragma once
// The product's seat panel: each seat gets a voice folder by the player's sex
// and the Language setting, so the players of a table speak with different
// voices; the classic view's fonts are not made.

#include "table/MJSeatPanel.h"

class CMJSeatPanelEx : public CMJSeatPanel {
public:
    CMJSeatPanelEx() = default;
    ~CMJSeatPanelEx() override = default;

    void CreateSeatFonts() override;
    void AssignVoiceFolders() override;
    // The seats' voice folders chosen again (after a Language change).
    void ChooseVoiceFolders() { AssignVoiceFolders(); }
};
