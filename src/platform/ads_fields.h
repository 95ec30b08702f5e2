#pragma once
// ads_fields.h: how SDK-typed fields read through the registry (read-only, except an optional bool).
#include <memory>
#include <optional>

#include "ads_sdk.h"
#include "engine/type_desc.h"

namespace cm {

template <> struct EnumRange<mobile_ads::AdPosition> : EnumUpTo<mobile_ads::AdPosition::Center> {};

// No value reads as none.
template <> struct Desc<std::optional<bool>> : TypeDesc {
    Kind kind() const override { return Kind::Bool; }
    std::string name() const override { return "optional bool"; }
    Value get(const void* p) const override {
        auto& o = *static_cast<const std::optional<bool>*>(p);
        return o ? Value::of(*o) : Value::none();
    }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Bool) return false;
        *static_cast<std::optional<bool>*>(p) = v.boolean;
        return true;
    }
};

// Values the SDK makes: readable, never set from outside.
struct ReadOnlyDesc : TypeDesc {
    bool set(void*, const Value&) const override { return false; }
};

// An empty slot reads as none; a full-screen ad as whether it can be shown now.
template <class Ad>
    requires std::is_base_of_v<mobile_ads::FullScreenAd, Ad>
struct Desc<std::shared_ptr<Ad>> : ReadOnlyDesc {
    Kind kind() const override { return Kind::Bool; }
    std::string name() const override { return "ad"; }
    Value get(const void* p) const override {
        auto& ad = *static_cast<const std::shared_ptr<Ad>*>(p);
        return ad ? Value::of(ad->can_show()) : Value::none();
    }
};

// A banner view reads as its text form.
template <> struct Desc<std::shared_ptr<mobile_ads::BannerView>> : ReadOnlyDesc {
    Kind kind() const override { return Kind::String; }
    std::string name() const override { return "banner view"; }
    Value get(const void* p) const override {
        auto& v = *static_cast<const std::shared_ptr<mobile_ads::BannerView>*>(p);
        return v ? Value::of(v->to_string()) : Value::none();
    }
};

template <> struct Desc<mobile_ads::AdSize> : ReadOnlyDesc {
    Kind kind() const override { return Kind::String; }
    std::string name() const override { return "ad size"; }
    Value get(const void* p) const override {
        return Value::of(static_cast<const mobile_ads::AdSize*>(p)->to_string());
    }
};

// Times read as seconds: a moment since the epoch, a span as its length.
template <> struct Desc<mobile_ads::LocalTime> : ReadOnlyDesc {
    Kind kind() const override { return Kind::Float; }
    std::string name() const override { return "local time"; }
    Value get(const void* p) const override {
        auto t = static_cast<const mobile_ads::LocalTime*>(p)->time_since_epoch();
        return Value::of(std::chrono::duration<double>(t).count());
    }
};

template <> struct Desc<mobile_ads::TimeSpan> : ReadOnlyDesc {
    Kind kind() const override { return Kind::Float; }
    std::string name() const override { return "time span"; }
    Value get(const void* p) const override {
        return Value::of(std::chrono::duration<double>(*static_cast<const mobile_ads::TimeSpan*>(p)).count());
    }
};

}  // namespace cm
