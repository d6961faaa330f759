/*
 * Builds scene objects in small steps that rest on each other: an object is created under its
 * parent and moved to its place, then a picture, a label or a button is added to it. Each helper
 * returns a reference to what it made, so the caller can set what the arguments leave out, such as
 * a label's colour or alignment.
 */
#include "shell/scene_parts.h"

namespace razuzo {

platform::GameObject& place(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                            platform::Vec3 at) {
  platform::GameObject& object = engine.createObject(name, &parent);
  object.setLocalPosition(at);
  return object;
}

platform::ImageElement& addImage(platform::GameObject& object, const platform::Sprite& sprite, platform::Vec2 size) {
  auto& image = object.addComponent<platform::ImageElement>();
  image.sprite = sprite;
  image.size = size;
  return image;
}

platform::TextLabel& addText(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                             platform::Vec3 at, const std::string& text, float fontSize, platform::Vec2 box,
                             float shadowDrop) {
  auto& label = place(engine, parent, name, at).addComponent<platform::TextLabel>();
  label.text = text;
  label.fontSize = fontSize;
  label.size = box;
  label.bold = true;
  // Negative because y points up: a drop of 0.04 puts the shadow 0.04 lower, and 0 puts it right
  // behind the letters.
  label.shadowOffset = {0.0f, -shadowDrop};
  return label;
}

platform::Button& addButton(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                            platform::Vec3 at, const platform::Sprite& sprite, platform::Vec2 size,
                            std::function<void()> onClick) {
  platform::GameObject& object = place(engine, parent, name, at);
  addImage(object, sprite, size);
  auto& button = object.addComponent<platform::Button>();
  button.hitSize = size;
  button.onClick = std::move(onClick);
  return button;
}

}  // namespace razuzo
