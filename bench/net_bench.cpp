// The payload codec on 4000-byte payloads for each flag combination, beside
// raw zlib and OpenSSL's AES on the same data; request-reply round trips on a
// loopback connection.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <thread>
#include <vector>

#include "net/AesCipher.h"
#include "net/VxlCodec.h"
#include "net/VxlSocket.h"
#include "net/ZlibCompressor.h"
#include "tests/net/FrameServer.h"

namespace {

// The same 128-bit key goes to the codec, the socket and both AES benchmarks, so every cipher run
// does the same work on the same bytes.
const BYTE kKey[16] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                       0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};
// 4000 is a whole number of 16-byte AES blocks (250), which the unpadded OpenSSL runs rely on to
// process everything in one update.
constexpr size_t kPayload = 4000;

// Game-like text: compressible, not trivially.
std::vector<BYTE> Payload() {
    std::vector<BYTE> bytes(kPayload);
    uint32_t state = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Each byte cycles through the 27 characters of the phrase and is raised by one when bit
        // 29 of a linear congruential state is set; for i = 0 the state is 1103527590, bit 29 is
        // clear, so the byte stays 'c'. The fixed seed makes the payload identical in every
        // benchmark.
        bytes[i] = static_cast<BYTE>("chair 3 discards 5 bamboo; "[i % 27] + ((state >> 29) & 1));
    }
    return bytes;
}

// The argument is a two-bit mask: bit 0 turns on AES in ECB mode and bit 1 zlib deflate, so
// DenseRange(0, 3) runs none, AES only, zlib only and both.
DWORD EncryptFlags(int64_t combination) {
    return (combination & 1) ? AES_ECB : 0;
}
DWORD CompressFlags(int64_t combination) {
    return (combination & 2) ? ZLIB_DEFLATE : 0;
}

void CodecEncode(benchmark::State& state) {
    const std::vector<BYTE> payload = Payload();
    CVxlCodec codec(kKey, 128, EncryptFlags(state.range(0)), CompressFlags(state.range(0)));
    CByteBuffer buffer;
    for (auto _ : state) {
        // Process works on the buffer in place, so it is refilled with the plain payload before
        // every call.
        buffer.Clear();
        buffer.Append(payload.data(), payload.size());
        benchmark::DoNotOptimize(codec.Process(buffer, VXL_CODEC_ENCODE));
    }
    // Throughput counts plain payload bytes, not encoded ones, so the four combinations compare on
    // one scale.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(CodecEncode)->ArgName("aes1_zlib2")->DenseRange(0, 3);

void CodecDecode(benchmark::State& state) {
    const std::vector<BYTE> payload = Payload();
    CVxlCodec codec(kKey, 128, EncryptFlags(state.range(0)), CompressFlags(state.range(0)));
    CByteBuffer buffer;
    buffer.Append(payload.data(), payload.size());
    // Encoding happens once, outside the timed loop, and its result is kept so each iteration
    // decodes the same bytes.
    codec.Process(buffer, VXL_CODEC_ENCODE);
    const std::vector<BYTE> encoded(buffer.Data(), buffer.Data() + buffer.Length());
    for (auto _ : state) {
        buffer.Clear();
        buffer.Append(encoded.data(), encoded.size());
        benchmark::DoNotOptimize(codec.Process(buffer, VXL_CODEC_DECODE));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(CodecDecode)->ArgName("aes1_zlib2")->DenseRange(0, 3);

void RawZlibDeflate(benchmark::State& state) {
    const std::vector<BYTE> payload = Payload();
    // compressBound gives the worst-case deflate size for 4000 bytes; 64 more bytes are added as
    // headroom.
    std::vector<BYTE> out(compressBound(kPayload) + 64);
    for (auto _ : state) {
        // The stream is initialised and ended inside the timed loop, so its setup cost is counted
        // in every call.
        z_stream stream{};
        deflateInit(&stream, Z_DEFAULT_COMPRESSION);
        stream.next_in = const_cast<Bytef*>(payload.data());
        stream.avail_in = kPayload;
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_SYNC_FLUSH);
        deflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(RawZlibDeflate);

void RawZlibInflate(benchmark::State& state) {
    const std::vector<BYTE> payload = Payload();
    std::vector<BYTE> packed;
    // The compressed input comes from CZlibCompressor once, before timing; out holds exactly the
    // 4000 decompressed bytes.
    CZlibCompressor().Process(payload.data(), payload.size(), packed, ZLIB_DEFLATE | ZLIB_ENCODE);
    std::vector<BYTE> out(kPayload);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = packed.data();
        stream.avail_in = static_cast<uInt>(packed.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        inflate(&stream, Z_SYNC_FLUSH);
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(RawZlibInflate);

void OwnAesEcb(benchmark::State& state) {
    const std::vector<BYTE> payload = Payload();
    std::vector<BYTE> out(kPayload + 16);
    // Argument 0 encrypts and 1 decrypts; decrypting the plain payload still runs all 250 blocks,
    // which is all the timing needs.
    const DWORD flags = AES_ECB | (state.range(0) ? AES_DECODE : AES_ENCODE);
    for (auto _ : state) {
        size_t length = 0;
        CAesCipher::AesProcess(kKey, 128, payload.data(), kPayload, out.data(), &length, flags);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(OwnAesEcb)->ArgName("decrypt")->DenseRange(0, 1);

void OpenSslAesEcb(benchmark::State& state) {
    const std::vector<BYTE> payload = Payload();
    std::vector<BYTE> out(kPayload + 32);
    // One context is allocated before the loop and reinitialised each iteration, so allocation is
    // not timed.
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        // A key schedule per call, as the codec does.
        int written = 0;
        if (state.range(0)) {
            EVP_DecryptInit_ex(context, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
            // With padding off, 4000 bytes in give 4000 out from the update alone, and no final
            // call is needed.
            EVP_CIPHER_CTX_set_padding(context, 0);
            EVP_DecryptUpdate(context, out.data(), &written, payload.data(), kPayload);
        } else {
            EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
            EVP_CIPHER_CTX_set_padding(context, 0);
            EVP_EncryptUpdate(context, out.data(), &written, payload.data(), kPayload);
        }
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(OpenSslAesEcb)->ArgName("decrypt")->DenseRange(0, 1);

// One request and its reply on a loopback connection, enciphered as the
// client's traffic is, with a server thread that answers at once.
void RequestReplyRoundTrip(benchmark::State& state) {
    RegisterSocketWindowClass();
    loopback::Listener listener;
    CVxlSocket socket(kKey, 128, AES_ECB, 0, 1, 4000);
    // sizeof includes the terminating zero, so 16 bytes are sent.
    const BYTE greeting[] = "Hello! Velmora.";
    if (!socket.Connect("127.0.0.1", listener.Port(), 5, nullptr, GetCurrentThreadId(), 0, greeting,
                        sizeof greeting, 0, 0)) {
        // Returning here happens before the peer thread exists, so nothing is left to join.
        state.SkipWithError("connect failed");
        return;
    }
    const frametest::Codec codec{kKey, 128, AES_ECB, 0};
    frametest::Connection server(listener.Accept());
    // The peer first consumes the greeting, then echoes each request's data under its request id
    // until ReadMessage returns false.
    std::thread peer([&] {
        std::string first;
        server.ReadFirstData(first);
        frametest::Message message;
        while (server.ReadMessage(message, codec))
            server.Reply(message.first.requestId, 10, message.data, codec);
    });
    VxlMessageContext context;
    context.wantsReply = 1;
    std::vector<BYTE> data(200, 'r');
    VxlMessage request;
    request.header[1] = 200110;
    request.length = static_cast<INT>(data.size());
    request.data = data.data();
    for (auto _ : state) {
        VxlMessage reply;
        BOOL timedOut = FALSE;
        if (!socket.Request(&context, &request, &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0)) {
            state.SkipWithError("request failed");
            // break rather than return: the function must still reach Close and join, since
            // destroying a joinable std::thread terminates the program.
            break;
        }
        FreeVxlMessage(&reply);
    }
    // The peer leaves its loop only when ReadMessage fails, so the connection is closed before the
    // thread is joined.
    socket.Close();
    peer.join();
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time is used because the main thread mostly waits on the socket and the peer, which CPU
// time would not count.
BENCHMARK(RequestReplyRoundTrip)->UseRealTime();

} // namespace
