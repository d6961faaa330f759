/*
 * Turns strings into cached SDL textures and works out how a text wraps inside a box. get() draws
 * a line through SDL_ttf on its first request, converts it to premultiplied white and uploads it;
 * wrap() only measures, and keeps byte ranges instead of pictures. Both caches stamp entries with
 * the frame counter that endFrame() advances, so eviction depends on that call coming once a
 * frame. Both also draw on one set of open font faces.
 */
#include "platform/sdl/text_renderer.h"

#include <SDL.h>

#include <algorithm>

namespace platform::sdl {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Sizes come and go with the window; past this many open faces, start again.
constexpr std::size_t kMaxFonts = 48;
constexpr std::uint64_t kSweepEveryFrames = 60;

}  // namespace

// Takes a view, so a lookup builds no std::string; stored keys hash through the same code, as
// equal keys must give equal hashes. Size and weight share one number: size 20 gives 40 regular
// and 41 bold.
std::size_t TextRenderer::Hash::operator()(const KeyView& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  h ^= (static_cast<std::size_t>(k.pixelSize) << 1 | (k.bold ? 1u : 0u)) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(k.detail) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(k.limit) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, Log* log, BlendSetup blend)
    : renderer_(renderer), log_(log), blend_(blend) {
  // TTF_Init counts its calls, so each renderer holds one reference.
  ttfReady_ = TTF_Init() == 0;
  // A failed start is not fatal: get() then returns null, and wrap() puts each word on its own
  // line, having nothing to measure with.
  if (!ttfReady_ && log_) log_->write(std::string("text disabled: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
  clear();
  // The faces have to be closed before TTF_Quit() shuts the library down.
  for (auto& [key, face] : fonts_) TTF_CloseFont(face);
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

// Ends the life of every pointer from get() and reference from wrap(). The fonts stay open.
void TextRenderer::clear() {
  for (auto& [key, line] : lines_) {
    if (line.texture.texture) SDL_DestroyTexture(line.texture.texture);
  }
  lines_.clear();
  layouts_.clear();
}

// The outline is a setting of the face itself, so each outline width has its own face here.
// Opening a new face may close all the others, so a returned face is good only until the next
// call.
TTF_Font* TextRenderer::font(int pixelSize, bool bold, int outline) {
  const FontKey key{pixelSize, outline, bold};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [k, face] : fonts_) TTF_CloseFont(face);
    fonts_.clear();
  }
  TTF_Font* face = TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixelSize);
  if (!face) {
    // The failure is not cached: later calls try again, but it is logged once.
    if (!reportedMissingFont_ && log_) log_->write(std::string("font missing: ") + TTF_GetError());
    reportedMissingFont_ = true;
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(face, outline);
  fonts_.emplace(key, face);
  return face;
}

void TextRenderer::dropOldest() {
  auto oldest = std::min_element(lines_.begin(), lines_.end(),
                                 [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
  // A line of this frame may wait in the renderer's batch: its texture must live.
  if (oldest == lines_.end() || oldest->second.lastUsed == frame_) return;
  if (oldest->second.texture.texture) SDL_DestroyTexture(oldest->second.texture.texture);
  lines_.erase(oldest);
}

const TextTexture* TextRenderer::get(std::string_view text, int pixelSize, bool bold, int outlinePixels) {
  if (text.empty() || !ttfReady_ || pixelSize < 1) return nullptr;
  const KeyView view{text, pixelSize, outlinePixels, 0, bold};
  if (auto it = lines_.find(view); it != lines_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture.texture ? &it->second.texture : nullptr;
  }
  TTF_Font* face = font(pixelSize, bold, outlinePixels);
  if (!face) return nullptr;

  if (lines_.size() >= kMaxLines) dropOldest();
  Line line;
  line.lastUsed = frame_;
  ++rendered_;
  const std::string terminated(text);
  if (SDL_Surface* surface = TTF_RenderUTF8_Blended(face, terminated.c_str(), SDL_Color{255, 255, 255, 255})) {
    // Blended text is ARGB8888 with the coverage in alpha; as premultiplied white that is
    // the coverage in every channel.
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surface) == 0) {
      const int w = surface->w;
      const int h = surface->h;
      pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, in bytes, as SDL may pad them beyond w pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) {
          // The product copies the alpha byte into all four bytes: 0x80 becomes 0x80808080.
          pixels_[static_cast<std::size_t>(y * w + x)] = (row[x] >> 24) * 0x01010101u;
        }
      }
      SDL_UnlockSurface(surface);
      line.texture.texture = uploadPremultiplied(renderer_, blend_, pixels_.data(), w, h);
      line.texture.width = w;
      line.texture.height = h;
    }
    SDL_FreeSurface(surface);
  }
  // A line that failed to render or upload is stored too, with a null texture, so the failure is
  // not repeated every frame.
  auto [it, inserted] = lines_.emplace(Key{terminated, pixelSize, outlinePixels, 0, bold}, line);
  return it->second.texture.texture ? &it->second.texture : nullptr;
}

// Height is measured once per weight at size 100 and taken as proportional to size: a height of
// 120 gives a ratio of 1.2, so a 36 pixel line gets size 30. Without a font the ratio stays 0 and
// the line height itself serves as the size.
int TextRenderer::sizeForLineHeight(int linePixels, bool bold) {
  float& ratio = heightPerSize_[bold ? 1 : 0];
  if (ratio == 0.0f && ttfReady_) {
    constexpr int kProbeSize = 100;
    if (TTF_Font* probe = font(kProbeSize, bold, 0)) {
      ratio = static_cast<float>(TTF_FontHeight(probe)) / static_cast<float>(kProbeSize);
    }
  }
  const float size = ratio > 0.0f ? static_cast<float>(linePixels) / ratio : static_cast<float>(linePixels);
  return std::max(1, static_cast<int>(std::lround(size)));
}

int TextRenderer::widthOf(TTF_Font* face, std::string_view text) {
  measured_.assign(text);
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(face, measured_.c_str(), &width, &height) != 0) return 0;
  return width;
}

void TextRenderer::breakLines(std::string_view text, TTF_Font* face, int maxWidth, std::vector<TextSpan>& spans) {
  spans.clear();
  auto isSpace = [](char c) { return c == ' ' || c == '\n'; };
  // Greedy: each word joins the current line while the whole line still fits.
  std::size_t lineStart = 0;
  std::size_t lineEnd = 0;  // lineStart == lineEnd: the line has no word yet
  std::size_t i = 0;
  while (i < text.size()) {
    if (isSpace(text[i])) {
      if (text[i] == '\n') {
        // A line feed closes the line even when it is empty: a, two line feeds and b give the
        // spans {0, 1}, {2, 0} and {3, 1}.
        spans.push_back({lineStart, lineEnd - lineStart});
        lineStart = lineEnd = i + 1;
      }
      ++i;
      continue;
    }
    std::size_t wordEnd = i;
    while (wordEnd < text.size() && !isSpace(text[wordEnd])) ++wordEnd;
    if (lineEnd == lineStart) {
      // The first word is taken unmeasured, so one wider than maxWidth is still placed; starting
      // at i leaves out the spaces before it.
      lineStart = i;
      lineEnd = wordEnd;
    } else if (face && widthOf(face, text.substr(lineStart, wordEnd - lineStart)) <= maxWidth) {
      lineEnd = wordEnd;
    } else {
      spans.push_back({lineStart, lineEnd - lineStart});
      lineStart = i;
      lineEnd = wordEnd;
    }
    i = wordEnd;
  }
  if (lineEnd > lineStart) spans.push_back({lineStart, lineEnd - lineStart});
}

// The reference returned lasts until its entry is erased by a later wrap() at the limit,
// endFrame() or clear().
const TextRenderer::Wrapped& TextRenderer::wrap(std::string_view text, int pixelSize, bool bold, int maxWidth,
                                                int maxHeight) {
  const KeyView view{text, pixelSize, maxWidth, maxHeight, bold};
  if (auto it = layouts_.find(view); it != layouts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.wrapped;
  }
  if (layouts_.size() >= kMaxLines) {
    layouts_.erase(std::min_element(layouts_.begin(), layouts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUsed < b.second.lastUsed;
    }));
  }
  Layout layout;
  layout.lastUsed = frame_;
  Wrapped& wrapped = layout.wrapped;
  // Whether the lines at a size stack within the height; leaves them in `wrapped`.
  auto fits = [&](int size) {
    TTF_Font* face = ttfReady_ ? font(size, bold, 0) : nullptr;
    breakLines(text, face, maxWidth, wrapped.spans);
    wrapped.pixelSize = size;
    return !face || TTF_FontHeight(face) * static_cast<int>(wrapped.spans.size()) <= maxHeight;
  };
  const int largest = std::max(1, pixelSize);
  const int smallest = std::min(largest, kSmallestWrapSize);
  if (!fits(largest)) {
    // The largest size that fits lies in [low, high), if any does.
    int low = smallest;
    int high = largest;
    // Between 6 and 20, with 14 the largest that fits, the sizes tried are 13, 16, 14 and 15.
    while (high - low > 1) {
      const int middle = (low + high) / 2;
      (fits(middle) ? low : high) = middle;
    }
    // The last size tried may be one that failed, so the lines are broken again at low. If nothing
    // fitted, low is still the smallest size and its lines are kept although they overflow.
    fits(low);
  }
  auto [it, inserted] =
      layouts_.emplace(Key{std::string(text), pixelSize, maxWidth, maxHeight, bold}, std::move(layout));
  return it->second.wrapped;
}

void TextRenderer::endFrame() {
  ++frame_;
  if (frame_ % kSweepEveryFrames != 0) return;
  for (auto it = lines_.begin(); it != lines_.end();) {
    // With a sweep every 60 frames, an unused line goes 181 to 240 frames after its last use.
    if (frame_ - it->second.lastUsed > kFramesKept) {
      if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts_, [this](const auto& entry) { return frame_ - entry.second.lastUsed > kFramesKept; });
}

}  // namespace platform::sdl
