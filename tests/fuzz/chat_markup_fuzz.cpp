// The chat markup on arbitrary bytes: the segments put together give the
// text back, each run's text is its segment without the tag, and every
// record stays inside its fields and limits.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "widgets/ChatMarkup.h"

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        fprintf(stderr, "check failed on line %d\n", line);
        __builtin_trap();
    }
}

void CheckRecord(const ChatFormatRecord& record, const ChatMarkupOptions& options) {
    const CHARFORMAT& format = record.format;
    Check(format.dwMask == CHAT_FORMAT_MASK && format.bCharSet == CHAT_CHARSET);
    Check(format.yHeight >= 0 && format.yHeight <= options.sizeCap);
    Check(memchr(format.szFaceName, '\0', sizeof format.szFaceName) != nullptr);
    Check(memchr(record.linkTarget, '\0', sizeof record.linkTarget) != nullptr);
    Check((format.dwEffects & ~static_cast<DWORD>(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK)) == 0);
    Check(options.linksEnabled || (format.dwEffects & CFE_LINK) == 0);
    Check(record.pFlag == 0 || record.pFlag == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The control takes terminated text: the bytes up to the first zero.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

    std::string joined;
    for (std::string_view segment : SplitChatSegments(text))
        joined += segment;
    Check(joined == text);

    CHARFORMAT controlDefault = ChatDefaultCharFormat();
    for (const ChatMarkupOptions& options : {ChatMarkupOptions{}, ChatMarkupOptions{300, false}}) {
        std::string shown;
        for (const ChatRun& run : BuildChatRuns(text, controlDefault, options)) {
            CheckRecord(run.record, options);
            Check(!run.emoticon || (*run.emoticon >= 0 && *run.emoticon <= 999));
            shown += run.text;
        }
        // Each run's text is what follows its tag; together they are the text
        // without its tags.
        std::string untagged;
        for (std::string_view segment : SplitChatSegments(text))
            untagged += segment.substr(ChatSegmentTag(segment).size());
        Check(shown == untagged);
    }
    return 0;
}
