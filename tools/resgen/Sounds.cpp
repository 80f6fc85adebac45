// The executable's SOUND resources: short chimes, clicks and rattles, each
// named after its resource id ("sounds/29000.wav"). What plays them: the
// turn clock's last seconds (29000 + seconds left), buttons, calls, message
// boxes and requests (29010-29015), and the table's tiles, dice, hand ends and
// wins (29100-29108); the others are carried for completeness.

#include <cmath>
#include <functional>

#include "tools/resgen/Catalogue.h"
#include "tools/resgen/Synth.h"

namespace resgen {

namespace {

// Equal temperament from MIDI note numbers (69 = A 440 Hz).
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Notes played one after another, each `step` seconds apart.
Bytes Arpeggio(std::initializer_list<int> notes, double step, double ring, double level = 0.8) {
    Synth s(step * (notes.size() - 1) + ring);
    double at = 0;
    for (int n : notes) {
        s.Tone(Note(n), at, ring, level);
        at += step;
    }
    return s.Wave();
}

Bytes Tick(int secondsLeft) {
    // Higher and brighter as the time runs out.
    Synth s(0.14);
    s.Tone(Note(84 - 2 * secondsLeft), 0, 0.14, 0.9, secondsLeft < 3);
    s.Noise(0, 0.01, 0.3, 0.3);
    return s.Wave(secondsLeft == 0 ? 0.8 : 0.6);
}

Bytes Click(double hz, double length, double noise) {
    Synth s(length);
    s.Noise(0, length * 0.5, noise, 0.5);
    s.Tone(hz, 0, length, 1.0, false);
    return s.Wave(0.6);
}

Bytes Clack() {
    // A tile laid on the table: a hard knock with a short wooden ring.
    Synth s(0.16);
    s.Noise(0, 0.03, 1.0, 0.2);
    s.Tone(Note(50), 0, 0.12, 0.5, false);
    s.Tone(Note(74), 0, 0.05, 0.3, false);
    return s.Wave(0.75);
}

Bytes Rattle(int knocks, double spacing, double length) {
    Synth s(length);
    for (int i = 0; i < knocks; ++i) {
        double at = i * spacing + (i % 3) * 0.011;
        s.Noise(at, 0.035, 1.0 - 0.05 * i, 0.35);
        s.Tone(Note(64 + (i * 5) % 9), at, 0.05, 0.25, false);
    }
    return s.Wave(0.7);
}

Bytes Sweep(double from, double to, double length) {
    Synth s(length);
    s.Glide(from, to, 0, length, 1.0);
    return s.Wave(0.5);
}

struct SoundSpec {
    int id;
    std::function<Bytes()> make;
};

}  // namespace

std::vector<GeneratedFile> MakeSounds() {
    const std::vector<SoundSpec> specs = {
        {29000, [] { return Tick(0); }},
        {29001, [] { return Tick(1); }},
        {29002, [] { return Tick(2); }},
        {29003, [] { return Tick(3); }},
        {29004, [] { return Tick(4); }},
        {29005, [] { return Tick(5); }},
        {29006, [] { return Arpeggio({72}, 0, 0.3); }},
        {29007, [] { return Arpeggio({76}, 0, 0.3); }},
        {29008, [] { return Arpeggio({79}, 0, 0.3); }},
        {29009, [] { return Arpeggio({84}, 0, 0.3); }},
        {29010, [] { return Click(Note(81), 0.08, 0.5); }},           // a popup's button
        {29011, [] { return Click(Note(93), 0.04, 0.2); }},           // the mouse over a button
        {29012, [] { return Arpeggio({76, 83}, 0.12, 0.4); }},        // the player is called
        {29013, [] { return Arpeggio({83, 76}, 0.12, 0.4); }},        // calling a player
        {29014, [] { return Arpeggio({79, 84}, 0.09, 0.45, 0.7); }},  // a message box
        {29015, [] { return Arpeggio({72, 76, 79}, 0.1, 0.4); }},     // a request to answer
        {29016, [] { return Arpeggio({67, 72}, 0.1, 0.35); }},
        {29017, [] { return Arpeggio({72, 67}, 0.1, 0.35); }},
        {29018, [] { return Arpeggio({74, 78, 81}, 0.08, 0.35); }},
        {29019, [] { return Arpeggio({81, 78, 74}, 0.08, 0.35); }},
        {29020, [] { return Arpeggio({69, 76}, 0.15, 0.4); }},
        {29100, [] { return Click(Note(69), 0.05, 0.8); }},           // a hand tile rises or falls
        {29101, [] { return Rattle(7, 0.055, 0.45); }},               // the dice roll
        {29102, [] { return Sweep(Note(64), Note(76), 0.25); }},      // the hand is shown again
        {29103, [] { return Clack(); }},                              // a discard
        {29104, [] { return Click(Note(62), 0.07, 1.0); }},           // a draw
        {29105, [] { return Arpeggio({72, 67, 64, 60}, 0.12, 0.4); }},  // nobody won
        {29106, [] { return Arpeggio({60, 64, 67}, 0.0, 0.6); }},     // the hand ends
        {29107, [] { return Arpeggio({72, 76, 79, 84, 88}, 0.07, 0.5); }},  // a win
        {29108, [] { return Rattle(5, 0.04, 0.3); }},                 // the tiles are sorted
        {29111, [] { return Arpeggio({67, 74}, 0.1, 0.35); }},
        {29112, [] { return Arpeggio({74, 67}, 0.1, 0.35); }},
        {29114, [] { return Arpeggio({79, 86}, 0.1, 0.35); }},
    };
    std::vector<GeneratedFile> files;
    for (const SoundSpec& spec : specs)
        files.push_back({"sounds/" + std::to_string(spec.id) + ".wav", spec.make()});
    return files;
}

}  // namespace resgen
