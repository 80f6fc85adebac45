// The codec's decoder and the decoding of a reassembled message on arbitrary
// bytes, and the round trip of arbitrary data through every flag combination.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/VxlCodec.h"
#include "net/VxlLog.h"
#include "net/VxlSocket.h"

namespace {

const BYTE kKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, on the first input, through a static initialiser.
    static const bool quiet = [] {
        VxlLogInit(nullptr, 0x8);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    // Byte 0 picks the setup. Its value mod 3 gives 128, 192 or 256 key bits, bit 2 sets the
    // encrypt flag and bit 3 the compress flag. For example, 0x0d gives 13 % 3 = 1, so 192 bits,
    // with both flags set.
    const int keyBits = 128 + 64 * (data[0] % 3);
    const DWORD encrypt = (data[0] & 4) ? 0x100 : 0;
    const DWORD compress = (data[0] & 8) ? 0x400 : 0;

    CByteBuffer buffer;
    buffer.Append(data + 1, size - 1);
    // The result is ignored because arbitrary bytes may be refused; only a crash or a bad read
    // counts here.
    CVxlCodec(kKey, keyBits, encrypt, compress).Process(buffer, 2);

    VxlMessageContext* context = nullptr;
    VxlMessage* message = nullptr;
    if (DecodeIncomingMessage(data + 1, size - 1, &context, &message, kKey, keyBits, encrypt, compress,
                              4000)) {
        // This is checked before the message goes back through FreePostedVxlMessage together with
        // its context.
        Check(message->length >= 0 && (message->length == 0) == (message->data == nullptr));
        FreePostedVxlMessage(context, message);
    }

    // Whatever goes in comes back out.
    buffer.Clear();
    buffer.Append(data + 1, size - 1);
    Check(CVxlCodec(kKey, keyBits, encrypt, compress).Process(buffer, 1));
    // This codec has neither flag set, yet it must restore the bytes, so what mode 1 writes has to
    // be readable without the caller's flags.
    Check(CVxlCodec(kKey, keyBits, 0, 0).Process(buffer, 2));
    // With size 1 the buffer is empty and memcmp is skipped, since data + 1 is then the input's
    // end.
    Check(buffer.Length() == size - 1 && (size == 1 || std::memcmp(buffer.Data(), data + 1, size - 1) == 0));
    return 0;
}
