/*
 * Implements the internet download calls over PerformHttp. Every session and every opened URL is
 * an InternetObject kept in one process-wide table under a numeric handle. InternetOpenUrl runs
 * the whole transfer at once and stores the body in an InternetFile. InternetReadFile then copies
 * that body out chunk by chunk from a moving position. A file shares its session's
 * InternetSession, whose closed flag is handed to every PerformHttp run in that session, so
 * closing the session handle sets the flag those runs were given.
 */
#include "platform/web/WinInet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/web/HttpRequest.h"

namespace {

// Shared by a session handle and every file opened in it; closed is set only when the session
// handle itself is closed.
struct InternetSession {
    std::atomic<bool> closed{false};
};

// The whole downloaded body; position counts the bytes InternetReadFile has already handed out and
// never passes body.size().
struct InternetFile {
    std::string body;
    size_t position = 0;
};

// A session handle has only session set; a file handle has both session and file.
struct InternetObject {
    std::shared_ptr<InternetSession> session;
    std::shared_ptr<InternetFile> file;
};

// Handles are numbers issued here, never addresses, so a stale or made-up
// handle is only an unknown one.
class HandleTable {
public:
    HINTERNET Add(InternetObject object) {
        std::lock_guard<std::mutex> hold(m_lock);
        const uintptr_t id = m_next++;
        m_objects[id] = std::move(object);
        return reinterpret_cast<HINTERNET>(id);
    }
    bool Find(HINTERNET handle, InternetObject& object) {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == m_objects.end())
            return false;
        // A copy: the shared pointers keep the session and body alive even if another thread
        // closes the handle and erases the entry meanwhile.
        object = it->second;
        return true;
    }
    bool Remove(HINTERNET handle, InternetObject& object) {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == m_objects.end())
            return false;
        object = std::move(it->second);
        m_objects.erase(it);
        return true;
    }

private:
    std::mutex m_lock;
    // Ids only count up from this start and are not handed out again, so a closed handle stays
    // unknown.
    uintptr_t m_next = 0xcc0001;
    std::map<uintptr_t, InternetObject> m_objects;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

std::vector<std::string> SplitHeaderLines(LPCSTR headers, DWORD length) {
    std::vector<std::string> lines;
    if (!headers)
        return lines;
    // (DWORD)-1 means a zero-terminated text; otherwise the text ends at length or at the first
    // zero byte inside it.
    const size_t size = length == static_cast<DWORD>(-1) ? std::strlen(headers) : strnlen(headers, length);
    std::string text(headers, size);
    size_t start = 0;
    // Splits at every CR or LF and drops the empty piece between them, so "A: 1\r\nB: 2" gives
    // exactly two lines.
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

DWORD ErrorOf(const platform::web::HttpResponse& response) {
    switch (response.outcome) {
    case platform::web::FetchOutcome::TimedOut:
        return ERROR_INTERNET_TIMEOUT;
    case platform::web::FetchOutcome::Cancelled:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    // Any other failed outcome is reported as a connection failure.
    default:
        return ERROR_INTERNET_CANNOT_CONNECT;
    }
}

} // namespace

HINTERNET InternetOpen(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD) {
    InternetObject object;
    object.session = std::make_shared<InternetSession>();
    return Handles().Add(std::move(object));
}

HINTERNET InternetOpenUrl(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                          DWORD_PTR) {
    InternetObject owner;
    if (!Handles().Find(session, owner) || !owner.session) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!url || !platform::web::IsWebUrl(url)) {
        // A URL with no scheme at all is invalid; one that has a scheme but is not a web URL is
        // unrecognized.
        SetLastError(platform::web::UrlScheme(url ? url : "").empty() ? ERROR_INTERNET_INVALID_URL
                                                                     : ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    platform::web::HttpRequest request;
    request.url = url;
    request.headers = SplitHeaderLines(headers, headersLength);
    request.reload = (flags & (INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE)) != 0;
    // Blocks the calling thread for the whole transfer; once this returns, the body is complete or
    // the open has failed.
    platform::web::HttpResponse response = platform::web::PerformHttp(request, &owner.session->closed);
    if (response.outcome != platform::web::FetchOutcome::Answered) {
        SetLastError(ErrorOf(response));
        return nullptr;
    }
    InternetObject file;
    file.session = owner.session;
    file.file = std::make_shared<InternetFile>();
    file.file->body = std::move(response.body);
    return Handles().Add(std::move(file));
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD toRead, LPDWORD read) {
    InternetObject object;
    // A null buffer is accepted only together with toRead 0.
    if (!read || !Handles().Find(handle, object) || !object.file || (!buffer && toRead)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    InternetFile& file = *object.file;
    // At the end of the body count is 0 and the call still answers TRUE, which tells the caller
    // the body is done.
    const size_t count = std::min<size_t>(toRead, file.body.size() - file.position);
    if (count)
        std::memcpy(buffer, file.body.data() + file.position, count);
    file.position += count;
    *read = static_cast<DWORD>(count);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
    InternetObject object;
    if (!Handles().Remove(handle, object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Only closing a session sets its flag; closing a file just drops its entry, and the body is
    // freed when the last copy of the pointer goes.
    if (object.session && !object.file)
        object.session->closed = true;
    return TRUE;
}
