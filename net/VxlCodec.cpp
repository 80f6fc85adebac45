#include "net/VxlCodec.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/AesCipher.h"
#include "net/LittleEndian.h"
#include "net/VxlLog.h"
#include "net/VxlMessage.h"
#include "net/ZlibCompressor.h"

void VxlEnvelope::Encode(BYTE* out) const {
    WriteLe32(out + 0, mode);
    WriteLe32(out + 4, plainLength);
    WriteLe32(out + 8, reserved[0]);
    WriteLe32(out + 12, reserved[1]);
    WriteLe32(out + 16, length);
}

VxlEnvelope VxlEnvelope::Decode(const BYTE* in) {
    VxlEnvelope envelope;
    envelope.mode = ReadLe32(in + 0);
    envelope.plainLength = ReadLe32(in + 4);
    envelope.reserved[0] = ReadLe32(in + 8);
    envelope.reserved[1] = ReadLe32(in + 12);
    envelope.length = ReadLe32(in + 16);
    return envelope;
}

namespace {

// Puts the envelope {mode, plain, 0, 0, length} in front of the buffer.
bool PrependEnvelope(CByteBuffer& buffer, DWORD mode, size_t plain, size_t length) {
    VxlEnvelope envelope;
    envelope.mode = mode;
    envelope.plainLength = static_cast<DWORD>(plain);
    envelope.length = static_cast<DWORD>(length);
    BYTE head[VxlEnvelope::kSize];
    envelope.Encode(head);
    return buffer.Prepend(head, sizeof head);
}

// Reads and removes the envelope; false when the buffer is shorter than it.
bool TakeEnvelope(CByteBuffer& buffer, VxlEnvelope& envelope) {
    if (buffer.Length() < VxlEnvelope::kSize)
        return false;
    envelope = VxlEnvelope::Decode(buffer.Data());
    buffer.DropFront(VxlEnvelope::kSize);
    return true;
}

bool Replace(CByteBuffer& buffer, const std::vector<BYTE>& bytes) {
    buffer.Clear();
    return buffer.Append(bytes.data(), bytes.size());
}

} // namespace

CVxlCodec::CVxlCodec(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) {
    SetParams(key, keyBits, encryptFlags, compressFlags);
}

BOOL CVxlCodec::SetParams(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) {
    m_key = key;
    m_keyBits = keyBits;
    m_encryptFlags = encryptFlags;
    m_compressFlags = compressFlags;
    return TRUE;
}

BOOL CVxlCodec::Process(CByteBuffer& buffer, int direction) {
    if (direction == VXL_CODEC_ENCODE)
        return CompressStep(buffer, ZLIB_ENCODE) && EncryptStep(buffer, AES_ENCODE);
    if (direction == VXL_CODEC_DECODE)
        return EncryptStep(buffer, AES_DECODE) && CompressStep(buffer, ZLIB_DECODE);
    return FALSE;
}

BOOL CVxlCodec::CompressStep(CByteBuffer& buffer, DWORD flags) {
    if (flags == ZLIB_ENCODE) {
        const size_t n = buffer.Length();
        if (m_compressFlags != 0) {
            std::vector<BYTE> compressed;
            if (CZlibCompressor().Process(buffer.Data(), n, compressed, m_compressFlags | ZLIB_ENCODE))
                return Replace(buffer, compressed) &&
                       PrependEnvelope(buffer, m_compressFlags, n, compressed.size());
        }
        return PrependEnvelope(buffer, 0, n, n);
    }
    if (flags != ZLIB_DECODE)
        return FALSE;
    VxlEnvelope envelope;
    if (!TakeEnvelope(buffer, envelope))
        return FALSE;
    if (envelope.mode == 0)
        return TRUE;
    // The plain length is the sender's word: it bounds the output (no
    // expansion beyond it); a shorter output is what was sent and is kept
    // (the plain message's own length field is checked after decoding).
    if (buffer.Length() != envelope.length || envelope.plainLength > VXL_MAX_MESSAGE_SIZE)
        return FALSE;
    std::vector<BYTE> plain;
    if (!CZlibCompressor().Process(buffer.Data(), buffer.Length(), plain, envelope.mode | ZLIB_DECODE,
                                   envelope.plainLength))
        return FALSE;
    return Replace(buffer, plain);
}

BOOL CVxlCodec::EncryptStep(CByteBuffer& buffer, DWORD flags) {
    if (flags == AES_ENCODE) {
        const size_t n = buffer.Length();
        if (m_encryptFlags == 0)
            return PrependEnvelope(buffer, 0, n, n);
        size_t c = 0;
        if (!CAesCipher::AesProcess(m_key, m_keyBits, nullptr, n, nullptr, &c, m_encryptFlags | AES_ENCODE))
            return FALSE;
        // The cipher text is written in place: the buffer first grows to c.
        static const BYTE kZeros[16] = {};
        if (!buffer.Append(kZeros, c - n) ||
            !CAesCipher::AesProcess(m_key, m_keyBits, buffer.Data(), n, buffer.Data(), &c,
                                    m_encryptFlags | AES_ENCODE))
            return FALSE;
        return PrependEnvelope(buffer, m_encryptFlags, n, c);
    }
    if (flags != AES_DECODE)
        return FALSE;
    VxlEnvelope envelope;
    if (!TakeEnvelope(buffer, envelope))
        return FALSE;
    if (envelope.mode == 0)
        return TRUE;
    const size_t length = buffer.Length();
    if (length != envelope.length || length == 0 || length % 16 != 0 || envelope.plainLength > length)
        return FALSE;
    if (!CAesCipher::AesProcess(m_key, m_keyBits, buffer.Data(), length, buffer.Data(), nullptr,
                                envelope.mode | AES_DECODE))
        return FALSE;
    buffer.Truncate(envelope.plainLength);
    return TRUE;
}

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Reads exactly count bytes; false for a short read.
bool ReadExactly(FILE* file, BYTE* out, size_t count) {
    return count == 0 || std::fread(out, 1, count, file) == count;
}

bool WriteAll(FILE* file, const CByteBuffer& buffer) {
    return buffer.Length() == 0 || std::fwrite(buffer.Data(), 1, buffer.Length(), file) == buffer.Length();
}

} // namespace

BOOL CVxlCodec::ProcessFile(const char* source, const char* destination, DWORD blockSize, DWORD flags) {
    if (!source || !destination || blockSize == 0 || blockSize > VXL_MAX_MESSAGE_SIZE ||
        (flags != AES_ENCODE && flags != AES_DECODE))
        return FALSE;
    const DWORD existing = GetFileAttributes(destination);
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY)) {
        VxlLogPrintf("codec: %s is a folder", destination);
        return FALSE;
    }
    // Read and written at once, one file would be emptied before it is read.
    if (platform::IsSameFile(source, destination)) {
        VxlLogPrintf("codec: %s is the source itself", destination);
        return FALSE;
    }
    FilePtr in(platform::OpenFile(source, "rb"));
    if (!in) {
        VxlLogPrintf("codec: cannot read %s", source);
        return FALSE;
    }
    // The output goes to a new file of its own beside the destination, so
    // that no other file is touched and the rename below stays on one disk.
    std::string partial;
    FilePtr out(platform::CreateFileBeside(destination, partial));
    if (!out) {
        VxlLogPrintf("codec: cannot write beside %s", destination);
        return FALSE;
    }

    // An enciphered block is at most one cipher block longer than the plain one.
    const size_t largestCipher = blockSize - blockSize % 16 + 16;
    std::vector<BYTE> block(std::max<size_t>(blockSize, VxlEnvelope::kSize));
    bool ok = true;
    for (;;) {
        CByteBuffer buffer;
        if (flags == AES_ENCODE) {
            const size_t got = std::fread(block.data(), 1, blockSize, in.get());
            if (got == 0)
                break;
            ok = buffer.Append(block.data(), got) && EncryptStep(buffer, AES_ENCODE);
        } else {
            BYTE head[VxlEnvelope::kSize];
            const size_t got = std::fread(head, 1, sizeof head, in.get());
            if (got == 0)
                break;
            const VxlEnvelope envelope = VxlEnvelope::Decode(head);
            // The envelope's lengths are the file's word: bounded before any read.
            ok = got == sizeof head && envelope.plainLength <= blockSize && envelope.length <= largestCipher;
            if (ok) {
                block.resize(std::max<size_t>(block.size(), envelope.length));
                ok = ReadExactly(in.get(), block.data(), envelope.length) &&
                     buffer.Append(head, sizeof head) && buffer.Append(block.data(), envelope.length) &&
                     EncryptStep(buffer, AES_DECODE);
            }
            if (!ok)
                VxlLogPrintf("codec: a block of %s does not decode", source);
        }
        if (ok && !WriteAll(out.get(), buffer)) {
            VxlLogPrintf("codec: cannot write %s", partial.c_str());
            ok = false;
        }
        if (!ok)
            break;
    }
    ok = ok && !std::ferror(in.get());
    in.reset();
    ok = std::fclose(out.release()) == 0 && ok;
    // One rename replaces the destination: it never goes missing on the way.
    if (ok && !MoveFileEx(partial.c_str(), destination, MOVEFILE_REPLACE_EXISTING)) {
        VxlLogPrintf("codec: cannot replace %s", destination);
        ok = false;
    }
    if (!ok)
        DeleteFile(partial.c_str());
    return ok;
}
