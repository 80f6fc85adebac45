/*
 * Wraps the safe-box server requests, the recent and quick amounts kept in ini files, and the chat
 * lines for transfer records. Every request goes through RunRequest, which shows a wait banner
 * around the blocking call and then pauses. Deposit and Take always leave a text on failure.
 * SetCarriedSilver turns a target silver into a deposit, or into a take once AskProtection has an
 * answer from the replaceable prompt. The recent amounts are kept oldest first and capped, and
 * quick amounts fall back to defaults item by item.
 */
#include "client/SafeBoxFlow.h"

#include <cctype>
#include <cstdarg>
#include <climits>
#include <cstdio>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "client/GameSession.h"
#include "client/ModalOwner.h"
#include "client/ProtectPwdDlg.h"
#include "net/LittleEndian.h"
#include "net/SaturatedInt.h"
#include "net/VxlLog.h"

namespace {

const char kRecentSection[] = "DEPOSIT";
const char kQuickSection[] = "FIXDEPOSIT";
const char kOk[] = "确定";
const char kCancel[] = "取消";
// What a failure without a text of its own says.
const char kFailedText[] = "操作失败！";
// Room for 16 amounts of up to 11 characters and their separators.
constexpr DWORD kRecentBufferSize = 1024;

// Deposits and takes keep separate lists under the one DEPOSIT section.
const char* RecentKey(BOOL take) {
    return take ? "Take" : "Save";
}

std::string QuickKey(int index) {
    return "Fix" + std::to_string(index);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output longer than 511 bytes is cut; the attribute lets the compiler check the arguments against
// the format.
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

// ---- Server requests ----

BOOL CSafeBoxFlow::RunRequest(const char* bannerText, const std::function<BOOL()>& request) {
    // The banner is hidden after the request whatever its result.
    CGameApp::ShowWaitBanner(bannerText, TRUE);
    const BOOL done = request();
    CGameApp::ShowWaitBanner(nullptr, FALSE);
    // The pause follows every request, failed ones too.
    Sleep(kRequestPauseMs);
    return done;
}

BOOL CSafeBoxFlow::QuerySafeBox(int words[8], std::string& errorText) {
    CGameSession* session = m_app.GetSession();
    // With no session the request fails, and errorText is left as it was.
    return RunRequest("正在打开保险箱，请稍等......",
                      [&] { return session && session->QuerySafeBox(errorText, words); });
}

BOOL CSafeBoxFlow::Deposit(int amount, std::string& text) {
    CGameSession* session = m_app.GetSession();
    // text is cleared first, so an empty text after a failure means no message came back, and the
    // generic failure text is used.
    text.clear();
    const BOOL done = RunRequest("正在存银子，请您稍候......",
                                 [&] { return session && session->DepositSilver(text, amount); });
    if (!done && text.empty())
        text = kFailedText;
    return done;
}

BOOL CSafeBoxFlow::Take(int amount, int answer, std::string& text) {
    CGameSession* session = m_app.GetSession();
    text.clear();
    const BOOL done = RunRequest("正在取银子，请您稍等......",
                                 [&] { return session && session->TakeSilver(text, amount, answer); });
    if (!done && text.empty())
        text = kFailedText;
    return done;
}

CSafeBoxFlow::Protection CSafeBoxFlow::AskProtection(int& answer) {
    CGameSession* session = m_app.GetSession();
    // Word 0 sends the user id; word 1 carries the challenge back.
    int words[6] = {m_app.GetUserId(), 0, 0, 0, 0, 0};
    DWORD replyCode = 0;
    std::string text;
    const BOOL answered = RunRequest("正在查询保护密码，请稍等......", [&] {
        return session && session->QueryProtectChallenge(text, words, replyCode);
    });
    if (!answered) {
        // The no-protection reply code counts as answered with 0, so a take proceeds without a
        // prompt.
        if (session && replyCode == kNoProtectionCode) {
            answer = 0;
            return Protection::Answered;
        }
        ShowInfo(text.empty() ? kFailedText : text);
        return Protection::Failed;
    }
    // The card answers eight-digit challenges only; anything else from the
    // server is a failed query, not a number to show.
    const int challenge = words[1];
    if (challenge < 0 || challenge > kMaxChallenge) {
        VxlLogPrintf("protection challenge %d out of range\r\n", challenge);
        ShowInfo(kFailedText);
        return Protection::Failed;
    }
    int given = 0;
    // A cancelled prompt returns Cancelled and shows nothing.
    if (!Prompt()(challenge, given))
        return Protection::Cancelled;
    answer = given;
    return Protection::Answered;
}

void CSafeBoxFlow::SetCarriedSilver(int target) {
    const UserRecord* own = m_app.GetOwnSeatRecord();
    // Without an own seat record, the current silver is taken as 0.
    const int current = own ? own->silver : 0;
    const std::string title = m_app.GetTitleText();
    std::string text;
    if (target == current) {
        ShowInfo("当前银子等于设定值。");
        return;
    }
    // One request moves at most what its 32-bit amount holds; the silver
    // after it lies between the current and the target, so it fits.
    if (target < current) {
        const int difference =
            SaturateInt(static_cast<long long>(current) - target, "safe-box deposit to the set silver");
        if (Deposit(difference, text))
            text = Format("设定成功。\r\n\r\n(已经存入保险箱 %d 两，\r\n%s当前有银子 %d 两)", difference,
                          title.c_str(), static_cast<int>(static_cast<long long>(current) - difference));
        // On failure text holds the server's message or the generic failure text.
        ShowInfo(text);
        return;
    }
    const int difference =
        SaturateInt(static_cast<long long>(target) - current, "safe-box take to the set silver");
    int answer = 0;
    // Only the take path asks for the protection answer; cancelling or failing here moves nothing.
    if (AskProtection(answer) != Protection::Answered)
        return;
    if (Take(difference, answer, text))
        text = Format("设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，\r\n%s当前有银子 %d 两)", difference,
                      title.c_str(), static_cast<int>(static_cast<long long>(current) + difference));
    ShowInfo(text);
}

void CSafeBoxFlow::ShowInfo(const std::string& text) {
    int countdown = kNoCountdown;
    CGameApp::ShowMessageBox(text.c_str(), kOk, kCancel, &countdown, kInfoStyle);
}

CSafeBoxFlow::AnswerPrompt& CSafeBoxFlow::Prompt() {
    // The static prompt is built on the first call. Assigning through the returned reference
    // replaces it for every later AskProtection.
    static AnswerPrompt prompt = [](int challenge, int& answer) -> BOOL {
        CProtectPwdDlg dialog(GetModalOwner());
        dialog.SetChallenge(challenge);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        answer = dialog.GetAnswer();
        return TRUE;
    };
    return prompt;
}

// ---- Recent amounts ----

std::vector<int> CSafeBoxFlow::ParseRecentAmounts(const std::string& text) {
    std::vector<int> amounts;
    size_t start = 0;
    // Entries are split at '|'. The trailing '|' that FormatRecentAmounts writes ends the loop, so
    // "100|250|" gives 100 and 250; empty entries are dropped silently.
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        // Zero and what is no amount (a hand-edited file) are dropped; a
        // number too large for an amount is not wrapped into another one.
        const std::string entry = text.substr(start, end - start);
        int amount = 0;
        if (ParseAmount(entry, amount))
            amounts.push_back(amount);
        else if (!entry.empty() && entry != "0")
            VxlLogPrintf("recent amount \"%s\" is no amount; dropped\r\n", entry.c_str());
        start = end + 1;
    }
    return amounts;
}

std::string CSafeBoxFlow::FormatRecentAmounts(const std::vector<int>& amounts) {
    std::string text;
    // Every amount, the last one included, is followed by '|'; {100, 250} gives "100|250|".
    for (const int amount : amounts)
        text += std::to_string(amount) + '|';
    return text;
}

std::vector<int> CSafeBoxFlow::LoadRecentAmounts(const std::string& shortName, BOOL take) {
    char text[kRecentBufferSize] = {};
    GetPrivateProfileString(kRecentSection, RecentKey(take), "", text, sizeof text,
                            GetGameIniPath(shortName.c_str()).c_str());
    return ParseRecentAmounts(text);
}

BOOL CSafeBoxFlow::RememberAmount(const std::string& shortName, BOOL take, std::vector<int>& amounts, int amount) {
    // 0 and amounts already listed are refused, so the caller adds nothing to its drop-down.
    if (amount == 0)
        return FALSE;
    for (const int listed : amounts)
        if (listed == amount)
            return FALSE;
    // A hand-edited file may list more than the cap: keep the newest.
    while (amounts.size() >= static_cast<size_t>(kMaxRecentAmounts))
        amounts.erase(amounts.begin());
    // The newest amount goes last, so trimming from the front drops the oldest.
    amounts.push_back(amount);
    WritePrivateProfileString(kRecentSection, RecentKey(take), FormatRecentAmounts(amounts).c_str(),
                              GetGameIniPath(shortName.c_str()).c_str());
    return TRUE;
}

// ---- Quick-set amounts ----

void CSafeBoxFlow::LoadQuickAmounts(int userId, int amounts[kQuickAmountCount]) {
    const std::string file = GetUserFilePath(userId);
    char text[kMaxQuickAmountChars + 1] = {};
    // Only the last key is probed: if it is empty, every item takes its default, even if earlier
    // keys hold values.
    GetPrivateProfileString(kQuickSection, QuickKey(kQuickAmountCount - 1).c_str(), "", text, sizeof text,
                            file.c_str());
    if (text[0] == '\0') {
        for (int i = 0; i < kQuickAmountCount; ++i)
            amounts[i] = kDefaultQuickAmounts[i];
        return;
    }
    for (int i = 0; i < kQuickAmountCount; ++i) {
        GetPrivateProfileString(kQuickSection, QuickKey(i).c_str(), "", text, sizeof text, file.c_str());
        // A value that is no amount would read as 0 (or wrap into another
        // number) and make its menu item move the wrong silver: that item
        // keeps its default.
        if (!ParseAmount(text, amounts[i])) {
            VxlLogPrintf("quick amount %s \"%s\" is no amount; %d used\r\n", QuickKey(i).c_str(), text,
                         kDefaultQuickAmounts[i]);
            amounts[i] = kDefaultQuickAmounts[i];
        }
    }
}

BOOL CSafeBoxFlow::SaveQuickAmounts(int userId, const std::string texts[kQuickAmountCount], int& badIndex) {
    // All texts are parsed before any is written, so one bad text writes nothing, and badIndex
    // names the first bad one.
    int values[kQuickAmountCount] = {};
    for (int i = 0; i < kQuickAmountCount; ++i) {
        if (!ParseAmount(texts[i], values[i])) {
            badIndex = i;
            return FALSE;
        }
    }
    const std::string file = GetUserFilePath(userId);
    for (int i = 0; i < kQuickAmountCount; ++i)
        WritePrivateProfileString(kQuickSection, QuickKey(i).c_str(), std::to_string(values[i]).c_str(), file.c_str());
    return TRUE;
}

// ---- Transfer lines ----

std::string CSafeBoxFlow::FormatTransferLines(const BYTE* record, int length, const std::string& userName) {
    if (!record || length < kTransferRecordBytes)
        return std::string();
    // Each word is a little-endian 32-bit value at byte 4 × index. Words 0 and 1 are not read, and
    // the length check above covers the words read.
    const auto word = [record](int index) { return static_cast<int>(ReadLe32(record + 4 * index)); };
    const int kind = word(2);
    const int amount = word(3);
    const int silver = word(4);
    const int baseSilver = word(5);
    std::string text;
    // A record of any other kind gives an empty string.
    if (kind == kTransferTake)
        text = Format("【保险箱】<c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
                      userName.c_str(), amount, silver);
    else if (kind == kTransferDeposit)
        text = Format("【保险箱】<c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n",
                      userName.c_str(), amount, silver);
    else
        return std::string();
    // The base-silver line is added only when that value is positive.
    if (baseSilver > 0)
        text += Format("【保险箱】当前基础银为<c=255>%d<>两 \r\n", baseSilver);
    return text;
}

BOOL CSafeBoxFlow::ParseNumber(const std::string& text, int minimum, int& value) {
    // Surrounding spaces and tabs are trimmed; an empty or all-blank text fails.
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return FALSE;
    long long number = 0;
    // Only digits are accepted, with no sign. The loop stops as soon as the number passes INT_MAX,
    // so "2147483648" fails at its last digit and the long long never overflows.
    for (size_t i = first; i <= last; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return FALSE;
        number = number * 10 + (text[i] - '0');
        if (number > INT_MAX)
            return FALSE;
    }
    // value is left untouched on any failure.
    if (number < minimum)
        return FALSE;
    value = static_cast<int>(number);
    return TRUE;
}
