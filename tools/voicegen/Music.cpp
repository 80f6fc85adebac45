#include "tools/voicegen/Music.h"

#include <algorithm>
#include <cmath>

namespace voicegen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRest = -100;

// One tune: a root note (MIDI number), the beat, the melody in steps of the
// major pentatonic scale (kRest for a rest), one step per beat, and a bass
// note (scale step) for every four beats.
struct Tune {
    int root;
    double beatSeconds;
    std::vector<int> melody;
    std::vector<int> bass;
    double brightness; // weight of the upper partials
};

const std::vector<Tune>& Tunes() {
    static const std::vector<Tune> tunes = {
        // A calm tune in D, on the beat.
        {62, 0.30, {0, 2, 4, 2, 5, 4, 2, kRest, 1, 2, 4, 5, 4, 2, 0, kRest,
                    2, 4, 5, 7, 5, 4, 2, 1, 0, 1, 2, 4, 2, 1, 0, kRest},
         {0, 3, 1, 0, 2, 3, 1, 0}, 0.45},
        // A lively tune in F.
        {65, 0.22, {0, 0, 2, 4, 5, 4, 2, 4, 7, 5, 4, 2, 4, kRest, 2, kRest,
                    5, 5, 7, 8, 7, 5, 4, 2, 4, 2, 1, 2, 0, kRest, 0, kRest},
         {0, 3, 1, 2, 0, 3, 1, 0}, 0.6},
        // A slow tune in A, low and soft.
        {57, 0.36, {4, kRest, 2, 4, 5, kRest, 4, 2, 1, 2, 4, kRest, 2, 1, 0, kRest,
                    2, 4, 5, 4, 2, kRest, 1, 2, 0, kRest, 1, 2, 0, kRest, kRest, kRest},
         {0, 1, 3, 0, 2, 1, 3, 0}, 0.3},
    };
    return tunes;
}

// The MIDI note of a pentatonic step above the root (steps past 4 climb an octave).
int ScaleNote(int root, int step) {
    static const int kSteps[5] = {0, 2, 4, 7, 9};
    const int octave = step >= 0 ? step / 5 : (step - 4) / 5;
    return root + 12 * octave + kSteps[step - 5 * octave];
}

double Frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds a plucked note: quick attack, exponential fade, a few partials.
void Pluck(std::vector<double>& left, std::vector<double>& right, size_t start, double seconds, double freq,
           double gain, double pan, double brightness) {
    const size_t length = static_cast<size_t>(seconds * kMusicRate);
    const double attack = 0.008 * kMusicRate;
    for (size_t i = 0; i < length && start + i < left.size(); ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        const double envelope = std::min(1.0, static_cast<double>(i) / attack) * std::exp(-3.2 * t / seconds) *
                                // the last 5% fade to nothing, so notes never click
                                std::min(1.0, static_cast<double>(length - i) / (0.05 * static_cast<double>(length)));
        const double tone = std::sin(2 * kPi * freq * t) + brightness * std::sin(4 * kPi * freq * t) * std::exp(-6 * t) +
                            brightness * 0.5 * std::sin(6 * kPi * freq * t) * std::exp(-9 * t);
        const double v = gain * envelope * tone;
        left[start + i] += v * (1 - pan);
        right[start + i] += v * (1 + pan);
    }
}

} // namespace

std::vector<int16_t> ComposeLoop(int style) {
    const std::vector<Tune>& tunes = Tunes();
    const Tune& tune = tunes[static_cast<size_t>(std::abs(style)) % tunes.size()];
    const size_t beat = static_cast<size_t>(tune.beatSeconds * kMusicRate);
    const size_t frames = beat * tune.melody.size();
    std::vector<double> left(frames), right(frames);
    for (size_t n = 0; n < tune.melody.size(); ++n)
        if (tune.melody[n] != kRest)
            Pluck(left, right, n * beat, tune.beatSeconds * 1.8, Frequency(ScaleNote(tune.root, tune.melody[n])), 0.22,
                  0.15, tune.brightness);
    for (size_t n = 0; n < tune.bass.size() && n * 4 < tune.melody.size(); ++n)
        Pluck(left, right, n * 4 * beat, tune.beatSeconds * 4, Frequency(ScaleNote(tune.root - 24, tune.bass[n])),
              0.2, -0.2, 0.2);
    std::vector<int16_t> samples(frames * kMusicChannels);
    for (size_t i = 0; i < frames; ++i) {
        samples[2 * i] = static_cast<int16_t>(std::clamp(left[i], -1.0, 1.0) * 32000);
        samples[2 * i + 1] = static_cast<int16_t>(std::clamp(right[i], -1.0, 1.0) * 32000);
    }
    return samples;
}

} // namespace voicegen
