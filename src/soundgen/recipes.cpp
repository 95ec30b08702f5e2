// recipes.cpp: the game's clips as noise bursts, filtered oscillators and envelopes.
#include "soundgen/recipes.h"

#include <algorithm>
#include <array>

#include "soundgen/synth.h"

namespace cm::soundgen {

// Builds clips by name: synthesize finds the row in kRecipes, hands its function a zeroed buffer
// of the row's length, and trims the result to that length. The recipes mix layers into the buffer
// through add, which sums without limiting, so each ends with normalise to bring the loudest
// sample to a chosen peak. Noise generators get fixed seeds and live, like the filters, inside a
// single call, so no recipe depends on another having run.
void normalise(std::vector<float>& clip, float peak) {
    float top = 0;
    for (float s : clip) top = std::max(top, std::abs(s));
    // A silent clip has no peak to scale by; dividing by zero here would fill it with NaNs.
    if (top <= 0) return;
    for (float& s : clip) s *= peak / top;
}

namespace {

using Clip = std::vector<float>;

// Equal temperament around note 69 at 440 Hz, 12 notes to a doubling: note 57 gives 220 Hz.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds f(t) for t in [0, seconds) from start on, wrapping past the end so a loop stays seamless.
template <class F> void add(Clip& out, double start, double seconds, F&& f) {
    // The clip must not be empty and start must not be negative, or the modulo below fails or
    // yields a bad index. In a one-shot clip a layer must also end within the length, or its tail
    // is heard at the beginning.
    const int n = static_cast<int>(out.size());
    const int s0 = samples(start);
    const int count = samples(seconds);
    // f runs once per sample in time order, which the filters, noise and phase counters captured
    // by callers rely on. Its t counts from the layer's own start, not the clip's.
    for (int i = 0; i < count; ++i) out[static_cast<size_t>((s0 + i) % n)] += f(static_cast<double>(i) / kRate);
}

// Noise loops: the last `fade` seconds of a longer rendering are blended into the start.
void close_loop(Clip& out, double length, double fade) {
    const size_t n = static_cast<size_t>(samples(length)), f = static_cast<size_t>(samples(fade));
    // At i = 0 the weight w is 0, so the clip opens with out[n], the sample that followed out[n -
    // 1] in the long rendering, and the jump from end to start is continuous. As w nears 1 the
    // original opening takes over.
    for (size_t i = 0; i < f && n + i < out.size(); ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(f);
        out[i] = out[i] * w + out[n + i] * (1 - w);
    }
    out.resize(n);
}

// Interface.

void button_click(Clip& out) {
    Noise noise(11);
    BandPass band(2500, 2);
    add(out, 0, 0.03,
        [&](double t) { return band(noise.next()) * decay(t, 0.004) + 0.5f * sine(2000 * t) * decay(t, 0.008); });
    normalise(out, 0.6f);
}

void pickup(Clip& out) {
    // Rising notes start at 0, 0.07 and 0.14 s and last 0.15 s each, so they overlap and the last
    // ends at 0.29 s, just inside the 0.3 s clip.
    const std::array<double, 3> notes{660, 880, 1320};
    for (size_t k = 0; k < notes.size(); ++k)
        add(out, 0.07 * static_cast<double>(k), 0.15,
            [&](double t) { return triangle(notes[k] * t) * hit(t, 0.003, 0.05); });
    normalise(out, 0.6f);
}

void coin(Clip& out) {
    add(out, 0, 0.08, [](double t) { return square(987.77 * t) * 0.5f * hit(t, 0.002, 0.1); });
    add(out, 0.08, 0.22, [](double t) { return square(1318.5 * t) * 0.5f * hit(t, 0.002, 0.07); });
    OnePole soft(5000);
    // Filters both notes together to soften the square waves' edges; it comes before normalise
    // because filtering changes the peak.
    for (float& s : out) s = soft.low(s);
    normalise(out, 0.6f);
}

void hit_tick(Clip& out) {
    add(out, 0, 0.08, [](double t) { return (sine(3200 * t) + 0.5f * sine(4800 * t)) * hit(t, 0.001, 0.015); });
    normalise(out, 0.7f);
}

void critical_hit(Clip& out) {
    // With t inside the factor, the heard pitch is the derivative of the phase: 110 - 80t Hz, so
    // it falls from 110 to 86 Hz over 0.3 s. The other gliding sines here work the same way.
    add(out, 0, 0.3, [](double t) { return sine((110 - 40 * t) * t) * decay(t, 0.08); });
    add(out, 0.01, 0.38,
        [](double t) { return (sine(1800 * t) + 0.7f * sine(2710 * t)) * 0.5f * hit(t, 0.002, 0.12); });
    normalise(out, 0.8f);
}

// Combat.

void gunshot(Clip& out, uint32_t seed, double body_cutoff, double body_tau, double thump_hz, double tail_tau) {
    Noise noise(seed);
    OnePole crack(6000), body(body_cutoff), tail(900);
    // Lasts as long as the buffer, so the length in kRecipes sets how much of the tail is kept.
    add(out, 0, static_cast<double>(out.size()) / kRate, [&](double t) {
        // Drawn once per sample and shared, so crack, body and tail are filtered views of the same
        // noise.
        const float n = noise.next();
        return crack.high(n) * decay(t, 0.006) + body.low(n) * 1.6f * hit(t, 0.0005, body_tau) +
               sine(thump_hz * t) * 0.8f * decay(t, 0.07) + tail.low(n) * 2.5f * hit(t, 0.02, tail_tau) * 0.4f;
    });
    normalise(out, 0.95f);
}

void pistol_shot(Clip& out) { gunshot(out, 21, 2500, 0.04, 95, 0.15); }
// Against the pistol: a darker, longer body, a lower thump and a slower tail.
void rifle_shot(Clip& out) { gunshot(out, 22, 1500, 0.08, 70, 0.25); }

// A small mechanical click of a band of noise.
void clack(Clip& out, double at, double centre, float level, uint32_t seed) {
    Noise noise(seed);
    BandPass band(centre, 3);
    add(out, at, 0.05, [&](double t) { return band(noise.next()) * level * decay(t, 0.004); });
}

void empty_click(Clip& out) {
    clack(out, 0, 3000, 1, 31);
    clack(out, 0.02, 2200, 0.6f, 32);
    normalise(out, 0.6f);
}

void reload(Clip& out) {
    clack(out, 0.05, 1500, 1, 33);
    Noise noise(34);
    BandPass slide(1800, 1.5);
    add(out, 0.2, 0.15, [&](double t) {
        // Half a sine wave over the 0.15 s: the slide swells from silence, peaks at 0.075 s and
        // fades back without a click.
        return slide(noise.next()) * 0.3f * static_cast<float>(std::sin(std::numbers::pi * t / 0.15));
    });
    clack(out, 0.5, 2500, 1, 35);
    add(out, 0.5, 0.1, [](double t) { return sine(400 * t) * 0.4f * decay(t, 0.02); });
    normalise(out, 0.7f);
}

void impact_stone(Clip& out) {
    Noise noise(41);
    BandPass band(1200, 1.2);
    OnePole grit(3000);
    add(out, 0, 0.25, [&](double t) {
        const float n = noise.next();
        return band(n) * decay(t, 0.03) + sine(200 * t) * 0.5f * decay(t, 0.04) + grit.high(n) * 0.2f * decay(t, 0.06);
    });
    normalise(out, 0.7f);
}

void impact_metal(Clip& out) {
    // Pairs of frequency and decay time. The frequencies are not whole multiples of the first,
    // which makes the ring metallic, and higher ones die sooner.
    const std::array<std::pair<double, double>, 4> partials{{{1250, 0.12}, {2730, 0.08}, {4100, 0.06}, {5300, 0.04}}};
    Noise noise(42);
    add(out, 0, 0.4, [&](double t) {
        float s = noise.next() * decay(t, 0.003);
        for (auto [hz, tau] : partials) s += sine(hz * t) * 0.4f * decay(t, tau);
        return s;
    });
    normalise(out, 0.7f);
}

void impact_body(Clip& out) {
    Noise noise(43);
    OnePole soft(400);
    add(out, 0, 0.25, [&](double t) {
        // The thump's pitch is 80 - 120t Hz, down to 50 Hz at the end.
        return sine((80 - 60 * t) * t) * decay(t, 0.06) + soft.low(noise.next()) * 3 * decay(t, 0.03);
    });
    normalise(out, 0.7f);
}

// World.

void footstep_concrete(Clip& out) {
    Noise noise(51);
    OnePole tone(2000);
    add(out, 0, 0.15,
        [&](double t) { return tone.low(noise.next()) * 2 * decay(t, 0.012) + sine(120 * t) * 0.5f * decay(t, 0.02); });
    normalise(out, 0.5f);
}

void footstep_grass(Clip& out) {
    Noise noise(52);
    BandPass swish(3000, 0.8);
    add(out, 0, 0.2, [&](double t) { return swish(noise.next()) * hit(t, 0.02, 0.05); });
    normalise(out, 0.4f);
}

// Harmonics of 50 Hz, pulsing with each firing: every part a whole number of cycles a second, so
// the one-second loop is seamless. Played at pitch p its fundamental is 50 p Hz.
void engine_loop(Clip& out) {
    add(out, 0, 1, [](double t) {
        float s = 0;
        // Harmonic k is weighted 1/k, and even ones are halved again: 1, 1/4, 1/3, 1/8 and so on.
        for (int k = 1; k <= 12; ++k) s += sine(50.0 * k * t) / static_cast<float>(k * (k % 2 ? 1 : 2));
        return s * (1 + 0.25f * sine(50 * t));
    });
    normalise(out, 0.6f);
}

void tyre_squeal(Clip& out) {
    add(out, 0, 1, [](double t) {
        // Seven whole wobbles a second, and whole-number tone frequencies, let the one-second clip
        // loop without a seam. Any new part must also complete whole cycles.
        const double wobble = 0.004 * std::sin(kTau * 7 * t);
        return sine(1800 * t + wobble * 1800) + 0.6f * sine(1830 * t) + 0.4f * sine(1765 * t + wobble * 900);
    });
    normalise(out, 0.5f);
}

void crash(Clip& out) {
    Noise noise(61), debris(62);
    OnePole body(2500);
    add(out, 0, 1, [&](double t) {
        float s = body.low(noise.next()) * 2 * hit(t, 0.002, 0.15) + sine(60 * t) * decay(t, 0.12);
        s += (sine(830 * t) + sine(1870 * t)) * 0.2f * decay(t, 0.25);
        // Debris draws from its own generator, so these occasional extra draws leave the main
        // noise sequence unchanged.
        if (debris.unit() < 0.002f) s += debris.next() * 0.5f;
        return s;
    });
    normalise(out, 0.9f);
}

// Wood giving way: cracks of noise in a band, one after another, over a thump.
void break_apart(Clip& out) {
    Noise noise(65);
    add(out, 0, 0.25, [](double t) { return sine(70 * t) * decay(t, 0.08); });
    for (int k = 0; k < 5; ++k) {
        // Each crack is pitched higher and decays more slowly than the last. The k % 2 term makes
        // the spacing uneven: starts fall at 0, 0.04, 0.06, 0.10 and 0.12 s.
        BandPass band(900 + 300 * k, 2);
        add(out, 0.03 * k + 0.01 * (k % 2), 0.12,
            [&](double t) { return band(noise.next()) * 1.5f * decay(t, 0.02 + 0.01 * k); });
    }
    normalise(out, 0.8f);
}

void door(Clip& out) {
    clack(out, 0, 2000, 0.6f, 63);
    add(out, 0.02, 0.3, [](double t) { return sine(90 * t) * decay(t, 0.05) + sine(180 * t) * 0.3f * decay(t, 0.03); });
    normalise(out, 0.7f);
}

// Two bursts of a two-tone warble, then quiet: looped it rings on.
void phone_ring(Clip& out) {
    for (double at : {0.0, 0.6})
        add(out, at, 0.4, [](double t) {
            // The square wave switches the two tones between full and one-fifth level 20 times a
            // second, which makes the warble.
            return (sine(1000 * t) + sine(1250 * t)) * (square(20 * t) > 0 ? 1.0f : 0.2f) * hit(t, 0.005, 10);
        });
    normalise(out, 0.5f);
}

void brakes(Clip& out) {
    Noise noise(64);
    OnePole hiss(4000);
    add(out, 0, 1.5, [&](double t) {
        const double hz = 2400 - 300 * t;
        return (sine(hz * t) * (0.7f + 0.3f * sine(11 * t)) + hiss.high(noise.next()) * 0.3f) * hit(t, 0.05, 0.6);
    });
    normalise(out, 0.6f);
}

void bomb_tick(Clip& out) {
    OnePole soft(4000);
    // Only 0.06 s of the one-second clip sounds, so looping it ticks once a second.
    add(out, 0, 0.06, [&](double t) { return soft.low(square(1500 * t)) * hit(t, 0.002, 0.03); });
    normalise(out, 0.5f);
}

void traffic(Clip& out) {
    // Grown from 8 to 9 s before anything is added, since add wraps at the current size;
    // close_loop needs the extra second to blend into the start.
    out.resize(static_cast<size_t>(samples(9)));
    Noise noise(71);
    OnePole rumble(300), rumble2(300);
    add(out, 0, 9, [&](double) { return rumble2.low(rumble.low(noise.next())) * 8; });
    for (double at : {1.5, 4.2, 6.5}) {
        OnePole hum(400);
        add(out, at - 1.5, 3, [&](double t) {
            // A bell curve centred in the 3 s window: at either edge e is about 2.14 and the level
            // about 0.01, so each vehicle comes and goes without an audible cut.
            const double e = (t - 1.5) / 0.7;
            return hum.low(saw((70 + 10 * (t - 1.5)) * t)) * static_cast<float>(std::exp(-e * e)) * 0.5f;
        });
    }
    close_loop(out, 8, 1);
    normalise(out, 0.4f);
}

void birds(Clip& out) {
    Noise pick(72);
    for (int k = 0; k < 7; ++k) {
        const double at = pick.unit() * 7.5;
        const double top = 3500 + 1500 * pick.unit();
        // With unit() below 1 this gives 3 to 6 chirps. The latest call then ends by 7.5 + 0.35 +
        // 0.05 = 7.9 s, inside the 8 s clip.
        const int chirps = 3 + static_cast<int>(pick.unit() * 4);
        for (int c = 0; c < chirps; ++c)
            add(out, at + 0.07 * c, 0.05, [top](double t) {
                return sine((top - 12000 * t) * t) * static_cast<float>(std::sin(std::numbers::pi * t / 0.05));
            });
    }
    normalise(out, 0.3f);
}

void crickets(Clip& out) {
    // Trains start 0.8 s apart, which divides the 4 s clip evenly, so the rhythm carries over the
    // loop point.
    for (double train = 0; train < 4; train += 0.8)
        for (double p = 0; p < 0.3; p += 0.03)
            add(out, train + p, 0.015,
                [](double t) { return sine(4600 * t) * static_cast<float>(std::sin(std::numbers::pi * t / 0.015)); });
    normalise(out, 0.25f);
}

// Voices: a buzzing source through two formants that move from vowel to vowel, in syllables, so
// a line has the shape of speech where there is no recorded voice.
void voice(Clip& out, uint32_t seed, double f0) {
    static constexpr std::array<std::pair<double, double>, 5> vowels{
        {{800, 1200}, {400, 2300}, {300, 2700}, {500, 900}, {350, 800}}};
    Noise pick(seed);
    const double length = static_cast<double>(out.size()) / kRate;
    double at = 0.1;
    // The longest syllable is 0.24 s, so stopping 0.3 s before the end keeps speech from wrapping
    // to the start.
    while (at < length - 0.3) {
        // The modulo keeps the index in range should the product ever reach the table size.
        const auto [f1, f2] = vowels[static_cast<size_t>(pick.unit() * vowels.size()) % vowels.size()];
        const double seconds = 0.12 + 0.12 * pick.unit();
        const double pitch = f0 * (0.9 + 0.25 * pick.unit());
        BandPass low(f1, 5), high(f2, 8);
        double phase = 0;
        add(out, at, seconds, [&](double t) {
            // The pitch sags during the syllable, so phase is accumulated sample by sample; this
            // works only because add calls in order, once per sample.
            phase += pitch * (1 - 0.3 * t) / kRate;
            const float src = saw(phase);
            return (low(src) + 0.6f * high(src)) * static_cast<float>(std::sin(std::numbers::pi * t / seconds));
        });
        // Mostly a short gap, now and then a longer pause as between words.
        at += seconds + (pick.unit() < 0.2f ? 0.25 : 0.03);
    }
    normalise(out, 0.7f);
}

void voice4a(Clip& out) { voice(out, 401, 150); }
void voice4b(Clip& out) { voice(out, 402, 160); }
void voice4c(Clip& out) { voice(out, 403, 145); }
void voice6a(Clip& out) { voice(out, 601, 105); }
void voice6b(Clip& out) { voice(out, 602, 110); }

// Music: 8 bars of 4/4 at 120 beats a minute, tails wrapped to the start, so 16 s loop seamlessly.

constexpr double kBeat = 0.5;

void pad(Clip& out, int note, double start, double seconds, float level) {
    OnePole soft(1200);
    // The extra 0.5 s holds the release that begins at `seconds`. In chords a 1.9 s pad thus runs
    // 0.4 s into the next bar, and the last bar's wraps to the start.
    add(out, start, seconds + 0.5, [&](double t) {
        const double hz = midi(note);
        // Two copies detuned by 0.4% beat slowly against the centre one: at 220 Hz, about 0.88
        // times a second.
        const float s = saw(hz * t) + saw(hz * 1.004 * t) + saw(hz * 0.996 * t);
        const float env = static_cast<float>(std::min(t / 0.3, 1.0)) * (t > seconds ? decay(t - seconds, 0.15) : 1.0f);
        return soft.low(s) * env * level;
    });
}

void pluck(Clip& out, int note, double start, float level) {
    add(out, start, 0.6, [&](double t) { return triangle(midi(note) * t) * hit(t, 0.003, 0.2) * level; });
}

void bass(Clip& out, int note, double start, double seconds, float level) {
    OnePole soft(500);
    add(out, start, seconds, [&](double t) { return soft.low(saw(midi(note) * t)) * hit(t, 0.005, seconds) * level; });
}

void kick(Clip& out, double start, float level) {
    // Pitch is 120 - 300t Hz, reaching 30 Hz at 0.3 s. Past 0.4 s it would go through zero and
    // climb again, so a longer kick needs a gentler slope.
    add(out, start, 0.3, [&](double t) { return sine((120 - 150 * t) * t) * decay(t, 0.12) * level; });
}

void snare(Clip& out, double start, float level, uint32_t seed) {
    Noise noise(seed);
    BandPass band(1800, 0.7);
    add(out, start, 0.2,
        [&](double t) { return (band(noise.next()) * 1.5f + sine(180 * t) * 0.5f) * decay(t, 0.07) * level; });
}

void hat(Clip& out, double start, float level, uint32_t seed) {
    Noise noise(seed);
    OnePole cut(7000);
    add(out, start, 0.05, [&](double t) { return cut.high(noise.next()) * decay(t, 0.015) * level; });
}

// Root notes of the chords, a chord a bar; each chord a minor or major triad.
struct Chord {
    int root;
    bool minor;
};

void chords(Clip& out, std::span<const Chord> progression, float level) {
    for (size_t bar = 0; bar < 8; ++bar) {
        const Chord c = progression[bar % progression.size()];
        // Root, third and fifth, an octave above the stored root: root 57 minor plays notes 69, 72
        // and 76.
        for (int n : {0, c.minor ? 3 : 4, 7})
            pad(out, c.root + 12 + n, 4 * kBeat * static_cast<double>(bar), 4 * kBeat - 0.1, level);
    }
}

void menu_music(Clip& out) {
    static constexpr std::array<Chord, 4> prog{{{57, true}, {53, false}, {48, false}, {55, false}}};
    chords(out, prog, 0.08f);
    for (size_t bar = 0; bar < 8; ++bar) {
        const Chord c = prog[bar % prog.size()];
        // Eight half-beat steps fill the 2 s bar. The 15 or 16 is the chord's third raised an
        // octave, so it must follow c.minor as chords does.
        const std::array<int, 8> arp{0, 7, 12, c.minor ? 15 : 16, 12, 7, 0, 7};
        for (size_t i = 0; i < arp.size(); ++i)
            pluck(out, c.root + 12 + arp[i], 4 * kBeat * static_cast<double>(bar) + kBeat / 2 * static_cast<double>(i),
                  0.25f);
        bass(out, c.root - 12, 4 * kBeat * static_cast<double>(bar), 4 * kBeat, 0.3f);
    }
    normalise(out, 0.7f);
}

void game_music(Clip& out) {
    static constexpr std::array<Chord, 4> prog{{{50, true}, {46, false}, {48, false}, {45, false}}};
    chords(out, prog, 0.06f);
    for (int beat = 0; beat < 32; ++beat) {
        const double t = kBeat * beat;
        // Four beats to a bar, so beat / 4 is the bar and the four chords play twice in 32 beats.
        const Chord c = prog[static_cast<size_t>(beat / 4) % prog.size()];
        kick(out, t, beat % 2 == 0 ? 0.9f : 0.5f);
        if (beat % 2 == 1) snare(out, t, 0.5f, static_cast<uint32_t>(800 + beat));
        for (int e = 0; e < 2; ++e) {
            // Seeds run from 900 to 963 and the snare's from 801 to 831, so no two hits share one.
            hat(out, t + e * kBeat / 2, 0.25f, static_cast<uint32_t>(900 + 2 * beat + e));
            // The bass jumps between the low root and its octave on alternate half beats, stopping
            // 0.02 s early to separate the notes.
            bass(out, c.root - 12 + (e ? 12 : 0), t + e * kBeat / 2, kBeat / 2 - 0.02, 0.35f);
        }
    }
    normalise(out, 0.7f);
}

// Each row gives the lookup name, the length in seconds and the function that fills the buffer.
// The name also becomes the file name in main.cpp, so it must be unique: the first match wins.
// Adding a row means raising the array size too.
constexpr std::array<Recipe, 32> kRecipes{{
    {"ButtonClick", 0.25, button_click},
    {"Pickup", 0.3, pickup},
    {"Coin", 0.3, coin},
    {"HitTick", 0.2, hit_tick},
    {"CriticalHit", 0.4, critical_hit},
    {"PistolShot", 0.5, pistol_shot},
    {"RifleShot", 0.6, rifle_shot},
    {"EmptyClick", 0.1, empty_click},
    {"Reload", 0.8, reload},
    {"ImpactStone", 0.25, impact_stone},
    {"ImpactMetal", 0.4, impact_metal},
    {"ImpactBody", 0.25, impact_body},
    {"FootstepConcrete", 0.15, footstep_concrete},
    {"FootstepGrass", 0.2, footstep_grass},
    {"EngineLoop", 1, engine_loop},
    {"TyreSqueal", 1, tyre_squeal},
    {"Crash", 1, crash},
    {"Door", 0.4, door},
    {"Break", 0.6, break_apart},
    {"PhoneRing", 2, phone_ring},
    {"Brakes", 1.5, brakes},
    {"BombTick", 1, bomb_tick},
    {"Traffic", 8, traffic},
    {"Birds", 8, birds},
    {"Crickets", 4, crickets},
    {"Voice4a", 2, voice4a},
    {"Voice4b", 2, voice4b},
    {"Voice4c", 2, voice4c},
    {"Voice6a", 3, voice6a},
    {"Voice6b", 3, voice6b},
    {"MenuMusic", 16, menu_music},
    {"GameMusic", 16, game_music},
}};

}  // namespace

// The table is static, so the returned span stays valid for the whole run.
std::span<const Recipe> recipes() { return kRecipes; }

// An unknown name gives an empty vector rather than an error.
std::vector<float> synthesize(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        // Must start at zero, because add sums into whatever is already there.
        std::vector<float> out(static_cast<size_t>(samples(r.length)), 0.0f);
        r.make(out);
        // A recipe that renders longer (to close its loop) ends at its length.
        out.resize(static_cast<size_t>(samples(r.length)), 0.0f);
        return out;
    }
    return {};
}

}  // namespace cm::soundgen
