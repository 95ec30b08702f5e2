#pragma once
// id_table.h: the object ids of one scene file, mapped to the objects' places in build order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace cm {

// Open addressing over views into the parsed file: one flat array, no allocation per id.
class IdTable {
public:
    IdTable() : entries_(16) {}

    static constexpr uint32_t kNone = UINT32_MAX;

    // False when id is already taken.
    bool add(std::string_view id, uint32_t index) {
        if ((used_ + 1) * 2 > entries_.size()) grow();
        Entry& e = entries_[slot_of(id)];
        if (e.taken) return false;
        e = {id, index, true};
        ++used_;
        return true;
    }

    // The index given with id, or kNone.
    uint32_t find(std::string_view id) const {
        const Entry& e = entries_[slot_of(id)];
        return e.taken ? e.index : kNone;
    }

private:
    struct Entry {
        std::string_view id;
        uint32_t index = kNone;
        bool taken = false;
    };

    // Where id is, or the free entry where it would go.
    size_t slot_of(std::string_view id) const {
        size_t mask = entries_.size() - 1;
        size_t i = std::hash<std::string_view>{}(id)&mask;
        while (entries_[i].taken && entries_[i].id != id) i = (i + 1) & mask;
        return i;
    }

    void grow() {
        std::vector<Entry> old;
        old.swap(entries_);
        entries_.assign(old.size() * 2, Entry{});
        for (const Entry& e : old)
            if (e.taken) entries_[slot_of(e.id)] = e;
    }

    std::vector<Entry> entries_;
    size_t used_ = 0;
};

}  // namespace cm
