#pragma once
// json_element.h: between the parser's elements and the opaque views field loaders see.
#include <simdjson.h>

#include <cstring>

#include "runtime/json_view.h"

namespace cm {

static_assert(sizeof(simdjson::dom::element) <= sizeof(JsonView::raw));

inline JsonView view(simdjson::dom::element e) {
    JsonView v;
    std::memcpy(v.raw, &e, sizeof e);
    return v;
}

inline simdjson::dom::element elem(const JsonView& v) {
    simdjson::dom::element e;
    std::memcpy(&e, v.raw, sizeof e);
    return e;
}

}  // namespace cm
