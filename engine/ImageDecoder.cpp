/*
 * Decodes a picture from memory, a file or a resource record into an ImageInfo. DecodeImageMemory
 * maps the extension to a format and has the platform Picture decode it. It then checks that size,
 * frame count and byte size fit the record's fields and that every frame is complete, allocates
 * pixels, palette and durations in a Converted holder, and fills them with ConvertIndexed or
 * ConvertTrueColour. Only once conversion has run is the ImageInfo's old content freed and the new
 * buffers handed over. ResourceManager::DecodeImage chooses between the .pps path, a packaged
 * resource and a loose file, and stores the finished ImageInfo in the record.
 */
#include "engine/ImageDecoder.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/ExtensionTable.h"
#include "engine/NameHash.h"
#include "engine/PpsReader.h"
#include "engine/ResourceManager.h"
#include "platform/imaging/Picture.h"

using platform::imaging::ImageFormat;
using platform::imaging::PaletteColor;
using platform::imaging::Picture;
using platform::imaging::PictureFrame;

namespace {

// The formats the engine names, by their extension; any other fails.
ImageFormat EngineFormat(const char* extension) {
    struct Entry {
        const char* extension;
        ImageFormat format;
    };
    static const Entry kFormats[] = {
        {".bmp", ImageFormat::Bmp}, {".gif", ImageFormat::Gif},   {".jpg", ImageFormat::Jpeg},
        {".png", ImageFormat::Png}, {".ico", ImageFormat::Ico},   {".tif", ImageFormat::Tiff},
        {".tga", ImageFormat::Tga}, {".pcx", ImageFormat::Pcx},   {".wbmp", ImageFormat::Wbmp},
        {".wmf", ImageFormat::Wmf}, {".mng", ImageFormat::Mng},
    };
    if (extension == nullptr)
        return ImageFormat::Unknown;
    // The comparison is exact and case-sensitive, so ".PNG" or "png" without the dot gives
    // Unknown.
    for (const Entry& entry : kFormats) {
        if (strcmp(extension, entry.extension) == 0)
            return entry.format;
    }
    return ImageFormat::Unknown;
}

// GIF and PNG carry their own transparency; other formats take the key colour.
bool HasOwnTransparency(ImageFormat format) {
    return format == ImageFormat::Gif || format == ImageFormat::Png;
}

// Packs a colour as 0x00BBGGRR, the layout of kDefaultKeyColour, and ColourOf below unpacks it:
// magenta 0xff00ff gives red 255, green 0, blue 255.
DWORD ColourRef(PaletteColor colour) {
    return colour.red | (static_cast<DWORD>(colour.green) << 8) | (static_cast<DWORD>(colour.blue) << 16);
}

PaletteColor ColourOf(DWORD colourRef) {
    return {static_cast<uint8_t>(colourRef), static_cast<uint8_t>(colourRef >> 8),
            static_cast<uint8_t>(colourRef >> 16)};
}

// The buffers of a picture being converted; they go to the ImageInfo only
// when the whole picture has been accepted.
struct Converted {
    std::unique_ptr<BYTE[]> pixels;
    std::unique_ptr<BYTE[]> palette;
    std::unique_ptr<DWORD[]> durations;
    DWORD size = 0;
    // These start as the defaults of a keyed picture; the converters and DecodeImageMemory adjust
    // them.
    DWORD keyValue = kDefaultKeyColour;
    DWORD flags = IMG_TRANSPARENT;
    WORD paletteCount = 0;
};

// Whether every frame holds the pixels that the picture's size and kind
// promise, so that copying them reads nothing beyond.
bool FramesComplete(const Picture& picture, size_t framePixels) {
    // An indexed pixel takes one byte and a true-colour pixel four; a valid alpha plane takes one
    // byte per pixel whatever the kind.
    size_t bytesPerPixel = picture.IsIndexed() ? 1 : 4;
    for (int f = 0; f < picture.FrameCount(); ++f) {
        const PictureFrame& frame = picture.Frame(f);
        if (frame.pixels.size() < framePixels * bytesPerPixel)
            return false;
        if (picture.AlphaValid() && frame.alpha.size() < framePixels)
            return false;
    }
    return true;
}

// Palette pictures: an index (and an alpha byte) per pixel. Answers the
// number of pixels at the transparent index.
size_t ConvertIndexed(const Picture& picture, ImageFormat format, size_t framePixels, Converted* out) {
    out->flags |= IMG_PALETTE;
    // The caller has checked that PaletteSize is 1 to kPaletteEntries, so the count fits a WORD
    // and the writes stay inside the kPaletteBytes buffer. Entries past the count stay zero: 16
    // colours leave entries 16 to 255 black.
    out->paletteCount = static_cast<WORD>(picture.PaletteSize());
    for (int i = 0; i < picture.PaletteSize(); ++i) {
        PaletteColor colour = picture.PaletteAt(i);
        out->palette[3 * i] = colour.red;
        out->palette[3 * i + 1] = colour.green;
        out->palette[3 * i + 2] = colour.blue;
    }
    int transparent = -1;
    if (HasOwnTransparency(format)) {
        transparent = picture.TransparentIndex();
        // A GIF or PNG without a transparent index keeps -1, which no byte equals, so no pixel is
        // counted; the key value is then kNoKeyIndex.
        out->keyValue = transparent >= 0 ? static_cast<DWORD>(transparent) : kNoKeyIndex;
    } else {
        // Other formats take as key the palette entry that equals magenta exactly; a nearest entry
        // that differs is not used.
        PaletteColor key = ColourOf(kDefaultKeyColour);
        int nearest = picture.NearestIndex(key);
        if (picture.PaletteAt(nearest) == key) {
            transparent = nearest;
            out->keyValue = static_cast<DWORD>(nearest);
        } else {
            out->keyValue = kDefaultKeyColour & ~1u; // matches no index
        }
    }
    bool alpha = picture.AlphaValid();
    size_t pixelBytes = alpha ? 2 : 1;
    size_t counted = 0;
    for (int f = 0; f < picture.FrameCount(); ++f) {
        const PictureFrame& frame = picture.Frame(f);
        // Frames lie one after another. With 10x4 frames and alpha, each frame is 80 bytes, so
        // frame 2 starts at byte 160.
        BYTE* dst = out->pixels.get() + f * framePixels * pixelBytes;
        for (size_t i = 0; i < framePixels; ++i) {
            BYTE index = frame.pixels[i];
            dst[i * pixelBytes] = index;
            if (alpha)
                dst[i * pixelBytes + 1] = frame.alpha[i];
            if (index == transparent)
                ++counted;
        }
    }
    return counted;
}

// True-colour pictures: blue, green, red, alpha per pixel. Answers the number
// of pixels made transparent by the key colour.
size_t ConvertTrueColour(const Picture& picture, ImageFormat format, size_t framePixels, Converted* out) {
    // Other formats always compare against magenta. GIF and PNG compare only against their own
    // transparent colour, and not at all without one, which leaves keyValue magenta.
    bool keyed = true;
    PaletteColor key = ColourOf(kDefaultKeyColour);
    if (HasOwnTransparency(format)) {
        keyed = picture.HasTransparentColor();
        if (keyed) {
            key = picture.TransparentColor();
            out->keyValue = ColourRef(key);
        }
    }
    bool alpha = picture.AlphaValid();
    size_t counted = 0;
    for (int f = 0; f < picture.FrameCount(); ++f) {
        const PictureFrame& frame = picture.Frame(f);
        BYTE* dst = out->pixels.get() + f * framePixels * 4;
        for (size_t i = 0; i < framePixels; ++i) {
            // Source pixels are four bytes in blue, green, red order, as the key comparison reads
            // them; the fourth byte is not copied, and the alpha byte is rebuilt.
            const uint8_t* src = frame.pixels.data() + 4 * i;
            dst[4 * i] = src[0];
            dst[4 * i + 1] = src[1];
            dst[4 * i + 2] = src[2];
            // A valid alpha plane wins over the key, so nothing is counted then. Otherwise
            // key-coloured pixels get alpha 0 and the rest get 255.
            if (alpha) {
                dst[4 * i + 3] = frame.alpha[i];
            } else if (keyed && src[0] == key.blue && src[1] == key.green && src[2] == key.red) {
                dst[4 * i + 3] = 0;
                ++counted;
            } else {
                dst[4 * i + 3] = 255;
            }
        }
    }
    return counted;
}

} // namespace

bool DecodeImageMemory(const BYTE* data, size_t size, const char* extension, ImageInfo* info) {
    ImageFormat format = EngineFormat(extension);
    // Null data or info, or an extension outside the engine's list, is refused before anything is
    // decoded.
    if (data == nullptr || info == nullptr || format == ImageFormat::Unknown)
        return false;
    Picture picture;
    std::string error;
    // A decode that fails without error text logs nothing.
    if (!picture.Decode(data, size, format, &error) || !picture.IsValid()) {
        if (!error.empty())
            WriteLog("图片解码失败:%s", error.c_str());
        return false;
    }

    // The record holds 16-bit sizes and frame counts and a 32-bit byte size.
    uint64_t frames = static_cast<uint64_t>(picture.FrameCount());
    uint64_t framePixels = static_cast<uint64_t>(picture.Width()) * picture.Height();
    // An indexed picture is kept as indices only with a palette of 1 to kPaletteEntries colours;
    // any other indexed picture is refused below rather than converted.
    bool indexed = picture.IsIndexed() && picture.PaletteSize() >= 1 && picture.PaletteSize() <= kPaletteEntries;
    uint64_t pixelBytes = indexed ? (picture.AlphaValid() ? 2 : 1) : 4;
    // The sizes are worked out in 64 bits so the checks see the true size: 4096x4096 true colour
    // with 100 frames is 6,710,886,400 bytes, above 0xFFFFFFFF, and is refused.
    uint64_t bytes = framePixels * frames * pixelBytes;
    if (picture.Width() > 0xFFFF || picture.Height() > 0xFFFF || frames > 0xFFFF || bytes > 0xFFFFFFFFull ||
        (picture.IsIndexed() && !indexed) || !FramesComplete(picture, static_cast<size_t>(framePixels))) {
        WriteLog("图片%ux%u,%u帧超出图片记录的范围!", picture.Width(), picture.Height(),
                 static_cast<unsigned>(frames));
        return false;
    }

    Converted out;
    out.size = static_cast<DWORD>(bytes);
    // The trailing () zero-fills each buffer, so unused palette entries and durations start at 0.
    out.pixels.reset(new (std::nothrow) BYTE[out.size]());
    if (indexed)
        out.palette.reset(new (std::nothrow) BYTE[kPaletteBytes]());
    if (frames > 1)
        out.durations.reset(new (std::nothrow) DWORD[frames]());
    // Any failed allocation refuses the picture; the unique_ptrs free whatever was allocated, and
    // info is untouched.
    if (!out.pixels || (indexed && !out.palette) || (frames > 1 && !out.durations)) {
        WriteLog("图片内存申请失败!");
        return false;
    }
    if (picture.AlphaValid())
        out.flags |= IMG_ALPHA;
    // An animation format counts its frames even for a still picture; the
    // others report none, and only several frames are counted then.
    if (format == ImageFormat::Gif || frames > 1)
        out.flags |= IMG_DURATIONS;
    if (out.durations) {
        // Frame 0 takes kDefaultFrameDuration rather than its decoded delay. Later frames take
        // their delay times ten, so a delay of 5 becomes 50 ms.
        out.durations[0] = kDefaultFrameDuration;
        for (uint64_t f = 1; f < frames; ++f)
            out.durations[f] = picture.Frame(static_cast<int>(f)).delay * 10;
    }

    size_t counted = indexed ? ConvertIndexed(picture, format, static_cast<size_t>(framePixels), &out)
                             : ConvertTrueColour(picture, format, static_cast<size_t>(framePixels), &out);
    // The transparent flag survives only with an alpha plane or when some pixel matched the key.
    if (!picture.AlphaValid() && counted == 0)
        out.flags &= ~static_cast<DWORD>(IMG_TRANSPARENT);

    // FreeImageInfo frees info's earlier buffers and clears every field, including dwKey, so the
    // key is saved and restored around it. Info must therefore hold only its own new[] buffers or
    // nulls.
    DWORD key = info->dwKey;
    FreeImageInfo(info);
    info->dwKey = key;
    info->wWidth = static_cast<WORD>(picture.Width());
    info->wHeight = static_cast<WORD>(picture.Height());
    info->dwSize = out.size;
    info->pPixels = out.pixels.release();
    info->dwKeyValue = out.keyValue;
    info->wFrames = static_cast<WORD>(frames);
    info->dwFlags = out.flags;
    info->pPalette = out.palette.release();
    // Only indexed pictures get a palette, and that buffer belongs to the picture.
    info->bOwnsPalette = info->pPalette != nullptr;
    info->wPaletteCount = out.paletteCount;
    info->pDurations = out.durations.release();
    return true;
}

bool LoadImageFile(const char* path, const char* extension, ImageInfo* info) {
    if (path == nullptr)
        return false;
    // The path is copied into a local string, and that string's buffer is passed to ReadWholeFile,
    // which also fills size.
    std::string copy = path;
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes = ReadWholeFile(copy.data(), &size);
    if (!bytes)
        return false;
    return DecodeImageMemory(bytes.get(), size, extension, info);
}

namespace {

// Replaces the palette name that a ".pps" picture holds by a copy of the
// named shared palette's entries.
bool ResolveNamedPalette(ResourceManager* manager, ImageInfo* info) {
    // The buffer is zero-filled and the copy stops one byte short, so the name is terminated even
    // when the block has no terminator within kNameSize bytes.
    char name[PaletteRecord::kNameSize] = {};
    memcpy(name, info->pPalette, sizeof name - 1);
    PaletteRecord* palette = manager->FindPalette(name);
    if (palette == nullptr) {
        WriteLog("pps:结构加载错误,全局调色板%s未在内存中!", name);
        return false;
    }
    // The shared palette must hold at least as many colours as the picture uses.
    if (palette->GetCount() < info->wPaletteCount) {
        WriteLog("pps:结构加载错误,全局调色板%s长度不匹配!", name);
        return false;
    }
    BYTE* colours = new (std::nothrow) BYTE[kPaletteBytes];
    if (colours == nullptr)
        return false;
    // The picture gets its own copy of all kPaletteBytes, and the name block this replaces is
    // freed only if the picture owned it.
    memcpy(colours, palette->GetColours(), kPaletteBytes);
    if (info->bOwnsPalette)
        delete[] info->pPalette;
    info->pPalette = colours;
    info->bOwnsPalette = true;
    return true;
}

} // namespace

bool ResourceManager::DecodeImage(ResourceRecord* record) {
    if (record == nullptr)
        return false;
    std::unique_ptr<ImageInfo> info(new (std::nothrow) ImageInfo());
    if (!info)
        return false;
    // The key, the magenta key value and the transparent flag are set before any path runs, so
    // every decoder starts from the same values.
    info->dwKey = record->dwKey;
    info->dwKeyValue = kDefaultKeyColour;
    info->dwFlags = IMG_TRANSPARENT;

    bool ok = false;
    // ParsePpsHeader answers nonzero on success; a picture flagged as naming a shared palette then
    // has that name swapped for the palette's colours.
    if (record->dwExtHash == kTypePps) {
        std::unique_ptr<BYTE[]> bytes(ReadResourceBytes(record->strPath, record->dwFlags, record->dwOffset,
                                                        &record->dwSize));
        ok = bytes && ParsePpsHeader(bytes.get(), record->dwSize, info.get()) != 0;
        if (ok && (info->dwFlags & IMG_NAMEDPALETTE))
            ok = ResolveNamedPalette(this, info.get());
    } else if (record->dwSize != 0) {
        std::unique_ptr<BYTE[]> bytes(ReadResourceBytes(record->strPath, record->dwFlags, record->dwOffset,
                                                        &record->dwSize));
        // The package's file name says nothing of the picture: its extension
        // hash does.
        ok = bytes && DecodeImageMemory(bytes.get(), record->dwSize, GetExtensionByHash(record->dwExtHash),
                                        info.get());
        if (!ok)
            WriteLog("资源包图片%u,%u,%u加载失败!", record->dwKey, record->dwCheck1, record->dwCheck2);
    } else {
        // Anything else is a loose file, and its format is picked from the lower-cased extension
        // of its path.
        std::string ext = GetFileExtLower(record->strPath.c_str());
        ok = LoadImageFile(record->strPath.c_str(), ext.c_str(), info.get());
        if (!ok)
            WriteLog("图片%s加载失败!", record->strPath.c_str());
    }
    // FreeImageInfo releases any buffers that a partial parse or decode left in info, before the
    // unique_ptr deletes the struct.
    if (!ok) {
        FreeImageInfo(info.get());
        return false;
    }
    // On success the record takes ownership of the ImageInfo.
    record->pData = info.release();
    return true;
}
