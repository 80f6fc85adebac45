#pragma once
// One HTTP or HTTPS transfer on libcurl, run to its end on the calling thread
// (always a worker: nothing here may run on a window's thread). Redirects are
// followed, only to http and https; the limits of FetchLimits apply; a flag
// set by another thread cancels the transfer within a few tens of
// milliseconds.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

struct HttpRequest {
    std::string url;
    // Extra header lines ("Name: value"), without line ends.
    std::vector<std::string> headers;
    // A POST with these bytes when set, a GET otherwise.
    bool post = false;
    std::vector<uint8_t> body;
    // Ask every cache on the way for a fresh copy.
    bool reload = false;
};

enum class FetchOutcome {
    // The server answered (look at the status).
    Answered,
    // No answer: the URL is bad, the host unknown, the connection refused or broken.
    Failed,
    TimedOut,
    Cancelled,
};

struct HttpResponse {
    FetchOutcome outcome = FetchOutcome::Failed;
    long status = 0;
    // The URL of the answer, after redirects.
    std::string url;
    std::string contentType;
    std::string body;
    bool truncated = false;
    std::string error;

    bool Succeeded() const { return outcome == FetchOutcome::Answered && status >= 200 && status < 400; }
};

HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

// An absolute http:// or https:// URL with a host (case-insensitive scheme).
bool IsWebUrl(std::string_view url);
// A reference resolved against a base URL (both GBK as the pages and callers
// give them); a reference with its own scheme comes back as it is. Empty when
// it cannot be resolved.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// The URL with the bytes that may not stand in one (controls, spaces, quotes,
// angle brackets and every byte from 0x7f: GBK text) percent-encoded, and the
// fragment dropped: what goes on the wire.
std::string WireUrl(std::string_view url);
// The place a fetch of a URL connects to, as libcurl reads the URL that
// goes on the wire (WireUrl): the host as written there (an IPv6 address in
// its brackets) and the port's text when the URL names one, empty when not.
struct UrlHost {
    std::string host;
    std::string port;
};
// False when the URL is no http or https URL or libcurl cannot read it.
bool WebUrlHost(std::string_view url, UrlHost& out);
// The scheme of a URL in lower case ("http", "javascript", ...), empty when
// it has none.
std::string UrlScheme(std::string_view url);

} // namespace platform::web
