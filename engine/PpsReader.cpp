#include "engine/PpsReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <zlib.h>

#include "engine/EngineLog.h"
#include "engine/LittleEndian.h"

// Header offsets.
namespace {
constexpr size_t kMagic = 0;
constexpr size_t kMode = 3;
constexpr size_t kFlags = 4;
constexpr size_t kFrames = 8;
constexpr size_t kWidth = 10;
constexpr size_t kHeight = 12;
constexpr size_t kKeyValue = 16;
constexpr size_t kTotalSize = 20;
constexpr size_t kPaletteCount = 28;

// Frame header offsets.
constexpr size_t kFrameFlags = 0;
constexpr size_t kFrameDuration = 4;
constexpr size_t kFramePlane1 = 8;
constexpr size_t kFramePlane2 = 12;
constexpr size_t kFrameDecoded = 16;

constexpr size_t kTrailerSize = 4;

const BYTE kPpsMagic[3] = {'p', 'p', 's'};
} // namespace

bool PpsHeader::Decode(const BYTE* data) {
    if (memcmp(data + kMagic, kPpsMagic, sizeof kPpsMagic) != 0)
        return false;
    byMode = data[kMode];
    dwFlags = ReadLe32(data + kFlags);
    wFrames = ReadLe16(data + kFrames);
    wWidth = ReadLe16(data + kWidth);
    wHeight = ReadLe16(data + kHeight);
    dwKeyValue = ReadLe32(data + kKeyValue);
    dwTotalSize = ReadLe32(data + kTotalSize);
    wPaletteCount = ReadLe16(data + kPaletteCount);
    return true;
}

void PpsHeader::Encode(BYTE* data) const {
    memset(data, 0, kSize);
    memcpy(data + kMagic, kPpsMagic, sizeof kPpsMagic);
    data[kMode] = byMode;
    WriteLe32(data + kFlags, dwFlags);
    WriteLe16(data + kFrames, wFrames);
    WriteLe16(data + kWidth, wWidth);
    WriteLe16(data + kHeight, wHeight);
    WriteLe32(data + kKeyValue, dwKeyValue);
    WriteLe32(data + kTotalSize, dwTotalSize);
    WriteLe16(data + kPaletteCount, wPaletteCount);
}

void PpsFrameHeader::Decode(const BYTE* data) {
    wFlags = data[kFrameFlags];
    dwDuration = ReadLe32(data + kFrameDuration);
    dwPlane1Size = ReadLe32(data + kFramePlane1);
    dwPlane2Size = ReadLe32(data + kFramePlane2);
    dwDecodedSize = ReadLe32(data + kFrameDecoded);
}

void PpsFrameHeader::Encode(BYTE* data) const {
    memset(data, 0, kSize);
    WriteLe16(data + kFrameFlags, wFlags);
    WriteLe32(data + kFrameDuration, dwDuration);
    WriteLe32(data + kFramePlane1, dwPlane1Size);
    WriteLe32(data + kFramePlane2, dwPlane2Size);
    WriteLe32(data + kFrameDecoded, dwDecodedSize);
}

namespace {

// The run-length code, for units of 1 byte (indices, alpha) or 3 bytes (B, G,
// R). A command byte b holds op = b & 3 and n = b >> 2: op 0 a run of n copies
// of the next unit, op 1 n literal units, op 2 and 3 the same with the count
// (next byte << 6) | n. Decoding ends at the end of the input or when the
// output is full; a command cut off by the end of the input is dropped.
void DecodeRle(const BYTE* in, size_t inSize, BYTE* out, size_t outSize, size_t unit) {
    size_t pos = 0;
    size_t written = 0;
    while (pos < inSize && written + unit <= outSize) {
        BYTE command = in[pos++];
        int op = command & 3;
        size_t count = command >> 2;
        if (op >= 2) {
            if (pos >= inSize)
                return;
            count |= static_cast<size_t>(in[pos++]) << 6;
        }
        size_t room = (outSize - written) / unit;
        if (op == 0 || op == 2) {
            if (inSize - pos < unit)
                return;
            const BYTE* value = in + pos;
            pos += unit;
            size_t n = std::min(count, room);
            for (size_t i = 0; i < n; ++i, written += unit)
                memcpy(out + written, value, unit);
        } else {
            size_t present = (inSize - pos) / unit;
            size_t n = std::min({count, room, present});
            memcpy(out + written, in + pos, n * unit);
            written += n * unit;
            if (present < count)
                return;
            pos += count * unit;
        }
    }
}

enum class UnpackResult { Ok, Overrun, BadStream }; // in order of severity

// Inflates one zlib stream as into a plane of capacity bytes, of which the
// first outSize (at most capacity) are kept in out; the rest is only counted,
// so that memory follows what is kept, not what a header claims. A damaged
// stream fails; a stream that holds more than the capacity keeps the bytes
// that fit and says so.
UnpackResult Inflate(const BYTE* in, size_t inSize, BYTE* out, size_t outSize, size_t capacity) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return UnpackResult::BadStream;
    stream.next_in = const_cast<BYTE*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outSize);
    int status = outSize > 0 ? inflate(&stream, Z_NO_FLUSH) : Z_OK;
    // Past the kept bytes: count up to the capacity, and one byte beyond it
    // to tell a stream that ends there from one that overruns.
    BYTE scratch[4096];
    size_t produced = outSize - stream.avail_out;
    while (status != Z_STREAM_END && status != Z_DATA_ERROR && status != Z_NEED_DICT && status != Z_MEM_ERROR &&
           status != Z_STREAM_ERROR && produced <= capacity) {
        size_t room = std::min(sizeof scratch, capacity + 1 - produced);
        uInt inputBefore = stream.avail_in;
        stream.next_out = scratch;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        size_t got = room - stream.avail_out;
        produced += got;
        if (got == 0 && stream.avail_in == inputBefore)
            break; // no progress: the stream is cut short
    }
    inflateEnd(&stream);
    if (produced > capacity)
        return UnpackResult::Overrun;
    return status == Z_STREAM_END ? UnpackResult::Ok : UnpackResult::BadStream;
}

enum class Packing { None, Copy, Rle, Zlib };

// How plane 1 and plane 2 of a frame are packed in a mode.
bool PackingOfMode(int mode, WORD frameFlags, Packing* plane1, Packing* plane2) {
    switch (mode) {
    case 1:
        *plane1 = Packing::Copy;
        *plane2 = Packing::None;
        return true;
    case 2:
        *plane1 = *plane2 = Packing::None;
        return true;
    case 3:
        *plane1 = *plane2 = Packing::Rle;
        return true;
    case 4:
        *plane1 = Packing::Rle;
        *plane2 = Packing::Zlib;
        return true;
    case 5:
        *plane1 = *plane2 = Packing::Zlib;
        return true;
    case 6:
        *plane1 = (frameFlags & PPS_FRAME_ZLIB) ? Packing::Zlib : Packing::Rle;
        *plane2 = Packing::Zlib;
        return true;
    default:
        return false;
    }
}

// Unpacks a plane of capacity bytes, keeping its first outSize bytes.
UnpackResult Unpack(Packing packing, const BYTE* in, size_t inSize, BYTE* out, size_t outSize, size_t capacity,
                    size_t unit) {
    if (packing == Packing::Rle) {
        DecodeRle(in, inSize, out, outSize, unit);
        return UnpackResult::Ok;
    }
    if (packing == Packing::Zlib)
        return Inflate(in, inSize, out, outSize, capacity);
    return UnpackResult::Ok;
}

// The worse of two plane results.
UnpackResult Worse(UnpackResult a, UnpackResult b) {
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

} // namespace

PpsFrameResult DecodePpsFrame(const BYTE* planes, BYTE* output, size_t outputSize, const PpsHeader& header,
                              const PpsFrameHeader& frame, int mode) {
    Packing packing1 = Packing::None;
    Packing packing2 = Packing::None;
    if (!PackingOfMode(mode, frame.wFlags, &packing1, &packing2))
        return PpsFrameResult::UnknownMode;

    const BYTE* plane1 = planes;
    const BYTE* plane2 = planes + frame.dwPlane1Size;
    if (packing1 == Packing::Copy) {
        memcpy(output, plane1, std::min<size_t>(outputSize, frame.dwPlane1Size));
        return PpsFrameResult::Ok;
    }
    if (packing1 == Packing::None)
        return PpsFrameResult::Ok;

    bool palettized = (frame.wFlags & PPS_FRAME_PALETTE) != 0;
    bool hasAlpha = (frame.wFlags & PPS_FRAME_ALPHA) != 0;
    size_t pixelBytes = palettized ? (hasAlpha ? 2 : 1) : 4;
    size_t colourBytes = palettized ? 1 : 3;
    // Planes are unpacked as into their full capacity, the frame's w x h
    // pixels, whatever the frame's decoded size; as many pixels as the output
    // holds are kept.
    size_t capacity = static_cast<size_t>(header.wWidth) * header.wHeight;
    size_t pixels = std::min(capacity, outputSize / pixelBytes);

    std::unique_ptr<BYTE[]> colours(new (std::nothrow) BYTE[pixels * colourBytes + 1]());
    std::unique_ptr<BYTE[]> alpha(hasAlpha ? new (std::nothrow) BYTE[pixels + 1]() : nullptr);
    if (!colours || (hasAlpha && !alpha))
        return PpsFrameResult::BadStream;
    UnpackResult result = Unpack(packing1, plane1, frame.dwPlane1Size, colours.get(), pixels * colourBytes,
                                 capacity * colourBytes, colourBytes);
    if (result != UnpackResult::BadStream && hasAlpha)
        result = Worse(result, Unpack(packing2, plane2, frame.dwPlane2Size, alpha.get(), pixels, capacity, 1));
    if (result == UnpackResult::BadStream) {
        memset(output, 0, outputSize);
        return PpsFrameResult::BadStream;
    }

    if (palettized && !hasAlpha) {
        memcpy(output, colours.get(), pixels);
    } else if (palettized) {
        for (size_t i = 0; i < pixels; ++i) {
            output[2 * i] = colours[i];
            output[2 * i + 1] = alpha[i];
        }
    } else {
        for (size_t i = 0; i < pixels; ++i) {
            output[4 * i] = colours[3 * i];
            output[4 * i + 1] = colours[3 * i + 1];
            output[4 * i + 2] = colours[3 * i + 2];
            output[4 * i + 3] = hasAlpha ? alpha[i] : 255;
        }
    }
    return result == UnpackResult::Overrun ? PpsFrameResult::Overrun : PpsFrameResult::Ok;
}

namespace {

// The buffers of a picture being read; they go to the ImageInfo only when the
// whole file has been accepted.
struct PpsBuffers {
    std::unique_ptr<BYTE[]> pixels;
    std::unique_ptr<BYTE[]> palette;
    std::unique_ptr<DWORD[]> durations;
};

bool Refuse(const char* message) {
    WriteLog("pps:结构加载错误,%s", message);
    return false;
}

// Reads the palette block at *pos into the buffers.
bool ReadPaletteBlock(const BYTE* data, size_t size, size_t* pos, const PpsHeader& header,
                      PpsBuffers* buffers) {
    bool named = (header.dwFlags & IMG_NAMEDPALETTE) != 0;
    if (!named && !(header.dwFlags & IMG_PALETTE))
        return true;
    size_t blockSize = named ? PpsHeader::kPaletteNameSize : static_cast<size_t>(header.wPaletteCount) * 3;
    if (size - *pos < blockSize)
        return Refuse("调色板不完整!");
    // A full palette even for a shorter one or a name, so that no palette index
    // and no name can reach beyond the block.
    buffers->palette.reset(new (std::nothrow) BYTE[kPaletteBytes]());
    if (!buffers->palette)
        return Refuse("内存申请失败!");
    if (named) {
        memcpy(buffers->palette.get(), data + *pos, PpsHeader::kPaletteNameSize - 1);
    } else {
        memcpy(buffers->palette.get(), data + *pos, std::min<size_t>(blockSize, kPaletteBytes));
    }
    *pos += blockSize;
    return true;
}

bool CheckHeader(const PpsHeader& header) {
    if (header.wFrames == 0)
        return Refuse("帧数为0!");
    if (header.wWidth == 0 || header.wHeight == 0)
        return Refuse("图片尺寸为0!");
    if ((header.dwFlags & IMG_NAMEDPALETTE) && (header.dwFlags & IMG_PALETTE))
        return Refuse("调色板标志冲突!");
    if (header.dwTotalSize == 0 || header.dwTotalSize > kPpsMaxDecodedSize) {
        WriteLog("pps:结构加载错误,解码长度%u不合理!", header.dwTotalSize);
        return false;
    }
    return true;
}

// A frame must be of the image's kind: palettized exactly when the image is,
// and, palettized, with an alpha plane exactly when the image has IMG_ALPHA.
bool FrameMatchesImage(const PpsHeader& header, const PpsFrameHeader& frame) {
    bool palettizedImage = (header.dwFlags & (IMG_NAMEDPALETTE | IMG_PALETTE)) != 0;
    bool palettizedFrame = (frame.wFlags & PPS_FRAME_PALETTE) != 0;
    if (palettizedImage != palettizedFrame)
        return false;
    if (palettizedFrame && ((frame.wFlags & PPS_FRAME_ALPHA) != 0) != ((header.dwFlags & IMG_ALPHA) != 0))
        return false;
    return true;
}

bool ReadFrames(const BYTE* data, size_t size, size_t* pos, const PpsHeader& header, PpsBuffers* buffers) {
    size_t offset = 0;
    for (int index = 0; index < header.wFrames; ++index) {
        if (size - *pos < PpsFrameHeader::kSize)
            return Refuse("帧头不完整!");
        PpsFrameHeader frame;
        frame.Decode(data + *pos);
        *pos += PpsFrameHeader::kSize;
        size_t planeBytes = static_cast<size_t>(frame.dwPlane1Size) + frame.dwPlane2Size;
        if (size - *pos < planeBytes) {
            WriteLog("pps:结构加载错误,第%d帧数据不完整!", index);
            return false;
        }
        if (!FrameMatchesImage(header, frame)) {
            WriteLog("pps:结构加载错误,第%d帧格式与图片不符!", index);
            return false;
        }
        if (frame.dwDecodedSize > header.dwTotalSize - offset) {
            WriteLog("pps:结构加载错误,第%d帧超出缓冲区!", index);
            return false;
        }
        PpsFrameResult result = DecodePpsFrame(data + *pos, buffers->pixels.get() + offset,
                                               frame.dwDecodedSize, header, frame, header.byMode);
        if (result == PpsFrameResult::BadStream)
            WriteLog("pps:第%d帧解压失败!", index);
        else if (result == PpsFrameResult::Overrun)
            WriteLog("pps:第%d帧数据超出平面容量,多余部分已丢弃!", index);
        else if (result == PpsFrameResult::UnknownMode)
            WriteLog("pps:第%d帧打包方式%d未知!", index, header.byMode);
        offset += frame.dwDecodedSize;
        *pos += planeBytes;
        if (buffers->durations)
            buffers->durations[index] = frame.dwDuration;
    }
    return true;
}

} // namespace

DWORD ParsePpsHeader(const BYTE* data, size_t size, ImageInfo* info) {
    if (data == nullptr || info == nullptr || size < sizeof kPpsMagic ||
        memcmp(data + kMagic, kPpsMagic, sizeof kPpsMagic) != 0)
        return 0;
    if (size < PpsHeader::kSize) {
        Refuse("文件头不完整!");
        return 0;
    }
    PpsHeader header;
    header.Decode(data);
    if (!CheckHeader(header))
        return 0;

    size_t pos = PpsHeader::kSize;
    PpsBuffers buffers;
    if (!ReadPaletteBlock(data, size, &pos, header, &buffers))
        return 0;
    if (header.dwFlags & IMG_DURATIONS) {
        buffers.durations.reset(new (std::nothrow) DWORD[header.wFrames]());
        if (!buffers.durations) {
            Refuse("内存申请失败!");
            return 0;
        }
    }
    buffers.pixels.reset(new (std::nothrow) BYTE[header.dwTotalSize]());
    if (!buffers.pixels) {
        Refuse("内存申请失败!");
        return 0;
    }
    if (!ReadFrames(data, size, &pos, header, &buffers))
        return 0;

    DWORD trailer = 0;
    if (header.dwFlags & IMG_TRAILER) {
        if (size - pos < kTrailerSize) {
            Refuse("文件尾不完整!");
            return 0;
        }
        trailer = ReadLe32(data + pos);
    }

    info->wWidth = header.wWidth;
    info->wHeight = header.wHeight;
    info->dwSize = header.dwTotalSize;
    // A shared palette has no transparent index unless the file says it has.
    bool noKey = (header.dwFlags & IMG_NAMEDPALETTE) && !(header.dwFlags & IMG_TRANSPARENT);
    info->dwKeyValue = noKey ? kNoKeyIndex : header.dwKeyValue;
    info->wFrames = header.wFrames;
    info->dwFlags = header.dwFlags;
    info->wPaletteCount = header.wPaletteCount;
    info->pPixels = buffers.pixels.release();
    info->pPalette = buffers.palette.release();
    info->bOwnsPalette = info->pPalette != nullptr;
    info->pDurations = buffers.durations.release();
    info->wTrailer[0] = 0;
    info->wTrailer[1] = 0;
    if (header.dwFlags & IMG_TRAILER) {
        info->wTrailer[0] = HIWORD(trailer);
        info->wTrailer[1] = LOWORD(trailer);
    }
    return header.dwTotalSize;
}
