#pragma once
// The textures of drawn art, by sprite name (with a button look's suffix) and pixel size.
// The pictures come from the game's picture source. Names it does not know get a placeholder and one log line each;
// looks the art does not draw are made from the base picture.

#include <SDL.h>

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/button.h"
#include "platform/log.h"
#include "platform/paint/picture_source.h"
#include "platform/sdl/render_upload.h"

namespace platform::sdl {

struct ArtTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every pixel fully covered: the software renderer may copy it unblended
  // One colour throughout, as the texture holds it (storedPixel): a rectangle filled with it
  // draws the same picture.
  bool flat = false;
  std::uint32_t flatPixel = 0;
};

struct ArtRequest {
  std::string name;
  ButtonLook look = ButtonLook::Normal;
  int width = 1;
  int height = 1;
};

class TextureCache {
 public:
  // pictures may be null: every picture is then a placeholder.
  TextureCache(SDL_Renderer* renderer, Log* log, BlendSetup blend, const paint::PictureSource* pictures);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Made on first use; null only when the renderer cannot make textures.
  const ArtTexture* get(std::string_view name, ButtonLook look, int width, int height);
  // Makes what is missing, the pictures drawn on worker threads; returns how many were made.
  int prepare(const std::vector<ArtRequest>& requests);
  // Starts making what is missing on worker threads and returns at once: for pictures a
  // later frame will need, made without holding up this one. Each is put in the cache at
  // the end of the frame in which it is done; a get() for one still being made waits for
  // it rather than making it twice. Returns how many were started.
  int warm(const std::vector<ArtRequest>& requests);
  // Puts the pictures warm() has finished in the cache, at once; endFrame() does it as well.
  void collectWarmed() { adoptWarmed(false); }
  // Pictures started by warm() and not yet in the cache.
  std::size_t warming() const { return warming_.size(); }
  bool has(std::string_view name, ButtonLook look, int width, int height);

  // The pixels per world unit pictures are drawn for. Pictures not used since it last
  // changed are dropped a few frames later: they were made for the old size.
  void setDensity(float density);
  void endFrame();
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::string name;
    int width;
    int height;
  };
  struct KeyView {
    std::string_view name;
    int width;
    int height;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const;
    std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.name, k.width, k.height}); }
  };
  struct Equal {
    using is_transparent = void;
    static KeyView view(const Key& k) { return {k.name, k.width, k.height}; }
    static KeyView view(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = view(a);
      const KeyView y = view(b);
      return x.width == y.width && x.height == y.height && x.name == y.name;
    }
  };
  struct Entry {
    ArtTexture art;
    std::uint32_t epoch = 0;
  };
  // What a worker makes: the picture, or none when the base name is unknown.
  struct Made {
    std::vector<std::uint32_t> pixels;
    bool known = false;
  };
  struct Warming {
    std::string base;
    std::string full;
    int width;
    int height;
    std::future<Made> made;
  };

  std::string_view fullName(std::string_view name, ButtonLook look);
  Made make(std::string_view base, std::string_view full, ButtonLook look, int width, int height) const;
  const ArtTexture* install(std::string_view base, std::string_view full, int width, int height, Made made);
  // Puts warmed pictures in the cache: those done, or with `wait` every one.
  void adoptWarmed(bool wait);
  // The warmed picture of this key, waited for and put in the cache; null when none is on its way.
  const ArtTexture* adoptWarmed(std::string_view full, int width, int height);

  SDL_Renderer* renderer_;
  Log* log_;
  const paint::PictureSource* pictures_;
  BlendSetup blend_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::vector<Warming> warming_;
  std::unordered_set<std::string> reported_;  // unknown names already logged
  std::string nameBuffer_;
  std::uint32_t epoch_ = 0;
  float density_ = 0.0f;
  int framesSinceDensityChange_ = 0;
};

}  // namespace platform::sdl
