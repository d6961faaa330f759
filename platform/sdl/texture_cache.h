#pragma once
// The textures of drawn art, by sprite name (with a button look's suffix) and pixel size.
// The pictures come from the game's picture source. Names it does not know get a placeholder and one log line each;
// looks the art does not draw are made from the base picture.

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
  // Starts making what is missing on worker threads (a few, behind the frames) and returns at
  // once: for pictures a later frame will need, made without holding up this one. Each comes
  // into the cache at the end of a frame after it is done, a few milliseconds' worth a frame;
  // a get() for one still on its way makes it at once if no worker has begun it, or waits for
  // the worker that has, rather than making it twice. Returns how many were started.
  int warm(const std::vector<ArtRequest>& requests);
  // Puts pictures warm() has finished in the cache, as many as a frame's share of time
  // allows; endFrame() does it as well.
  void collectWarmed() { adoptWarmed(false); }
  // Pictures started by warm() and not yet in the cache.
  std::size_t warming() const { return warming_.size(); }
  bool has(std::string_view name, ButtonLook look, int width, int height);
  // The picture if it is made already (null otherwise, or when it has no texture); makes none.
  const ArtTexture* find(std::string_view name, ButtonLook look, int width, int height);

  // The picture's pixels as its texture holds them (a placeholder's for a name the art does not
  // know), painted anew and kept by nobody here: for a caller that draws a picture its own way.
  std::vector<std::uint32_t> storedPixels(std::string_view name, ButtonLook look, int width, int height);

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
  // What a worker makes: the picture in the texture's own form, or none when the base name
  // is unknown.
  struct Made {
    std::vector<std::uint32_t> pixels;
    bool known = false;
    bool opaque = false;
    bool flat = false;
  };
  enum class JobState { Waiting, Making, Made };
  struct Job {
    std::string base;
    std::string full;
    ButtonLook look = ButtonLook::Normal;
    int width;
    int height;
    std::atomic<JobState> state{JobState::Waiting};  // Made is set under the workers' mutex
    Made made;
  };

  std::string_view fullName(std::string_view name, ButtonLook look);
  // Paints and readies the pixels for upload; safe on any thread.
  Made make(std::string_view base, std::string_view full, ButtonLook look, int width, int height) const;
  const ArtTexture* install(std::string_view base, std::string_view full, int width, int height, Made made);
  // Puts warmed pictures in the cache: those done, a frame's share of them, or with `wait` every one.
  void adoptWarmed(bool wait);
  // The warmed picture of this key, made or waited for and put in the cache; null when none is on its way.
  const ArtTexture* adoptWarmed(std::string_view full, int width, int height);
  // The job's picture: made here if no worker has begun it, else waited for.
  Made& takeOver(Job& job);
  void workerLoop();
  void stopWorkers();

  SDL_Renderer* renderer_;
  Log* log_;
  const paint::PictureSource* pictures_;
  BlendSetup blend_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::vector<std::shared_ptr<Job>> warming_;  // in the order started
  // The workers of warm(): started with the first, ended with the cache.
  std::mutex jobsMutex_;
  std::condition_variable jobsQueued_;
  std::condition_variable jobsMade_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  std::unordered_set<std::string> reported_;  // unknown names already logged
  std::string nameBuffer_;
  std::uint32_t epoch_ = 0;
  float density_ = 0.0f;
  int framesSinceDensityChange_ = 0;
};

}  // namespace platform::sdl
