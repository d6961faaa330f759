#pragma once
// The game's art, drawn by the program with cairo: every picture of the catalogue, drawn
// to fill an image of the pixel size asked for.

#include <optional>
#include <string_view>

#include "content/art_catalogue.h"
#include "platform/paint/art_image.h"
#include "platform/paint/picture_source.h"

namespace razuzo::content {

std::optional<platform::paint::ArtImage> drawArt(ArtRef art, int width, int height);
// The picture of a sprite name; nothing for a name the catalogue does not know. A button's
// hover, pressed and disabled looks ("name:hover") are left to the caller, which derives
// them from the base picture.
std::optional<platform::paint::ArtImage> drawArt(std::string_view name, int width, int height);
bool isFlatArt(std::string_view name);

// The catalogue's pictures as the backend asks for them.
class ArtPictures : public platform::paint::PictureSource {
 public:
  std::optional<platform::paint::ArtImage> paint(std::string_view name, int width, int height) const override {
    return drawArt(name, width, height);
  }
  bool isFlat(std::string_view name) const override { return isFlatArt(name); }
};
const ArtPictures& artPictures();

}  // namespace razuzo::content
