/*
 * Parses JSON text into JsValues and checks the type each value ends up with, the defaults that a
 * getter gives for the wrong type, and the position reported for bad text.
 */
#include "pxr/base/js/json.h"
#include "pxr/base/js/value.h"
#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

TEST(JsValueTest, ParsedValuesKeepTheirTypes)
{
    JsParseError error;
    const JsValue value = JsParseString(
        R"({"s": "text", "b": true, "i": -3, "u": 18446744073709551615,
            "r": 0.5, "n": null, "a": ["x", "y"], "o": {"k": 1}})", &error);
    // Has to stop the test on failure: the object taken from a non-object value is empty, and the
    // lookups below would throw.
    ASSERT_TRUE(value.IsObject()) << error.reason;
    const JsObject &object = value.GetJsObject();

    EXPECT_EQ(object.at("s").GetString(), "text");
    EXPECT_TRUE(object.at("b").GetBool());
    EXPECT_EQ(object.at("i").GetInt(), -3);
    EXPECT_FALSE(object.at("i").IsUInt64());
    // The number is 2^64 - 1, which doesn't fit a signed 64-bit integer, so it survives only if
    // the parser keeps it unsigned. The negative -3 is held signed.
    EXPECT_TRUE(object.at("u").IsUInt64());
    EXPECT_EQ(object.at("u").GetUInt64(), UINT64_MAX);
    EXPECT_DOUBLE_EQ(object.at("r").GetReal(), 0.5);
    EXPECT_TRUE(object.at("n").IsNull());
    EXPECT_TRUE(object.at("a").IsArrayOf<std::string>());
    EXPECT_EQ(object.at("a").GetArrayOf<std::string>(), (std::vector<std::string>{"x", "y"}));
    // A parsed non-negative integer is held unsigned: read it as a number.
    const JsValue &k = object.at("o").GetJsObject().at("k");
    EXPECT_TRUE(k.IsInt());
    EXPECT_TRUE(k.IsUInt64());
    EXPECT_EQ(k.GetInt64(), 1);
    EXPECT_EQ(k.GetInt(), 1);
    // Equality takes the stored kind of integer into account. The parsed 1 is unsigned and
    // JsValue(1) is signed, so the two differ although both read as 1.
    EXPECT_NE(k, JsValue(1));
    // Writing and parsing again must give an equal value, including the signed or unsigned kind of
    // each integer.
    EXPECT_EQ(JsParseString(JsWriteToString(value)), value);
}

TEST(JsValueTest, GetOfAnotherTypePostsAnErrorAndGivesADefault)
{
    TfErrorMark mark;
    const JsValue text("text");
    // The wrong type doesn't throw. The getter posts an error and returns 0, or an empty object in
    // the next call, so a caller that ignores errors can't tell this from real data.
    EXPECT_EQ(text.GetInt(), 0);
    EXPECT_TRUE(text.GetJsObject().empty());
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}

TEST(JsValueTest, InvalidTextGivesNullAndWhere)
{
    JsParseError error;
    // The comma after 1 promises another element, but the next character is the closing brace on
    // the third line, so that is where the error is reported. Lines are counted from 1.
    EXPECT_TRUE(JsParseString("{\n  \"a\": [1,\n}", &error).IsNull());
    EXPECT_EQ(error.line, 3u);
    EXPECT_FALSE(error.reason.empty());
}
