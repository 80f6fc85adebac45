/*
 * Releases a picture's owned buffers, and maps frame numbers to their first row in the stacked
 * pixels.
 */
#include "engine/ImageInfo.h"

void FreeImageInfo(ImageInfo* info) {
    if (info == nullptr)
        return;
    delete[] info->pDurations;
    if (info->bOwnsPalette)
        delete[] info->pPalette;
    delete[] info->pPixels;
    *info = ImageInfo{};
}

int FrameSourceY(const ImageInfo& info, int frame) {
    if (info.wFrames == 0)
        return 0;
    int count = info.wFrames;
    int index = frame % count;
    // Example: frame -1 of 4 frames gives -1, wrapped to 3.
    if (index < 0)
        index += count;
    return index * info.wHeight;
}
