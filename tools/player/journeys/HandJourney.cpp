// The journey "hand": a person plays a hand from the hand. The tiles thrown,
// the claims answered and the tiles of a choice picked are the random
// player's (seeded); a kong, a peng or a chi offered is taken, so that on the
// stacked wall of its test every kind of meld is laid: an exposed, a
// concealed and an added kong, a peng and a chi that needs its tiles picked.
// After every own action the journey looks at the hand: the order the sort
// button gives, and on each own turn the tiles of the hand and the melds
// (its test holds them against the server's table). It leaves once the
// melds are all laid and one more tile is thrown.

#include <set>
#include <string>
#include <vector>

#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/TableSight.h"

std::unique_ptr<Journey> MakeHandJourney();

namespace {

// Three kongs and a chi: the melds the stacked wall lets the hand lay.
constexpr int kWantedMeldGroups = 4;
constexpr int kWantedMeldTiles = 3 * 4 + 3;
// A journey that has not got there after this many own actions stops.
constexpr int kActionLimit = 80;

std::string List(const std::vector<int>& values) {
    std::string text;
    for (int value : values)
        AppendListed(text, !text.empty(), std::to_string(value));
    return text.empty() ? "-" : text;
}

class HandJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override {
        if (player.PanelsClosed() > 0) {
            player.Log("journey hand what=end result=failed reason=\"the hand ended first\"");
            return Next::Leave;
        }
        if (player.Actions() >= kActionLimit) {
            player.Log("journey hand what=end result=failed reason=\"no end after %d actions\"", player.Actions());
            return Next::Leave;
        }
        if (sight.StartButton() != nullptr && !m_dealt)
            return Next::PlayOn;
        const int mode = sight.OperationMode();
        if (mode == 2 || mode == 3) {
            // A kong or chi with several choices: the random player picks.
            player.PlayRandomHand(sight);
            return Next::Acted;
        }
        if (sight.HandMoving() || sight.OwnHandFaces().empty())
            return Next::Acted;
        m_dealt = true;
        Look(player, sight);
        if (m_done)
            return Finish(player, sight);
        if (TakeMeld(player, sight))
            return Next::Acted;
        const bool own = sight.OwnTurn();
        if (player.PlayRandomHand(sight) && own && m_complete)
            m_thrown = true; // this throw ends the journey
        return Next::Acted;
    }

private:
    // The hand as it stands after an action: in the sort button's order,
    // and on the own turn its tiles and melds for the test to compare.
    void Look(ScriptedPlayer& player, const TableSight& sight) {
        const std::vector<int> hand = sight.OwnHandFaces();
        const std::vector<int> melds = sight.OwnMeldFaces();
        const bool own = sight.OwnTurn();
        if (hand == m_lastHand && melds == m_lastMelds && own == m_lastOwn)
            return;
        m_lastHand = hand;
        m_lastMelds = melds;
        m_lastOwn = own;
        m_clicked.clear(); // the hand moved on: a new offer
        ++m_looks;
        // The dealt hand stands in the deal's order until the deal's end
        // sorts it; from the first own action on it stands sorted.
        if (player.Actions() > 0) {
            const bool ordered = player.CheckHandOrder(sight);
            player.Log("journey hand what=order look=%d result=%s", m_looks, ordered ? "ok" : "failed");
        }
        if (own)
            player.CheckSeatTiles(sight);
        if (own)
            player.Log("journey hand what=records look=%d hand=%s melds=%s", m_looks, List(hand).c_str(),
                       List(melds).c_str());
        if (!m_complete && static_cast<int>(melds.size()) == kWantedMeldTiles &&
            sight.OwnMeldGroups() == kWantedMeldGroups) {
            m_complete = true;
            player.Log("journey hand what=melds groups=%d tiles=%zu result=ok", sight.OwnMeldGroups(), melds.size());
        }
        if (m_thrown && !own)
            m_done = true;
    }

    // A kong, peng or chi offered: taken (the chi's tiles then picked).
    bool TakeMeld(ScriptedPlayer& player, const TableSight& sight) {
        bool shown = false;
        for (const auto& offer : {std::pair{ClaimButton::Gang, "gang"}, std::pair{ClaimButton::Peng, "peng"},
                                  std::pair{ClaimButton::Chi, "chi"}}) {
            const ClaimButton which = offer.first;
            const std::string what = offer.second;
            if (sight.Claim(which) == nullptr)
                continue;
            shown = true;
            // A button that stays after its click was refused: the random
            // player answers the offer instead.
            if (m_clicked.count(what) != 0)
                continue;
            if (!player.StartClick(sight, what, [which](const TableSight& s) { return s.Claim(which); }))
                continue;
            m_clicked.insert(what);
            player.Acted(what);
            return true;
        }
        if (!shown)
            m_clicked.clear();
        return false;
    }

    Next Finish(ScriptedPlayer& player, const TableSight& sight) {
        const bool ordered = player.CheckHandOrder(sight);
        player.Log("journey hand what=end melds=%s actions=%d result=%s", List(sight.OwnMeldFaces()).c_str(),
                   player.Actions(), m_complete && ordered ? "ok" : "failed");
        return Next::Leave;
    }

    bool m_dealt = false;
    bool m_complete = false; // every meld laid
    bool m_thrown = false;   // the tile after them thrown
    bool m_done = false;
    int m_looks = 0;
    std::vector<int> m_lastHand;
    std::vector<int> m_lastMelds;
    bool m_lastOwn = false;
    std::set<std::string> m_clicked;
};

} // namespace

std::unique_ptr<Journey> MakeHandJourney() { return std::make_unique<HandJourney>(); }
