// The test hall (README: "Test hall"): starts the client with the hall's
// command line and answers its messages, logging each as a line.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win.h"
#include "tools/testhall/TestHall.h"

namespace {

// The words of the command line: blanks separate, double quotes group.
std::vector<std::string> Words(const std::string& line) {
    // Quotes are dropped and only switch grouping on and off, so `--log "a b.txt"` gives the two
    // words "--log" and "a b.txt". A bare `""` still counts as a word, because the quote sets
    // inWord; it becomes an empty word.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word is flushed here, because it has no blank after it to end it.
    if (inWord)
        words.push_back(word);
    return words;
}

// Splits a comma list such as "4,7,13,6" into codes, reading each item as a decimal number. Empty
// items are skipped, so "4,,7," gives {4, 7} and "" gives nothing. An item with no leading digits
// becomes 0.
std::vector<DWORD> Codes(const std::string& list) {
    std::vector<DWORD> codes;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            codes.push_back(static_cast<DWORD>(std::strtoul(item.c_str(), nullptr, 10)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return codes;
}

// Exit code 2 covers bad options and a log that cannot be opened. 3 is a failed window, 4 a client
// that did not start, and any other code comes from Run.
int Usage() {
    std::fprintf(stderr, "usage: qorv_testhall [--client PROGRAM] [--ini FILE] [--log FILE] [--send 4,7,13,6] "
                         "[--timeout SECONDS] [--stdin]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    platform::SetCommandLineFromArgs(argc, argv);
    std::string client, ini, logPath, send;
    DWORD timeout = 0;
    bool readStdin = false;
    const std::vector<std::string> words = Words(GetCommandLine());
    // An unknown word, or a valued option in last place with no value after it, ends in Usage. If
    // an option is repeated, the last one wins.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A --timeout value that is not a number reads as 0, which Run takes as no time-out.
        const bool hasValue = i + 1 < words.size();
        if (w == "--client" && hasValue)
            client = words[++i];
        else if (w == "--ini" && hasValue)
            ini = words[++i];
        else if (w == "--log" && hasValue)
            logPath = words[++i];
        else if (w == "--send" && hasValue)
            send = words[++i];
        else if (w == "--timeout" && hasValue)
            timeout = static_cast<DWORD>(std::strtoul(words[++i].c_str(), nullptr, 10));
        else if (w == "--stdin")
            readStdin = true;
        else
            return Usage();
    }

    HallLog log;
    if (!log.Open(logPath)) {
        std::fprintf(stderr, "qorv_testhall: cannot open the log %s\n", logPath.c_str());
        return 2;
    }
    CTestHall hall(HallSettings::Load(ini), log);
    if (!hall.Create())
        return 3;
    // Whether the list could be written or not, the hall goes on.
    hall.WriteUrlList();
    hall.SetSendAfterSnapshot(Codes(send));
    if (!hall.StartClient(client))
        return 4;
    if (readStdin) {
        // Blocks in reading; the process ends without waiting for it.
        std::thread([window = hall.Window()] {
            std::string line;
            while (std::getline(std::cin, line))
                CTestHall::PostCommand(window, line);
        }).detach();
    }
    return hall.Run(timeout);
}
