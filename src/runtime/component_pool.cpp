// component_pool.cpp: chunked storage for components, with freed slots poisoned under ASan.
#include "runtime/component_pool.h"

#include <algorithm>
#include <new>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"
#include "runtime/sanitizer_poison.h"

namespace cm {
namespace {

// Chunks double from a few slots up to about this many bytes.
constexpr size_t kChunkBytes = 16 * 1024;

}  // namespace

void ComponentDelete::operator()(Component* c) const {
    // The most derived object's address: where its storage begins.
    void* storage = dynamic_cast<void*>(c);
    c->~Component();
    pool->release(storage);
}

ComponentPool::ComponentPool(const TypeInfo& type)
    : type_(type), align_(type.align), stride_((type.size + align_ - 1) / align_ * align_) {
    using K = TypeDesc::Kind;
    for (const FieldInfo& f : type.fields) {
        if (!f.address) continue;
        K k = f.type->kind();
        if (k == K::ObjectRef || k == K::ComponentRef || k == K::List || k == K::Record) sited_.push_back(&f);
    }
}

ComponentPool::~ComponentPool() {
    for (const Chunk& c : chunks_) {
        set_usable(c.memory, c.slots * stride_, true);
        ::operator delete(c.memory, std::align_val_t{align_});
    }
}

void ComponentPool::grow() {
    const size_t slots = next_chunk_slots_;
    next_chunk_slots_ = std::min(slots * 2, std::max<size_t>(4, kChunkBytes / stride_));
    auto* chunk = static_cast<std::byte*>(::operator new(slots* stride_, std::align_val_t{align_}));
    chunks_.push_back({chunk, slots, total_slots_});
    set_usable(chunk, slots * stride_, false);
    // Room for every slot there is, so giving one back never allocates.
    total_slots_ += slots;
    free_.reserve(total_slots_);
    member_at_.resize(total_slots_);
    members_.reserve(total_slots_);
    // Last in, first out: pushed in reverse so that new components follow each other in memory.
    for (size_t i = slots; i-- > 0;) free_.push_back(chunk + i * stride_);
}

ComponentPtr ComponentPool::make() {
    if (free_.empty()) grow();
    void* storage = free_.back();
    free_.pop_back();
    set_usable(storage, stride_, true);
    Component* c = nullptr;
    try {
        c = type_.construct(storage);
    } catch (...) {
        give_back(storage);
        throw;
    }
    for (const FieldInfo* f : sited_) f->type->bind_site(f->address(c), {c, f->name.c_str(), -1});
    // A full list is squeezed first, so it never holds more entries than there are slots.
    if (members_.size() == total_slots_) members();
    member_at_[slot_of(storage)] = static_cast<uint32_t>(members_.size());
    members_.push_back(c);
    return ComponentPtr(c, ComponentDelete{this});
}

size_t ComponentPool::slot_of(const void* storage) const {
    const auto* p = static_cast<const std::byte*>(storage);
    for (const Chunk& c : chunks_) {
        const auto* base = static_cast<const std::byte*>(c.memory);
        if (p >= base && p < base + c.slots * stride_) return c.first + static_cast<size_t>(p - base) / stride_;
    }
    return 0;
}

void ComponentPool::release(void* storage) {
    const uint32_t at = member_at_[slot_of(storage)];
    if (at < members_.size()) {
        members_[at] = nullptr;
        ++member_holes_;
    }
    give_back(storage);
}

void ComponentPool::give_back(void* storage) {
    set_usable(storage, stride_, false);
    free_.push_back(storage);
}

const std::vector<Component*>& ComponentPool::members() {
    if (member_holes_ == 0) return members_;
    size_t out = 0;
    for (Component* c : members_) {
        if (!c) continue;
        member_at_[slot_of(dynamic_cast<void*>(c))] = static_cast<uint32_t>(out);
        members_[out++] = c;
    }
    members_.resize(out);
    member_holes_ = 0;
    return members_;
}

ComponentPool* ComponentPools::find(const TypeInfo& type) const {
    auto it = pools_.find(&type);
    return it == pools_.end() ? nullptr : it->second.get();
}

ComponentPool& ComponentPools::of(const TypeInfo& type) {
    auto& pool = pools_[&type];
    if (!pool) pool = std::make_unique<ComponentPool>(type);
    return *pool;
}

}  // namespace cm
