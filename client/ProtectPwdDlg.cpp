/*
 * Builds eleven 1-bit glyphs once from text patterns, with each pattern cell doubled, and paints
 * the challenge with them pixel by pixel at the place of the challenge control. The dialog also
 * sets up the icon, the bold answer field and the help link. On OK it accepts the answer only when
 * it parses as a number.
 */
#include "client/ProtectPwdDlg.h"

#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "client/SafeBoxFlow.h"
#include "platform/win.h"

IMPLEMENT_DYNAMIC(CProtectPwdDlg, CSafeBoxDialogBase)

namespace {

// The glyphs at half size, 7 x 9, '#' black; each pixel becomes 2 x 2.
constexpr int kPatternWidth = 7;
constexpr int kPatternHeight = 9;
// The patterns are scaled by exactly two in each direction, so these sizes must stay in step with
// the header's glyph sizes.
static_assert(CProtectPwdDlg::kGlyphWidth == 2 * kPatternWidth && CProtectPwdDlg::kGlyphHeight == 2 * kPatternHeight);
const char* const kPatterns[CProtectPwdDlg::kGlyphCount][kPatternHeight] = {
    {".#####.", "##...##", "##..###", "##.#.##", "###..##", "##...##", "##...##", "##...##", ".#####."},
    {"...##..", "..###..", ".####..", "...##..", "...##..", "...##..", "...##..", "...##..", ".######"},
    {".#####.", "##...##", ".....##", "....##.", "...##..", "..##...", ".##....", "##.....", "#######"},
    {".#####.", "##...##", ".....##", ".....##", "..####.", ".....##", ".....##", "##...##", ".#####."},
    {"....##.", "...###.", "..####.", ".##.##.", "##..##.", "#######", "....##.", "....##.", "....##."},
    {"#######", "##.....", "##.....", "######.", ".....##", ".....##", ".....##", "##...##", ".#####."},
    {"..####.", ".##....", "##.....", "######.", "##...##", "##...##", "##...##", "##...##", ".#####."},
    {"#######", ".....##", "....##.", "....##.", "...##..", "...##..", "..##...", "..##...", "..##..."},
    {".#####.", "##...##", "##...##", "##...##", ".#####.", "##...##", "##...##", "##...##", ".#####."},
    {".#####.", "##...##", "##...##", "##...##", ".######", ".....##", ".....##", "....##.", ".####.."},
    {".......", ".......", ".......", ".......", ".#####.", ".......", ".......", ".......", "......."},
};

CProtectPwdDlg::Glyph BuildGlyph(const char* const pattern[kPatternHeight]) {
    CProtectPwdDlg::Glyph glyph{};
    for (int y = 0; y < CProtectPwdDlg::kGlyphHeight; ++y)
        for (int x = 0; x < CProtectPwdDlg::kGlyphWidth; ++x)
            if (pattern[y / 2][x / 2] == '#')
                glyph[static_cast<size_t>(y * 2 + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    return glyph;
}

void DrawGlyph(HDC dc, int left, int top, const CProtectPwdDlg::Glyph& glyph) {
    for (int y = 0; y < CProtectPwdDlg::kGlyphHeight; ++y)
        for (int x = 0; x < CProtectPwdDlg::kGlyphWidth; ++x)
            if (glyph[static_cast<size_t>(y * 2 + x / 8)] & (0x80 >> (x % 8)))
                SetPixel(dc, left + x, top + y, RGB(0, 0, 0));
}

} // namespace

const std::array<CProtectPwdDlg::Glyph, CProtectPwdDlg::kGlyphCount>& CProtectPwdDlg::Glyphs() {
    // The table is built on the first call only; the language makes the initialisation of this
    // local static happen once, even with concurrent callers.
    static const std::array<Glyph, kGlyphCount> glyphs = [] {
        std::array<Glyph, kGlyphCount> built{};
        for (int i = 0; i < kGlyphCount; ++i)
            built[static_cast<size_t>(i)] = BuildGlyph(kPatterns[i]);
        return built;
    }();
    return glyphs;
}

void CProtectPwdDlg::DrawChallenge(CDC* pDC, int x, int y, int challenge) {
    char digits[16];
    // Zero padding turns 1234567 into "01234567". The first four digits land at x, x+15, x+30 and
    // x+45, the separator at x+60, and the last four from x+75 on: nine steps in all.
    std::snprintf(digits, sizeof digits, "%08d", challenge);
    const auto& glyphs = Glyphs();
    int left = x;
    for (int i = 0; digits[i]; ++i) {
        if (i == 4) {
            DrawGlyph(pDC->GetSafeHdc(), left, y, glyphs[kSeparatorGlyph]);
            left += kGlyphStep;
        }
        const int digit = digits[i] - '0';
        // A character that is not a digit, such as the sign of a negative challenge, is skipped
        // but still takes a step, leaving a gap.
        if (digit >= 0 && digit <= 9)
            DrawGlyph(pDC->GetSafeHdc(), left, y, glyphs[static_cast<size_t>(digit)]);
        left += kGlyphStep;
    }
}

BOOL CProtectPwdDlg::OnInitDialog() {
    CSafeBoxDialogBase::OnInitDialog();
    if (m_icon.LoadBitmap(kIconId))
        if (CWnd* picture = GetDlgItem(kPictureId))
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_icon.GetSafeHandle()));
    m_answerFont.CreateFont(kAnswerFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "system");
    // The font and the length limit are applied only when the answer control was found and
    // subclassed.
    if (m_answerEdit.SubclassDlgItem(kAnswerId, this)) {
        ApplyFont(&m_answerEdit, m_answerFont);
        m_answerEdit.LimitText(kMaxAnswerChars);
    }
    m_helpLink.SubclassDlgItem(kHelpLinkId, this);
    PlaceSeparator(ClientHeightPart(3, 4));
    return TRUE;
}

void CProtectPwdDlg::OnOK() {
    char text[kMaxAnswerChars + 1] = {};
    // The field hands out its text only to the dialog, and only now.
    m_answerEdit.AllowRead(TRUE);
    // The buffer has room for kMaxAnswerChars plus the terminator, the same limit the field was
    // given, so a typed answer is not cut.
    m_answerEdit.GetWindowText(text, sizeof text);
    m_answerEdit.AllowRead(FALSE);
    // The card's answer is a number; anything else, or a number too large to
    // send, would go out as another number: the player is asked again.
    int answer = 0;
    if (!CSafeBoxFlow::ParseNumber(text, 0, answer)) {
        CSafeBoxFlow::ShowInfo(kAskAnswerText);
        // Focus goes back to the answer field after the message, so the player can retype at once.
        GotoDlgCtrl(&m_answerEdit);
        return;
    }
    // The answer is stored only after a successful parse; the dialog then ends with IDOK, and the
    // caller reads it through GetAnswer.
    m_nAnswer = answer;
    EndDialog(IDOK);
}

void CProtectPwdDlg::OnPaint() {
    CPaintDC dc(this);
    // The challenge control only marks the place; its window rectangle is turned into client
    // coordinates and the digits are drawn from its top left corner. Without the control nothing
    // is drawn.
    CWnd* line = GetDlgItem(kChallengeId);
    if (!line)
        return;
    CRect place;
    line->GetWindowRect(&place);
    ScreenToClient(&place);
    DrawChallenge(&dc, place.left, place.top, m_nChallenge);
}

BOOL CProtectPwdDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Clicks on the help link are handled here; every other command goes to the base dialog.
    if (LOWORD(wParam) == kHelpLinkId && HIWORD(wParam) == STN_CLICKED) {
        OnHelpLink();
        return TRUE;
    }
    return CSafeBoxDialogBase::OnCommand(wParam, lParam);
}

void CProtectPwdDlg::OnHelpLink() {
    // Any mouse capture is released before the click sound and the request to open the help page.
    ReleaseCapture();
    PlaySound(GetPlatformSoundPath("common", "hit.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME);
    if (CGameApp* app = CGameApp::GetApp())
        app->AskHallOpenUrl((std::string(PLATFORM_WEB_ROOT) + "security/calculate.html").c_str(), 1);
}
