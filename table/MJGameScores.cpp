// The score display in the centre of the table and the dealer dice beside
// the dealer's hand.
#include "table/MJGame.h"

#include "engine/EngineLog.h"
#include "engine/Plane.h"
#include "engine/Sprite.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"

namespace {

// The digit strip "数字1.pps": one 14 x 20 frame per digit, digit d at
// x = 14 d. The silver unit "两.pps" is a picture of its own.
constexpr int kDigitWidth = 14;
constexpr int kDigitHeight = 20;
constexpr int kDigitPitch = 12;
constexpr COLORREF kColourKey = 0xff00ff;
// What an offline table shows.
constexpr int kOfflineScore = 6789;

// The dealer dice "dice1.png", "dice2.png": one 40 x 40 frame per value.
constexpr int kDealerDieSize = 40;
constexpr int kDealerDiceLayer = 2;

bool IsDieValue(int value) { return value >= 1 && value <= 6; }

} // namespace

int CMJGameEx::GetStampWord() { return 0; }

void CMJGameEx::ShowScores() {
    SetFont(16, 400, "宋体");
    SetFontColor(0x00FFFF);
    if (m_pScorePlane != nullptr)
        Plane::Clear(m_pScorePlane);
    RECT r{};
    GetScoreRect(&r);

    CMJGameApp* app = GetMJGameApp();
    const bool offline = app != nullptr && app->IsOfflineMode();
    CMJGameInfo* info = GetGameInfo();
    int number = kOfflineScore;
    if (!offline) {
        if (info == nullptr || info->GetStartField21() == 0)
            return;
        // The stake is drawn digit by digit; a negative one shows 0.
        number = info->GetStartField9() < 0 ? 0 : info->GetStartField9();
    }

    // Digit sprite k takes the k-th digit from the right.
    const DWORD strip = m_spritePictures.scoreDigits;
    int digits = 0;
    for (int rest = number; digits == 0 || rest > 0; rest /= 10) {
        if (digits == kScoreDigitSprites)
            break;
        if (Entity* sprite = m_pScoreDigits[digits])
            Sprite::Set(sprite, strip, kDigitWidth * (rest % 10), 0, kDigitWidth, kDigitHeight, kColourKey);
        ++digits;
    }
    const int x0 = r.left + 5;
    const int y = (r.top + r.bottom) / 2 - 13;
    for (int i = 0; i < digits; ++i) {
        Entity* sprite = m_pScoreDigits[digits - 1 - i];
        if (sprite == nullptr)
            continue;
        MoveObjectTo(sprite, x0 + kDigitPitch * i, y);
        ShowObject(sprite, 1);
    }
    if (m_pSilverUnit != nullptr) {
        MoveObjectTo(m_pSilverUnit, x0 + kDigitPitch * digits + 8, y + 2);
        ShowObject(m_pSilverUnit, 1);
    }
    Entity* stamp = offline || GetStampWord() == 1 ? m_pDealerStamps[0] : m_pDealerStamps[1];
    if (stamp != nullptr)
        ShowObject(stamp, 1);
    ShowDealerDice();
}

// The dealer dice pair is made once and re-set for every hand.
void CMJGameEx::ShowDealerDice() {
    CMJGameInfo* info = GetGameInfo();
    const int seat = info != nullptr ? GetRelativeSeat(info->GetDealerChair()) : -1;
    if (seat < 0 || seat >= kSeats) {
        HideDealerDice();
        return;
    }
    RECT area{};
    GetHandArea(seat, &area);
    int dice[4] = {};
    info->GetDice(dice);
    const POINT places[kSeats][2] = {
        {{area.left - 23, area.top + 100}, {area.left - 23, area.top + 130}},
        {{area.left + 110, area.top - 20}, {area.left + 140, area.top - 20}},
        {{area.right + 22, area.bottom - 100}, {area.right + 22, area.bottom - 130}},
        {{area.left + 300, area.top + 110}, {area.left + 270, area.top + 110}},
    };
    for (int i = 0; i < 2; ++i) {
        Entity*& die = m_pDealerDice[i];
        if (!IsDieValue(dice[i])) {
            WriteLog("dealer die %d has no face: %d", i + 1, dice[i]);
            if (die != nullptr)
                ShowObject(die, 0);
            continue;
        }
        const DWORD picture = m_spritePictures.dealerDice[i];
        const int srcX = (dice[i] - 1) * kDealerDieSize;
        if (die == nullptr)
            die = CreateSprite(kDealerDiceLayer, 0, 0, picture, srcX, 0, kDealerDieSize, kDealerDieSize, nullptr,
                               kColourKey);
        else
            Sprite::Set(die, picture, srcX, 0, kDealerDieSize, kDealerDieSize, kColourKey);
        if (die == nullptr)
            continue;
        die->SetSize(kDealerDieSize, kDealerDieSize);
        die->Refresh();
        MoveObjectTo(die, places[seat][i].x, places[seat][i].y);
        ShowObject(die, 1);
    }
}

void CMJGameEx::HideDealerDice() {
    for (Entity* die : m_pDealerDice)
        if (die != nullptr)
            ShowObject(die, 0);
}
