// describe: every registered type, then every record their fields hold, each once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/describe.h"
#include "engine/reflect.h"

namespace cm::test {
namespace {

struct Inner {
    static void describe_record(RecordInfo& r) {
        r.name = "Inner";
        record_field(r, "depth", &Inner::depth);
    }
    float depth = 0;
};

struct Outer {
    static void describe_record(RecordInfo& r) {
        r.name = "Outer";
        record_field(r, "label", &Outer::label);
        record_field(r, "inner", &Outer::inner);
    }
    std::string label;
    Inner inner;
};

class Holder : public Component {
public:
    static void describe(TypeBuilder<Holder>& t) { t.field("one", &Holder::one).field("many", &Holder::many); }
    Outer one;
    List<Outer> many;
};

class Describe : public ::testing::Test {
protected:
    Describe() { register_type<Holder>(registry, "Holder"); }
    // What describe_types writes for type, or "(none)" when it finds nothing.
    std::string text_of(std::string_view type) {
        std::FILE* out = std::tmpfile();
        const bool found = describe_types(registry, type, out);
        std::string text(4096, '\0');
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::fclose(out);
        return found ? text : "(none)";
    }
    Registry registry;
};

TEST_F(Describe, ListsEachRecordOnceAfterTheTypes) {
    const std::string all = text_of("");
    EXPECT_EQ(all,
              "Holder\n"
              "  field enabled: bool (property)\n"
              "  field one: Outer\n"
              "  field many: list<Outer>\n"
              "Outer (record)\n"
              "  field label: string\n"
              "  field inner: Inner\n"
              "Inner (record)\n"
              "  field depth: float\n");
}

TEST_F(Describe, FindsARecordByName) {
    EXPECT_EQ(text_of("Inner"), "Inner (record)\n  field depth: float\n");
    EXPECT_EQ(text_of("Holder").substr(0, 7), "Holder\n");
    EXPECT_EQ(text_of("Missing"), "(none)");
}

}  // namespace
}  // namespace cm::test
