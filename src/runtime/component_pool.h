#pragma once
// component_pool.h: a world's storage for components, one pool per type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"
#include "engine/registry.h"

namespace cm {

// Components of one type side by side in chunks, so a phase over them walks memory in order
// and making one allocates only when the pool grows. Freed storage is reused first.
class ComponentPool {
public:
    explicit ComponentPool(const TypeInfo& type);
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // A default-constructed component of the pool's type, its reference fields named after themselves.
    ComponentPtr make();
    // Takes back the storage of a component whose destructor has run.
    void release(void* storage);
    // Its components in the order they were made (a null: one destroyed since the last call).
    const std::vector<Component*>& members();

private:
    void grow();
    void give_back(void* storage);
    size_t slot_of(const void* storage) const;

    struct Chunk {
        void* memory;
        size_t slots;
        size_t first;  // the pool-wide number of its first slot
    };
    const TypeInfo& type_;
    size_t align_;  // a copy: freeing the chunks reads no type description
    size_t stride_;
    size_t next_chunk_slots_ = 4;
    size_t total_slots_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<void*> free_;
    std::vector<const FieldInfo*> sited_;  // fields that hold references or arrays
    std::vector<Component*> members_;
    std::vector<uint32_t> member_at_;  // by slot number: the place in members_ of the one stored there
    size_t member_holes_ = 0;
};

// The pools of one world, made as each type is first used.
class ComponentPools {
public:
    ComponentPool& of(const TypeInfo& type);
    // Null while no component of the type was ever made.
    ComponentPool* find(const TypeInfo& type) const;

private:
    std::unordered_map<const TypeInfo*, std::unique_ptr<ComponentPool>> pools_;
};

}  // namespace cm
