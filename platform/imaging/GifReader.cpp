/*
 * Decodes a GIF stream with giflib into a Picture, compositing every image onto a screen-sized
 * canvas so each stored frame is a full picture. A callback feeds giflib from the memory buffer,
 * and a guard closes the handle on every return. Records are read in order: a graphics control
 * extension sets transparency, delay and disposal for the next image only, and each image is
 * drawn, stored and then disposed. The result is an 8-bit palette picture when every frame can
 * share the global table and transparent index. Otherwise it is 32-bit pixels, with an alpha plane
 * when any pixel is transparent.
 */
#include "platform/imaging/GifReader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::imaging {

namespace {

// A read cursor over the caller's buffer; pos counts the bytes already handed to giflib.
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// The giflib read callback. It copies up to length bytes and returns the count actually copied,
// which is smaller near the end of the buffer, so giflib sees a short read.
int ReadData(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<Input*>(gif->UserData);
    if (length <= 0)
        return 0;
    size_t n = std::min<size_t>(static_cast<size_t>(length), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

// Closes the giflib handle when the guard leaves scope, so every early return releases it.
struct GifCloser {
    GifFileType* gif = nullptr;
    ~GifCloser() {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

// Packs an opaque colour as 0xAARRGGBB, which a little-endian host stores as blue, green, red,
// alpha bytes.
uint32_t Bgra(const GifColorType& c) {
    return c.Blue | (c.Green << 8) | (c.Red << 16) | 0xFF000000u;
}

} // namespace

bool ReadGif(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    Input input{data, size, 0};
    int openError = 0;
    GifCloser closer;
    closer.gif = DGifOpen(&input, ReadData, &openError);
    GifFileType* gif = closer.gif;
    if (!gif) {
        error = "not a GIF file";
        return false;
    }
    // Negative screen sizes are clamped to 0 before the size check.
    const int width = gif->SWidth, height = gif->SHeight;
    if (!PictureSizeAllowed(static_cast<uint64_t>(std::max(width, 0)),
                            static_cast<uint64_t>(std::max(height, 0)))) {
        error = "GIF screen has a bad size";
        return false;
    }
    const size_t count = size_t(width) * height;
    const ColorMapObject* global = gif->SColorMap;

    // Two compositions run side by side: palette indices, valid while every
    // frame uses the global table and the same transparent index, and 32-bit
    // pixels with alpha.
    bool paletteMode = global != nullptr;
    int sharedTransparent = -2; // -2 none seen yet
    uint8_t background = static_cast<uint8_t>(gif->SBackGroundColor);
    // The index canvas starts filled with the background index, and the colour canvas starts fully
    // transparent at 0.
    std::vector<uint8_t> indexCanvas(count, background);
    std::vector<uint32_t> colorCanvas(count, 0);
    std::vector<PictureFrame> indexFrames;
    std::vector<std::vector<uint32_t>> colorFrames;
    std::vector<uint32_t> delays;

    // Defaults used when an image has no control extension before it.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    bool haveGcb = false;
    std::vector<GifPixelType> line;
    while (true) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            error = "GIF data truncated or corrupt";
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
                error = "GIF extension corrupt";
                return false;
            }
            // A graphics control block needs at least 4 data bytes, and ext[0] holds the block
            // length.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                haveGcb = true;
            }
            // The remaining sub-blocks of any extension are read and discarded until giflib
            // returns null.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    error = "GIF extension corrupt";
                    return false;
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            error = "GIF record unknown";
            return false;
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            error = "GIF image descriptor corrupt";
            return false;
        }
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0 ||
            !PictureSizeAllowed(static_cast<uint64_t>(desc.Width), static_cast<uint64_t>(desc.Height)) ||
            !PictureSizeAllowed(width, height, indexFrames.size() + 1)) {
            error = "GIF frame has a bad size";
            return false;
        }
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : global;
        if (!map) {
            error = "GIF frame has no colour table";
            return false;
        }
        int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;
        int disposal = haveGcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        // A local table, or a second transparent index that differs from the first, forces the
        // 32-bit output.
        if (desc.ColorMap)
            paletteMode = false;
        if (transparent != NO_TRANSPARENT_COLOR) {
            if (sharedTransparent == -2)
                sharedTransparent = transparent;
            else if (sharedTransparent != transparent)
                paletteMode = false;
        }
        // Frame rows in display order (interlaced images come in four passes).
        std::vector<int> rowOrder;
        if (desc.Interlace) {
            // The passes start at rows 0, 4, 2 and 1 with steps 8, 8, 4 and 2, so a 5-row image
            // arrives as rows 0, 4, 2, 1, 3.
            static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < desc.Height; y += kStep[pass])
                    rowOrder.push_back(y);
        } else {
            for (int y = 0; y < desc.Height; ++y)
                rowOrder.push_back(y);
        }
        std::vector<uint8_t> savedIndex;
        std::vector<uint32_t> savedColor;
        // Restore-to-previous needs copies of both canvases taken before this frame draws over
        // them.
        if (disposal == DISPOSE_PREVIOUS) {
            savedIndex = indexCanvas;
            savedColor = colorCanvas;
        }
        line.resize(static_cast<size_t>(desc.Width));
        for (int y : rowOrder) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
                error = "GIF data truncated or corrupt";
                return false;
            }
            int cy = desc.Top + y;
            // Rows and columns outside the screen are decoded but not drawn.
            if (cy < 0 || cy >= height)
                continue;
            for (int x = 0; x < desc.Width; ++x) {
                int cx = desc.Left + x;
                if (cx < 0 || cx >= width)
                    continue;
                int index = line[x];
                // Transparent pixels leave whatever the canvas already holds.
                if (index == transparent)
                    continue;
                size_t at = size_t(cy) * width + cx;
                indexCanvas[at] = static_cast<uint8_t>(index);
                // Indices beyond the table's colour count become opaque black.
                colorCanvas[at] = index < map->ColorCount ? Bgra(map->Colors[index]) : 0xFF000000u;
            }
        }
        PictureFrame frame;
        // Each frame stores a full copy of the canvas after drawing and before disposal.
        frame.pixels = indexCanvas;
        indexFrames.push_back(std::move(frame));
        colorFrames.push_back(colorCanvas);
        // The delay is kept as given, with negative values clamped to 0.
        delays.push_back(haveGcb ? static_cast<uint32_t>(std::max(gcb.DelayTime, 0)) : 0);

        // Disposal prepares the canvas for the next frame.
        if (disposal == DISPOSE_BACKGROUND) {
            // Background disposal clears only the frame's rectangle, clipped to the screen. The
            // index canvas gets the transparent index when one is set, otherwise the background
            // index; the colour canvas gets 0.
            uint8_t clearIndex =
                transparent != NO_TRANSPARENT_COLOR ? static_cast<uint8_t>(transparent) : background;
            for (int y = std::max(0, desc.Top); y < std::min(height, desc.Top + desc.Height); ++y)
                for (int x = std::max(0, desc.Left); x < std::min(width, desc.Left + desc.Width); ++x) {
                    indexCanvas[size_t(y) * width + x] = clearIndex;
                    colorCanvas[size_t(y) * width + x] = 0;
                }
        } else if (disposal == DISPOSE_PREVIOUS) {
            indexCanvas = std::move(savedIndex);
            colorCanvas = std::move(savedColor);
        }
        // A control block applies to one image only.
        haveGcb = false;
        gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (indexFrames.empty()) {
        error = "GIF has no image";
        return false;
    }
    if (paletteMode) {
        // Pixels never drawn keep the background index; with a transparent
        // index they are transparent instead.
        std::vector<PaletteColor> palette(static_cast<size_t>(std::max(global->ColorCount, 1)));
        for (int i = 0; i < global->ColorCount; ++i)
            palette[i] = PaletteColor{global->Colors[i].Red, global->Colors[i].Green, global->Colors[i].Blue};
        picture.SetSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8);
        picture.SetPalette(std::move(palette));
        // sharedTransparent stays -2 when no frame declared one, so only a real index marks the
        // picture.
        if (sharedTransparent >= 0) {
            picture.SetTransparentIndex(sharedTransparent);
            auto tc = picture.PaletteAt(sharedTransparent);
            picture.SetTransparentColor(tc);
        }
        for (size_t i = 0; i < indexFrames.size(); ++i) {
            indexFrames[i].delay = delays[i];
            picture.Frames().push_back(std::move(indexFrames[i]));
        }
        return true;
    }
    picture.SetSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 32);
    bool anyTransparent = false;
    // Alpha is kept only if some pixel of some frame is transparent, whether never drawn or
    // cleared by background disposal.
    for (const auto& pixels : colorFrames)
        anyTransparent = anyTransparent ||
                         std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0; });
    picture.SetAlphaValid(anyTransparent);
    for (size_t i = 0; i < colorFrames.size(); ++i) {
        PictureFrame frame;
        frame.delay = delays[i];
        frame.pixels.resize(count * 4);
        // The packed 32-bit words are copied directly as bytes.
        std::memcpy(frame.pixels.data(), colorFrames[i].data(), count * 4);
        if (anyTransparent) {
            frame.alpha.resize(count);
            for (size_t k = 0; k < count; ++k)
                frame.alpha[k] = static_cast<uint8_t>(colorFrames[i][k] >> 24);
        }
        picture.Frames().push_back(std::move(frame));
    }
    return true;
}

} // namespace platform::imaging
