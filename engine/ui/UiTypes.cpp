/*
 * Enters the UI enumerations and components in the type registry under the names they go by as
 * text. The enumerations come first, then the components in an order where a base precedes the
 * types derived from it. A static flag makes later calls return at once.
 */
#include "engine/ui/UiTypes.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/CameraPad.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DeviceHint.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSounds.h"

namespace engine {

void RegisterUiTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call made during registration would return too instead of
    // registering twice. It is a plain bool without a lock, so callers on several threads would
    // have to order their calls themselves.
    done = true;

    // The string is separate from the enumerator: renaming the enumerator in C++ leaves the
    // registered name alone, while changing the string changes what text has to say.
    EnumNames::Register<Canvas::ScreenMatchMode>(
        {{"Expand", Canvas::ScreenMatchMode::Expand},
         {"MatchWidthOrHeight", Canvas::ScreenMatchMode::MatchWidthOrHeight}});
    EnumNames::Register<Image::Type>({{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
    EnumNames::Register<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                            {"Vertical", Image::FillMethod::Vertical},
                                            {"Radial360", Image::FillMethod::Radial360}});
    EnumNames::Register<Text::Alignment>({{"UpperLeft", Text::Alignment::UpperLeft},
                                          {"UpperCenter", Text::Alignment::UpperCenter},
                                          {"UpperRight", Text::Alignment::UpperRight},
                                          {"MiddleLeft", Text::Alignment::MiddleLeft},
                                          {"MiddleCenter", Text::Alignment::MiddleCenter},
                                          {"MiddleRight", Text::Alignment::MiddleRight},
                                          {"LowerLeft", Text::Alignment::LowerLeft},
                                          {"LowerCenter", Text::Alignment::LowerCenter},
                                          {"LowerRight", Text::Alignment::LowerRight}});
    // A new enumerator needs its own pair here before it has a name in the registry.
    EnumNames::Register<Slider::Direction>({{"LeftToRight", Slider::Direction::LeftToRight},
                                            {"RightToLeft", Slider::Direction::RightToLeft},
                                            {"BottomToTop", Slider::Direction::BottomToTop},
                                            {"TopToBottom", Slider::Direction::TopToBottom}});

    // Bases before the types built on them.
    RegisterComponent<RectTransform, Component>("RectTransform");
    // Component and Behaviour serve as bases here but are not registered by this function, so the
    // rule above needs them in place before the call.
    RegisterComponent<Canvas, Behaviour>("Canvas");
    RegisterComponent<RectMask, Behaviour>("RectMask");
    RegisterComponent<UiSounds, Behaviour>("UiSounds");
    // Has to stay above Image, RawImage and Text, which name it as their base.
    RegisterComponent<Graphic, Behaviour>("Graphic");
    RegisterComponent<Image, Graphic>("Image");
    RegisterComponent<RawImage, Graphic>("RawImage");
    RegisterComponent<Text, Graphic>("Text");
    // Has to stay above Button, Slider and Toggle for the same reason.
    RegisterComponent<Selectable, Behaviour>("Selectable");
    RegisterComponent<Button, Selectable>("Button");
    RegisterComponent<Slider, Selectable>("Slider");
    RegisterComponent<Toggle, Selectable>("Toggle");
    // From here on the types derive straight from Behaviour, and none is a base of another, so
    // their order among themselves is free.
    RegisterComponent<ScrollRect, Behaviour>("ScrollRect");
    RegisterComponent<OnScreenJoystick, Behaviour>("OnScreenJoystick");
    RegisterComponent<CameraPad, Behaviour>("CameraPad");
    RegisterComponent<HoldButton, Behaviour>("HoldButton");
    RegisterComponent<DeviceHint, Behaviour>("DeviceHint");
}

} // namespace engine
