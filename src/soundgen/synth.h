#pragma once
// synth.h: the building blocks the sound recipes are made of: a seeded noise, oscillators,
// envelopes and one-pole filters, all deterministic.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace cm::soundgen {

inline constexpr int kRate = 48000;
inline constexpr double kTau = 2 * std::numbers::pi;

// xorshift32: the same noise on every machine and build.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // Uniform in [0, 1).
    float unit() { return (next() + 1) * 0.5f; }

private:
    uint32_t state_;
};

// One-pole low-pass at cutoff Hz; high() is the input less the low-passed part.
class OnePole {
public:
    explicit OnePole(double cutoff) { set(cutoff); }
    void set(double cutoff) { a_ = static_cast<float>(1 - std::exp(-kTau * cutoff / kRate)); }
    float low(float x) { return y_ += a_ * (x - y_); }
    float high(float x) { return x - low(x); }

private:
    float a_ = 0;
    float y_ = 0;
};

// Two-pole resonant band-pass (a state-variable filter) around centre Hz.
class BandPass {
public:
    BandPass(double centre, double q)
        : f_(static_cast<float>(2 * std::sin(std::numbers::pi * centre / kRate))), q_(1 / static_cast<float>(q)) {}
    float operator()(float x) {
        low_ += f_ * band_;
        const float high = x - low_ - q_ * band_;
        band_ += f_ * high;
        return band_;
    }

private:
    float f_, q_;
    float low_ = 0, band_ = 0;
};

inline float sine(double phase) { return static_cast<float>(std::sin(kTau * phase)); }
inline float saw(double phase) { return static_cast<float>(2 * (phase - std::floor(phase)) - 1); }
inline float square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0f : -1.0f; }
inline float triangle(double phase) { return 2 * std::abs(saw(phase)) - 1; }

// Exponential decay to 1/e after tau seconds.
inline float decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

// Rises over attack seconds, then decays with tau.
inline float hit(double t, double attack, double tau) {
    if (t < 0) return 0;
    return t < attack ? static_cast<float>(t / attack) : decay(t - attack, tau);
}

inline int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Scales the clip so its peak is `peak` (nothing to do for silence).
void normalise(std::vector<float>& clip, float peak);

}  // namespace cm::soundgen
