/*
 * Appends chat markup to a rich edit control. AppendMarkup splits the text into segments,
 * BuildChatRun turns each segment into a run using the control's size cap and link switch, and the
 * run's optional emoticon picture and then its text go at the end. Link runs are remembered by
 * their text, so LookupLink can later answer their target and p flag. The rich-edit library is
 * loaded once under a lock and held until the process ends.
 */
#include "widgets/RichChatCtrl.h"

#include <mutex>
#include <optional>

#include "net/VxlUtil.h"

IMPLEMENT_DYNAMIC(CRichChatCtrl, CRichEditCtrl)

namespace {

// The longest emoticon path that is looked up; a longer one is refused
// rather than cut, which could name another picture.
constexpr size_t kMaxEmoticonPath = MAX_PATH - 1;

// Holds the rich-edit library from its first successful load until the
// process ends.
class RichEditLibrary {
public:
    ~RichEditLibrary() {
        if (m_module)
            FreeLibrary(m_module);
    }
    // The lock makes concurrent first calls load the library only once; a failed load leaves the
    // handle null, so the next call tries again.
    bool Load() {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_module)
            m_module = LoadLibrary("RICHED20.DLL");
        return m_module != nullptr;
    }

private:
    std::mutex m_lock;
    HMODULE m_module = nullptr;
};

// A function-local static is built on first use and destroyed at process exit, which frees the
// module.
RichEditLibrary& TheRichEditLibrary() {
    static RichEditLibrary library;
    return library;
}

} // namespace

BOOL InitRichEdit20() {
    if (!AfxInitRichEdit2())
        return FALSE;
    return TheRichEditLibrary().Load() ? TRUE : FALSE;
}

BOOL InsertBitmapObject(CRichEditCtrl& richEdit, HBITMAP bitmap) {
    if (!bitmap)
        return FALSE;
    return richEdit.InsertBitmap(bitmap);
}

void CRichChatCtrl::SetAutoUrlDetect(BOOL bEnable) {
    SendMessage(EM_AUTOURLDETECT, static_cast<WPARAM>(bEnable), 0);
}

BOOL CRichChatCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitRichEdit20();
    return CRichEditCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

void CRichChatCtrl::SetEmoticonFolder(LPCSTR folder) {
    m_emoticonFolder = folder ? folder : "";
}

void CRichChatCtrl::EnableLinks(BOOL bEnable) {
    m_bLinksEnabled = bEnable;
}

void CRichChatCtrl::SetSizeCap(int nSizeCap) {
    m_nSizeCap = nSizeCap;
}

void CRichChatCtrl::SetDefaultFont() {
    m_font.DeleteObject();
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, GB2312_CHARSET, 3 /* stroke precision */,
                      2 /* stroke clipping */, DRAFT_QUALITY, VARIABLE_PITCH, CHAT_DEFAULT_FACE);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);
}

void CRichChatCtrl::AppendMarkup(LPCSTR text) {
    if (!text || !m_hWnd)
        return;
    // Counting lines before appending lets ScrollToEnd scroll by exactly the number of lines added
    // on the 9x family.
    const int linesBefore = GetLineCount();
    for (std::string_view segment : SplitChatSegments(text))
        AppendSegment(segment);
    ScrollToEnd(linesBefore);
}

std::string CRichChatCtrl::LookupLink(LPCSTR linkText, int* pFlag) const {
    if (!linkText)
        return {};
    const auto found = m_links.find(linkText);
    if (found == m_links.end())
        return {};
    if (pFlag)
        *pFlag = found->second.pFlag;
    return found->second.linkTarget;
}

void CRichChatCtrl::AppendSegment(std::string_view segment) {
    CHARFORMAT controlDefault;
    GetDefaultCharFormat(controlDefault);
    std::optional<ChatRun> run = BuildChatRun(segment, controlDefault, MarkupOptions());
    if (!run)
        return;
    // The picture goes in at the end, before the segment's text.
    if (run->emoticon)
        InsertEmoticon(*run->emoticon);

    // Moving the caret to the end and reading it back gives start, where the new text begins, so
    // only that text is formatted afterwards.
    SetSel(-1, -1);
    long start = 0;
    long end = 0;
    GetSel(start, end);
    ReplaceSel(run->text.c_str(), FALSE);
    // Only link records are kept, keyed by the run's text as inserted.
    if (ChatRecordIsLink(run->record))
        m_links.insert_or_assign(run->text, run->record);

    // Selects from the new text's start to the end, so the run's format covers exactly this
    // segment's text and not the emoticon inserted before start was read.
    SetSel(start, -1);
    SetSelectionCharFormat(run->record.format);
    HideSelection(TRUE, FALSE);
}

void CRichChatCtrl::InsertEmoticon(int n) {
    const std::string path = m_emoticonFolder + std::to_string(n) + ".bmp";
    // For example, folder "C:\emo\" and n 5 give "C:\emo\5.bmp"; an over-long path or a missing
    // file returns before anything is loaded.
    if (path.size() > kMaxEmoticonPath || !PathExists(path.c_str(), FALSE))
        return;
    const HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap)
        return;
    SetSel(-1, -1);
    InsertBitmapObject(*this, bitmap);
    // The control keeps a copy of the pixels.
    DeleteObject(bitmap);
}

ChatMarkupOptions CRichChatCtrl::MarkupOptions() const {
    ChatMarkupOptions options;
    options.sizeCap = m_nSizeCap;
    options.linksEnabled = m_bLinksEnabled != FALSE;
    return options;
}

void CRichChatCtrl::ScrollToEnd(int linesBefore) {
    DWORD flags = 0;
    GetOsVersionFlags(&flags);
    // The 9x family's rich edit scrolls by lines; the NT family's to the bottom.
    if (flags < OS_NT4)
        LineScroll(GetLineCount() - linesBefore);
    else
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}
