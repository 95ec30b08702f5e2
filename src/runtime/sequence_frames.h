#pragma once
// sequence_frames.h: a world's storage for the coroutine frames of its sequences.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/handle.h"

namespace cm {

// Frames by size class, side by side in chunks that grow to huge pages, so the sequences that
// resume in one frame share few pages. Freed frames are reused first. Each frame has a header
// naming the sequence in it, which stays readable after the frame is freed: a wait can tell
// whether its sequence is still the one in that frame without a lookup elsewhere.
class SequenceFrames {
public:
    SequenceFrames();
    ~SequenceFrames();
    SequenceFrames(const SequenceFrames&) = delete;
    SequenceFrames& operator=(const SequenceFrames&) = delete;

    void* allocate(size_t bytes);
    static void release(void* frame, size_t bytes) noexcept;

    // The sequence a frame of some world's pool holds now; null once it is freed.
    static SequenceId holder(const void* frame) { return header(frame)->holder; }
    static void set_holder(void* frame, SequenceId id) { header(frame)->holder = id; }

private:
    struct SizeClass;
    // 16 bytes: the frame after it keeps the alignment coroutine frames need.
    struct Header {
        SizeClass* size_class;
        SequenceId holder;
    };
    static Header* header(const void* frame) {
        return reinterpret_cast<Header*>(static_cast<std::byte*>(const_cast<void*>(frame)) - sizeof(Header));
    }
    SizeClass& class_for(size_t slot_bytes);
    std::vector<std::unique_ptr<SizeClass>> classes_;
};

}  // namespace cm
