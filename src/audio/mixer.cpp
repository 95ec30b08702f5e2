// mixer.cpp: voices found by a walk of the sources each frame, placed against the listener (the
// main camera), the loudest of the most important kept, gains ramped over the block so nothing
// clicks, and a limiter on the sum.
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/clip_bank.h"
#include "engine/game_object.h"
#include "engine/scene_components.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "runtime/world_state.h"

namespace cm::audio {
namespace {

// A volume the settings left: its share of the loudest a setting gives (0.5); 1 before any.
float channel_volume(SavedState& store, const char* key) {
    const float v = store.get_float(key, -1);
    if (v < 0) return 1;
    return std::clamp(v / 0.5f, 0.0f, 1.0f);
}

// Point sounds: heard from their place, full up to a few metres.
constexpr float kPointMinDistance = 2;
constexpr float kPointMaxDistance = 150;
constexpr float kSilent = 1e-4f;

}  // namespace

int Mixer::samples_for_frame(int64_t frame, int fps) {
    const auto at = [fps](int64_t f) { return f * kRate / fps; };
    return static_cast<int>(at(frame) - at(frame - 1));
}

void Mixer::read_channels(World& world) {
    // Only after a write: a steady frame asks the store nothing.
    const uint64_t writes = WorldState::of(world).store_writes + 1;
    if (writes == channels_read_at_) return;
    channels_read_at_ = writes;
    channel_gain_[static_cast<int>(AudioChannel::Music)] = channel_volume(world.store(), "MusicV");
    channel_gain_[static_cast<int>(AudioChannel::Sound)] = channel_volume(world.store(), "SoundV");
}

Mixer::Voice* Mixer::find(const AudioSource& source, ObjectId object, Kind kind, uint64_t serial) {
    for (Voice& v : voices_)
        if (v.kind == kind && v.source == &source && v.object == object && (kind == Kind::Clip || v.serial == serial))
            return &v;
    return nullptr;
}

Mixer::Voice* Mixer::start(Kind kind, const audio::Clip* clip) {
    for (Voice& v : voices_) {
        if (v.kind != Kind::Free) continue;
        v = Voice{};
        v.kind = kind;
        v.clip = clip;
        return &v;
    }
    // Every slot taken: the new sound is the one left out.
    return nullptr;
}

void Mixer::take_source(const GameObject& object, const AudioSource& s) {
    const auto settle = [&](Voice& v) {
        v.seen = true;
        v.source = &s;
        v.object = object.id();
        v.pitch = std::max(s.pitch, 0.0f);
        v.volume = s.volume;
        v.follows_settings = s.followsSettings;
        v.channel = s.channel;
        v.priority = s.priority;
        v.spatial = std::clamp(s.spatialBlend, 0.0f, 1.0f);
        v.min_distance = s.minDistance;
        v.max_distance = s.maxDistance;
        v.position = object.transform().position();
    };
    if (s.clip && s.clip_playing()) {
        if (const audio::Clip* clip = clips_.find(s.clip->name)) {
            Voice* v = find(s, object.id(), Kind::Clip, 0);
            if (v && (v->serial != s.play_serial() || v->clip != clip)) {
                // Played again, or another clip: from its start.
                v->cursor = 0;
                v->done = false;
            }
            if (!v) v = start(Kind::Clip, clip);
            if (v) {
                v->serial = s.play_serial();
                v->clip = clip;
                v->loop = s.loop;
                settle(*v);
            }
        }
    }
    for (const AudioSource::OneShot& shot : s.one_shots()) {
        if (shot.serial <= s.one_shots_stopped_through() || !shot.clip) continue;
        Voice* v = find(s, object.id(), Kind::OneShot, shot.serial);
        if (!v && shot.stamp > last_stamp_) {
            const audio::Clip* clip = clips_.find(shot.clip->name);
            v = clip ? start(Kind::OneShot, clip) : nullptr;
            if (v) {
                v->serial = shot.serial;
                v->scale = shot.volume;
            }
        }
        if (v) settle(*v);
    }
}

void Mixer::walk_sources(World& world) {
    for (const GameObject* o : world.objects()) {
        if (o->destroy_pending() || !o->active_in_hierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* s = dynamic_cast<const AudioSource*>(c.get())) take_source(*o, *s);
        }
    }
}

void Mixer::take_point_sounds(World& world) {
    const PointSounds& points = WorldState::of(world).point_sounds;
    const uint64_t latest = points.latest();
    // Only what the ring still holds.
    uint64_t first = std::max(last_point_ + 1, latest > PointSounds::kSlots ? latest - PointSounds::kSlots + 1 : 1);
    for (uint64_t serial = first; serial <= latest; ++serial) {
        const PointSounds::Entry& e = points.at(serial);
        const audio::Clip* clip = clips_.find(e.clip->name);
        Voice* v = clip ? start(Kind::Point, clip) : nullptr;
        if (!v) continue;
        v->serial = serial;
        v->scale = e.volume;
        v->position = e.position;
        v->spatial = e.placed ? 1 : 0;
        v->min_distance = kPointMinDistance;
        v->max_distance = kPointMaxDistance;
    }
    last_point_ = latest;
    for (Voice& v : voices_)
        if (v.kind == Kind::Point) v.seen = true;
}

void Mixer::set_target(Voice& v, const Listener& listener) const {
    float gain = v.volume * v.scale;
    if (!v.follows_settings) gain *= channel_gain_[static_cast<int>(v.channel)];
    float left = 1, right = 1;
    if (v.spatial > 0 && listener.placed) {
        const Vector3 to = v.position - listener.position;
        const float d = std::sqrt(dot(to, to));
        float fall = 1;
        if (d >= v.max_distance)
            fall = 0;
        else if (d > v.min_distance)
            fall = v.min_distance / d;
        // Equal power: 1 on each side straight ahead, all on one side at its side.
        const float pan = d > 1e-3f ? std::clamp(dot(to, listener.right) / d, -1.0f, 1.0f) : 0;
        const float angle = (pan + 1) * std::numbers::pi_v<float> / 4;
        const float pl = std::min(1.0f, std::numbers::sqrt2_v<float> * std::cos(angle));
        const float pr = std::min(1.0f, std::numbers::sqrt2_v<float> * std::sin(angle));
        left = 1 - v.spatial + v.spatial * fall * pl;
        right = 1 - v.spatial + v.spatial * fall * pr;
    }
    v.target[0] = gain * left;
    v.target[1] = gain * right;
}

void Mixer::choose_audible() {
    int n = 0;
    for (int i = 0; i < kSlots; ++i) {
        const Voice& v = voices_[static_cast<size_t>(i)];
        if (v.kind != Kind::Free && !v.done && std::max(v.target[0], v.target[1]) > kSilent)
            order_[static_cast<size_t>(n++)] = i;
    }
    // Music first, then by priority, then the loudest; ties by slot, so the choice is stable.
    const auto rank = [this](int a, int b) {
        const Voice& x = voices_[static_cast<size_t>(a)];
        const Voice& y = voices_[static_cast<size_t>(b)];
        const int px = x.channel == AudioChannel::Music ? -1 : x.priority;
        const int py = y.channel == AudioChannel::Music ? -1 : y.priority;
        if (px != py) return px < py;
        const float lx = std::max(x.target[0], x.target[1]), ly = std::max(y.target[0], y.target[1]);
        if (lx != ly) return lx > ly;
        return a < b;
    };
    std::sort(order_.begin(), order_.begin() + n, rank);
    for (int k = kMaxVoices; k < n; ++k) {
        Voice& v = voices_[static_cast<size_t>(order_[static_cast<size_t>(k)])];
        v.target[0] = v.target[1] = 0;
    }
    audible_ = std::min(n, kMaxVoices);
}

void Mixer::render(Voice& v, std::span<float> out) {
    const std::vector<float>& s = v.clip->samples;
    const double length = static_cast<double>(s.size());
    const size_t frames = out.size() / 2;
    const bool heard = std::max({v.gain[0], v.gain[1], v.target[0], v.target[1]}) > 0;
    if (!heard) {
        // A voice out of the chosen few keeps its place in the clip.
        v.cursor += v.pitch * static_cast<double>(frames);
        if (v.loop)
            v.cursor = std::fmod(v.cursor, length);
        else if (v.cursor >= length)
            v.done = true;
        return;
    }
    const float step[2] = {(v.target[0] - v.gain[0]) / static_cast<float>(frames),
                           (v.target[1] - v.gain[1]) / static_cast<float>(frames)};
    float g[2] = {v.gain[0], v.gain[1]};
    for (size_t i = 0; i < frames; ++i) {
        if (v.cursor >= length) {
            if (!v.loop) {
                v.done = true;
                break;
            }
            v.cursor -= length;
        }
        const size_t at = static_cast<size_t>(v.cursor);
        const float frac = static_cast<float>(v.cursor - static_cast<double>(at));
        const size_t next = at + 1 < s.size() ? at + 1 : (v.loop ? 0 : at);
        const float sample = s[at] + (s[next] - s[at]) * frac;
        g[0] += step[0];
        g[1] += step[1];
        out[2 * i] += sample * g[0];
        out[2 * i + 1] += sample * g[1];
        v.cursor += v.pitch;
    }
}

void Mixer::limit(std::span<float> out) {
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // Down at once to what this block needs, back up slowly, so a volley is held under full
    // scale without pumping.
    const float need = peak > 0.98f ? 0.98f / peak : 1.0f;
    const float target = std::min(need, limiter_ + 0.05f);
    const size_t frames = out.size() / 2;
    const float from = std::min(limiter_, target);
    for (size_t i = 0; i < frames; ++i) {
        const float g = from + (target - from) * static_cast<float>(i + 1) / static_cast<float>(frames);
        out[2 * i] = std::clamp(out[2 * i] * std::min(g, need), -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * std::min(g, need), -1.0f, 1.0f);
    }
    limiter_ = target;
}

void Mixer::mix(World& world, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    if (out.size() < 2) return;
    read_channels(world);
    listener_ = {};
    if (const Camera* camera = Camera::main(world)) {
        listener_.placed = true;
        listener_.position = camera->transform().position();
        listener_.right = camera->transform().right();
    }
    for (Voice& v : voices_) v.seen = false;
    walk_sources(world);
    take_point_sounds(world);
    for (Voice& v : voices_) {
        if (v.kind == Kind::Free) continue;
        if (!v.seen) {
            // Its source stopped or went away: out over this block.
            v.target[0] = v.target[1] = 0;
            v.source = nullptr;
        } else {
            set_target(v, listener_);
        }
    }
    choose_audible();
    for (Voice& v : voices_) {
        if (v.kind == Kind::Free) continue;
        if (!v.done) {
            render(v, out);
            v.gain[0] = v.target[0];
            v.gain[1] = v.target[1];
        }
        // A clip that ran out waits, silent, for its source to stop or play it again; anything
        // else that ended, and whatever lost its source (faded out above), lets its slot go.
        if (v.done) v.gain[0] = v.gain[1] = 0;
        if (!v.seen || (v.done && v.kind != Kind::Clip)) v.kind = Kind::Free;
    }
    limit(out);
    last_stamp_ = WorldState::of(world).point_sounds.last_stamp();
}

}  // namespace cm::audio
