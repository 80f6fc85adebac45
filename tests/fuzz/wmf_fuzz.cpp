// The WMF reader (our header checks, then libwmf's player) on arbitrary
// bytes: it must refuse or decode without touching memory outside its input,
// leaking or running out of memory, and a decoded picture must be whole.

#include "platform/win.h"
#include "tests/fuzz/PictureFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture_fuzz::DecodeAndTouch(data, size, platform::imaging::ImageFormat::Wmf);
    return 0;
}
