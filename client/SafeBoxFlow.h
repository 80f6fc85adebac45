#pragma once
// CSafeBoxFlow, the safe-box operations that the chat pane's one-click flows
// and the deposit and take dialogs share: each server request bracketed by
// the waiting banner and a short pause, the protection-password step before a
// take, the recent amounts of the game ini and the quick-set amounts of the
// user file.

#include <functional>
#include <string>
#include <vector>

#include "client/GameBoxLayout.h"
#include "platform/win.h"

class CGameApp;

class CSafeBoxFlow {
public:
    static constexpr int kQuickAmountCount = 6;
    static constexpr int kDefaultQuickAmounts[kQuickAmountCount] = {100, 200, 500, 1000, 10000, 30000};
    static constexpr int kMaxRecentAmounts = 16;
    // The challenge the protection card can answer: eight decimal digits.
    static constexpr int kMaxChallenge = 99999999;
    // The reply code of a protection query for a player without protection.
    static constexpr DWORD kNoProtectionCode = 60000;
    // The pause after every safe-box request.
    static constexpr DWORD kRequestPauseMs = 100;
    // The longest amount text read from a field or the user file.
    static constexpr int kMaxAmountChars = 29;
    static constexpr int kMaxQuickAmountChars = 31;

    // Message-box styles of the flows: results and errors are told (Cancel
    // disabled), the deposit is asked (OK and Cancel).
    static constexpr UINT kInfoStyle = GameBoxLayout::kStyleInfo;
    static constexpr UINT kQuestionStyle = GameBoxLayout::kStyleQuestion;
    // The flows' boxes have no countdown: they wait for the player.
    static constexpr int kNoCountdown = 0;

    explicit CSafeBoxFlow(CGameApp& app) : m_app(app) {}

    // ---- Server requests (banner on and off, then the pause) ----
    // The open query; words gets the reply's eight words.
    BOOL QuerySafeBox(int words[8], std::string& errorText);
    BOOL Deposit(int amount, std::string& text);
    BOOL Take(int amount, int answer, std::string& text);

    enum class Protection { Answered, Cancelled, Failed };
    // The protection-password step before a take: Answered with the answer
    // (0 for a player without protection); Cancelled when the player closed
    // the dialog; Failed after the error box has been shown.
    Protection AskProtection(int& answer);

    // The chat pane's one-click set of the carried silver to the target.
    void SetCarriedSilver(int target);

    // An information box with the text.
    static void ShowInfo(const std::string& text);

    // ---- Recent amounts: game ini [DEPOSIT] Save (deposits) / Take ----
    static std::vector<int> ParseRecentAmounts(const std::string& text);
    static std::string FormatRecentAmounts(const std::vector<int>& amounts);
    static std::vector<int> LoadRecentAmounts(const std::string& shortName, BOOL take);
    // Appends the amount (dropping the oldest at the cap) and writes the list
    // back; FALSE and nothing written for 0 or an amount already listed.
    static BOOL RememberAmount(const std::string& shortName, BOOL take, std::vector<int>& amounts, int amount);

    // ---- Quick-set amounts: user file [FIXDEPOSIT] Fix0-Fix5 ----
    static void LoadQuickAmounts(int userId, int amounts[kQuickAmountCount]);
    // What a field that holds no amount of silver is answered with.
    static constexpr char kAskAmountText[] = "请输入银子数额。";
    // Writes the six texts; FALSE with the index of the first bad one and
    // nothing written when one is not a positive integer.
    static BOOL SaveQuickAmounts(int userId, const std::string texts[kQuickAmountCount], int& badIndex);

    // ---- Transfer lines of the chat ----
    // The record of a transfer: user id, chair, kind, amount, silver now,
    // base silver (six words).
    static constexpr int kTransferRecordBytes = 24;
    static constexpr int kTransferTake = 1;
    static constexpr int kTransferDeposit = 2;
    // The chat markup for a transfer record of the named user; empty for a
    // short record or an unknown kind.
    static std::string FormatTransferLines(const BYTE* record, int length, const std::string& userName);

    // TRUE with the value for a decimal number from minimum up to INT_MAX
    // (blanks around it allowed); FALSE for anything else: no digits, a sign,
    // other characters, or a number out of that range, which a plain
    // conversion would wrap into another number.
    static BOOL ParseNumber(const std::string& text, int minimum, int& value);
    // An amount of silver typed into a field or kept in a file: a number
    // from 1 up.
    static BOOL ParseAmount(const std::string& text, int& value) { return ParseNumber(text, 1, value); }

    // How the protection challenge is answered: the protection-password
    // dialog by default; tests replace it. TRUE with the answer, FALSE on Cancel.
    using AnswerPrompt = std::function<BOOL(int challenge, int& answer)>;
    static AnswerPrompt& Prompt();

private:
    // Banner on, the request, banner off, the pause.
    BOOL RunRequest(const char* bannerText, const std::function<BOOL()>& request);

    CGameApp& m_app;
};
