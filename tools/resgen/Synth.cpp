/*
 * Renders short sound effects by adding synthesised voices into one buffer of doubles, sized once
 * by the constructor, and then encoding that buffer as a wave file. Tone, Glide and Noise each
 * turn start and length in seconds into sample indices at kRate and sum their samples through Add.
 * Because the voices add, calls may overlap and may come in any order. Noise advances one
 * generator state shared by all its calls, so its output depends on how many noise samples came
 * before. Wave only reads the buffer, so it can be called more than once.
 */
#include "tools/resgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// At kRate 11025 this attack lasts about 44 samples.
constexpr double kAttack = 0.004;  // seconds: avoids a click at the start of a note

// Attack then an exponential fall to about 1% at the end of the note.
double Envelope(double t, double length) {
    // This ramps linearly from 0 at the note's first sample to 1 at kAttack, then holds at 1.
    double attack = std::min(1.0, t / kAttack);
    return attack * std::exp(-4.6 * t / length);
}

}  // namespace

// The length is truncated to whole samples, for example 0.5 s gives 5512 silent samples.
Synth::Synth(double seconds) : m_track(static_cast<size_t>(seconds * kRate), 0.0) {}

void Synth::Add(size_t at, double value) {
    // Samples past the end are dropped, so a sound that runs past the track is cut short and the
    // buffer never grows.
    if (at < m_track.size())
        m_track[at] += value;
}

void Synth::Tone(double hz, double start, double length, double level, bool bright) {
    // Partials of a small bell: the fundamental, the octave, and an
    // inharmonic upper partial that gives the chime its shimmer.
    struct Partial {
        double ratio, level, decay;
    };
    // Each entry is a frequency ratio, a level relative to the fundamental, and a factor on the
    // envelope length. The octave fades out in 60% of the note and the upper partial in 40%.
    const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {2.76, 0.2, 0.4}};
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count; ++i) {
        // t counts from the note's own start, so the envelope and the sine phase start again for
        // every note.
        double t = static_cast<double>(i) / kRate;
        double sample = 0;
        for (const Partial& p : partials) {
            if (!bright && p.ratio != 1.0)
                continue;
            sample += p.level * Envelope(t, length * p.decay) * std::sin(2 * kPi * hz * p.ratio * t);
        }
        Add(first + i, level * sample);
    }
}

void Synth::Glide(double fromHz, double toHz, double start, double length, double level) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The frequency moves linearly from fromHz at t = 0 toward toHz at the end of the note.
        double hz = fromHz + (toHz - fromHz) * t / length;
        // The phase is summed sample by sample. Writing sin(2·pi·hz·t) with a changing hz would
        // sweep twice as far and end near 2·toHz − fromHz.
        phase += 2 * kPi * hz / kRate;
        Add(first + i, level * Envelope(t, length) * std::sin(phase));
    }
}

void Synth::Noise(double start, double length, double level, double smoothing) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    double smoothed = 0;
    for (size_t i = 0; i < count; ++i) {
        // xorshift32
        m_noiseState ^= m_noiseState << 13;
        m_noiseState ^= m_noiseState >> 17;
        m_noiseState ^= m_noiseState << 5;
        // This scales the 32-bit state to the range −1 to 1.
        double white = static_cast<double>(m_noiseState) / 4294967295.0 * 2 - 1;
        // This is a one-pole low-pass. With smoothing 0 the white noise passes unchanged; with 0.9
        // each sample keeps 90% of the previous output and takes 10% of the new value.
        smoothed = smoothing * smoothed + (1 - smoothing) * white;
        double t = static_cast<double>(i) / kRate;
        // Smoothing takes energy away; give some back so levels stay comparable.
        Add(first + i, level * Envelope(t, length) * smoothed / std::sqrt(1 - smoothing));
    }
}

Bytes Synth::Wave(double peak) const {
    double loudest = 0;
    for (double s : m_track)
        loudest = std::max(loudest, std::fabs(s));
    // The loudest sample is scaled to exactly peak. A silent track gets gain 0, which avoids
    // dividing by zero.
    const double gain = loudest > 0 ? peak / loudest : 0;
    // At 11025 Hz this is 55 samples, or the whole track if the track is shorter.
    const size_t fade = std::min<size_t>(m_track.size(), kRate / 200);  // 5 ms
    const uint32_t dataBytes = static_cast<uint32_t>(m_track.size() * 2);

    Bytes out;
    for (char c : {'R', 'I', 'F', 'F'})
        out.push_back(static_cast<uint8_t>(c));
    // The RIFF size counts every byte after this field. That is 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data header, which makes 36, plus the sample bytes.
    Put32(out, 36 + dataBytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);  // bytes per second
    Put16(out, 2);          // block align
    Put16(out, 16);         // bits per sample
    for (char c : {'d', 'a', 't', 'a'})
        out.push_back(static_cast<uint8_t>(c));
    Put32(out, dataBytes);
    for (size_t i = 0; i < m_track.size(); ++i) {
        double s = m_track[i] * gain;
        // left runs from the track size down to 1, so the last sample is scaled by 1/55.
        size_t left = m_track.size() - i;
        if (left < fade)
            s *= static_cast<double>(left) / fade;
        // The clamp keeps the value in 16-bit range when peak is above 1.
        long v = std::clamp<long>(std::lround(s * 32767), -32768, 32767);
        // Masking keeps the low 16 bits, the two's-complement form of a negative sample.
        Put16(out, static_cast<uint32_t>(v) & 0xFFFF);
    }
    return out;
}

}  // namespace resgen
