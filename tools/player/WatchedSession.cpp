/*
 * Wraps the base class's SendRequest so the watchers set by Watch see each request's code and body
 * before it goes out, then its code and reply code afterwards.
 */
#include "tools/player/WatchedSession.h"

#include <utility>

void CWatchedSession::Watch(Sending sending, Answered answered) {
    m_sending = std::move(sending);
    m_answered = std::move(answered);
}

BOOL CWatchedSession::SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length,
                                  GameReply& reply, BOOL wait) {
    if (m_sending)
        m_sending(code, data, length);
    const BOOL sent = CMJGameRequestEx::SendRequest(errorText, code, data, length, reply, wait);
    // A request sent without waiting reports reply code 0, because its reply is not read.
    if (m_answered)
        m_answered(code, wait ? reply.code : 0);
    return sent;
}
