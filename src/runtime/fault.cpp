// fault.cpp: configuration faults and reference resolution.
#include "engine/fault.h"

#include <cstdio>

#include "engine/ref.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {
namespace {

// Builds text such as Patrol.stops[3] on 'Guard'. A site without an owner gives just the field,
// and a negative index means the field is not an entry of a list.
std::string site_text(const RefSite& site) {
    std::string s;
    if (site.owner) s = site.owner->type().name + ".";
    s += site.field ? site.field : "?";
    if (site.index >= 0) s += "[" + std::to_string(site.index) + "]";
    if (site.owner) s += " on '" + site.owner->game_object().name() + "'";
    return s;
}

}  // namespace

// Does not return: it reports the message, to stderr when there is no world, and then throws. The
// exception carries no text, so the report must come first.
void config_fault(const World* world, const std::string& message) {
    if (world)
        world->log().error(message);
    else
        std::fprintf(stderr, "error: %s\n", message.c_str());
    throw ConfigFault{};
}

GameObject* resolve_object(const World* world, ObjectId id) { return world ? world->resolve(id) : nullptr; }

void missing_reference(const World* world, const RefSite& site, std::string_view target) {
    // A reference with no world of its own borrows its owner's, so the message reaches that
    // world's log.
    if (!world && site.owner) world = &site.owner->world();
    config_fault(world, "missing reference: " + site_text(site) + " (" + std::string(target) + ")");
}

void index_out_of_range(const RefSite& site, int index, int size) {
    // Works on a copy, so the caller's site keeps its own index while the message shows the one
    // asked for.
    RefSite at = site;
    at.index = index;
    config_fault(site.owner ? &site.owner->world() : nullptr,
                 "index out of range: " + site_text(at) + " (size " + std::to_string(size) + ")");
}

}  // namespace cm
