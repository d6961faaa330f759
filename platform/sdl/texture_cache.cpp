/*
 * Paints named pictures at exact pixel sizes and keeps them as SDL textures, keyed by name, look
 * and size. make() only computes pixels and may run on any thread; install() uploads them and
 * belongs to the renderer's thread. get() paints a missing picture on the spot, prepare() paints a
 * batch on several threads and waits, and warm() leaves it to background workers whose results
 * endFrame() takes in a few at a time. A change of density starts a new epoch, and pictures unused
 * since then are dropped some frames later.
 */
#include "platform/sdl/texture_cache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace platform::sdl {

namespace {

// A few seconds of frames at the new density before the old pictures go, so a window
// dragged through many sizes does not keep one set of pictures per size.
constexpr int kFramesBeforeStaleSweep = 120;
// Workers of warm(): few enough to leave the frames their core, and the sound its own.
constexpr unsigned kWarmWorkers = 2;
// What taking warmed pictures in may add to a frame: a picture of the whole screen is about a
// millisecond to upload; smaller ones far less.
constexpr double kAdoptSecondsPerFrame = 0.002;

std::string_view lookSuffix(ButtonLook look) {
  switch (look) {
    case ButtonLook::Hover: return ":hover";
    case ButtonLook::Pressed: return ":pressed";
    case ButtonLook::Disabled: return ":disabled";
    case ButtonLook::Normal: break;
  }
  return {};
}

// Looks the art does not draw, made from the base picture in premultiplied space.
void deriveLook(std::vector<std::uint32_t>& pixels, ButtonLook look) {
  for (std::uint32_t& p : pixels) {
    const std::uint32_t a = p >> 24;
    std::uint32_t r = (p >> 16) & 0xFFu;
    std::uint32_t g = (p >> 8) & 0xFFu;
    std::uint32_t b = p & 0xFFu;
    std::uint32_t na = a;
    switch (look) {
      case ButtonLook::Hover:  // a fifth of the way to white
        // White at this opacity is (a, a, a) when premultiplied: 100 at alpha 200 becomes 120. No
        // channel may exceed a, or the unsigned difference would wrap.
        r += (a - r) / 5;
        g += (a - g) / 5;
        b += (a - b) / 5;
        break;
      case ButtonLook::Pressed:
        r = r * 3 / 4;
        g = g * 3 / 4;
        b = b * 3 / 4;
        break;
      case ButtonLook::Disabled: {  // grey, at half opacity
        // The weights add up to 256, so the grey is never above alpha, and halving both keeps it
        // so. Opaque 200, 200, 200 becomes 100 at alpha 127.
        const std::uint32_t grey = (r * 77 + g * 150 + b * 29) >> 8;
        r = g = b = grey / 2;
        na = a / 2;
        break;
      }
      case ButtonLook::Normal: break;
    }
    p = (na << 24) | (r << 16) | (g << 8) | b;
  }
}

// Stands in for art that is unknown or of the wrong size: a chequer inside a white border. The
// minimum of 2 keeps the cell, a divisor below, from being 0. At 120 x 60 the cells are 10 pixels
// and the border is 1.
std::vector<std::uint32_t> placeholderPixels(int width, int height) {
  constexpr std::uint32_t kMagenta = 0xFFFF00FFu;
  constexpr std::uint32_t kBlack = 0xFF000000u;
  constexpr std::uint32_t kBorder = 0xFFFFFFFFu;
  const int shorter = std::min(width, height);
  const int cell = std::max(2, shorter / 6);
  const int border = std::max(1, shorter / 40);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x < border || y < border || x >= width - border || y >= height - border;
      const bool odd = ((x / cell) + (y / cell)) % 2 != 0;
      pixels[static_cast<std::size_t>(y * width + x)] = edge ? kBorder : (odd ? kBlack : kMagenta);
    }
  }
  return pixels;
}

}  // namespace

// The look has no term of its own, as its suffix is already part of the name.
std::size_t TextureCache::Hash::operator()(const KeyView& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.name);
  h ^= static_cast<std::size_t>(k.width) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(k.height) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return h;
}

TextureCache::TextureCache(SDL_Renderer* renderer, Log* log, BlendSetup blend, const paint::PictureSource* pictures)
    : renderer_(renderer), log_(log), pictures_(pictures), blend_(blend) {}

TextureCache::~TextureCache() {
  clear();
  stopWorkers();
}

void TextureCache::stopWorkers() {
  {
    // Set under the mutex, so a worker between testing its condition and falling asleep cannot
    // miss the wake-up. Jobs still in queue_ are left undone.
    const std::lock_guard<std::mutex> lock(jobsMutex_);
    stopping_ = true;
  }
  jobsQueued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void TextureCache::clear() {
  // Pictures on their way were made for what is being forgotten: those no worker has begun
  // are left undone, the others waited for.
  for (const std::shared_ptr<Job>& job : warming_) {
    JobState waiting = JobState::Waiting;
    // Marking a job Made without pixels gives it up: a worker that later pops it from queue_ finds
    // it no longer Waiting and skips it.
    if (job->state.compare_exchange_strong(waiting, JobState::Made)) continue;
    std::unique_lock<std::mutex> lock(jobsMutex_);
    jobsMade_.wait(lock, [&] { return job->state.load() == JobState::Made; });
  }
  warming_.clear();
  for (auto& [key, entry] : entries_) {
    if (entry.art.texture) SDL_DestroyTexture(entry.art.texture);
  }
  entries_.clear();
}

// The result points into `name` or into nameBuffer_, which the next call with a look other than
// Normal overwrites, so callers that need it longer copy it. The shared buffer also ties this to
// one thread.
std::string_view TextureCache::fullName(std::string_view name, ButtonLook look) {
  const std::string_view suffix = lookSuffix(look);
  if (suffix.empty()) return name;
  nameBuffer_.assign(name);
  nameBuffer_.append(suffix);
  return nameBuffer_;
}

// Runs on several threads at once, so it changes no cache state, and the picture source has to
// bear concurrent calls. A look the art draws itself wins; otherwise the base picture is painted
// and recoloured. `known` stays false when neither can be painted, and the caller puts in the
// placeholder.
TextureCache::Made TextureCache::make(std::string_view base, std::string_view full, ButtonLook look, int width,
                                      int height) const {
  Made made;
  if (!pictures_) return made;
  if (full != base) {
    if (auto art = pictures_->paint(full, width, height)) {
      made.pixels = std::move(art->pixels);
      made.known = true;
    }
  }
  if (!made.known) {
    if (auto art = pictures_->paint(base, width, height)) {
      made.pixels = std::move(art->pixels);
      made.known = true;
      if (full != base) deriveLook(made.pixels, look);
    }
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!made.known || made.pixels.size() != count) return made;
  made.opaque = std::all_of(made.pixels.begin(), made.pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFFu; });
  // isFlat() is asked about the base name only, and a look drawn separately need not be flat, so
  // the pixels are compared as well.
  if (pictures_->isFlat(base)) {
    const std::uint32_t first = made.pixels.front();
    made.flat = std::all_of(made.pixels.begin(), made.pixels.end(), [first](std::uint32_t p) { return p == first; });
  }
  storePixels(blend_, made.pixels.data(), made.pixels.size());
  return made;
}

// A placeholder is stored like real art, so an unknown picture is not painted again on every
// frame. Art of the wrong size gets the placeholder too, but no log line.
const ArtTexture* TextureCache::install(std::string_view base, std::string_view full, int width, int height,
                                        Made made) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!made.known || made.pixels.size() != count) {
    if (!made.known && reported_.emplace(base).second && log_) {
      log_->write("no art for sprite \"" + std::string(base) + "\"");
    }
    made.pixels = placeholderPixels(width, height);  // opaque: its form is the same stored
    made.opaque = true;
    made.flat = false;
  }
  Entry entry;
  entry.epoch = epoch_;
  entry.art.width = width;
  entry.art.height = height;
  entry.art.opaque = made.opaque;
  entry.art.flat = made.flat;
  entry.art.flatPixel = made.flat ? made.pixels.front() : 0u;
  entry.art.texture = uploadStored(renderer_, blend_, made.pixels.data(), width, height, made.opaque);
  auto [it, inserted] = entries_.emplace(Key{std::string(full), width, height}, entry);
  if (!inserted && entry.art.texture) SDL_DestroyTexture(entry.art.texture);  // the picture was there already
  return &it->second.art;
}

// True also for an entry whose upload failed, where get() and find() return null. Asking does not
// renew the epoch, so it does not spare the picture from the sweep.
bool TextureCache::has(std::string_view name, ButtonLook look, int width, int height) {
  return entries_.find(KeyView{fullName(name, look), width, height}) != entries_.end();
}

std::vector<std::uint32_t> TextureCache::storedPixels(std::string_view name, ButtonLook look, int width, int height) {
  const std::string full(fullName(name, look));
  Made made = make(name, full, look, width, height);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!made.known || made.pixels.size() != count) return placeholderPixels(width, height);
  return std::move(made.pixels);
}

// Never paints or takes in warmed pictures. A hit renews the epoch and so counts as use.
const ArtTexture* TextureCache::find(std::string_view name, ButtonLook look, int width, int height) {
  auto it = entries_.find(KeyView{fullName(name, look), width, height});
  if (it == entries_.end() || !it->second.art.texture) return nullptr;
  it->second.epoch = epoch_;
  return &it->second.art;
}

const ArtTexture* TextureCache::get(std::string_view name, ButtonLook look, int width, int height) {
  const std::string_view full = fullName(name, look);
  auto it = entries_.find(KeyView{full, width, height});
  if (it != entries_.end()) {
    it->second.epoch = epoch_;
    return it->second.art.texture ? &it->second.art : nullptr;
  }
  // `full` may live in nameBuffer_, which neither adoptWarmed() nor make() touches.
  if (const ArtTexture* warmed = adoptWarmed(full, width, height)) return warmed->texture ? warmed : nullptr;
  // Neither cached nor being warmed, so it is painted on this thread and the frame waits for it.
  const ArtTexture* art = install(name, full, width, height, make(name, full, look, width, height));
  return art && art->texture ? art : nullptr;
}

int TextureCache::prepare(const std::vector<ArtRequest>& requests) {
  struct Picture {
    const ArtRequest* request;
    std::string full;
    Made made;
  };
  adoptWarmed(true);  // so that nothing is made twice
  std::vector<Picture> jobs;
  for (const ArtRequest& request : requests) {
    std::string full(fullName(request.name, request.look));
    if (entries_.count(KeyView{full, request.width, request.height})) continue;
    const bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Picture& job) {
      return job.full == full && job.request->width == request.width && job.request->height == request.height;
    });
    if (!queued) jobs.push_back({&request, std::move(full), {}});
  }
  if (jobs.empty()) return 0;

  // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound. With 16
  // cores and 3 jobs the cap is 8 and 3 workers start.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  const std::size_t workers = std::min<std::size_t>(threads, jobs.size());
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable madeOne;
  std::vector<std::size_t> made;  // jobs whose pixels are ready to become textures
  std::vector<std::future<void>> running;
  for (std::size_t w = 0; w < workers; ++w) {
    running.push_back(std::async(std::launch::async, [&] {
      // The counter gives each index to one worker, so painting needs no lock; pushing the index
      // under the mutex then hands the pixels over. `jobs` must not grow meanwhile, as workers
      // hold references into it.
      for (std::size_t i = next++; i < jobs.size(); i = next++) {
        Picture& job = jobs[i];
        job.made = make(job.request->name, job.full, job.request->look, job.request->width, job.request->height);
        {
          const std::lock_guard<std::mutex> lock(mutex);
          made.push_back(i);
        }
        madeOne.notify_one();
      }
    }));
  }
  // Textures belong to the renderer's thread. Each picture becomes one as soon as it is made
  // and its pixels go, so the pixels of every picture of a scene are never held all at once.
  for (std::size_t installed = 0; installed < jobs.size();) {
    std::vector<std::size_t> ready;
    {
      std::unique_lock<std::mutex> lock(mutex);
      madeOne.wait(lock, [&] { return !made.empty(); });
      ready.swap(made);
    }
    for (std::size_t i : ready) {
      Picture& job = jobs[i];
      install(job.request->name, job.full, job.request->width, job.request->height, std::move(job.made));
      job.made = {};
      ++installed;
    }
  }
  // The workers use this function's locals by reference, so they must have ended before it
  // returns.
  for (auto& worker : running) worker.get();
  return static_cast<int>(jobs.size());
}

// Returns without waiting, with the number of pictures newly queued. Cached pictures, those on
// their way and repeats within the list are left out.
int TextureCache::warm(const std::vector<ArtRequest>& requests) {
  std::vector<std::shared_ptr<Job>> started;
  for (const ArtRequest& request : requests) {
    std::string full(fullName(request.name, request.look));
    if (entries_.count(KeyView{full, request.width, request.height})) continue;
    const auto same = [&](const std::shared_ptr<Job>& job) {
      return job->full == full && job->width == request.width && job->height == request.height;
    };
    if (std::any_of(warming_.begin(), warming_.end(), same) || std::any_of(started.begin(), started.end(), same)) {
      continue;
    }
    auto job = std::make_shared<Job>();
    job->base = request.name;
    job->full = std::move(full);
    job->look = request.look;
    job->width = request.width;
    job->height = request.height;
    started.push_back(std::move(job));
  }
  if (started.empty()) return 0;
  {
    const std::lock_guard<std::mutex> lock(jobsMutex_);
    // Each job is shared by queue_, for the workers, and warming_, for the renderer's thread, so
    // either may let go of it first. Only queue_ needs the mutex.
    queue_.insert(queue_.end(), started.begin(), started.end());
  }
  warming_.insert(warming_.end(), started.begin(), started.end());
  const unsigned most = std::clamp(std::thread::hardware_concurrency(), 1u, kWarmWorkers);
  while (workers_.size() < most) workers_.emplace_back([this] { workerLoop(); });
  jobsQueued_.notify_all();
  return static_cast<int>(started.size());
}

void TextureCache::workerLoop() {
  while (true) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(jobsMutex_);
      jobsQueued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // The main thread may have taken it over (a frame needed it first) or given it up.
    JobState waiting = JobState::Waiting;
    if (!job->state.compare_exchange_strong(waiting, JobState::Making)) continue;
    Made made = make(job->base, job->full, job->look, job->width, job->height);
    {
      const std::lock_guard<std::mutex> lock(jobsMutex_);
      job->made = std::move(made);
      // The pixels go in before the state, since Made tells the other thread they may be read.
      // Holding the mutex keeps a thread about to wait in takeOver() or clear() from missing the
      // notification.
      job->state = JobState::Made;
    }
    jobsMade_.notify_all();
  }
}

// Yields the finished pixels, whoever paints them. If no worker has begun, the calling thread
// claims the job and paints it, and the worker that pops it later skips it; otherwise this blocks
// until the worker is done.
TextureCache::Made& TextureCache::takeOver(Job& job) {
  JobState waiting = JobState::Waiting;
  if (job.state.compare_exchange_strong(waiting, JobState::Making)) {
    job.made = make(job.base, job.full, job.look, job.width, job.height);
    job.state = JobState::Made;
    return job.made;
  }
  std::unique_lock<std::mutex> lock(jobsMutex_);
  jobsMade_.wait(lock, [&] { return job.state.load() == JobState::Made; });
  return job.made;
}

void TextureCache::adoptWarmed(bool wait) {
  const auto start = std::chrono::steady_clock::now();
  bool adopted = false;
  for (auto it = warming_.begin(); it != warming_.end();) {
    Job& job = **it;
    if (!wait) {
      // Tested only after a first picture, so a frame with a finished one always makes progress.
      // With uploads of 1.5 ms each, two go in and the rest wait for a later frame.
      if (adopted &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kAdoptSecondsPerFrame) {
        return;
      }
      if (job.state.load() != JobState::Made) {
        ++it;
        continue;
      }
    }
    // Textures belong to the renderer's thread: made there, from the worker's pixels.
    Made& made = takeOver(job);
    install(job.base, job.full, job.width, job.height, std::move(made));
    it = warming_.erase(it);
    adopted = true;
  }
}

const ArtTexture* TextureCache::adoptWarmed(std::string_view full, int width, int height) {
  const auto it = std::find_if(warming_.begin(), warming_.end(), [&](const std::shared_ptr<Job>& job) {
    return job->full == full && job->width == width && job->height == height;
  });
  if (it == warming_.end()) return nullptr;
  // This copy of the pointer keeps the job alive once it has left warming_.
  const std::shared_ptr<Job> job = *it;
  warming_.erase(it);
  return install(job->base, job->full, width, height, std::move(takeOver(*job)));
}

// Each change restarts the count, so the sweep waits until the density has held still for a while.
void TextureCache::setDensity(float density) {
  if (density == density_) return;
  density_ = density;
  ++epoch_;
  framesSinceDensityChange_ = 0;
}

void TextureCache::endFrame() {
  adoptWarmed(false);
  // Counting stops at the sweep, so the count never overflows.
  if (framesSinceDensityChange_ > kFramesBeforeStaleSweep) return;
  if (++framesSinceDensityChange_ != kFramesBeforeStaleSweep) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An old epoch means that neither get() nor find() returned the picture since the density last
    // changed; one whose size suits both densities stays.
    if (it->second.epoch != epoch_) {
      if (it->second.art.texture) SDL_DestroyTexture(it->second.art.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::sdl
