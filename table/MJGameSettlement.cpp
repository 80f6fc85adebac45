// The settlement panel at the end of a hand, the ready icons, the wind
// marks, the waiting notice and the system bar's open word.
#include "table/MJGame.h"

#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/PayloadReader.h"
#include "engine/ButtonFrame.h"
#include "engine/EngineLog.h"
#include "engine/FrameButton.h"
#include "engine/ImageInfo.h"
#include "engine/Plane.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"
#include "table/TablePlaces.h"
#include "table/TableState.h"

namespace {

// The panel's text style and colours.
constexpr const char* kPanelFace = "宋体";
// The panel's font size, with the weight that the waiting notice's font also uses.
constexpr int kPanelFontSize = 12;
constexpr int kFontWeight = 400;
constexpr COLORREF kWhite = tableplaces::kPanelWhite;
constexpr COLORREF kHighlight = tableplaces::kPanelHighlight;
constexpr COLORREF kColourKey = 0xff00ff;

// Head words of the result record.
constexpr int kDrawnWord = 0;     // 2: the hand was drawn
// The dealer's chair; that chair's name gets the "(庄)" suffix on its row.
constexpr int kDealerWord = 4;
constexpr int kPointsWord = 72;   // 72-75 by chair
constexpr int kSilverWord = 80;   // 80-83 by chair
constexpr int kWinFlagWord = 165; // 165-168 by chair
constexpr int kFeederWord = 169;
constexpr int kWinnerWord = 170;
// Word 405 + 4 × winner + c marks "承包" on chair c's row, and word 405 + 4 × c + winner marks
// "反承包". For example, winner 2 and chair 1 read words 414 and 407.
constexpr int kContractWord = 405; // 405 + 4a + b
constexpr int kStreakWord = 421;
constexpr int kMarksWord = 425;    // 425-432
constexpr int kMarks = 8;
constexpr int kDrawnHand = 2;
// The hu-kind names: a text from byte 0x550 up to the contract table, names
// separated by vertical bars.
constexpr int kKindNamesOffset = 340 * 4;
constexpr int kKindNamesBytes = (kContractWord - 340) * 4;
constexpr int kKinds = 32;

// Words of the winner's chair entry.
constexpr int kEntryKindWord = 3;       // 3-34: hu kinds 0-31
// Kind k sits at entry word 3 + k, so these named words are the words of kinds 0 to 4. The
// discard-win word is kind 0, self-drawn is kind 1, and kBaotouKind 2, kCaipiaoKind 3 and
// kGangbaoKind 4 land on words 5, 6 and 7.
constexpr int kEntryDiscardWinWord = 3; // above 0: a win on a discard
constexpr int kEntrySelfDrawnWord = 4;  // above 0: a self-drawn win
constexpr int kEntryBaotouWord = 5;
constexpr int kEntryCaipiaoWord = 6;
constexpr int kEntryGangbaoWord = 7;
constexpr int kEntryLevelWord = 35;     // above 1: positive kinds are not listed
constexpr int kBaotouKind = 2;
constexpr int kCaipiaoKind = 3;
constexpr int kGangbaoKind = 4;

// Places on the panel.
constexpr int kRowTop = tableplaces::kPanelRowTop;
constexpr int kRowPitch = tableplaces::kPanelRowPitch;
constexpr int kNameX = tableplaces::kPanelTextLeft;
constexpr int kWinMarkX = 113;
constexpr int kContractX = 158;
constexpr int kCounterContractX = 190;
constexpr int kPointsRight = 270;
constexpr int kSilverRight = 345;
constexpr int kHeadX = tableplaces::kPanelTextLeft;
constexpr int kDrawnY = tableplaces::kPanelDrawnLineY;
constexpr int kWinnerLineY = tableplaces::kPanelWinnerLineY;
constexpr int kStreakY = tableplaces::kPanelKindsLineY;
constexpr int kKindsY = tableplaces::kPanelKindsLineY;
constexpr int kMarksRight = 300;
constexpr int kKindsRight = 290;
constexpr int kOkButtonBelow = 105;
// Names longer than this many bytes are cut; the panel cuts to 7 bytes.
constexpr size_t kShortNameWhole = 10;
constexpr int kPanelNameLimit = 7;

constexpr UINT kSoundNoWinner = 29105;

// The waiting notice.
constexpr const char kWaitText[] = "请耐心等候系统分桌。。。";
constexpr int kWaitLayer = 4;
constexpr int kWaitParked = -10000;
// The notice plane is 15 pixels wide for each byte of the text.
constexpr int kWaitBytePitch = 15;
constexpr int kWaitHeight = 30;
constexpr int kWaitFontSize = 30;

bool IsChair(int chair) { return chair >= 0 && chair < kSeats; }

// A GBK lead byte starts a two-byte character.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The shortest prefix of whole characters that holds at least limit bytes.
size_t CharacterCut(const std::string& text, size_t limit) {
    // Steps one byte, or two when a lead byte has a byte after it, so a character is never split.
    // With limit 7 and only two-byte characters it stops at 8. A lead byte in the last place
    // counts as one.
    size_t at = 0;
    while (at < limit && at < text.size())
        at += IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    return at;
}

// The position of the highest set bit plus one (0 for 0).
int BitLength(unsigned value) {
    // Counts the shifts until the value is 0. For example, a streak of 5 (binary 101) gives 3,
    // shown as "3老庄".
    int n = 0;
    for (; value != 0; value >>= 1)
        ++n;
    return n;
}

std::string Format(const char* format, int value) {
    // Output longer than 63 characters is truncated by snprintf.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Field k of a text split at vertical bars (at most kKinds fields); "" when
// the text holds fewer fields.
std::string KindField(const std::string& names, int k) {
    if (k < 0 || k >= kKinds)
        return "";
    size_t from = 0;
    // Skips k bars. For "a|b|c" and k = 1 it starts at 2 and stops at the bar at 3, giving "b"; k
    // = 3 finds no third bar and gives "".
    for (int field = 0; field < k; ++field) {
        const size_t bar = names.find('|', from);
        if (bar == std::string::npos)
            return "";
        from = bar + 1;
    }
    const size_t bar = names.find('|', from);
    return names.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
}

// The "财飘" and "杠爆" kinds are named by their level; "" for a level the
// record does not name.
const char* CaipiaoText(int level) {
    // An unlisted level gives "", which makes ComposeSettlement fall back to the kind's name from
    // the record.
    switch (level) {
    case -2: return "财飘";
    case -3: return "双财飘";
    case -4: return "三财飘";
    default: return "";
    }
}
const char* GangbaoText(int level) {
    switch (level) {
    case -1: return "杠爆";
    case -2: return "双杠爆";
    case -3: return "三杠爆";
    case -4: return "四杠爆";
    default: return "";
    }
}

// A byte count, used as the panel's width unit: kinds advance 6 pixels per byte, and points and
// silver start 3 pixels per byte left of their column mark.
int TextWidth(const std::string& text) { return static_cast<int>(text.size()); }

} // namespace

// ---- The settlement panel.

// The mahjong level has no panel; the product's table shows it.
void CMJGame::ShowSettlement(const BYTE*) {}
void CMJGame::OnSettlementClosed() {}

BOOL CMJGameEx::OnRoundResult(const BYTE* payload, int length) {
    // The length is held only while the base handler runs; ShowSettlement reads it and uses the
    // head size when it is 0.
    m_nResultLength = length;
    const BOOL handled = CMJGame::OnRoundResult(payload, length);
    m_nResultLength = 0;
    return handled;
}

void CMJGameEx::ShowSettlement(const BYTE* result) {
    const int length = m_nResultLength > 0 ? m_nResultLength : static_cast<int>(tablestate::kResultHeadBytes);
    ShowSettlementRecord(result, length);
}

void CMJGameEx::ComposeSettlement(const BYTE* result, int length, SettlementContents* out) {
    *out = SettlementContents{};
    const PayloadReader r(result, length);
    CGameApp* app = CGameApp::GetApp();
    const int ownChair = app != nullptr ? app->GetChairNo() : -1;
    // An onlooker's own chair is not highlighted.
    const BOOL lookingOn = IsLookingOn();
    auto write = [out](const std::string& text, int x, int y, COLORREF colour) {
        if (!text.empty())
            out->texts.push_back(SettlementText{text, x, y, colour});
    };

    int winner = r.Word(kWinnerWord);
    // A winner word that is neither -1 nor a chair is logged and then treated as no winner; no
    // winner asks for the no-winner sound.
    if (winner != -1 && !IsChair(winner)) {
        WriteLog("结算的赢家座位%d不在桌上,按无人胡牌显示", winner);
        winner = -1;
    }
    if (winner == -1)
        out->noWinnerSound = TRUE;
    const bool drawn = r.Word(kDrawnWord) == kDrawnHand;
    const int dealer = r.Word(kDealerWord);
    const int feeder = r.Word(kFeederWord);

    for (int c = 0; c < kSeats; ++c) {
        const int y = kRowTop + kRowPitch * c;
        std::string name;
        GetShortChairName(name, kPanelNameLimit, c);
        const COLORREF colour = c == ownChair && !lookingOn ? kHighlight : kWhite;
        write(c == dealer ? name + "(庄)" : name, kNameX, y, colour);
        // The win mark comes first; the feeder's "放冲" shows only on a hand that was not drawn.
        if (r.Word(kWinFlagWord + c) >= 1)
            write("胡", kWinMarkX, y, colour);
        else if (feeder != -1 && !drawn && c == feeder)
            write("放冲", kWinMarkX, y, colour);
        // Contract marks are read only when there is a winner, since both indexes need the
        // winner's chair.
        if (winner != -1) {
            if (r.Word(kContractWord + 4 * winner + c) != 0)
                write("承包", kContractX, y, colour);
            if (r.Word(kContractWord + 4 * c + winner) != 0)
                write("反承包", kCounterContractX, y, colour);
        }
        const std::string points = Format("%d积分", r.Word(kPointsWord + c));
        write(points, kPointsRight - 3 * TextWidth(points), y, colour);
        const std::string silver = Format("%d银两", r.Word(kSilverWord + c));
        write(silver, kSilverRight - 3 * TextWidth(silver), y, colour);
    }

    // The head lines are white; a winner's lines are highlighted. The winner and streak lines are
    // written only when the streak word is not 0.
    COLORREF colour = kWhite;
    if (drawn) {
        write("流局", kHeadX, kDrawnY, colour);
    } else if (winner != -1) {
        colour = kHighlight;
        const int streak = r.Word(kStreakWord);
        if (streak != 0) {
            std::string name;
            GetShortChairName(name, kPanelNameLimit, winner);
            char line[128];
            std::snprintf(line, sizeof line, "%s 赢%d分，%d两", name.c_str(), r.Word(kPointsWord + winner),
                          r.Word(kSilverWord + winner));
            write(line, kHeadX, kWinnerLineY, colour);
            write(Format("%d老庄", BitLength(static_cast<unsigned>(streak))), kHeadX, kStreakY, colour);
        }
    }
    // With no winner there are no kinds and no voice, and voiceSeat keeps its default.
    if (winner == -1)
        return;

    // The winner's entry follows the head and the entries of the chairs before it.
    const int entry = tablestate::kResultHeadWords + tablestate::kResultEntryWords * winner;
    // A record too short to hold the winner's entry is only logged, and composing goes on.
    if (!r.Holds(4LL * (entry + tablestate::kResultEntryWords)))
        WriteLog("结算记录只有%d字节,没有赢家座位%d的记录", r.Length(), winner);
    auto e = [&r, entry](int word) { return r.Word(entry + word); };
    // n counts the kinds that will be listed: negative ones always, positive ones only at level 1
    // or below. The list starts 15 pixels left of kKindsRight for each, so n = 3 starts at 245.
    const int level = e(kEntryLevelWord);
    int n = 0;
    for (int k = 0; k < kKinds; ++k) {
        const int v = e(kEntryKindWord + k);
        n += v < 0 || (v > 0 && level <= 1);
    }
    const std::string names = r.Text(kKindNamesOffset, kKindNamesBytes);
    // Any nonzero mark word makes the eight marks replace the kind list.
    bool marks = false;
    for (int i = 0; i < kMarks; ++i)
        marks = marks || r.Word(kMarksWord + i) != 0;
    int o = 0;
    bool voiced = false;
    if (marks) {
        for (int i = 0; i < kMarks; ++i) {
            const int mark = r.Word(kMarksWord + i);
            // A mark other than 1 or 2 writes nothing and does not move the position.
            const std::string text = mark == 1 ? "飘" : mark == 2 ? "杠" : "";
            write(text, kMarksRight - 15 * n + o, kKindsY, colour);
            o += 6 * TextWidth(text);
        }
    } else {
        for (int k = 0; k < kKinds; ++k) {
            const int v = e(kEntryKindWord + k);
            if (v == 0)
                continue;
            // A "爆头" within a "杠爆" is named by the "杠爆" kind.
            if (k == kBaotouKind && e(kEntryGangbaoWord) != 0)
                continue;
            std::string text;
            if (k == kCaipiaoKind)
                text = CaipiaoText(e(kEntryCaipiaoWord));
            // The level name for "杠爆" is used only when the baotou word is set. A named "杠爆" on an
            // undrawn hand picks the "gangbao" voice and ends the voice choice below.
            if (k == kGangbaoKind && e(kEntryBaotouWord) != 0) {
                text = GangbaoText(e(kEntryGangbaoWord));
                if (!text.empty() && !drawn) {
                    out->voice = "gangbao";
                    voiced = true;
                }
            }
            // Positive kinds above level 1 are dropped; other kinds take their name from the
            // record, and one without a name is logged and skipped.
            if (text.empty()) {
                if (v > 0 && level > 1)
                    continue;
                text = KindField(names, k);
                if (text.empty()) {
                    WriteLog("结算记录没有第%d种胡牌的名字", k);
                    continue;
                }
            }
            write(text, kKindsRight - 15 * n + o, kKindsY, colour);
            // Each listed name advances 6 pixels per byte, plus one byte's width as a gap.
            o += 6 * (TextWidth(text) + 1);
        }
    }

    out->voiceSeat = GetRelativeSeat(winner);
    // A drawn hand leaves the voice empty, because the "gangbao" voice also requires an undrawn
    // hand.
    if (drawn || voiced)
        return;
    // The first match wins: "gangkai", "baotou" and "caipiao" need a negative word and a level
    // above 1; then "zimo", then "zhuochong", and otherwise "hu1".
    if (e(kEntryGangbaoWord) < 0 && level > 1)
        out->voice = "gangkai";
    else if (e(kEntryBaotouWord) < 0 && level > 1)
        out->voice = "baotou";
    else if (e(kEntryCaipiaoWord) < 0 && level > 1)
        out->voice = "caipiao";
    else if (e(kEntrySelfDrawnWord) > 0)
        out->voice = "zimo";
    else if (e(kEntryDiscardWinWord) > 0)
        out->voice = "zhuochong";
    else
        out->voice = "hu1";
}

// Composes the contents, draws the picture and texts on the plane, plays the sounds, and then
// centres the plane with the OK button below it.
void CMJGameEx::ShowSettlementRecord(const BYTE* result, int length) {
    SettlementContents contents;
    ComposeSettlement(result, length, &contents);
    Entity* plane = m_pSettlementPlane;
    if (plane != nullptr) {
        Plane::Clear(plane);
        const DWORD picture = m_pictures.settlement;
        if (picture != 0) {
            ImageInfo info;
            GetImageInfo(&info, picture);
            // The whole picture is stretched to the plane's size.
            Plane::DrawImage(plane, 0, 0, picture, 0, 0, info.wWidth, info.wHeight, plane->GetWidth(),
                             plane->GetHeight(), 0.0, 1.0, kColourKey);
        }
        Plane::SetFont(plane, kPanelFontSize, kFontWeight, kPanelFace);
        for (const SettlementText& text : contents.texts) {
            Plane::SetTextColor(plane, text.colour);
            Plane::WriteText(plane, text.x, text.y, text.text.c_str());
        }
    }
    if (contents.noWinnerSound)
        PlaySoundRes(kSoundNoWinner, SND_ASYNC);
    // The voice plays only when the winner's chair gives a seat in 0 to 3.
    if (!contents.voice.empty() && contents.voiceSeat >= 0 && contents.voiceSeat < kSeats)
        PlayVoice(contents.voiceSeat, contents.voice.c_str());
    const int cx = GetWorldWidth() / 2;
    const int cy = GetWorldHeight() / 2;
    if (plane != nullptr) {
        MoveObjectTo(plane, cx, cy);
        ShowObject(plane, 1);
        plane->Refresh();
    }
    if (m_pOkButton != nullptr) {
        m_pOkButton->MoveTo(cx, cy + kOkButtonBelow);
        m_pOkButton->Show();
    }
}

void CMJGameEx::GetShortChairName(std::string& out, int limit, int chair) {
    CGameApp* app = CGameApp::GetApp();
    // No app or an invalid chair gives an empty name.
    out = app != nullptr && IsChair(chair) ? app->GetChairUserName(chair) : std::string();
    if (out.size() <= kShortNameWhole)
        return;
    // A negative limit counts as 0, which leaves only "...".
    out.resize(CharacterCut(out, limit < 0 ? 0 : static_cast<size_t>(limit)));
    out += "...";
}

void CMJGameEx::GetHuKindName(std::string& out, int k) {
    CMJGameInfo* info = GetGameInfo();
    const BYTE* head = info != nullptr ? info->GetResultRecord() : nullptr;
    // Names come from the head of the stored result record; with no record the reader is empty and
    // every kind gives "".
    const PayloadReader r(head, head != nullptr ? static_cast<int>(tablestate::kResultHeadBytes) : 0);
    out = KindField(r.Text(kKindNamesOffset, kKindNamesBytes), k);
}

void CMJGameEx::OnSettlementClosed() {
    CGameApp* app = CGameApp::GetApp();
    // Nothing is reset while a hand is being played.
    if (AfxGetMainWnd() == nullptr || app == nullptr || app->IsPlaying() || m_bPlaying)
        return;
    if (CMJGameInfo* info = GetGameInfo())
        info->SetStartOptions(0);
    ResetTable();
    if (auto* mjApp = dynamic_cast<CMJGameApp*>(app)) {
        if (CMJSeatPanel* panel = mjApp->GetSeatPanel()) {
            panel->SetAllReady(0);
            panel->SetAllDealer(0);
        }
    }
    auto hide = [this](Entity* sprite) {
        if (sprite != nullptr)
            ShowObject(sprite, 0);
    };
    hide(m_pScorePlane);
    for (Entity* sprite : {m_pClockFace, m_pClockHand, m_pClockDigits[0], m_pClockDigits[1]})
        hide(sprite);
    hide(m_pSilverUnit);
    for (Entity* digit : m_pScoreDigits)
        hide(digit);
    for (Entity* icon : m_pOfflineIcons)
        hide(icon);
    RelayoutAll(100);
    hide(m_pJokerPanel);
    hide(m_pJokerFace);
    for (Entity* stamp : m_pDealerStamps)
        hide(stamp);
    HideDealerDice();
    // Onlookers stop once everything is hidden; a player also gets the tool buttons hidden and the
    // start controls shown.
    if (IsLookingOn())
        return;
    SetToolButtonsShown(0);
    if (m_pStartFrameButton != nullptr)
        m_pStartFrameButton->Show();
    if (m_pStartButton != nullptr)
        ShowControl(m_pStartButton, 1);
    // When the auto-play sign is visible, the next hand is started at once.
    if (m_pAutoPlaySign != nullptr && m_pAutoPlaySign->IsVisible())
        OnStartButton();
}

// ---- Ready icons and wind marks.

void CMJGameEx::ShowPlayerReady(int chair) {
    // After a player has left, the wall is reset and laid out instead of showing a ready icon.
    if (!m_bPlayerLeft) {
        if (!IsChair(chair)) {
            WriteLog("准备通知的座位%d不在桌上", chair);
            return;
        }
        if (m_pReadyIcons[chair] != nullptr)
            ShowObject(m_pReadyIcons[chair], 1);
        InvalidateScreen();
        return;
    }
    ShowWall(0);
    LayoutWall();
    InvalidateScreen();
}

void CMJGameEx::HideReadyIcon(int chair) {
    if (IsChair(chair) && m_pReadyIcons[chair] != nullptr)
        ShowObject(m_pReadyIcons[chair], 0);
}

void CMJGame::PlaceWindMarks() {
    CMJGameInfo* info = GetGameInfo();
    const int dealer = info != nullptr ? GetRelativeSeat(info->GetDealerChair()) : -1;
    if (dealer < 0 || dealer >= kSeats) {
        WriteLog("庄家座位不在桌上,不放风位标记");
        return;
    }
    for (int k = 0; k < kSeats; ++k) {
        Entity* mark = m_pWindMarks[k];
        if (mark == nullptr)
            continue;
        POINT at = {};
        // Mark k goes to the ready icon place of seat (dealer − k) mod 4; for dealer seat 1, marks
        // 0 to 3 go to seats 1, 0, 3 and 2.
        GetReadyIconPos(&at, (dealer + kSeats - k) % kSeats);
        MoveObjectTo(mark, at.x, at.y);
        ShowObject(mark, 1);
    }
}

void CMJGame::SetDiscardListsHand(BOOL flag) { m_bDiscardListsHand = flag; }

// ---- The waiting notice and the system bar.

void CMJGame::ShowWaitForTable() {
    CGameApp* app = CGameApp::GetApp();
    // The notice is not shown while a hand is being played.
    if (app != nullptr && app->IsPlaying())
        return;
    // sizeof counts the terminator, so subtracting 1 leaves the byte count.
    const int width = kWaitBytePitch * static_cast<int>(sizeof kWaitText - 1);
    // No back colour: the key colour, so that only the text shows.
    Entity* plane = CreatePlaneNoName(kWaitLayer, kWaitParked, kWaitParked, width, kWaitHeight, kColourKey);
    if (plane == nullptr)
        return;
    Plane::SetFont(plane, kWaitFontSize, kFontWeight, kPanelFace);
    Plane::SetTextColor(plane, kWhite);
    Plane::WriteText(plane, 0, 0, kWaitText);
    ShowObject(plane, 1);
    // The plane is moved to the middle of the screen, three quarters of the way down.
    MoveObjectTo(plane, GetScreenWidth() / 2, GetScreenHeight() * 3 / 4);
    plane->Refresh();
    // The plane's id is handed to DisposeLater for later disposal.
    DisposeLater(plane->GetId());
}

void CMJGame::OpenSystemBar() {
    // Only the bar's open word is set; nothing is redrawn here.
    if (m_pSystemBar != nullptr)
        m_pSystemBar->m_open = 1;
}

void CMJGame::CloseSystemBar() {
    if (m_pSystemBar != nullptr)
        m_pSystemBar->m_open = 0;
}
