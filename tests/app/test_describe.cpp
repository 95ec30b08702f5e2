// describe: every registered type, then every record their fields hold, each once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/describe.h"
#include "engine/reflect.h"

namespace cm::test {
namespace {

// The deepest record: Holder has no field of this type, so describe can only reach it through
// Outer.
struct Inner {
    static void describe_record(RecordInfo& r) {
        r.name = "Inner";
        record_field(r, "depth", &Inner::depth);
    }
    float depth = 0;
};

// Registers a plain value and a nested record, so that listing one record leads to another.
struct Outer {
    static void describe_record(RecordInfo& r) {
        r.name = "Outer";
        record_field(r, "label", &Outer::label);
        record_field(r, "inner", &Outer::inner);
    }
    std::string label;
    Inner inner;
};

// Holds Outer twice, directly and as a list's element type. A walk that did not remember what it
// had listed would print Outer, and Inner with it, a second time.
class Holder : public Component {
public:
    static void describe(TypeBuilder<Holder>& t) { t.field("one", &Holder::one).field("many", &Holder::many); }
    Outer one;
    List<Outer> many;
};

// What describe_types writes for type, or "(none)" when it finds nothing.
std::string described(const Registry& registry, std::string_view type) {
    // A temporary file stands in for the terminal, since describe_types writes to a FILE.
    std::FILE* out = std::tmpfile();
    const bool found = describe_types(registry, type, out);
    // Room for 4096 bytes, then cut to what was read. A description longer than that would lose
    // its end, so larger types need a larger buffer here.
    std::string text(4096, '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    // The result of the search decides, not the text: anything written for a type that was not
    // found is dropped.
    return found ? text : "(none)";
}

class Describe : public ::testing::Test {
protected:
    // Only the component is registered. The records must be found by following its fields.
    Describe() { register_type<Holder>(registry, "Holder"); }
    std::string text_of(std::string_view type) { return described(registry, type); }
    Registry registry;
};

TEST_F(Describe, ListsEachRecordOnceAfterTheTypes) {
    const std::string all = text_of("");
    // Types come first, then records in the order they are reached: Holder leads to Outer, and
    // Outer to Inner. The enabled line comes from Component, as Holder's own describe does not
    // name it.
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
    // "Holder\n" is 7 characters, so this checks the heading alone and leaves the field lines to
    // the test above.
    EXPECT_EQ(text_of("Holder").substr(0, 7), "Holder\n");
    EXPECT_EQ(text_of("Missing"), "(none)");
}

// One writable and one read-only field, to show that the read-only note is given inside records
// too.
struct Reading {
    static void describe_record(RecordInfo& r) {
        r.name = "Reading";
        record_field(r, "offset", &Reading::offset);
        record_readonly(r, "raw", &Reading::raw);
    }
    float offset = 0;
    float raw = 0;
};

// Every way a field is registered, each with the note describe gives it.
class Gauge : public Component {
public:
    static void describe(TypeBuilder<Gauge>& t) {
        // The read-only entries differ in where the value lives: samples is a data member, peak a
        // getter, and count is worked out by a lambda and declared as int. The scale entry has a
        // getter and a setter instead.
        t.field("label", &Gauge::label)
            .readonly("samples", &Gauge::samples)
            .readonly("peak", &Gauge::peak)
            .computed<int>("count", [](const Gauge& g) { return g.samples.size(); })
            .property("scale", &Gauge::scale, &Gauge::set_scale)
            .field("last", &Gauge::last);
    }
    float peak() const { return 1; }
    float scale() const { return scale_; }
    void set_scale(float s) { scale_ = s; }
    std::string label;
    List<float> samples;
    Reading last;

private:
    float scale_ = 1;
};

TEST(DescribeNotes, ReadOnlyFieldsSaySoHeldInPlaceOrNot) {
    Registry registry;
    register_type<Gauge>(registry, "Gauge");
    // The three read-only kinds carry the same note, while scale, which can be written through its
    // setter, is marked as a property. Fields keep the order in which they were registered.
    EXPECT_EQ(described(registry, ""),
              "Gauge\n"
              "  field enabled: bool (property)\n"
              "  field label: string\n"
              "  field samples: list<float> (read-only)\n"
              "  field peak: float (read-only)\n"
              "  field count: int (read-only)\n"
              "  field scale: float (property)\n"
              "  field last: Reading\n"
              "Reading (record)\n"
              "  field offset: float\n"
              "  field raw: float (read-only)\n");
}

}  // namespace
}  // namespace cm::test
