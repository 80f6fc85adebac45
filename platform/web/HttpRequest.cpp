/*
 * Runs one HTTP or HTTPS transfer through libcurl and offers the URL helpers it and its callers
 * share. PerformHttp checks the URL, builds an easy handle from the request, the FetchLimits in
 * force, extra headers and an optional POST body, then hands it to RunTransfer, which drives it
 * through a multi handle so that a cancel flag is seen between waits. WriteBody fills the response
 * body up to the byte limit. Afterwards the status, the URL after redirects and the content type
 * are read, and the CURLcode is sorted into a FetchOutcome. WebUrlHost and ResolveUrl parse with
 * libcurl's URL API on WireUrl's encoding, and every path that makes a libcurl handle calls
 * InitCurlOnce first.
 */
#include "platform/web/HttpRequest.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "platform/web/FetchLimits.h"
#include "platform/web/WebLog.h"

namespace platform::web {

namespace {

// How often a running transfer looks at its cancel flag.
constexpr int kPollMs = 20;

// call_once keeps curl_global_init to a single run even when several worker threads start
// transfers at the same moment.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// body points at the response being filled by PerformHttp; truncated records that the limit, not
// the server, ended the body.
struct Sink {
    std::string* body;
    size_t limit;
    bool truncated = false;
};

// A return value smaller than the bytes offered makes libcurl stop with CURLE_WRITE_ERROR. The
// body never grows past limit, so room cannot wrap. Example: limit 1000, 900 bytes held, a
// 300-byte chunk gives room 100, so 100 bytes are kept and 0 is returned.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const size_t bytes = size * count;
    const size_t room = sink.limit - sink.body->size();
    if (bytes > room) {
        sink.body->append(data, room);
        sink.truncated = true;
        return 0; // ends the transfer; what came so far is kept
    }
    sink.body->append(data, bytes);
    return bytes;
}

// These deleters let unique_ptr free each libcurl object on every return path.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Runs the transfer through a multi handle so that the cancel flag is seen
// while it waits for the network.
CURLcode RunTransfer(CURL* easy, const std::atomic<bool>* cancel, bool& cancelled) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi.get(), easy);
    CURLcode result = CURLE_OK;
    // running starts at 1 so the loop is entered; curl_multi_perform then sets it to the count of
    // transfers still going.
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        // Checked before the cancel flag, so a transfer that has just finished is never reported
        // as cancelled.
        if (!running)
            break;
        if (cancel && cancel->load()) {
            cancelled = true;
            break;
        }
        // Waits for socket activity for at most kPollMs, which bounds how long a set cancel flag
        // goes unseen.
        curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    // The DONE message carries the easy handle's own result and overrides CURLE_RECV_ERROR; a
    // cancelled transfer has none, and the cancelled flag decides instead.
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    // The easy handle has to leave the multi handle before the multi is freed at return; it stays
    // usable for curl_easy_getinfo.
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

// Bytes WireUrl encodes: controls and space (up to 0x20), DEL and every high byte (0x7f and
// above), double quote and angle brackets.
bool IsUnsafeUrlByte(unsigned char c) {
    return c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>';
}

} // namespace

HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response;
    // A scheme such as "file:" or "javascript:" is refused before libcurl is touched.
    if (!IsWebUrl(request.url)) {
        response.error = "not an http or https URL";
        return response;
    }
    InitCurlOnce();
    const FetchLimits limits = CurrentFetchLimits();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        response.error = "no transfer handle";
        return response;
    }
    CURL* h = easy.get();
    const std::string url = WireUrl(request.url);
    // Zero-filled, so errorText[0] later tells whether libcurl wrote a message.
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink{&response.body, limits.maxBodyBytes};

    std::unique_ptr<curl_slist, ListDeleter> headers;
    // Appending to a non-empty list returns the same head pointer, so release() comes before
    // reset(); otherwise reset would free the list it is handed. On failure null comes back and
    // the old list stays owned.
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown) {
            headers.release();
            headers.reset(grown);
        }
    };
    for (const std::string& line : request.headers)
        if (!line.empty())
            addHeader(line);
    if (request.reload) {
        addHeader("Cache-Control: no-cache");
        addHeader("Pragma: no-cache");
    }

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Both the first request and every redirect target are held to http and https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    // Keeps libcurl from using signals, which matters with transfers running on several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The machine's own server never goes through a proxy.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // An empty string asks for every encoding libcurl supports and has it decode the body, so
    // maxBodyBytes counts decoded bytes.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; MSIE 8.0)");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // The explicit size allows zero bytes inside the body; an empty body passes "" because data()
    // of an empty vector may be null.
    if (request.post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    }

    bool cancelled = false;
    const CURLcode result = RunTransfer(h, cancel, cancelled);

    // Stays 0 when no response line ever arrived.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.url = effective;
    else
        response.url = request.url;
    char* type = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        response.contentType = type;

    // Cancellation is judged first, so a transfer cancelled as it ended counts as cancelled. A
    // write error with truncated set came from WriteBody's own limit, so the cut body still counts
    // as an answer.
    if (cancelled) {
        response.outcome = FetchOutcome::Cancelled;
        response.error = "cancelled";
    } else if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.truncated)) {
        response.outcome = FetchOutcome::Answered;
        response.truncated = sink.truncated;
        if (sink.truncated)
            WebLog("the answer of %s is longer than %zu bytes; cut there", request.url.c_str(),
                   limits.maxBodyBytes);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        response.outcome = FetchOutcome::TimedOut;
        response.error = errorText[0] ? errorText : curl_easy_strerror(result);
        WebLog("%s does not answer in time", request.url.c_str());
    } else {
        response.outcome = FetchOutcome::Failed;
        response.error = errorText[0] ? errorText : curl_easy_strerror(result);
    }
    return response;
}

std::string UrlScheme(std::string_view url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':')
            return scheme.empty() ? std::string() : scheme;
        const unsigned char u = static_cast<unsigned char>(c);
        const bool allowed = std::isalpha(u) || (!scheme.empty() && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
        if (!allowed)
            return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return {};
}

bool IsWebUrl(std::string_view url) {
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https")
        return false;
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//")
        return false;
    rest.remove_prefix(2);
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

// Stops at '#' and writes each unsafe byte as '%' with two upper-case hex digits: a space becomes
// "%20". '%' itself is left alone, so an already-encoded URL passes unchanged.
std::string WireUrl(std::string_view url) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        if (c == '#')
            break;
        const unsigned char u = static_cast<unsigned char>(c);
        if (IsUnsafeUrlByte(u)) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool WebUrlHost(std::string_view url, UrlHost& out) {
    if (!IsWebUrl(url))
        return false;
    InitCurlOnce();
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle)
        return false;
    // The flags the transfer's own parse uses.
    const std::string wire = WireUrl(url);
    if (curl_url_set(handle.get(), CURLUPART_URL, wire.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return false;
    const auto part = [&handle](CURLUPart which, std::string& text) {
        char* value = nullptr;
        const CURLUcode code = curl_url_get(handle.get(), which, &value, 0);
        if (code == CURLUE_OK && value)
            text = value;
        curl_free(value);
        return code;
    };
    UrlHost found;
    if (part(CURLUPART_HOST, found.host) != CURLUE_OK || found.host.empty())
        return false;
    // CURLUE_NO_PORT means the URL names no port and leaves port empty; any other error rejects
    // the URL, and out is written only on success.
    const CURLUcode port = part(CURLUPART_PORT, found.port);
    if (port != CURLUE_OK && port != CURLUE_NO_PORT)
        return false;
    out = std::move(found);
    return true;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
    if (!UrlScheme(reference).empty())
        return reference;
    const size_t hash = reference.find('#');
    const std::string fragment = hash == std::string::npos ? std::string() : reference.substr(hash);
    if (hash == 0)
        return base.substr(0, base.find('#')) + fragment; // a place in the same page
    InitCurlOnce();
    CURLU* handle = curl_url();
    if (!handle)
        return {};
    std::string result;
    const std::string wireBase = WireUrl(base);
    const std::string wireReference = WireUrl(reference);
    if (curl_url_set(handle, CURLUPART_URL, wireBase.c_str(), 0) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, wireReference.c_str(), 0) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
            result = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(handle);
    // A fragment of the reference stays with it (a link to a place in a page).
    return result.empty() ? result : result + fragment;
}

} // namespace platform::web
