// Class-level operations: registered from plain functions, called without an instance, listed by describe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/describe.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/host.h"

namespace cm::test {
namespace {

// Checks operations that belong to a type and not to an instance, from registration to call to
// printed description. Tally registers three of them, the fixture puts it in a new registry, and
// the tests look them up by name and call them with a world and a list of values. The running
// total is a process-wide static, so it carries over between tests unless reset.
class Tally : public Component {
public:
    static void describe(TypeBuilder<Tally>& t) {
        t.static_op("Reset", &Tally::Reset).static_op("Add", &Tally::Add).static_op("Announce", &Tally::Announce);
    }
    static inline int total = 0;
    static void Reset() { total = 0; }
    static void Add(int n, float times) { total += static_cast<int>(static_cast<float>(n) * times); }
    static void Announce(World& world, const std::string& text) {
        world.log().warning(text + " " + std::to_string(total));
    }
};

class StaticOps : public ::testing::Test {
protected:
    StaticOps() { info = &register_type<Tally>(registry, "Tally"); }
    Registry registry;
    const TypeInfo* info = nullptr;
};

TEST_F(StaticOps, RunWithoutAnInstanceWithTheirArguments) {
    HostWorld world(registry);
    LogCapture log(world.log());
    // Starts away from zero so that the Reset call has something to clear.
    Tally::total = 5;
    const StaticOpInfo* reset = info->static_op("Reset");
    const StaticOpInfo* add = info->static_op("Add");
    const StaticOpInfo* announce = info->static_op("Announce");
    ASSERT_TRUE(reset && add && announce);
    EXPECT_EQ(info->static_op("Missing"), nullptr);
    // Static operations are looked up apart from instance ones, so op() must not find them.
    EXPECT_EQ(info->op("Add"), nullptr);

    reset->call(world, {});
    EXPECT_EQ(Tally::total, 0);
    // Both values are doubles and get converted to the int and float parameters: 3 * 2.5 is 7.5,
    // which Add truncates to 7.
    std::vector<Value> args = {Value::of(3.0), Value::of(2.5)};
    add->call(world, args);
    EXPECT_EQ(Tally::total, 7);
    std::vector<Value> text = {Value::of(std::string("total"))};
    announce->call(world, text);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "total 7");
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
}

TEST_F(StaticOps, ParametersLeaveOutTheWorld) {
    ASSERT_EQ(info->static_op("Add")->params.size(), 2u);
    EXPECT_EQ(info->static_op("Add")->params[0]->kind(), TypeDesc::Kind::Int);
    EXPECT_EQ(info->static_op("Add")->params[1]->kind(), TypeDesc::Kind::Float);
    ASSERT_EQ(info->static_op("Announce")->params.size(), 1u);
    EXPECT_EQ(info->static_op("Announce")->params[0]->kind(), TypeDesc::Kind::String);
}

TEST_F(StaticOps, DescribeListsThem) {
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(describe_types(registry, "Tally", out));
    std::string text(512, '\0');
    // C streams need a reposition between writing and reading; it also takes the read back to the
    // start.
    std::rewind(out);
    // Shrinks the text to the bytes read; output past 512 bytes would be cut off.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_NE(text.find("  static op Reset()\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  static op Add(int, float)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  static op Announce(string)\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace cm::test
