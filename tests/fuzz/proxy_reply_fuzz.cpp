// The proxy handshakes on arbitrary replies, taken in pieces as a socket
// would hand them over: they never ask for more than they can use, never read
// past a reply, and always end or wait.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "net/ProxyHandshake.h"

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    ProxyRequest request;
    request.type = 1 + data[0] % 4;
    request.operation = (data[0] & 0x10) ? PROXYOP_BIND : PROXYOP_CONNECT;
    request.useAuth = (data[0] & 0x20) != 0;
    request.address = (data[0] & 0x40) ? 0x7F000001 : 0;
    request.host = "game.test";
    request.port = 31103;
    request.user = "usr";
    request.password = "pw";
    CProxyHandshake handshake(request);
    std::vector<BYTE> out;
    if (!handshake.FirstRequest(out))
        return 0;
    const size_t piece = 1 + data[1] % 32;
    size_t offset = 2;
    size_t httpBytes = 0;
    while (offset < size) {
        const size_t wanted = handshake.Wanted();
        if (wanted == 0)
            break;
        const size_t n = std::min({wanted, piece, size - offset});
        std::vector<BYTE> send;
        const CProxyHandshake::Outcome outcome = handshake.Take(data + offset, n, send);
        offset += n;
        if (request.type == PROXYTYPE_HTTP11) {
            httpBytes += n;
            Check(httpBytes <= PROXY_HTTP_REPLY_LIMIT + 1);
        }
        if (outcome == CProxyHandshake::Outcome::Failed) {
            Check(handshake.LastError() >= 1 && handshake.LastError() <= 7 && handshake.Wanted() == 0);
            break;
        }
        if (outcome == CProxyHandshake::Outcome::Connected || outcome == CProxyHandshake::Outcome::Accepted) {
            Check(handshake.Wanted() == 0);
            break;
        }
    }
    return 0;
}
