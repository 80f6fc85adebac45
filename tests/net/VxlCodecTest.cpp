/*
 * Tests CVxlCodec, which wraps an encoded plain message in two nested 20-byte envelopes of five
 * little-endian words: an outer cipher envelope and an inner compression envelope. Each envelope's
 * word 0 is a mode, word 1 a plain length and word 4 the length of the bytes that follow it. The
 * message tests build messages with EncodePlainMessage, encode and decode them in place in a
 * CByteBuffer, and hand-edit envelope words to check that malformed input is refused. The file
 * tests run ProcessFile block by block and check that a failure, or a destination that is really
 * the source, leaves every file as it was.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "net/AesCipher.h"
#include "net/LittleEndian.h"
#include "net/VxlCodec.h"
#include "net/VxlMessage.h"
#include "net/ZlibCompressor.h"
#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

// Thirty-two bytes, enough for the largest key size the tests use (256 bits).
const BYTE kKey[32] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                       0xCC, 0xDD, 0xEE, 0xF0, 0x01, 2,    3,    4,    5,    6,    7,
                       8,    9,    10,   11,   12,   13,   14,   15,   16,   17};

std::vector<BYTE> Bytes(const CByteBuffer& buffer) {
    return std::vector<BYTE>(buffer.Data(), buffer.Data() + buffer.Length());
}

void Fill(CByteBuffer& buffer, const std::vector<BYTE>& bytes) {
    buffer.Clear();
    buffer.Append(bytes.data(), bytes.size());
}

// Reads the five words of the envelope that starts at offset at, so the caller must hold at least
// 20 bytes there; at = 20 reads the compression envelope inside the cipher envelope.
std::vector<DWORD> Envelope(const std::vector<BYTE>& bytes, size_t at = 0) {
    std::vector<DWORD> words;
    for (size_t i = 0; i < 5; ++i)
        words.push_back(ReadLe32(bytes.data() + at + 4 * i));
    return words;
}

std::vector<BYTE> PlainMessage(DWORD code, const std::string& data) {
    VxlMessage message;
    message.header[1] = code;
    message.length = static_cast<INT>(data.size());
    std::vector<BYTE> copy(data.begin(), data.end());
    // An empty message passes a null data pointer rather than the address of an empty vector.
    message.data = copy.empty() ? nullptr : copy.data();
    CByteBuffer buffer;
    EXPECT_TRUE(EncodePlainMessage(message, buffer));
    return Bytes(buffer);
}

TEST(VxlCodec, EnvelopesOfAnEmptyMessage) {
    // With no data, the encoded plain message is 28 bytes, which is the baseline for every size
    // below.
    const std::vector<BYTE> plain = PlainMessage(201001, "");
    ASSERT_EQ(plain.size(), 28u);
    CByteBuffer buffer;

    // Both steps off: two envelopes of mode 0.
    Fill(buffer, plain);
    ASSERT_TRUE(CVxlCodec(kKey, 128, 0, 0).Process(buffer, VXL_CODEC_ENCODE));
    std::vector<BYTE> encoded = Bytes(buffer);
    ASSERT_EQ(encoded.size(), 68u);
    // Outer envelope, mode 0: plain length 48 (the inner envelope's 20 bytes plus 28) and the same
    // 48 as the payload, because nothing is enciphered. The total is 20 + 20 + 28 = 68.
    EXPECT_EQ(Envelope(encoded), (std::vector<DWORD>{0, 48, 0, 0, 48}));
    EXPECT_EQ(Envelope(encoded, 20), (std::vector<DWORD>{0, 28, 0, 0, 28}));
    EXPECT_EQ(std::vector<BYTE>(encoded.begin() + 40, encoded.end()), plain);

    // The client's traffic: enciphered, not compressed. The 48 bytes of the
    // compression envelope are whole blocks and so become 64.
    Fill(buffer, plain);
    ASSERT_TRUE(CVxlCodec(kKey, 128, AES_ECB, 0).Process(buffer, VXL_CODEC_ENCODE));
    encoded = Bytes(buffer);
    ASSERT_EQ(encoded.size(), 84u);
    // Mode 0x100 with 48 plain bytes becomes 64 cipher bytes, so a payload that is already whole
    // 16-byte blocks still gains one more block. The total is 20 + 64 = 84.
    EXPECT_EQ(Envelope(encoded), (std::vector<DWORD>{0x100, 48, 0, 0, 64}));
    ASSERT_TRUE(CVxlCodec(kKey, 128, AES_ECB, 0).Process(buffer, VXL_CODEC_DECODE));
    EXPECT_EQ(Bytes(buffer), plain);
}

TEST(VxlCodec, RoundTripsForEveryFlagCombination) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += static_cast<char>("天地玄黄 tiles 0123"[i % 19]);
    for (DWORD encrypt : {0u, AES_ECB})
        for (DWORD compress : {0u, ZLIB_DEFLATE})
            for (int keyBits : {128, 192, 256})
                for (size_t length : {0u, 1u, 20u, 21u, 3000u}) {
                    SCOPED_TRACE(testing::Message()
                                 << encrypt << " " << compress << " " << keyBits << " " << length);
                    const std::vector<BYTE> plain = PlainMessage(7, text.substr(0, length));
                    CByteBuffer buffer;
                    Fill(buffer, plain);
                    CVxlCodec codec(kKey, keyBits, encrypt, compress);
                    ASSERT_TRUE(codec.Process(buffer, VXL_CODEC_ENCODE));
                    const std::vector<BYTE> encoded = Bytes(buffer);
                    // The outer mode word equals the encrypt flag given to the codec.
                    EXPECT_EQ(Envelope(encoded)[0], encrypt);
                    // Word 4 of the outer envelope counts everything after it, whether cipher text
                    // or the inner envelope and its payload.
                    EXPECT_EQ(Envelope(encoded)[4], encoded.size() - 20);
                    if (encrypt == 0) {
                        // The inner envelope can only be read when the outer payload is not
                        // enciphered.
                        EXPECT_EQ(Envelope(encoded, 20)[0], compress);
                    }
                    // Decoding follows the envelopes, whatever the codec's own flags.
                    CVxlCodec other(kKey, keyBits, encrypt, compress ? 0 : ZLIB_DEFLATE);
                    ASSERT_TRUE(other.Process(buffer, VXL_CODEC_DECODE));
                    EXPECT_EQ(Bytes(buffer), plain);
                }
}

TEST(VxlCodec, FailedCompressionSendsTheBytesAsTheyWere) {
    // Compress flags without zlib's bit cannot compress: mode 0 goes out.
    const std::vector<BYTE> plain = PlainMessage(1, "abc");
    CByteBuffer buffer;
    Fill(buffer, plain);
    ASSERT_TRUE(CVxlCodec(kKey, 128, 0, 0x100).Process(buffer, VXL_CODEC_ENCODE));
    // The inner envelope is mode 0 and its lengths are both 31, the 28-byte head plus "abc", so
    // the plain bytes went out uncompressed.
    EXPECT_EQ(Envelope(Bytes(buffer), 20), (std::vector<DWORD>{0, 31, 0, 0, 31}));
}

TEST(VxlCodec, RefusesBadEnvelopes) {
    const std::vector<BYTE> plain = PlainMessage(5, std::string(300, 'q'));
    auto encode = [&](DWORD encrypt, DWORD compress) {
        CByteBuffer buffer;
        Fill(buffer, plain);
        EXPECT_TRUE(CVxlCodec(kKey, 128, encrypt, compress).Process(buffer, VXL_CODEC_ENCODE));
        return Bytes(buffer);
    };
    auto decodes = [&](const std::vector<BYTE>& bytes) {
        CByteBuffer buffer;
        Fill(buffer, bytes);
        // Decoding uses a codec with no flags set, so every success or failure comes from the
        // envelope contents.
        return CVxlCodec(kKey, 128, 0, 0).Process(buffer, VXL_CODEC_DECODE) != FALSE;
    };
    const std::vector<BYTE> enciphered = encode(AES_ECB, 0);
    const std::vector<BYTE> compressed = encode(0, ZLIB_DEFLATE);
    // The two untouched encodings must decode, so each failure below is caused only by its own
    // edit.
    ASSERT_TRUE(decodes(enciphered));
    ASSERT_TRUE(decodes(compressed));

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"shorter than an envelope", std::vector<BYTE>(enciphered.begin(), enciphered.begin() + 19)});
    cases.push_back({"cipher text cut short", std::vector<BYTE>(enciphered.begin(), enciphered.end() - 16)});
    std::vector<BYTE> bytes = enciphered;
    // Offset 16 is the outer payload length. Claiming 16 more bytes than follow makes the length
    // disagree with the buffer.
    WriteLe32(bytes.data() + 16, ReadLe32(bytes.data() + 16) + 16);
    cases.push_back({"cipher length field too long", bytes});
    bytes = enciphered;
    // Offset 4 is the outer plain length. Setting it to the whole buffer size makes it larger than
    // the cipher text that can hold it.
    WriteLe32(bytes.data() + 4, static_cast<DWORD>(enciphered.size()));
    cases.push_back({"plain length beyond the cipher text", bytes});
    bytes = enciphered;
    bytes.resize(bytes.size() - 8);
    // Eight bytes are dropped and the length is made to match, so the length is consistent but not
    // a multiple of 16.
    WriteLe32(bytes.data() + 16, static_cast<DWORD>(bytes.size() - 20));
    cases.push_back({"not whole blocks", bytes});
    bytes = enciphered;
    bytes.resize(20);
    WriteLe32(bytes.data() + 4, 0);
    // A bare 20-byte envelope that claims zero plain bytes and zero cipher bytes in AES mode.
    WriteLe32(bytes.data() + 16, 0);
    cases.push_back({"empty cipher text", bytes});
    bytes = enciphered;
    // Mode 0x400 is not the AES mode, so the cipher envelope names no cipher the codec knows.
    WriteLe32(bytes.data(), 0x400);
    cases.push_back({"cipher mode without AES", bytes});
    bytes = compressed;
    bytes.pop_back();
    cases.push_back({"compressed bytes cut short", bytes});
    bytes = compressed;
    // Offset 24 is the inner plain length. One less than the inflated size means inflation yields
    // more bytes than the envelope allows.
    WriteLe32(bytes.data() + 24, ReadLe32(bytes.data() + 24) - 1);
    cases.push_back({"inflated bytes beyond the plain length", bytes});
    bytes = compressed;
    // A plain length this large is over the message limit and must be refused before anything is
    // inflated.
    WriteLe32(bytes.data() + 24, 0x7FFFFFFF);
    cases.push_back({"plain length beyond the message limit", bytes});
    bytes = std::vector<BYTE>(compressed.begin(), compressed.begin() + 30);
    // Thirty bytes with an outer payload length of 10, which is smaller than the 20-byte
    // compression envelope it must contain.
    WriteLe32(bytes.data() + 16, 10);
    cases.push_back({"compression envelope shorter than its head", bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodes(c.bytes));
    }
}

TEST(VxlCodec, InflatedPayloadShorterThanThePlainLengthIsKept) {
    const std::vector<BYTE> plain = PlainMessage(5, std::string(300, 'q'));
    CByteBuffer buffer;
    Fill(buffer, plain);
    ASSERT_TRUE(CVxlCodec(kKey, 128, 0, ZLIB_DEFLATE).Process(buffer, VXL_CODEC_ENCODE));
    std::vector<BYTE> bytes = Bytes(buffer);
    // The declared inflated length is raised by 100. The test shows that decoding then accepts the
    // shorter inflated result and returns exactly the original bytes.
    WriteLe32(bytes.data() + 24, ReadLe32(bytes.data() + 24) + 100);
    Fill(buffer, bytes);
    ASSERT_TRUE(CVxlCodec(kKey, 128, 0, 0).Process(buffer, VXL_CODEC_DECODE));
    EXPECT_EQ(Bytes(buffer), plain);
}

TEST(VxlCodec, ZlibStreamWithTrailingBytesDecodes) {
    const std::vector<BYTE> plain = PlainMessage(6, std::string(500, 'z'));
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<BYTE> packed(size);
    // compress writes a zlib-format stream, then 7 bytes of 0xAB are appended after its end.
    ASSERT_EQ(compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    packed.resize(size);
    packed.insert(packed.end(), 7, 0xAB);
    // Compression envelope around the finished stream and its extra bytes,
    // inside a cipher envelope of mode 0.
    std::vector<BYTE> bytes(40);
    WriteLe32(bytes.data() + 0, 0);
    // Outer plain and payload lengths are equal because mode 0 is not enciphered. Both count the
    // inner envelope's 20 bytes plus the stream and its extra bytes.
    WriteLe32(bytes.data() + 4, static_cast<DWORD>(packed.size() + 20));
    WriteLe32(bytes.data() + 16, static_cast<DWORD>(packed.size() + 20));
    WriteLe32(bytes.data() + 20, ZLIB_DEFLATE);
    WriteLe32(bytes.data() + 24, static_cast<DWORD>(plain.size()));
    // Offset 36 is word 4 of the inner envelope: the compressed length, including the 7 trailing
    // bytes. Decoding must stop at the end of the stream and ignore the rest.
    WriteLe32(bytes.data() + 36, static_cast<DWORD>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    CByteBuffer buffer;
    Fill(buffer, bytes);
    ASSERT_TRUE(CVxlCodec(kKey, 128, 0, 0).Process(buffer, VXL_CODEC_DECODE));
    EXPECT_EQ(Bytes(buffer), plain);
}

// Contents of every length around the block and cipher-block edges.
std::string FileContent(size_t length) {
    std::string content;
    for (size_t i = 0; i < length; ++i)
        content += static_cast<char>((i * 37 + 11) & 0xFF);
    return content;
}

TEST(VxlCodecFile, RoundTripsBlockByBlock) {
    TempFolder folder;
    const std::string plain = folder / "plain.bin", coded = folder / "coded.bin", back = folder / "back.bin";
    struct Case {
        size_t length;
        DWORD blockSize;
    };
    const Case cases[] = {{0, 64},     {1, 64},   {64, 64},     {65, 64},
                          {1000, 100}, {1000, 7}, {4096, 4096}, {5000, 1}};
    for (DWORD encrypt : {0u, AES_ECB}) {
        CVxlCodec codec(kKey, 128, encrypt, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << encrypt << " " << c.length << " " << c.blockSize);
            const std::string content = FileContent(c.length);
            folder.Write("plain.bin", content);
            ASSERT_TRUE(codec.ProcessFile(plain.c_str(), coded.c_str(), c.blockSize, AES_ENCODE));
            // Each block whole in its envelope: nothing of the cipher text is cut.
            const std::string encoded = folder.Read("coded.bin");
            // Ceiling division. An empty file gives zero blocks and so an empty output file.
            const size_t blocks = (c.length + c.blockSize - 1) / c.blockSize;
            size_t expected = 0;
            for (size_t b = 0; b < blocks; ++b) {
                const size_t n = std::min<size_t>(c.blockSize, c.length - b * c.blockSize);
                // Each block costs an envelope plus its bytes. When enciphered, the bytes are
                // rounded down to 16 and one block is added: 64 gives 80, 65 gives 80, 7 gives 16.
                expected += VxlEnvelope::kSize + (encrypt ? n - n % 16 + 16 : n);
            }
            EXPECT_EQ(encoded.size(), expected);
            if (encrypt && c.length > 0) {
                // The first 16 plain bytes, or fewer for a short file, must not appear anywhere in
                // the output.
                EXPECT_EQ(encoded.find(content.substr(0, std::min<size_t>(16, c.length))), std::string::npos);
            }
            ASSERT_TRUE(codec.ProcessFile(coded.c_str(), back.c_str(), c.blockSize, AES_DECODE));
            EXPECT_EQ(folder.Read("back.bin"), content);
        }
    }
}

// The names in a folder, sorted.
std::vector<std::string> Names(const TempFolder& folder) {
    std::vector<std::string> names;
    // Sorted so the comparisons below do not depend on the order in which the directory is listed.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The output touches no file but the destination, whatever the folder holds
// beside it: neither a source nor another file named like the destination.
TEST(VxlCodecFile, NoFileButTheDestinationIsWritten) {
    TempFolder folder;
    CVxlCodec codec(kKey, 128, AES_ECB, 0);
    const std::string content = FileContent(300);
    const std::string out = folder / "out.bin", part = folder / "out.bin.part";

    // The source carries the name that sits beside the destination.
    folder.Write("out.bin.part", content);
    // Encoding from a source named like the destination plus ".part" must not write over that
    // source.
    ASSERT_TRUE(codec.ProcessFile(part.c_str(), out.c_str(), 64, AES_ENCODE));
    EXPECT_EQ(folder.Read("out.bin.part"), content) << "the source is read, not written";
    ASSERT_TRUE(codec.ProcessFile(out.c_str(), (folder / "back.bin").c_str(), 64, AES_DECODE));
    EXPECT_EQ(folder.Read("back.bin"), content) << "the destination holds the whole result";

    // Another file of that name stays as it is, on success and on failure.
    folder.Write("out.bin.part", "another file");
    folder.Write("plain.bin", content);
    ASSERT_TRUE(codec.ProcessFile((folder / "plain.bin").c_str(), out.c_str(), 64, AES_ENCODE));
    EXPECT_EQ(folder.Read("out.bin.part"), "another file");
    // Decoding plain bytes fails, and the failure must still leave the neighbouring ".part" file
    // alone.
    EXPECT_FALSE(codec.ProcessFile((folder / "plain.bin").c_str(), out.c_str(), 64, AES_DECODE))
        << "not cipher text";
    EXPECT_EQ(folder.Read("out.bin.part"), "another file");
    ASSERT_TRUE(codec.ProcessFile(out.c_str(), (folder / "back.bin").c_str(), 64, AES_DECODE));
    EXPECT_EQ(folder.Read("back.bin"), content);
    // No stray temporary file is left behind after these successes and failures.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"back.bin", "out.bin", "out.bin.part", "plain.bin"}))
        << "nothing is left behind";
}

// A destination that is the source itself, by any spelling or link, is
// refused and the file stays as it was.
TEST(VxlCodecFile, ASourceThatIsTheDestinationIsRefused) {
    TempFolder folder;
    CVxlCodec codec(kKey, 128, AES_ECB, 0);
    const std::string content = FileContent(300);
    folder.Write("plain.bin", content);
    folder.Write("sub/keep.txt", "");
    const std::string plain = folder / "plain.bin";
    std::filesystem::create_hard_link(plain, folder / "hard.bin");
    std::filesystem::create_symlink(plain, folder / "soft.bin");
    // The same file reached through the exact path, a different letter case, a backslash
    // separator, a ".." detour, a hard link and a symbolic link.
    const std::string spellings[] = {
        plain,
        folder / "PLAIN.BIN",
        folder.Path() + "\\plain.bin",
        folder / "sub/../plain.bin",
        folder / "hard.bin",
        folder / "soft.bin",
    };
    for (const std::string& destination : spellings) {
        SCOPED_TRACE(destination);
        EXPECT_FALSE(codec.ProcessFile(plain.c_str(), destination.c_str(), 50, AES_ENCODE));
        // The check is made in both directions: the source spelled another way, as well as the
        // destination.
        EXPECT_FALSE(codec.ProcessFile(destination.c_str(), plain.c_str(), 50, AES_ENCODE));
        EXPECT_EQ(folder.Read("plain.bin"), content);
        EXPECT_EQ(folder.Read("hard.bin"), content);
        // No temporary or output file appears in the folder for any spelling.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"hard.bin", "plain.bin", "soft.bin", "sub"}));
    }
}

TEST(VxlCodecFile, FailuresLeaveTheDestinationAsItWas) {
    TempFolder folder;
    CVxlCodec codec(kKey, 128, AES_ECB, 0);
    folder.Write("plain.bin", FileContent(500));
    const std::string plain = folder / "plain.bin";
    ASSERT_TRUE(codec.ProcessFile(plain.c_str(), (folder / "good.bin").c_str(), 100, AES_ENCODE));
    const std::string good = folder.Read("good.bin");

    // Cipher files that do not decode: cut short, a length past the block
    // size, a length that is not whole cipher blocks, a plain length past
    // its bytes, a word of all ones.
    auto withWord = [&](size_t at, DWORD value) {
        std::string bytes = good;
        WriteLe32(reinterpret_cast<BYTE*>(bytes.data()) + at, value);
        return bytes;
    };
    // Offset 16 is the first block's cipher length. 100 plain bytes enciphered are 112, which the
    // cases edit below.
    const DWORD first = ReadLe32(reinterpret_cast<const BYTE*>(good.data()) + 16);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case bad[] = {
        {"cut inside a block", good.substr(0, good.size() - 5)},
        {"cut inside an envelope", good.substr(0, VxlEnvelope::kSize + first + 7)},
        {"a length past the block size", withWord(16, first + 16)},
        {"a length that is not whole cipher blocks", withWord(16, first - 1)},
        {"a plain length past its bytes", withWord(4, first + 1)},
        {"a plain length of all ones", withWord(4, 0xFFFFFFFFu)},
        {"a length of all ones", withWord(16, 0xFFFFFFFFu)},
        {"an unknown mode", withWord(0, 0x200)},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        folder.Write("bad.bin", c.bytes);
        folder.Write("out.bin", "kept");
        EXPECT_FALSE(
            codec.ProcessFile((folder / "bad.bin").c_str(), (folder / "out.bin").c_str(), 100, AES_DECODE));
        EXPECT_EQ(folder.Read("out.bin"), "kept");
        // A failed decode leaves no ".part" file behind, as well as leaving the destination
        // unchanged.
        EXPECT_FALSE(folder.Exists("out.bin.part"));
    }

    // A missing source, an output that cannot be written, arguments outside
    // the limits.
    folder.Write("out.bin", "kept");
    const std::string out = folder / "out.bin";
    EXPECT_FALSE(codec.ProcessFile((folder / "missing.bin").c_str(), out.c_str(), 100, AES_ENCODE));
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), (folder / "no-folder/out.bin").c_str(), 100, AES_ENCODE));
    // A folder as the destination cannot be replaced by a file.
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), folder.Path().c_str(), 100, AES_ENCODE)) << "a folder";
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), out.c_str(), 0, AES_ENCODE));
    // Block sizes of zero or above VXL_MAX_MESSAGE_SIZE are refused, as is a mode that is neither
    // encode nor decode.
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), out.c_str(), VXL_MAX_MESSAGE_SIZE + 1, AES_ENCODE));
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), out.c_str(), 100, 3));
    EXPECT_FALSE(codec.ProcessFile(nullptr, out.c_str(), 100, AES_ENCODE));
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), nullptr, 100, AES_ENCODE));
    EXPECT_EQ(folder.Read("out.bin"), "kept");
    EXPECT_EQ(folder.Read("plain.bin"), FileContent(500));

    // A read-only destination is not replaced; its temporary goes.
    ASSERT_TRUE(SetFileAttributes(out.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(codec.ProcessFile(plain.c_str(), out.c_str(), 100, AES_ENCODE));
    EXPECT_EQ(folder.Read("out.bin"), "kept");
    // No ".part" file appears among the names, so the temporary output was removed after the
    // failed replacement.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"bad.bin", "good.bin", "out.bin", "plain.bin"}));
}

} // namespace
