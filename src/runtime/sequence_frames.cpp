// sequence_frames.cpp: size classes of frames, each a free list over growing chunks.
#include "runtime/sequence_frames.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/component.h"
#include "engine/world.h"
#include "runtime/sanitizer_poison.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// Slots are whole cache lines.
constexpr size_t kLine = 64;
// Chunks grow fourfold from this size to a huge page, the size at which they ask for one.
constexpr size_t kFirstChunk = 16 * 1024;
constexpr size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

struct SequenceFrames::SizeClass {
    explicit SizeClass(size_t bytes) : slot_bytes(bytes) {}
    size_t slot_bytes;
    // Between the header and the ticket.
    size_t frame_bytes() const { return slot_bytes - sizeof(Header) - sizeof(uint64_t); }
    size_t next_chunk = kFirstChunk;
    size_t total_slots = 0;
    struct Chunk {
        void* memory;
        size_t bytes;
    };
    std::vector<Chunk> chunks;
    std::vector<std::byte*> free;

    void grow() {
        // At least one slot; a chunk of huge pages is a whole number of them.
        size_t bytes = std::max(next_chunk, slot_bytes);
        const bool huge = bytes >= kHugePage;
        if (huge) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        next_chunk = std::min(next_chunk * 4, kHugePage);
        void* chunk = std::aligned_alloc(huge ? kHugePage : kLine, bytes);
        if (!chunk) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        // Many frames a page apart are resumed together: one TLB entry covers them all.
        if (huge) madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
        chunks.push_back({chunk, bytes});
        const size_t slots = bytes / slot_bytes;
        // Room for every slot there is, so giving one back never allocates.
        total_slots += slots;
        free.reserve(total_slots);
        // Last in, first out: pushed in reverse so that new frames follow each other in memory.
        auto* base = static_cast<std::byte*>(chunk);
        for (size_t i = slots; i-- > 0;) {
            std::byte* slot = base + i * slot_bytes;
            auto* ticket = new (slot + slot_bytes - sizeof(uint64_t)) uint64_t{0};
            new (slot) Header{this, ticket};
            set_usable(slot + sizeof(Header), frame_bytes(), false);
            free.push_back(slot);
        }
    }
};

SequenceFrames::SequenceFrames() = default;

SequenceFrames::~SequenceFrames() {
    for (auto& c : classes_)
        if (c)
            for (const SizeClass::Chunk& chunk : c->chunks) {
                set_usable(chunk.memory, chunk.bytes, true);
                std::free(chunk.memory);
            }
}

SequenceFrames::SizeClass& SequenceFrames::class_for(size_t slot_bytes) {
    const size_t index = slot_bytes / kLine - 1;
    if (index >= classes_.size()) classes_.resize(index + 1);
    if (!classes_[index]) classes_[index] = std::make_unique<SizeClass>(slot_bytes);
    return *classes_[index];
}

void* SequenceFrames::allocate(size_t bytes) {
    const size_t slot_bytes = (sizeof(Header) + bytes + sizeof(uint64_t) + kLine - 1) / kLine * kLine;
    SizeClass& c = class_for(slot_bytes);
    if (c.free.empty()) c.grow();
    std::byte* slot = c.free.back();
    c.free.pop_back();
    set_usable(slot + sizeof(Header), c.frame_bytes(), true);
    return slot + sizeof(Header);
}

void SequenceFrames::release(void* frame) noexcept {
    Header* h = header(frame);
    *h->ticket = 0;
    SizeClass* c = h->size_class;
    c->free.push_back(reinterpret_cast<std::byte*>(h));
    set_usable(frame, c->frame_bytes(), false);
}

namespace detail {

void* new_sequence_frame(Component& owner, std::size_t bytes) {
    return WorldState::of(owner.world()).frames.allocate(bytes);
}
void delete_sequence_frame(void* frame, std::size_t) noexcept { SequenceFrames::release(frame); }

}  // namespace detail
}  // namespace cm
