#pragma once
// Stands in for the player at the framework's boxes for one test: every
// modal box is recorded (text, captions, countdown, style) and answered from
// a script (IDCANCEL once the script is used up, as a box left to its
// countdown with a working Cancel would); notices are recorded. The real
// boxes come back when the object goes.

#include <deque>
#include <string>
#include <vector>

#include "client/GameApp.h"

namespace clienttest {

class ScriptedBoxes {
public:
    struct Shown {
        std::string text;
        std::string okCaption;
        std::string cancelCaption;
        int countdown = 0;
        UINT style = 0;
    };

    ScriptedBoxes() : m_saved(CGameApp::BoxHandlers()) {
        GameBoxHandlers& handlers = CGameApp::BoxHandlers();
        handlers.messageBox = [this](const std::string& text, const std::string& ok, const std::string& cancel,
                                     int& countdown, UINT style) {
            shown.push_back(Shown{text, ok, cancel, countdown, style});
            if (countdownLeft >= 0)
                countdown = countdownLeft;
            if (answers.empty())
                return IDCANCEL;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        handlers.notice = [this](const GameNotice& notice) { notices.push_back(notice); };
    }
    ~ScriptedBoxes() { CGameApp::BoxHandlers() = m_saved; }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    // The answers of the next boxes, in order.
    std::deque<int> answers;
    // When 0 or more: the countdown each box hands back.
    int countdownLeft = -1;
    std::vector<Shown> shown;
    std::vector<GameNotice> notices;

private:
    GameBoxHandlers m_saved;
};

} // namespace clienttest
