// Chat lines as speech bubbles beside the seats, and the offline icons.
#include "table/MJGame.h"

#include <string>

#include "client/GamePanes.h"
#include "client/GameApp.h"
#include "client/PayloadReader.h"
#include "engine/EngineLog.h"
#include "engine/ImageInfo.h"
#include "engine/LittleEndian.h"
#include "engine/Plane.h"
#include "table/MJGameTimers.h"
#include "table/TablePlaces.h"
#include "table/TableState.h"

namespace {

// The chat record: the sender's user id, the sender's chair, and the text
// field of 80 bytes from byte 48.
constexpr int kSenderWord = 0;
constexpr int kChairWord = 3;
constexpr int kTextOffset = 48;
constexpr size_t kTextField = 80;
// The bubble holds at most this many bytes of the text.
constexpr size_t kBubbleBytes = 63;
constexpr UINT kBubbleMilliseconds = 10000;

// The bubble's rectangle and text style.
using tableplaces::kBubbleHeight;
using tableplaces::kBubbleWidth;
constexpr const char* kBubbleFace = "楷体_GB2312";
constexpr int kBubbleFontSize = 16;
constexpr int kBubbleFontWeight = 400;
constexpr COLORREF kBubbleTextColour = tableplaces::kBubbleTextColour;
constexpr COLORREF kColourKey = 0xff00ff;
constexpr int kTopSeat = 1;

// A byte from 0x81 to 0xFE opens a two-byte character, as in the GB2312 text that the bubble's
// font face names.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The text with every "<>" pair dropped, at most kBubbleBytes bytes, cut on
// a character boundary.
std::string StripEmptyTags(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Each "<>" pair is skipped without output, so it does not count toward the kBubbleBytes
        // limit.
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '>') {
            i += 2;
            continue;
        }
        // A lead byte in the last position is copied as a single byte. A character that would pass
        // the limit ends the text whole: with 62 bytes kept, a two-byte character gives 64 > 63,
        // so 62 bytes are returned rather than half a character.
        const size_t n = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (out.size() + n > kBubbleBytes)
            break;
        out.append(text, i, n);
        i += n;
    }
    return out;
}

} // namespace

// Reads the own chair's slot in the offline flags, 4 little-endian bytes at kOfflineFlagsOffset +
// 4 * chair, which SetOfflineFlags fills. A nonzero value sends a seat state query.
void CMJGame::QuerySeatStateIfOffline() {
    CGameApp* app = CGameApp::GetApp();
    CMJGameEx* product = ProductTable();
    if (app == nullptr || product == nullptr)
        return;
    const int chair = app->GetChairNo();
    const BYTE* area = app->GetGameDataBuffer();
    const size_t at = tablestate::kOfflineFlagsOffset + 4 * static_cast<size_t>(chair);
    // The chair range and buffer size are checked before any read, so a chair of -1 or a short
    // buffer sends nothing.
    if (area == nullptr || chair < 0 || chair >= kSeats || at + 4 > app->GetGameDataBufferSize())
        return;
    if (ReadLe32(area + at) != 0)
        product->SendSeatStateQuery();
}

// ---- Chat bubbles.

void CMJGameEx::GetBubbleRect(int seat, RECT* rect) {
    if (rect == nullptr)
        return;
    RECT h = {};
    GetHandArea(seat, &h);
    // This spot is kept for seat 3 and any seat the switch does not name.
    POINT at = {h.left + 374, h.top - 72};
    switch (seat) {
    case 0: at = POINT{h.left, h.top + 144}; break;
    case 1: at = POINT{h.left - 93, h.top - 28}; break;
    case 2: at = POINT{h.left + 187, h.top - 144}; break;
    default: break;
    }
    *rect = RECT{at.x, at.y, at.x + kBubbleWidth, at.y + kBubbleHeight};
}

void CMJGameEx::ShowChatBubble(const BYTE* record, int length) {
    const PayloadReader r(record, length);
    // A record shorter than the text's offset is logged and dropped.
    if (!r.Holds(kTextOffset)) {
        WriteLog("聊天记录只有%d字节,不显示", r.Length());
        return;
    }
    CGameApp* app = CGameApp::GetApp();
    // Lines whose sender is a looker-on get no bubble.
    if (app != nullptr && app->IsLookerOnUser(r.Word(kSenderWord)))
        return;
    const std::string raw = r.Text(kTextOffset, kTextField);
    // A line containing "<z=" anywhere is never shown, not even in part.
    if (raw.find("<z=") != std::string::npos)
        return;
    const std::string text = StripEmptyTags(raw);
    if (text.empty())
        return;
    const int chair = r.Word(kChairWord);
    // A chair outside the chair count or kSeats becomes -1 and is rejected below.
    const int seat = chair >= 0 && chair < m_seatModel.m_nChairCount && chair < kSeats ? GetRelativeSeat(chair) : -1;
    if (seat < 0 || seat >= kSeats) {
        WriteLog("聊天记录的座位%d不在桌上,不显示", chair);
        return;
    }

    // Each seat has its own timer id. Killing it before setting restarts the full 10 s, so a new
    // line keeps the bubble up; OnTimer hides both planes of that seat when it fires.
    const UINT_PTR timer = kTimerChatBubbleFirst + static_cast<UINT_PTR>(seat);
    if (CWnd* view = GetTableViewWnd(); view != nullptr && view->m_hWnd != nullptr) {
        view->KillTimer(timer);
        view->SetTimer(timer, kBubbleMilliseconds, nullptr);
    }

    RECT a = {};
    GetBubbleRect(seat, &a);
    Entity* bubble = m_pChatBubblePlanes[seat];
    Entity* words = m_pChatTextPlanes[seat];
    if (bubble != nullptr) {
        // When the seat has no picture (0), nothing is drawn, but the cleared plane is still
        // shown.
        Plane::Clear(bubble);
        const DWORD picture = m_spritePictures.chat[seat];
        ImageInfo info;
        GetImageInfo(&info, picture);
        if (picture != 0)
            Plane::DrawImage(bubble, 0, 0, picture, 0, 0, info.wWidth, info.wHeight, info.wWidth, info.wHeight,
                             0.0, 1.0, kColourKey);
        ShowObject(bubble, 1);
    }
    if (words != nullptr) {
        Plane::Clear(words);
        Plane::SetFont(words, kBubbleFontSize, kBubbleFontWeight, kBubbleFace);
        Plane::SetTextColor(words, kBubbleTextColour);
        Plane::WriteText(words, 0,
                         seat == kTopSeat ? tableplaces::kTopBubbleTextTop : tableplaces::kBubbleTextTop,
                         text.c_str());
        ShowObject(words, 1);
    }
    // Places for each seat, taken from the rectangle of GetBubbleRect. Both planes move to the
    // same point.
    const POINT centres[kSeats] = {
        {a.left + 130, a.top}, {a.left + 500, a.top + 100}, {a.left - 250, a.top + 230}, {a.right, a.top + 20}};
    for (Entity* plane : {bubble, words}) {
        if (plane == nullptr)
            continue;
        MoveObjectTo(plane, centres[seat].x, centres[seat].y);
        plane->Refresh();
    }
}

// ---- Offline icons.

void CMJGameEx::ShowChairOfflineIcon(int chair, BOOL on) {
    // The chair must be below both the table's chair count and kSeats before it is turned into a
    // seat.
    const int seat = chair >= 0 && chair < m_seatModel.m_nChairCount && chair < kSeats ? GetRelativeSeat(chair) : -1;
    if (seat < 0 || seat >= kSeats)
        return;
    ShowOfflineIcon(seat, on);
}

void CMJGameEx::SetOfflineFlags(const int* flags) {
    if (flags == nullptr)
        return;
    CGameApp* app = CGameApp::GetApp();
    BYTE* area = app != nullptr ? app->GetGameDataBuffer() : nullptr;
    // When the buffer is missing or too small, the flags are not stored but the icons are still
    // updated.
    const bool stored = area != nullptr &&
                        tablestate::kOfflineFlagsOffset + 4 * kSeats <= app->GetGameDataBufferSize();
    for (int c = 0; c < kSeats; ++c) {
        if (stored)
            WriteLe32(area + tablestate::kOfflineFlagsOffset + 4 * static_cast<size_t>(c),
                      static_cast<DWORD>(flags[c]));
        // flags must hold kSeats entries. Any nonzero entry turns that chair's icon on.
        ShowChairOfflineIcon(c, flags[c]);
    }
}
