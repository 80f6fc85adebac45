// Our reader of icon files (and the GDI icon made from them) on arbitrary bytes: it must refuse or decode
// without touching memory outside its input, and a decoded picture must be
// whole.

#include "platform/win.h"
#include "tests/fuzz/PictureFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture_fuzz::DecodeAndTouch(data, size, platform::imaging::ImageFormat::Ico);
    if (HICON icon = platform::gdi::IconFromIco(data, size, 16, 16))
        DestroyIcon(icon);
    return 0;
}
