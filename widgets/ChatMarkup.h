#pragma once
// The chat pane's tag markup without a window: a text is cut into segments
// before every "<", a segment's leading tag is read into the character format
// of its text, and a whole text becomes the ordered list of runs that the chat
// control appends.
//
// The markup is read byte by byte. Its structural characters "<", ">", ","
// and "=" lie below 0x40 and so can never be the second byte of a GBK
// character; a name letter (s, c, f, l, e, z) that happens to be such a second
// byte is preceded by a lead byte, which is no separator, so it never starts
// an item.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"

// The link target field of a record, terminator included.
constexpr size_t CHAT_LINK_TARGET_SIZE = 256;
// Every record sets bold, italic, underline, link, size, colour, face and
// character set.
constexpr DWORD CHAT_FORMAT_MASK = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK | CFM_SIZE |
                                   CFM_COLOR | CFM_FACE | CFM_CHARSET;
constexpr BYTE CHAT_CHARSET = 134; // GB2312
// What a tag gives the items it leaves out.
constexpr LONG CHAT_DEFAULT_HEIGHT = 180; // twips
constexpr COLORREF CHAT_DEFAULT_COLOR = 0;
inline constexpr char CHAT_DEFAULT_FACE[] = "宋体";
// The chat control's size cap until its owner sets another.
constexpr LONG CHAT_DEFAULT_SIZE_CAP = 2000;
// The emoticon number of a z= item reads at most this many digits.
constexpr int CHAT_EMOTICON_DIGITS = 3;

// The format of one segment: its character format, the target of its link
// (zero-terminated; empty when the link opens its own text) and the p flag,
// which the chat pane hands to the page opener with the target.
struct ChatFormatRecord {
    CHARFORMAT format{};
    char linkTarget[CHAT_LINK_TARGET_SIZE] = {};
    int pFlag = 0;
};

// What appending one segment does: insert the emoticon (when the tag asks for
// one) at the end, then append the text in the record's format.
struct ChatRun {
    std::string text;
    ChatFormatRecord record;
    std::optional<int> emoticon;
};

// How the control reads tags.
struct ChatMarkupOptions {
    LONG sizeCap = CHAT_DEFAULT_SIZE_CAP;
    bool linksEnabled = true;
};

// The format of an untagged text in a control that does nothing else: the
// tag defaults above, as the chat control's default font gives them.
CHARFORMAT ChatDefaultCharFormat();

// The text cut before every "<"; the text before the first "<" is the first
// segment (empty when the text starts with "<"; so is an empty text's only one).
std::vector<std::string_view> SplitChatSegments(std::string_view text);
// The leading tag of a segment: from its "<" up to and including the first
// ">"; empty when the segment does not start with "<" or holds no ">".
std::string_view ChatSegmentTag(std::string_view segment);

// The record every segment starts from: the control's default character format
// with the chat mask, no effects (so an explicit colour) and character set 134.
ChatFormatRecord MakeChatRecord(const CHARFORMAT& controlDefault);
// Reads the items of a tag into the record: height (capped), colour, face,
// link target, effects and p flag, each from its default when absent. Answers
// the emoticon number of its z= item, if it has one.
std::optional<int> ParseTag(std::string_view tag, ChatFormatRecord& record, const ChatMarkupOptions& options);
// The run of one segment; none for an empty segment.
std::optional<ChatRun> BuildChatRun(std::string_view segment, const CHARFORMAT& controlDefault,
                                    const ChatMarkupOptions& options);
// The runs of a whole text, in order.
std::vector<ChatRun> BuildChatRuns(std::string_view text, const CHARFORMAT& controlDefault,
                                   const ChatMarkupOptions& options);

inline bool ChatRecordIsLink(const ChatFormatRecord& record) {
    return (record.format.dwEffects & CFE_LINK) != 0;
}
