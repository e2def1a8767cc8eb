#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace plat::detail {
namespace {

struct CodecCase {
    const char* Bytes;
    BYTE CharSet;
    const char16_t* Expected;
};

TEST(TextCodec, ValidUtf8IsUtf8AndOtherBytesFollowTheFontsCodePage) {
    const CodecCase cases[] = {
        {"plain", ANSI_CHARSET, u"plain"},
        {"gr\xC3\xBC\xC3\x9F", OEM_CHARSET, u"gr\u00FC\u00DF"},  // UTF-8 wins in any font
        {"\xC4\xCD\xBB", OEM_CHARSET, u"\u2500\u2550\u2557"},    // box drawing in OEM
        {"\x80\xE9", ANSI_CHARSET, u"\u20AC\u00E9"},             // 1252: euro, e acute
        {"\xC3", ANSI_CHARSET, u"\u00C3"},                       // cut UTF-8 sequence
        {"\xE0\x80\x80", ANSI_CHARSET, u"\u00E0\u20AC\u20AC"},   // overlong form
        {"\xED\xA0\x80", OEM_CHARSET, u"\u03C6\u00E1\u00C7"},    // encoded surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeText(c.Bytes, c.CharSet), QString::fromUtf16(c.Expected)) << c.Bytes;
    }
}

TEST(TextCodec, TypedTextReturnsAsUtf8) {
    EXPECT_EQ(EncodeText(QString::fromUtf16(u"\u00FCber")),
              "\xC3\xBC"
              "ber");
}

}  // namespace
}  // namespace plat::detail
