// Compares a picture a whole-client run saved with its golden picture within
// a tolerance that font hinting and animation timing cannot break, and that
// a missing or misplaced part of the table still does: a pixel differs when
// one of its channels is off by more than the threshold, and the pictures
// agree when no more than the given fraction of pixels differ.
//
// usage: qorv_compare_pictures ACTUAL GOLDEN THRESHOLD MAX_FRACTION
// Exit 0 when they agree, 1 when not (or a picture cannot be read), with a
// line saying how far apart they are.
//
// usage: qorv_compare_pictures --count PICTURE RRGGBB MIN
// Whether a part we know is on the screen: exit 0 when at least MIN pixels
// of the picture have exactly that colour (a colour that only the part
// shows), 1 when fewer do.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imaging/Picture.h"

namespace {

bool Load(const char* path, platform::imaging::Picture& picture) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    if (!picture.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png, &error) ||
        !picture.IsValid()) {
        std::fprintf(stderr, "%s: not a picture (%s)\n", path, error.c_str());
        return false;
    }
    return true;
}

int ChannelGap(uint32_t a, uint32_t b, int shift) {
    return std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
}

} // namespace

// Pixels of exactly the colour 0xRRGGBB.
uint64_t CountColour(const platform::imaging::Picture& picture, uint32_t rgb) {
    uint64_t count = 0;
    for (uint32_t y = 0; y < picture.Height(); ++y)
        for (uint32_t x = 0; x < picture.Width(); ++x)
            count += (picture.PixelBgra(0, x, y) & 0xFFFFFF) == rgb;
    return count;
}

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--count") {
        platform::imaging::Picture picture;
        if (!Load(argv[2], picture))
            return 1;
        const uint32_t rgb = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
        const uint64_t count = CountColour(picture, rgb);
        const uint64_t least = std::strtoull(argv[4], nullptr, 10);
        std::printf("%s: %llu pixels of %06x (at least %llu wanted)\n", argv[2], static_cast<unsigned long long>(count),
                    rgb, static_cast<unsigned long long>(least));
        return count >= least ? 0 : 1;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ACTUAL GOLDEN THRESHOLD MAX_FRACTION\n", argv[0]);
        return 2;
    }
    const int threshold = std::atoi(argv[3]);
    const double maxFraction = std::atof(argv[4]);
    platform::imaging::Picture actual;
    platform::imaging::Picture golden;
    if (!Load(argv[1], actual) || !Load(argv[2], golden))
        return 1;
    if (actual.Width() != golden.Width() || actual.Height() != golden.Height()) {
        std::printf("%s: %ux%u, the golden picture %ux%u\n", argv[1], actual.Width(), actual.Height(),
                    golden.Width(), golden.Height());
        return 1;
    }
    uint64_t differing = 0;
    for (uint32_t y = 0; y < golden.Height(); ++y) {
        for (uint32_t x = 0; x < golden.Width(); ++x) {
            const uint32_t a = actual.PixelBgra(0, x, y);
            const uint32_t g = golden.PixelBgra(0, x, y);
            if (ChannelGap(a, g, 0) > threshold || ChannelGap(a, g, 8) > threshold || ChannelGap(a, g, 16) > threshold)
                ++differing;
        }
    }
    const double fraction = static_cast<double>(differing) / (static_cast<double>(golden.Width()) * golden.Height());
    std::printf("%s: %.4f of the pixels differ by more than %d (at most %.4f allowed)\n", argv[1], fraction,
                threshold, maxFraction);
    return fraction <= maxFraction ? 0 : 1;
}
