#pragma once
// sequence_frames.h: a world's storage for the coroutine frames of its sequences.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cm {

// Frames by size class, side by side in chunks that grow to huge pages, so the sequences that
// resume in one frame share few pages. Freed frames are reused first. Each slot ends with the
// ticket of the wait its sequence is in, which stays readable after the frame is freed: a wait
// can tell whether it is still the one its frame waits on without a lookup elsewhere.
class SequenceFrames {
public:
    SequenceFrames();
    ~SequenceFrames();
    SequenceFrames(const SequenceFrames&) = delete;
    SequenceFrames& operator=(const SequenceFrames&) = delete;

    void* allocate(size_t bytes);
    static void release(void* frame) noexcept;

    // The ticket of the frame's latest wait: 0 before its first and once the frame is freed.
    // Tickets are never reused, so only a wait still pending matches. The scheduler also marks
    // a running sequence here.
    static uint64_t& ticket(const void* frame) { return *header(frame)->ticket; }

private:
    struct SizeClass;
    // 16 bytes, so the frame after it keeps the alignment coroutine frames need. The ticket is
    // at the slot's end, near where a coroutine keeps its suspend point: a resume of a small
    // frame writes its last line only, so the first (resume address, promise) stays clean.
    struct Header {
        SizeClass* size_class;
        uint64_t* ticket;
    };
    static Header* header(const void* frame) {
        return reinterpret_cast<Header*>(static_cast<std::byte*>(const_cast<void*>(frame)) - sizeof(Header));
    }
    SizeClass& class_for(size_t slot_bytes);
    std::vector<std::unique_ptr<SizeClass>> classes_;
};

}  // namespace cm
