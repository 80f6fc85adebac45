#pragma once
// CProtectPwdDlg, "保护密码计算结果": shows the server's challenge as eight
// digits drawn from small 1-bit glyphs (not as text, so that it cannot be
// read from the window) and takes the answer that the player's protection
// card gives for it.

#include <array>

#include "client/HyperLinkStatic.h"
#include "client/SafeBoxDialogBase.h"
#include "widgets/SecureEdit.h"

class CProtectPwdDlg : public CSafeBoxDialogBase {
    DECLARE_DYNAMIC(CProtectPwdDlg)
public:
    static constexpr UINT IDD = 174;
    static constexpr UINT kIconId = 230;
    static constexpr UINT kPictureId = 206;
    static constexpr UINT kAnswerId = 207;
    static constexpr UINT kHelpLinkId = 205;
    static constexpr UINT kChallengeId = 211;
    static constexpr int kAnswerFontHeight = 28;
    static constexpr int kMaxAnswerChars = 15;
    // What an answer that is no number is answered with.
    static constexpr char kAskAnswerText[] = "请输入保护密码计算结果。";

    // The glyphs: 14 x 18 pixels, one bit per pixel (set = black), two bytes a
    // row, most significant bit leftmost; ten digits and the separator drawn
    // before the fifth digit.
    static constexpr int kGlyphWidth = 14;
    static constexpr int kGlyphHeight = 18;
    static constexpr int kGlyphBytes = 36;
    static constexpr int kGlyphCount = 11;
    static constexpr int kSeparatorGlyph = 10;
    static constexpr int kGlyphStep = 15;
    using Glyph = std::array<BYTE, kGlyphBytes>;
    static const std::array<Glyph, kGlyphCount>& Glyphs();

    explicit CProtectPwdDlg(CWnd* pParentWnd = nullptr) : CSafeBoxDialogBase(IDD, pParentWnd) {}

    void SetChallenge(int challenge) { m_nChallenge = challenge; }
    int GetAnswer() const { return m_nAnswer; }

    // Draws the challenge's eight digits with their left top at (x, y), white
    // left transparent.
    static void DrawChallenge(CDC* pDC, int x, int y, int challenge);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The help link: the click sound and the help page through the hall.
    virtual void OnHelpLink();

    // Fields in the order of the design.
    int m_nChallenge = 0;
    int m_nAnswer = 0;
    CFont m_answerFont;
    CBitmap m_icon;
    CSecureEdit m_answerEdit;
    CHyperLinkStatic m_helpLink;
};
