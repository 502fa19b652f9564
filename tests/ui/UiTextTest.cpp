// Text: UTF-8 decoding, glyph quads for labels (non-ASCII included), alignment,
// wrapping and the atlas coordinates the renderer samples.
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFont.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using uitest::UiFixture;

namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* what;
        std::string in;
        std::u32string out;
    } cases[] = {
        {"ascii", "Ol", U"Ol"},
        {"two bytes", "Ol\xC3\xA1", U"Ol\u00E1"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x9A\x97", U"\U0001F697"},
        {"lone continuation",
         "a\x80"
         "b",
         U"a\uFFFD"
         "b"},
        {"truncated", "a\xC3", U"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(UiFont::decodeUtf8(c.in), c.out) << c.what;
}

struct TextTest : ::testing::Test {
    UiFont font;
    void SetUp() override {
        if (!font.ensureLoaded()) GTEST_SKIP() << "no font on this machine (set SCRAPDASH_FONT)";
    }
    std::vector<GlyphQuad> layout(const std::string& s, TextStyle st,
                                  LayoutRect box = {{0, 0}, {1000, 200}}) {
        std::vector<GlyphQuad> q;
        font.layout(s, st, box, q);
        return q;
    }
};

TEST_F(TextTest, NonAsciiTextMakesOneQuadPerVisibleGlyph) {
    TextStyle st;
    st.size = 60;
    auto q = layout("Olá São", st);
    ASSERT_EQ(q.size(), 6u);  // the space makes no quad
    EXPECT_EQ(q[2].codepoint, U'\u00E1');
    EXPECT_EQ(q[4].codepoint, U'\u00E3');
    // Left to right, on one baseline; the accent rises above the plain 'a' height.
    for (size_t i = 1; i < q.size(); ++i) EXPECT_GT(q[i].min.x, q[i - 1].min.x);
    auto plainA = layout("a", st);
    ASSERT_EQ(plainA.size(), 1u);
    EXPECT_GT(q[2].max.y, plainA[0].max.y + 5.0f);
    // Each glyph has its own atlas area.
    EXPECT_NE(q[2].uvMin, q[4].uvMin);
    EXPECT_GT(q[2].uvMax.x, q[2].uvMin.x);
    EXPECT_GT(q[2].uvMax.y, q[2].uvMin.y);
}

TEST_F(TextTest, SizeScalesAndBoldIsWider) {
    TextStyle small, big, bold;
    small.size = 30;
    big.size = 60;
    bold.size = 60;
    bold.bold = true;
    const float ws = font.measure("Money 123", small).x, wb = font.measure("Money 123", big).x;
    EXPECT_NEAR(wb, 2 * ws, 0.05f * wb);
    EXPECT_GT(font.measure("Money 123", bold).x, wb);
}

TEST_F(TextTest, AlignmentPlacesTheLineInTheBox) {
    const LayoutRect box{{0, 0}, {1000, 200}};
    TextStyle st;
    st.size = 50;
    const float w = font.measure("MAX", st).x;
    struct Case {
        UiAlign a;
        float left;  // expected pen start
    } cases[] = {{UiAlign::Left, 0}, {UiAlign::Center, (1000 - w) / 2}, {UiAlign::Right, 1000 - w}};
    for (const auto& c : cases) {
        st.align = c.a;
        auto q = layout("MAX", st, box);
        ASSERT_EQ(q.size(), 3u);
        // 'M' has a small left bearing: the quad starts just right of the pen.
        EXPECT_NEAR(q[0].min.x, c.left, 6.0f) << uiAlignName(c.a);
    }
    st.align = UiAlign::Top;
    const float topY = layout("MAX", st, box)[0].max.y;
    st.align = UiAlign::Bottom;
    const float bottomY = layout("MAX", st, box)[0].min.y;
    EXPECT_GT(topY, 170.0f);
    EXPECT_LE(topY, 200.0f);
    EXPECT_LT(bottomY, 30.0f);
    EXPECT_GE(bottomY, 0.0f);
}

TEST_F(TextTest, WrapsAtSpacesAndNewlines) {
    TextStyle st;
    st.size = 50;
    st.align = UiAlign::TopLeft;
    const float oneWord = font.measure("acabou", st).x;
    const LayoutRect narrow{{0, 0}, {oneWord * 1.5f, 400}};
    auto q = layout("acabou o dinheiro", st, narrow);
    ASSERT_EQ(q.size(), 15u);
    // "acabou o" fits in 1.5 words, "dinheiro" goes to the next line and starts at the left.
    EXPECT_NEAR(q[6].min.y, q[0].min.y, 1e-3f);  // the second "o" is on the first line
    EXPECT_LT(q[7].max.y, q[0].min.y);           // "d" starts the second
    EXPECT_LT(q[7].min.x, q[1].min.x);
    st.wrap = false;
    auto one = layout("acabou o dinheiro", st, narrow);
    EXPECT_NEAR(one.back().min.y, one.front().min.y, 12.0f);
    auto lines = layout("a\nb", st, narrow);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[1].max.y, lines[0].min.y);
}

struct LabelTest : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        if (!ui().font().ensureLoaded()) GTEST_SKIP() << "no font on this machine";
    }
};

TEST_F(LabelTest, LabelsDrawGlyphQuadsInsideTheirRectWithNormalisedAtlasCoordinates) {
    GameObject* o = element("Price", nullptr, {0, 0}, {600, 120});
    auto* label = o->addComponent<TextLabel>();
    label->text = "$1234";
    label->color = Color::yellow();
    const UiDrawList& list = ui().drawList();
    ASSERT_EQ(list.items.size(), 5u);
    ASSERT_NE(list.atlas, nullptr);
    EXPECT_EQ(list.atlas->pixels.size(), static_cast<size_t>(list.atlas->width * list.atlas->height));
    for (const auto& it : list.items) {
        EXPECT_EQ(it.shape, UiShape::Glyph);
        EXPECT_EQ(it.color, Color::yellow());
        // Inside the label's 300 x 60 pixel box around the centre.
        EXPECT_GE(it.min.x, 120.0f);
        EXPECT_LE(it.max.x, 420.0f);
        EXPECT_GE(it.min.y, 450.0f);
        EXPECT_LE(it.max.y, 510.0f);
        EXPECT_GE(it.uvMin.x, 0.0f);
        EXPECT_LE(it.uvMax.x, 1.0f);
        EXPECT_GE(it.uvMin.y, 0.0f);
        EXPECT_LE(it.uvMax.y, 1.0f);
        // The texels under the glyph are not empty.
        const int x = static_cast<int>((it.uvMin.x + it.uvMax.x) * 0.5f * list.atlas->width);
        int inked = 0;
        for (int y = static_cast<int>(it.uvMin.y * list.atlas->height);
             y < static_cast<int>(it.uvMax.y * list.atlas->height); ++y)
            inked += list.atlas->pixels[static_cast<size_t>(y) * list.atlas->width + x] > 128;
        EXPECT_GT(inked, 0);
    }
    // Text set by game code shows on the next draw list.
    label->setText("Olá");
    frame();
    EXPECT_EQ(ui().drawList().items.size(), 3u);
}

}  // namespace
