/*
 * Takes an MCI command string apart into a case-folded verb, a device, and the words that follow
 * the device. For unquoted paths that are not opened, the list of open device names lets a name
 * with blanks be matched whole. The remainder is normalised by Words, so the executor can compare
 * it with fixed phrases such as "to start".
 */
#include "platform/sound/MciCommand.h"

#include "platform/base/Gbk.h"
#include "platform/sound/Mci.h"

namespace platform::sound {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first word and what follows it (trimmed).
std::string_view TakeWord(std::string_view* text) {
    size_t end = 0;
    while (end < text->size() && !IsBlank((*text)[end])) ++end;
    const std::string_view word = text->substr(0, end);
    *text = Trim(text->substr(end));
    return word;
}

// Lower case, one blank between words.
std::string Words(std::string_view text) {
    std::string words;
    while (!text.empty()) {
        if (!words.empty()) words += ' ';
        words += GbkFoldCase(TakeWord(&text));
    }
    return words;
}

// The length of the longest open device name that `rest` starts with, as a
// whole (a blank or the end after it); 0 when none does.
size_t OpenDevicePrefix(std::string_view rest, const std::vector<std::string>& openDevices) {
    size_t best = 0;
    for (const std::string& name : openDevices) {
        // A name no longer than the best match so far, or longer than the text, is skipped, so
        // only a strictly longer match can replace the best.
        if (name.size() <= best || name.size() > rest.size()) continue;
        // A blank must follow the match: with "a.mp3" open, "a.mp3x mode" is not read as that
        // device.
        if (name.size() < rest.size() && !IsBlank(rest[name.size()])) continue;
        if (GbkEqualsNoCase(rest.substr(0, name.size()), name)) best = name.size();
    }
    return best;
}

} // namespace

DWORD ParseMciCommand(std::string_view text, const std::vector<std::string>& openDevices, MciCommand* command) {
    std::string_view rest = Trim(text);
    if (rest.empty()) return MCIERR_MISSING_COMMAND_STRING;
    command->verb = GbkFoldCase(TakeWord(&rest));
    if (rest.empty()) return MCIERR_MISSING_DEVICE_NAME;

    if (rest.front() == '"') {
        const size_t close = GbkFind(rest, '"', 1);
        if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
        command->device = std::string(rest.substr(1, close - 1));
        rest = rest.substr(close + 1);
        // The closing quote must be followed by a blank or the end, so '"a b"mode' is rejected.
        if (!rest.empty() && !IsBlank(rest.front())) return MCIERR_UNRECOGNIZED_KEYWORD;
    } else if (command->verb == "open") {
        command->device = std::string(rest);
        rest = {};
    } else if (const size_t length = OpenDevicePrefix(rest, openDevices); length != 0) {
        command->device = std::string(rest.substr(0, length));
        rest = rest.substr(length);
    } else {
        command->device = std::string(TakeWord(&rest));
    }
    // Only a pair of empty quotes can leave the device empty here, because every other branch
    // takes text from a trimmed, non-empty rest.
    if (command->device.empty()) return MCIERR_MISSING_DEVICE_NAME;
    // "TO   Start" becomes "to start", the form Seek compares against.
    command->rest = Words(rest);
    return 0;
}

} // namespace platform::sound
