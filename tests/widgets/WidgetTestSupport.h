#pragma once
// Helpers of the widget tests: a shown top-level window to put widgets in,
// and the comparison of a picture with a golden PNG beside these tests (the
// actual picture is written beside the test binary when they differ).

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "platform/gdi/ImageFile.h"
#include "platform/imaging/Picture.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/GdiTestSupport.h"

namespace widgettest {

// A plain window class painted white, for parents and panes.
inline LPCSTR WhiteClass() {
    return AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// The number of pixels that differ from the golden picture, -1 when the
// golden picture is missing or of another size.
inline int GoldenDifferences(const platform::gdi::Surface& actual, const std::string& name) {
    std::ifstream file(std::string(QORV_TEST_DATA_DIR) + "/golden/" + name + ".png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    platform::imaging::Picture expected;
    if (bytes.empty() || !expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png) ||
        static_cast<int>(expected.Width()) != actual.Width() ||
        static_cast<int>(expected.Height()) != actual.Height())
        return -1;
    int differences = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            differences += (expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                            0xFFFFFF) != (actual.At(x, y) & 0xFFFFFF);
    return differences;
}

inline void ExpectGolden(const platform::gdi::Surface& actual, const std::string& name) {
    const int differences = GoldenDifferences(actual, name);
    if (differences == 0)
        return;
    const std::string path = name + ".actual.png";
    platform::gdi::SaveSurfacePng(actual, path);
    ADD_FAILURE() << (differences > 0 ? std::to_string(differences) + " pixels differ" : "no golden picture")
                  << "; the actual picture is " << path;
}

// The colour of a picture's pixel, alpha dropped.
inline COLORREF ColorAt(const platform::gdi::Surface& picture, int x, int y) {
    return platform::gdi::ColorRefFromPixel(picture.At(x, y)) & 0xFFFFFF;
}

} // namespace widgettest
