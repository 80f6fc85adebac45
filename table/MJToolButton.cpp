/*
 * Posts a tool-tip show event with the button's tag text when the pointer comes over the button,
 * and a hide event when it leaves. A null message or any other message goes to the base button.
 */
#include "table/MJToolButton.h"

#include "engine/ObjectManager.h"
#include "table/MJGameEvents.h"

int CMJToolButton::OnMessage(EngineMessage* msg) {
    if (msg == nullptr)
        return AdvancedButton::OnMessage(msg);
    ObjectManager* core = GetCore();
    switch (msg->msg) {
    case kHoverMessage:
        if (core != nullptr)
            core->PostEngineMessage(kEvToolTipShow, const_cast<char*>(m_tagText.c_str()));
        // The message counts as handled even when there is no core to post to.
        return 1;
    case kLeaveMessage:
        if (core != nullptr)
            core->PostEngineMessage(kEvToolTipHide, nullptr);
        return 1;
    default:
        return AdvancedButton::OnMessage(msg);
    }
}
