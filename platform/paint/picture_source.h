#pragma once
// What a backend asks of a game's pictures: each by the name its sprite carries, painted to
// fill an image of the pixel size asked for. The game hands its own to the backend.

#include <optional>
#include <string_view>

#include "platform/paint/art_image.h"

namespace platform::paint {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Nothing for a name it does not know. A button's looks are asked as "name:hover",
  // "name:pressed", "name:disabled"; nothing when it leaves a look to the caller.
  virtual std::optional<ArtImage> paint(std::string_view name, int width, int height) const = 0;
  // One flat colour: drawn a few pixels large and stretched.
  virtual bool isFlat(std::string_view name) const = 0;
};

// The pixels a flat picture is drawn at.
inline constexpr int kFlatPicturePixels = 4;

}  // namespace platform::paint
