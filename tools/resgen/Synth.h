#pragma once
// A tiny synthesiser for the executable's short effects: bell-like tones and
// filtered noise bursts mixed into one mono track, written as a 16-bit PCM
// wave. Noise comes from a fixed-seed generator, so every run gives the same
// bytes.

#include <cstdint>
#include <vector>

#include "tools/resgen/PictureFiles.h"

namespace resgen {

class Synth {
public:
    static constexpr int kRate = 11025;

    explicit Synth(double seconds);

    // A tone: frequency in Hz, start and length in seconds, peak level 0..1;
    // bright adds the upper partials of a small bell.
    void Tone(double hz, double start, double length, double level, bool bright = true);
    // A sweep from one frequency to another (a glide).
    void Glide(double fromHz, double toHz, double start, double length, double level);
    // A noise burst, low-passed by smoothing (0 none .. 0.95 dull), decaying.
    void Noise(double start, double length, double level, double smoothing);

    // The track scaled to the peak level, with a short fade at the end, as a
    // RIFF/WAVE file of 16-bit mono samples.
    Bytes Wave(double peak = 0.7) const;

private:
    void Add(size_t at, double value);

    std::vector<double> m_track;
    uint32_t m_noiseState = 0x2545F491u;
};

}  // namespace resgen
