#pragma once
// The product's request sender with a watcher: each request the client sends
// is shown to the watcher just before it goes out and again with the reply
// code it got. The driven program hands it out in place of the application's
// own sender, so that the scripted player knows what the client sent and in
// which state of the table; the requests themselves go out unchanged.

#include <functional>

#include "app/MJGameRequestEx.h"

class CWatchedSession : public CMJGameRequestEx {
public:
    // Before the send: the code and the body. After it: the code and the
    // reply code (0 for a request that waits for none or got none).
    using Sending = std::function<void(DWORD code, const BYTE* data, size_t length)>;
    using Answered = std::function<void(DWORD code, DWORD replyCode)>;

    using CMJGameRequestEx::CMJGameRequestEx;

    void Watch(Sending sending, Answered answered);

    BOOL SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL wait) override;

private:
    Sending m_sending;
    Answered m_answered;
};
