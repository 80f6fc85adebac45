#include "widgets/ChatMarkup.h"

#include <algorithm>

#include "platform/base/Gbk.h"

namespace {

bool IsItemSeparator(char c) {
    return c == '<' || c == ',' || c == ' ';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What follows "name" (the item's name with its "=") when the first
// occurrence of it in the tag comes right after a separator. A later
// occurrence is never looked at.
std::optional<std::string_view> FindItem(std::string_view tag, std::string_view name) {
    const size_t at = tag.find(name);
    if (at == std::string_view::npos || at == 0 || !IsItemSeparator(tag[at - 1]))
        return std::nullopt;
    return tag.substr(at + name.size());
}

// A text value runs to the next "," or, when none follows, to the tag's ">".
std::string_view WordValue(std::string_view rest) {
    return rest.substr(0, std::min(rest.find_first_of(",>"), rest.size()));
}

// The leading decimal digits, at most maxDigits of them; no digits read as 0.
// The value saturates rather than wrapping on a long run of digits.
DWORD NumberValue(std::string_view rest, size_t maxDigits = std::string_view::npos) {
    constexpr DWORD largest = 0xFFFFFFFF;
    DWORD value = 0;
    for (size_t i = 0; i < rest.size() && i < maxDigits && IsDigit(rest[i]); ++i) {
        const DWORD digit = static_cast<DWORD>(rest[i] - '0');
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
}

LONG CappedHeight(DWORD height, LONG sizeCap) {
    return height > static_cast<DWORD>(std::max<LONG>(sizeCap, 0)) ? sizeCap : static_cast<LONG>(height);
}

// Effects and the p flag of the letters of an e= item.
void ApplyEffects(std::string_view letters, ChatFormatRecord& record, bool linksEnabled) {
    for (char letter : letters) {
        switch (letter) {
        case 'u':
            record.format.dwEffects |= CFE_UNDERLINE;
            break;
        case 'b':
            record.format.dwEffects |= CFE_BOLD;
            break;
        case 'i':
            record.format.dwEffects |= CFE_ITALIC;
            break;
        case 'l':
            if (linksEnabled)
                record.format.dwEffects |= CFE_LINK;
            break;
        case 'p':
            record.pFlag = 1;
            break;
        default:
            break;
        }
    }
}

} // namespace

CHARFORMAT ChatDefaultCharFormat() {
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CHAT_FORMAT_MASK;
    format.yHeight = CHAT_DEFAULT_HEIGHT;
    format.crTextColor = CHAT_DEFAULT_COLOR;
    format.bCharSet = CHAT_CHARSET;
    platform::GbkCopyTerminated(format.szFaceName, sizeof format.szFaceName, CHAT_DEFAULT_FACE);
    return format;
}

std::vector<std::string_view> SplitChatSegments(std::string_view text) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    for (size_t next = text.find('<'); next != std::string_view::npos; next = text.find('<', next + 1)) {
        segments.push_back(text.substr(start, next - start));
        start = next;
    }
    segments.push_back(text.substr(start));
    return segments;
}

std::string_view ChatSegmentTag(std::string_view segment) {
    if (segment.empty() || segment[0] != '<')
        return {};
    const size_t close = segment.find('>');
    if (close == std::string_view::npos)
        return {};
    return segment.substr(0, close + 1);
}

ChatFormatRecord MakeChatRecord(const CHARFORMAT& controlDefault) {
    ChatFormatRecord record;
    record.format = controlDefault;
    record.format.cbSize = sizeof record.format;
    record.format.dwMask = CHAT_FORMAT_MASK;
    record.format.dwEffects = 0;
    record.format.bCharSet = CHAT_CHARSET;
    return record;
}

std::optional<int> ParseTag(std::string_view tag, ChatFormatRecord& record, const ChatMarkupOptions& options) {
    const std::optional<std::string_view> size = FindItem(tag, "s=");
    record.format.yHeight = CappedHeight(size ? NumberValue(*size) : CHAT_DEFAULT_HEIGHT, options.sizeCap);

    const std::optional<std::string_view> color = FindItem(tag, "c=");
    record.format.crTextColor = color ? NumberValue(*color) : CHAT_DEFAULT_COLOR;

    // Text values too long for their field are cut on a character boundary.
    const std::optional<std::string_view> face = FindItem(tag, "f=");
    platform::GbkCopyTerminated(record.format.szFaceName, sizeof record.format.szFaceName,
                                face ? WordValue(*face) : std::string_view(CHAT_DEFAULT_FACE));

    const std::optional<std::string_view> target = FindItem(tag, "l=");
    platform::GbkCopyTerminated(record.linkTarget, sizeof record.linkTarget,
                                target ? WordValue(*target) : std::string_view());

    record.pFlag = 0;
    if (const std::optional<std::string_view> effects = FindItem(tag, "e="))
        ApplyEffects(WordValue(*effects), record, options.linksEnabled);

    // The number is read inside the tag only: at most three digits, never
    // past its ">".
    const std::optional<std::string_view> emoticon = FindItem(tag, "z=");
    if (!emoticon)
        return std::nullopt;
    return static_cast<int>(NumberValue(*emoticon, CHAT_EMOTICON_DIGITS));
}

std::optional<ChatRun> BuildChatRun(std::string_view segment, const CHARFORMAT& controlDefault,
                                    const ChatMarkupOptions& options) {
    if (segment.empty())
        return std::nullopt;
    ChatRun run;
    run.record = MakeChatRecord(controlDefault);
    const std::string_view tag = ChatSegmentTag(segment);
    if (!tag.empty())
        run.emoticon = ParseTag(tag, run.record, options);
    run.text = segment.substr(tag.size());
    return run;
}

std::vector<ChatRun> BuildChatRuns(std::string_view text, const CHARFORMAT& controlDefault,
                                   const ChatMarkupOptions& options) {
    std::vector<ChatRun> runs;
    for (std::string_view segment : SplitChatSegments(text))
        if (std::optional<ChatRun> run = BuildChatRun(segment, controlDefault, options))
            runs.push_back(std::move(*run));
    return runs;
}
