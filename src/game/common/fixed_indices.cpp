// fixed_indices.cpp: the fault lines name component, field, index and what is lacking.
#include "common/fixed_indices.h"

#include "engine/log.h"

namespace cm {

// Turns gaps in lists that scripts index by fixed numbers into error log lines. Every finding ends
// in report(), which adds the owner's type, the field, the index and the object's name and then
// returns, so a range is checked to its end. The bounds test in present() comes first, so no
// element past the end is read.
void FixedIndices::clips(const List<AssetRef>& list, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (present(list.site().field, list.size(), i) && !list.items()[static_cast<size_t>(i)])
            lacks(list.site().field, i, "a clip");
}

bool FixedIndices::present(const char* field, int size, int index) {
    if (index < size) return true;
    report(field, index, "is past the end of the list (size " + std::to_string(size) + ")");
    return false;
}

void FixedIndices::lacks(const char* field, int index, std::string_view what) {
    report(field, index, "lacks " + std::string(what));
}

void FixedIndices::report(const char* field, int index, std::string_view what) {
    owner_.world().log().error("fixed index: " + owner_.type().name + "." + (field ? field : "?") + "[" +
                               std::to_string(index) + "] on '" + owner_.game_object().name() + "' " +
                               std::string(what));
}

std::string FixedIndices::with_article(const std::string& noun) {
    // The empty test guards front(). "Animator" gives "an Animator", "Rigidbody" gives "a
    // Rigidbody".
    const bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + noun;
}

}  // namespace cm
