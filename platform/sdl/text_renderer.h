#pragma once
// Lines of text as textures, from the DejaVu fonts through SDL_ttf. A line is rendered once
// in white coverage and coloured by the vertex colours, so a fade or a colour change makes
// no new texture; lines unused for a few seconds of frames are dropped, as amounts change
// their text every frame while they count.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/render_upload.h"

namespace platform::sdl {

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// One line of a wrapped text: bytes [offset, offset + length) of it.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

class TextRenderer {
 public:
  static constexpr std::size_t kMaxLines = 512;
  static constexpr std::uint64_t kFramesKept = 180;

  TextRenderer(SDL_Renderer* renderer, Log* log, BlendSetup blend);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The line at a font size in pixels; with an outline, only the outlined glyphs, which are
  // 2 x outline pixels wider and taller than the plain line. Null for an empty line or
  // when the font is missing.
  const TextTexture* get(std::string_view text, int pixelSize, bool bold, int outlinePixels);
  // The font size whose line (ascent to descent) is this many pixels high.
  int sizeForLineHeight(int linePixels, bool bold);
  // The text broken at spaces (and line feeds) into lines no wider than maxWidth pixels (a
  // word wider than that gets a line of its own), at the largest font size up to pixelSize
  // whose lines also stack within maxHeight, but no smaller than kSmallestWrapSize. Kept
  // like the lines, so a label that does not change is measured once.
  struct Wrapped {
    int pixelSize = 0;
    std::vector<TextSpan> spans;
  };
  static constexpr int kSmallestWrapSize = 6;
  const Wrapped& wrap(std::string_view text, int pixelSize, bool bold, int maxWidth, int maxHeight);
  void endFrame();
  void clear();
  std::size_t size() const { return lines_.size(); }
  std::uint64_t rendered() const { return rendered_; }

 private:
  // `detail` is the outline in pixels for a line, the width allowed for a wrap; `limit`
  // the height allowed for a wrap.
  struct Key {
    std::string text;
    int pixelSize;
    int detail;
    int limit;
    bool bold;
  };
  struct KeyView {
    std::string_view text;
    int pixelSize;
    int detail;
    int limit;
    bool bold;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const;
    std::size_t operator()(const Key& k) const {
      return (*this)(KeyView{k.text, k.pixelSize, k.detail, k.limit, k.bold});
    }
  };
  struct Equal {
    using is_transparent = void;
    static KeyView view(const Key& k) { return {k.text, k.pixelSize, k.detail, k.limit, k.bold}; }
    static KeyView view(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = view(a);
      const KeyView y = view(b);
      return x.pixelSize == y.pixelSize && x.detail == y.detail && x.limit == y.limit && x.bold == y.bold &&
             x.text == y.text;
    }
  };
  struct Line {
    TextTexture texture;
    std::uint64_t lastUsed = 0;
  };
  struct Layout {
    Wrapped wrapped;
    std::uint64_t lastUsed = 0;
  };
  struct FontKey {
    int pixelSize;
    int outline;
    bool bold;
    friend bool operator==(const FontKey&, const FontKey&) = default;
  };
  struct FontHash {
    std::size_t operator()(const FontKey& k) const {
      return static_cast<std::size_t>(k.pixelSize) * 131u + static_cast<std::size_t>(k.outline) * 7u +
             (k.bold ? 1u : 0u);
    }
  };

  TTF_Font* font(int pixelSize, bool bold, int outline);
  // Drops the line used longest ago, unless every line is in use this frame.
  void dropOldest();
  int widthOf(TTF_Font* face, std::string_view text);
  void breakLines(std::string_view text, TTF_Font* face, int maxWidth, std::vector<TextSpan>& spans);

  SDL_Renderer* renderer_;
  Log* log_;
  BlendSetup blend_;
  bool ttfReady_ = false;
  bool reportedMissingFont_ = false;
  std::uint64_t frame_ = 0;
  std::uint64_t rendered_ = 0;
  std::unordered_map<Key, Line, Hash, Equal> lines_;
  std::unordered_map<Key, Layout, Hash, Equal> layouts_;
  float heightPerSize_[2] = {0.0f, 0.0f};  // regular, bold
  std::string measured_;                   // the text measured, terminated for SDL_ttf
  std::unordered_map<FontKey, TTF_Font*, FontHash> fonts_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace platform::sdl
