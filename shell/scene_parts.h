#pragma once
// The pieces both scenes are built from: a placed object, a picture, a text line with the
// scenes' shadow, and a button with its picture. Layout numbers stay with each scene.

#include <functional>
#include <string>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/image_element.h"
#include "platform/sprite.h"
#include "platform/text_label.h"

namespace razuzo {

platform::GameObject& place(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                            platform::Vec3 at);
platform::ImageElement& addImage(platform::GameObject& object, const platform::Sprite& sprite, platform::Vec2 size);
// Bold, with a small drop shadow, so it reads on the cloth and on panels alike.
platform::TextLabel& addText(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                             platform::Vec3 at, const std::string& text, float fontSize, platform::Vec2 box,
                             float shadowDrop = 0.04f);
// The picture is the button's face and its hit area.
platform::Button& addButton(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                            platform::Vec3 at, const platform::Sprite& sprite, platform::Vec2 size,
                            std::function<void()> onClick);

}  // namespace razuzo
