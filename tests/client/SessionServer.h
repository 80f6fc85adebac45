#pragma once
// A game server of the framed protocol on loopback for the session's tests:
// it reads the greeting, then answers each request that wants a reply with
// the next scripted answer (or stays silent, for time-outs); every message
// is recorded.

#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/ChannelKey.h"
#include "net/AesCipher.h"
#include "net/LittleEndian.h"
#include "tests/net/FrameServer.h"

namespace sessiontest {

using frametest::Bytes;

// The game channel's cipher, as the session turns it on.
inline const frametest::Codec kCodec{kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS, AES_ECB, 0};

// One reply the server gives: a code and data.
struct Answer {
    DWORD code = 10;
    Bytes data;
};

inline Bytes Words(std::initializer_list<int> words) {
    Bytes bytes;
    for (int word : words) {
        BYTE le[4];
        WriteLe32(le, static_cast<DWORD>(word));
        bytes.insert(bytes.end(), le, le + 4);
    }
    return bytes;
}

// The server: reads the greeting, then answers each request that wants a
// reply with the next answer; notices are only recorded.
class SessionServer {
public:
    explicit SessionServer(std::vector<Answer> answers, bool silent = false)
        : m_answers(std::move(answers)), m_silent(silent), m_thread([this] { Run(); }) {}
    ~SessionServer() { Join(); }
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    uint16_t Port() const { return m_listener.Port(); }
    // Messages received so far, after Join.
    std::vector<frametest::Message> messages;
    std::string greeting;

private:
    void Run() {
        frametest::Connection connection(m_listener.Accept());
        if (!connection.ReadFirstData(greeting))
            return;
        size_t next = 0;
        frametest::Message message;
        while (connection.ReadMessage(message, kCodec)) {
            messages.push_back(message);
            if (!message.first.wantsReply || m_silent)
                continue;
            const Answer answer = next < m_answers.size() ? m_answers[next] : Answer();
            ++next;
            connection.Reply(message.first.requestId, answer.code,
                             std::string(answer.data.begin(), answer.data.end()), kCodec);
        }
    }

    loopback::Listener m_listener;
    std::vector<Answer> m_answers;
    bool m_silent = false;
    std::thread m_thread;
};

} // namespace sessiontest
