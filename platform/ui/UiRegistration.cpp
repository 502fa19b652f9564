#include "platform/ui/UiRegistration.h"

#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LandscapeRect.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace engine {

// Enums of the UI are written by name in scene files.
template <class E>
struct NamedEnumCodec {
    struct Entry {
        E value;
        const char* name;
    };
    template <size_t N>
    static void read(const FieldValue& j, E& out, LoadContext& ctx, const Entry (&table)[N],
                     const char* what) {
        if (j.isString()) {
            for (const auto& e : table)
                if (j.asString() == e.name) {
                    out = e.value;
                    return;
                }
        }
        std::string names;
        for (const auto& e : table) names += std::string(names.empty() ? "" : ", ") + e.name;
        ctx.error(std::string("expected ") + what + " (" + names + ")");
    }
    template <size_t N>
    static FieldData write(E v, const Entry (&table)[N]) {
        for (const auto& e : table)
            if (e.value == v) return e.name;
        return nullptr;
    }
};

namespace {
// These strings are what scene files contain. Renaming an enumerator in C++ is harmless as long as
// its string stays, while changing a string makes scenes that use the old one fail to read.
constexpr NamedEnumCodec<ImageShape>::Entry kShapes[] = {{ImageShape::Rect, "Rect"},
                                                         {ImageShape::Rounded, "Rounded"},
                                                         {ImageShape::Circle, "Circle"},
                                                         {ImageShape::Ring, "Ring"}};
constexpr NamedEnumCodec<CanvasMode>::Entry kModes[] = {{CanvasMode::ScreenSpace, "ScreenSpace"},
                                                        {CanvasMode::WorldSpace, "WorldSpace"}};
constexpr NamedEnumCodec<SliderDirection>::Entry kDirections[] = {
    {SliderDirection::LeftToRight, "LeftToRight"},
    {SliderDirection::RightToLeft, "RightToLeft"},
    {SliderDirection::BottomToTop, "BottomToTop"},
    {SliderDirection::TopToBottom, "TopToBottom"}};
}  // namespace

template <>
struct FieldCodec<ImageShape> {
    static constexpr const char* kName = "ImageShape";
    static void read(const FieldValue& j, ImageShape& o, LoadContext& c) {
        NamedEnumCodec<ImageShape>::read(j, o, c, kShapes, "an image shape");
    }
    static FieldData write(ImageShape v) { return NamedEnumCodec<ImageShape>::write(v, kShapes); }
};

template <>
struct FieldCodec<CanvasMode> {
    static constexpr const char* kName = "CanvasMode";
    static void read(const FieldValue& j, CanvasMode& o, LoadContext& c) {
        NamedEnumCodec<CanvasMode>::read(j, o, c, kModes, "a canvas mode");
    }
    static FieldData write(CanvasMode v) { return NamedEnumCodec<CanvasMode>::write(v, kModes); }
};

template <>
struct FieldCodec<SliderDirection> {
    static constexpr const char* kName = "SliderDirection";
    static void read(const FieldValue& j, SliderDirection& o, LoadContext& c) {
        NamedEnumCodec<SliderDirection>::read(j, o, c, kDirections, "a slider direction");
    }
    static FieldData write(SliderDirection v) {
        return NamedEnumCodec<SliderDirection>::write(v, kDirections);
    }
};

template <>
struct FieldCodec<UiAlign> {
    static constexpr const char* kName = "UiAlign";
    static void read(const FieldValue& j, UiAlign& o, LoadContext& c) {
        if (j.isString() && uiAlignFromName(j.asString(), o)) return;
        c.error(
            "expected an alignment (TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, "
            "BottomRight)");
    }
    static FieldData write(UiAlign v) { return uiAlignName(v); }
};

void registerUiComponents(ComponentRegistry& r) {
    // Canvases lay their trees out in on start; running first lets every other
    // component read placed rectangles and positions in its own on start.
    r.add<Canvas>("Canvas")
        .order(-1000)
        .field("renderMode", &Canvas::renderMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .readonly("scaleFactor", &Canvas::scaleFactor);

    r.add<UiRect>("UiRect")
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .property("anchoredPosition", &UiRect::anchoredPosition, &UiRect::setAnchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta)
        .field("ignoreLayout", &UiRect::ignoreLayout)
        .method("SetAnchoredPosition", &UiRect::setAnchoredPosition)
        .method("SetSizeDelta", &UiRect::setSizeDelta);
    r.add<LandscapeRect>("LandscapeRect")
        .field("anchorMin", &LandscapeRect::anchorMin)
        .field("anchorMax", &LandscapeRect::anchorMax)
        .field("pivot", &LandscapeRect::pivot)
        .field("anchoredPosition", &LandscapeRect::anchoredPosition)
        .field("sizeDelta", &LandscapeRect::sizeDelta)
        .readonly("landscape", &LandscapeRect::landscape);

    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("shape", &Image::shape)
        .field("cornerRadius", &Image::cornerRadius)
        .field("thickness", &Image::thickness)
        .field("raycastTarget", &Image::raycastTarget)
        .method("SetColor", &Image::setColor);

    r.add<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("color", &TextLabel::color)
        .field("alignment", &TextLabel::alignment)
        .field("bold", &TextLabel::bold)
        .field("wrap", &TextLabel::wrap)
        .field("lineSpacing", &TextLabel::lineSpacing)
        .field("raycastTarget", &TextLabel::raycastTarget)
        .method("SetText", &TextLabel::setText);

    // Bounds before the value, so a scene's value is clamped to the scene's range.
    r.add<ProgressSlider>("ProgressSlider")
        .property("minValue", &ProgressSlider::minValue, &ProgressSlider::setMinValue)
        .property("maxValue", &ProgressSlider::maxValue, &ProgressSlider::setMaxValue)
        .property("value", &ProgressSlider::value, &ProgressSlider::setValue)
        .field("fillRect", &ProgressSlider::fillRect)
        .field("fillColor", &ProgressSlider::fillColor)
        .field("backgroundColor", &ProgressSlider::backgroundColor)
        .field("shape", &ProgressSlider::shape)
        .field("cornerRadius", &ProgressSlider::cornerRadius)
        .field("direction", &ProgressSlider::direction)
        .field("interactable", &ProgressSlider::interactable)
        .field("onValueChanged", &ProgressSlider::onValueChanged)
        .method("SetValue", &ProgressSlider::setValue)
        .method("SetMaxValue", &ProgressSlider::setMaxValue)
        .method("SetMinValue", &ProgressSlider::setMinValue);

    r.add<Button>("Button")
        .property("interactable", &Button::interactable, &Button::setInteractable)
        .field("onClick", &Button::onClick)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .readonly("pressed", &Button::pressed)
        .method("SetInteractable", &Button::setInteractable)
        .method("Click", &Button::click);

    r.add<PointerArea>("PointerArea")
        .field("onPointerDown", &PointerArea::onPointerDown)
        .field("onDrag", &PointerArea::onDrag)
        .field("onPointerUp", &PointerArea::onPointerUp)
        .field("raycastTarget", &PointerArea::raycastTarget)
        .readonly("pressed", &PointerArea::pressed);

    r.add<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .field("spacing", &HorizontalLayoutGroup::spacing)
        .field("paddingLeft", &HorizontalLayoutGroup::paddingLeft)
        .field("paddingRight", &HorizontalLayoutGroup::paddingRight)
        .field("paddingTop", &HorizontalLayoutGroup::paddingTop)
        .field("paddingBottom", &HorizontalLayoutGroup::paddingBottom)
        .field("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .field("childControlWidth", &HorizontalLayoutGroup::childControlWidth)
        .field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
}

}  // namespace engine
