#pragma once
// A journey: one thing a person does with the program besides playing the
// hand (chat, the safe box, the looks, the player list, the bars, leaving),
// step by step through the scripted player's hands and eyes. The player
// calls Step on every look that is free (no click under way, no settlement
// panel being read, no wait); the journey acts through the
// player's clicks and keys, checks what a person would see and logs it to
// the player's log, where its test reads it.

#include <memory>
#include <string>
#include <vector>

class ScriptedPlayer;
class TableSight;

class Journey {
public:
    enum class Next {
        Acted,  // the journey started a click or waits: nothing else this look
        PlayOn, // the player presses "开始" when it shows, else plays the hand
                // this look as the hand player does
        Leave,  // the journey is over: the player closes the window
    };

    virtual ~Journey() = default;
    virtual Next Step(ScriptedPlayer& player, const TableSight& sight) = 0;
};

// The journey of that name; null for a name no journey has.
std::unique_ptr<Journey> MakeJourney(const std::string& name);
// The names of every journey, for the player's log.
std::vector<std::string> JourneyNames();
