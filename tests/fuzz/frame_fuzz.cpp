// The receive path of a connection on arbitrary bytes: the stream is cut into
// frames, validated, reassembled and decoded, with or without a reply awaited,
// in pieces of arbitrary sizes. Nothing may crash, read out of bounds or grow
// without bound.

#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "net/VxlLog.h"
#include "net/VxlSocket.h"

namespace {

const BYTE kKey[16] = {7, 1, 4, 2, 8, 5, 7, 1, 4, 2, 8, 5, 7, 1, 4, 2};

// A connection without a socket whose receive buffer the fuzzer fills.
class FuzzSocket : public CVxlSocket {
public:
    FuzzSocket() : CVxlSocket(kKey, 128, 0x100, 0x400, 1, 4000) { AddRecord(nullptr, 0); }
    void Feed(const BYTE* bytes, size_t length, INT awaited) {
        std::shared_ptr<VxlConnection> record = FirstRecord(nullptr);
        if (awaited) {
            std::lock_guard<std::mutex> guard(record->replyLock);
            ResetReplyWait(awaited, *record);
        }
        record->receiveBuffer.Append(bytes, length);
        ProcessFrames(*record);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        VxlLogInit(nullptr, 0x8); // no file: the fuzzer makes many bad frames
        return true;
    }();
    (void)quiet;
    if (size < 2)
        return 0;
    FuzzSocket socket;
    // The first byte picks the awaited reply id, the second the piece size.
    const INT awaited = data[0] & 3;
    const size_t piece = 1 + data[1] * 16;
    for (size_t offset = 2; offset < size; offset += piece)
        socket.Feed(data + offset, std::min(piece, size - offset), offset == 2 ? awaited : 0);
    return 0;
}
