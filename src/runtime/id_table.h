#pragma once
// id_table.h: the object ids of one scene file, mapped to the objects built from them.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace cm {

class GameObject;

// Open addressing over views into the parsed file: one flat array, no allocation per id,
// sized up front from the file's last build so a load does not rehash.
class IdTable {
public:
    explicit IdTable(size_t expected = 0) { reset(expected); }

    // The slot for id, or null when id is already taken.
    GameObject** add(std::string_view id) {
        if ((used_ + 1) * 2 > entries_.size()) grow();
        Entry& e = entries_[slot_of(id)];
        if (e.taken) return nullptr;
        e = {id, nullptr, true};
        ++used_;
        return &e.object;
    }

    GameObject* find(std::string_view id) const {
        const Entry& e = entries_[slot_of(id)];
        return e.taken ? e.object : nullptr;
    }

    size_t size() const { return used_; }

private:
    struct Entry {
        std::string_view id;
        GameObject* object = nullptr;
        bool taken = false;
    };

    void reset(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        entries_.assign(capacity, Entry{});
        used_ = 0;
    }

    // Where id is, or the free entry where it would go.
    size_t slot_of(std::string_view id) const {
        size_t mask = entries_.size() - 1;
        size_t i = std::hash<std::string_view>{}(id) & mask;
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
