/*
 * Compares the writer's output with exact text, so indentation, separators and escapes are all
 * fixed here. The writer fills the caller's string as the calls come: containers are closed in
 * nesting order, and inside an object a Key precedes each value.
 */
#include "text/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tallyforge {
namespace {

TEST(JsonWriter, NestsAndIndentsWithEmptyContainersOnOneLine) {
    std::string text;
    JsonWriter json(text);
    json.BeginObject();
    json.Key("list").BeginArray();
    json.Int(1);
    json.Null();
    json.BeginObject();
    json.EndObject();
    json.EndArray();
    json.Key("empty").BeginArray();
    json.EndArray();
    json.Key("flag").Bool(false);
    json.EndObject();
    json.Finish();
    EXPECT_EQ(text, "{\n  \"list\": [\n    1,\n    null,\n    {}\n  ],\n  \"empty\": [],\n  \"flag\": false\n}\n");
}

TEST(JsonWriter, EscapesWhatJsonForbidsAndKeepsTheOutputUtf8) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string quoted;
    };
    // DEL is escaped although JSON allows it raw. A surrogate without its partner becomes U+FFFD,
    // the bytes EF BF BD, so the result stays valid UTF-8.
    const Case cases[] = {
        {"quote and backslash", u"a\"b\\c", R"("a\"b\\c")"},
        {"control characters", u"\n\r\t\x01\x7f", R"("\n\r\t\u0001\u007f")"},
        {"Latin-1 and beyond", u"\u00e9\u20ac", "\"\xC3\xA9\xE2\x82\xAC\""},
        {"surrogate pair", u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
        {"lone surrogate of a non-UTF-8 path byte", u"a\xDCFF", "\"a\xEF\xBF\xBD\""},
        {"lone high surrogate",
         u"\xD800"
         u"b",
         "\"\xEF\xBF\xBD"
         "b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonQuoted(c.text), c.quoted);
    }
}

TEST(JsonWriter, DoublesReadBackExactlyAndNonFiniteOnesAreNull) {
    std::string text;
    JsonWriter json(text);
    json.BeginArray();
    json.Double(0.1);
    json.Double(-2.5e-300);
    json.Double(std::numeric_limits<double>::infinity());
    json.Double(std::numeric_limits<double>::quiet_NaN());
    json.EndArray();
    // No line break ends this text because Finish is not called; in the first test one follows the
    // closing brace.
    EXPECT_EQ(text, "[\n  0.1,\n  -2.5e-300,\n  null,\n  null\n]");
}

}  // namespace
}  // namespace tallyforge
