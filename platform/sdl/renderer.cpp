#include "platform/sdl/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/render_upload.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"

namespace platform::sdl {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// GPU renderers get pictures this much finer than their size at scale 1, so one scaled up
// for a pop (markers grow to 1.5x) stays crisp. The software renderer gets them at their
// size: an unscaled copy is several times faster than a filtered one.
constexpr float kGpuOversample = 1.5f;
// Slightly over one, as the software renderer truncates a rectangle's size to whole pixels.
constexpr float kThinnestPixels = 1.01f;

// An item's frame: offsets from its pivot in world units (x right, y up, turned with the
// item) to target pixels.
struct ItemFrame {
  float originX = 0.0f;
  float originY = 0.0f;
  float xx = 0.0f, xy = 0.0f;  // pixels per local x unit
  float yx = 0.0f, yy = 0.0f;  // pixels per local y unit

  ItemFrame(const Camera& camera, Vec2 position, float rotation) {
    const Vec2 origin = camera.worldToScreen(position);
    originX = origin.x;
    originY = origin.y;
    const float ppu = camera.pixelsPerUnit();
    float c = 1.0f;
    float s = 0.0f;
    if (rotation != 0.0f) {
      c = std::cos(rotation * kDegreesToRadians);
      s = std::sin(rotation * kDegreesToRadians);
    }
    xx = c * ppu;
    xy = -s * ppu;
    yx = -s * ppu;
    yy = -c * ppu;
  }
  SDL_FPoint map(float x, float y) const { return {originX + x * xx + y * yx, originY + x * xy + y * yy}; }
};

int texturePixels(float artExtent, float drawnExtent, float pixelsPerUnit, int limit) {
  const float extent = std::fabs(artExtent) > 0.0f ? std::fabs(artExtent) : std::fabs(drawnExtent);
  // Rounding noise must not add a pixel to a size that is whole.
  const float pixels = std::ceil(extent * pixelsPerUnit - 0.01f);
  if (!(pixels >= 1.0f)) return 1;
  return std::min(static_cast<int>(pixels), limit);
}

// Where a ray from the centre of the unit square at `degrees` leaves it, in uv (v up).
Vec2 borderPoint(float degrees) {
  const float c = std::cos(degrees * kDegreesToRadians);
  const float s = std::sin(degrees * kDegreesToRadians);
  const float reach = 0.5f / std::max(std::fabs(c), std::fabs(s));
  return {0.5f + c * reach, 0.5f + s * reach};
}

// Positive remainder in [0, 360).
float wrapDegrees(float degrees) {
  const float r = std::fmod(degrees, 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* sdl;
  Log* log;
  BlendSetup blend;
  const paint::PictureSource* pictures;
  bool software = false;
  int maxTextureWidth = 8192;
  int maxTextureHeight = 8192;
  TextureCache art;
  TextRenderer text;

  const Camera* camera = nullptr;
  float ppu = 1.0f;
  float artDensity = 1.0f;  // pixels per world unit of the pictures

  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  // The lines of the label being drawn, kept to spare an allocation per label.
  struct LaidLine {
    const TextTexture* plain = nullptr;
    const TextTexture* outline = nullptr;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  // world units about the pivot
    SDL_FPoint shift{};                                          // pixels, to whole pixels
  };
  std::vector<LaidLine> lines;
  std::vector<Renderer::DrawnText> drawnText;
  std::vector<TextSpan> singleSpan{TextSpan{}};
  SDL_Texture* batchTexture = nullptr;
  SDL_BlendMode batchMode = SDL_BLENDMODE_BLEND;
  // The software renderer fills a textured triangle with divisions for every pixel, most of a
  // countdown frame's cost; there a radial fill is a copy of its picture with the pixels
  // outside the sweep cleared, one texture per drawn object, cleared again only when its fill
  // moves.
  struct RadialMask {
    std::string sprite;
    ButtonLook look = ButtonLook::Normal;
    int width = 0;
    int height = 0;
    float origin = 0.0f;
    bool clockwise = true;
    float fill = -1.0f;  // what the texture holds; none yet
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> pixels;   // the whole picture, as its texture holds it
    std::vector<float> reach;            // each pixel's sweep from the origin, in degrees
    std::vector<std::uint32_t> byReach;  // the pixels' indices, least reach first
    std::vector<float> reachSorted;      // their reaches, in that order
    std::uint32_t used = 0;              // the whole frame that last drew it
  };
  std::unordered_map<const GameObject*, RadialMask> masks;
  std::uint32_t wholeFrames = 0;
  // The view in target pixels. The software renderer's triangle filler reads outside its
  // texture for triangles that reach far past the target, so its triangles are cut to this.
  float clipLeft = 0.0f, clipTop = 0.0f, clipRight = 0.0f, clipBottom = 0.0f;

  Impl(SDL_Renderer* renderer, Log* sink, BlendSetup setup, const paint::PictureSource* source)
      : sdl(renderer),
        log(sink),
        blend(setup),
        pictures(source),
        art(renderer, sink, setup, source),
        text(renderer, sink, setup) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      // 0 means no limit.
      if (info.max_texture_width > 0) maxTextureWidth = info.max_texture_width;
      if (info.max_texture_height > 0) maxTextureHeight = info.max_texture_height;
    }
    vertices.reserve(4096);
    indices.reserve(6144);
    lines.reserve(16);
  }

  ~Impl() { clearMasks(); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void clearMasks() {
    for (auto& [object, mask] : masks) SDL_DestroyTexture(mask.texture);
    masks.clear();
  }

  // The texture of a radial fill drawn as its swept pixels, made or brought up to date; null
  // when the renderer cannot make it.
  SDL_Texture* radialMask(const DrawItem& item, int texW, int texH) {
    RadialMask& mask = masks[item.object];
    if (mask.texture &&
        (mask.width != texW || mask.height != texH || mask.look != item.look || mask.sprite != item.sprite)) {
      SDL_DestroyTexture(mask.texture);
      mask = RadialMask{};
    }
    if (!mask.texture) {
      mask.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, texW, texH);
      if (!mask.texture) {
        masks.erase(item.object);
        return nullptr;
      }
      SDL_SetTextureBlendMode(mask.texture, blend.mode);
      SDL_SetTextureScaleMode(mask.texture, SDL_ScaleModeLinear);
      mask.sprite = item.sprite;
      mask.look = item.look;
      mask.width = texW;
      mask.height = texH;
      mask.pixels = art.storedPixels(item.sprite, item.look, texW, texH);
    }
    mask.used = wholeFrames;
    if (mask.reach.empty() || mask.origin != item.fillOrigin || mask.clockwise != item.fillClockwise) {
      // As the fan sweeps it: angles in the picture's unit square (v up), each pixel at its centre.
      const float direction = item.fillClockwise ? -1.0f : 1.0f;
      mask.reach.resize(mask.pixels.size());
      for (int y = 0; y < texH; ++y) {
        const float v = 0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(texH);
        for (int x = 0; x < texW; ++x) {
          const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(texW) - 0.5f;
          const float degrees = std::atan2(v, u) / kDegreesToRadians;
          mask.reach[static_cast<std::size_t>(y) * static_cast<std::size_t>(texW) + static_cast<std::size_t>(x)] =
              wrapDegrees((degrees - item.fillOrigin) * direction);
        }
      }
      mask.byReach.resize(mask.reach.size());
      for (std::size_t i = 0; i < mask.byReach.size(); ++i) mask.byReach[i] = static_cast<std::uint32_t>(i);
      std::stable_sort(mask.byReach.begin(), mask.byReach.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return mask.reach[a] < mask.reach[b]; });
      mask.reachSorted.resize(mask.byReach.size());
      for (std::size_t i = 0; i < mask.byReach.size(); ++i) mask.reachSorted[i] = mask.reach[mask.byReach[i]];
      mask.origin = item.fillOrigin;
      mask.clockwise = item.fillClockwise;
      mask.fill = -1.0f;
    }
    if (mask.fill != item.fillAmount) {
      // Quads of the texture not yet handed to SDL would show the new sweep too.
      if (batchTexture == mask.texture) flush();
      void* out = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(mask.texture, nullptr, &out, &pitch) != 0) return nullptr;
      const float sweep = 360.0f * item.fillAmount;
      const auto at = [&](std::size_t i) -> std::uint32_t& {
        const std::size_t width = static_cast<std::size_t>(texW);
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out) +
                                                static_cast<std::ptrdiff_t>(i / width) * pitch)[i % width];
      };
      if (mask.fill < 0.0f) {
        for (std::size_t i = 0; i < mask.reach.size(); ++i) at(i) = mask.reach[i] < sweep ? mask.pixels[i] : 0u;
      } else {
        // The software renderer's texture keeps its pixels: only those between the sweep it
        // holds and the new one change, a thin wedge of a countdown's ring.
        const float held = 360.0f * mask.fill;
        const auto from = std::lower_bound(mask.reachSorted.begin(), mask.reachSorted.end(), std::min(held, sweep));
        const auto to = std::lower_bound(from, mask.reachSorted.end(), std::max(held, sweep));
        for (auto it = from; it != to; ++it) {
          const std::uint32_t i = mask.byReach[static_cast<std::size_t>(it - mask.reachSorted.begin())];
          at(i) = mask.reach[i] < sweep ? mask.pixels[i] : 0u;
        }
      }
      SDL_UnlockTexture(mask.texture);
      mask.fill = item.fillAmount;
    }
    return mask.texture;
  }

  void begin(const Camera& view) {
    camera = &view;
    ppu = view.pixelsPerUnit();
    artDensity = software ? ppu : ppu * kGpuOversample;
    art.setDensity(artDensity);
  }

  void flush() {
    if (!indices.empty() && batchTexture) {
      SDL_SetTextureBlendMode(batchTexture, batchMode);
      SDL_RenderGeometry(sdl, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
    }
    vertices.clear();
    indices.clear();
  }

  void use(SDL_Texture* texture, SDL_BlendMode mode) {
    if (texture != batchTexture || mode != batchMode) {
      flush();
      batchTexture = texture;
      batchMode = mode;
    }
  }

  // A convex polygon as a fan of triangles, cut to the view on the software renderer.
  void convex(const SDL_Vertex* corners, int count) {
    constexpr int kMost = 16;
    std::array<SDL_Vertex, kMost> front{};
    std::array<SDL_Vertex, kMost> back{};
    std::copy(corners, corners + count, front.begin());
    if (software) {
      // Sutherland-Hodgman, one edge of the view at a time; `side` is >= 0 inside.
      auto cut = [&](auto side) {
        int kept = 0;
        for (int i = 0; i < count && kept + 2 <= kMost; ++i) {
          const SDL_Vertex& a = front[i];
          const SDL_Vertex& b = front[(i + 1) % count];
          const float da = side(a.position);
          const float db = side(b.position);
          if (da >= 0.0f) back[kept++] = a;
          if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            SDL_Vertex cross = a;
            cross.position = {a.position.x + (b.position.x - a.position.x) * t,
                              a.position.y + (b.position.y - a.position.y) * t};
            cross.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                               a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
            back[kept++] = cross;
          }
        }
        front = back;
        count = kept;
      };
      cut([this](SDL_FPoint p) { return p.x - clipLeft; });
      cut([this](SDL_FPoint p) { return clipRight - p.x; });
      cut([this](SDL_FPoint p) { return p.y - clipTop; });
      cut([this](SDL_FPoint p) { return clipBottom - p.y; });
    }
    if (count < 3) return;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), front.begin(), front.begin() + count);
    for (int i = 1; i + 1 < count; ++i) {
      indices.push_back(base);
      indices.push_back(base + i);
      indices.push_back(base + i + 1);
    }
  }

  void quad(const std::array<SDL_FPoint, 4>& corners, const std::array<SDL_FPoint, 4>& uv, SDL_Color colour) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], colour, uv[i]});
    for (int offset : {0, 1, 2, 0, 2, 3}) indices.push_back(base + offset);
  }

  // A picture's uv rectangle laid on the item's rectangle. Unturned quads that come within a
  // pixel of the texture's own size are snapped to it: the copy is then exact.
  void pictureQuad(const ItemFrame& frame, float left, float bottom, float right, float top, int texW, int texH,
                   bool turned, SDL_Color colour) {
    std::array<SDL_FPoint, 4> corners{frame.map(left, top), frame.map(right, top), frame.map(right, bottom),
                                      frame.map(left, bottom)};
    if (!turned) {
      const float w = corners[1].x - corners[0].x;
      const float h = corners[3].y - corners[0].y;
      if (std::fabs(w - static_cast<float>(texW)) < 1.0f && std::fabs(h - static_cast<float>(texH)) < 1.0f) {
        const float x0 = std::round(corners[0].x);
        const float y0 = std::round(corners[0].y);
        const float x1 = x0 + static_cast<float>(texW);
        const float y1 = y0 + static_cast<float>(texH);
        corners = {SDL_FPoint{x0, y0}, SDL_FPoint{x1, y0}, SDL_FPoint{x1, y1}, SDL_FPoint{x0, y1}};
      }
    }
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, SDL_FPoint{1, 0}, SDL_FPoint{1, 1}, SDL_FPoint{0, 1}};
    if (turned && software) {
      const std::array<SDL_Vertex, 4> polygon{
          SDL_Vertex{corners[0], colour, uv[0]}, SDL_Vertex{corners[1], colour, uv[1]},
          SDL_Vertex{corners[2], colour, uv[2]}, SDL_Vertex{corners[3], colour, uv[3]}};
      convex(polygon.data(), 4);
      return;
    }
    quad(corners, uv, colour);
  }

  // The software renderer's triangles lose a row and a column of a mirrored picture; its
  // flipped copy is exact.
  void mirroredCopy(const ArtTexture& picture, const ItemFrame& frame, float left, float bottom, float right, float top,
                    SDL_BlendMode mode, SDL_Color colour) {
    flush();
    const SDL_FPoint a = frame.map(left, top);
    const SDL_FPoint b = frame.map(right, bottom);
    SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (std::fabs(dst.w - static_cast<float>(picture.width)) < 1.0f &&
        std::fabs(dst.h - static_cast<float>(picture.height)) < 1.0f) {
      dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(picture.width),
             static_cast<float>(picture.height)};
    }
    int flip = SDL_FLIP_NONE;
    if (b.x < a.x) flip |= SDL_FLIP_HORIZONTAL;
    if (b.y < a.y) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureBlendMode(picture.texture, mode);
    SDL_SetTextureColorMod(picture.texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(picture.texture, colour.a);
    SDL_RenderCopyExF(sdl, picture.texture, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture.texture, 255);
  }

  // The pixels a sprite's picture is drawn at: its size on screen, up to what the renderer takes.
  std::pair<int, int> textureSize(const DrawItem& item) const {
    if (pictures && pictures->isFlat(item.sprite)) return {paint::kFlatPicturePixels, paint::kFlatPicturePixels};
    return {texturePixels(item.artSize.x, item.size.x, artDensity, maxTextureWidth),
            texturePixels(item.artSize.y, item.size.y, artDensity, maxTextureHeight)};
  }

  // A sprite drawn at another scale than its art's (one painted at twice its drawn size) is
  // drawn from a picture made at its size on screen when one was made ahead: the software
  // renderer then copies it unscaled, several times faster than its scaled blend. Only such
  // pictures are looked for, never made, so a scale that changes every frame makes no art.
  // texW and texH become the picture's size.
  const ArtTexture* madeAtDrawnSize(const DrawItem& item, int& texW, int& texH) {
    if (!software || (pictures && pictures->isFlat(item.sprite))) return nullptr;
    const int drawnW = texturePixels(item.size.x, item.size.x, artDensity, maxTextureWidth);
    const int drawnH = texturePixels(item.size.y, item.size.y, artDensity, maxTextureHeight);
    if (drawnW == texW && drawnH == texH) return nullptr;
    const ArtTexture* picture = art.find(item.sprite, item.look, drawnW, drawnH);
    if (picture) {
      texW = drawnW;
      texH = drawnH;
    }
    return picture;
  }

  // The software renderer fills a rectangle many times faster than it stretches a flat
  // picture's few pixels over it, and blends both alike (a translucent picture left untinted
  // within a unit of rounding: its copy rounds another way).
  void fillFlat(const ArtTexture& picture, const DrawItem& item, SDL_Color colour) {
    flush();
    batchTexture = nullptr;
    // The rectangle drawSprite would lay the picture on.
    Vec2 size = item.size;
    const float thinnest = kThinnestPixels / ppu;
    if (std::fabs(size.x) < thinnest) size.x = std::copysign(thinnest, size.x);
    if (std::fabs(size.y) < thinnest) size.y = std::copysign(thinnest, size.y);
    const float left = -item.pivot.x * size.x;
    const float bottom = -item.pivot.y * size.y;
    const ItemFrame frame(*camera, item.position, 0.0f);
    const SDL_FPoint a = frame.map(left, bottom + size.y);
    const SDL_FPoint b = frame.map(left + size.x, bottom);
    const SDL_FRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    // As the copy modulates the texture's own pixel by the tint.
    const auto mod = [](std::uint32_t channel, Uint8 tint) {
      return static_cast<Uint8>((channel & 0xFFu) * tint / 255u);
    };
    const std::uint32_t p = picture.flatPixel;
    const Uint8 alpha = mod(p >> 24, colour.a);
    SDL_SetRenderDrawBlendMode(sdl, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, mod(p >> 16, colour.r), mod(p >> 8, colour.g), mod(p, colour.b), alpha);
    SDL_RenderFillRectF(sdl, &rect);
  }

  void drawSprite(const DrawItem& item) {
    if (item.sprite.empty() || item.colour.a <= 0.0f || item.size.x == 0.0f || item.size.y == 0.0f) return;
    const bool radial = item.fillMethod == FillMethod::Radial360 && item.fillAmount < 1.0f;
    if (radial && !(item.fillAmount > 0.0f)) return;
    auto [texW, texH] = textureSize(item);
    const ArtTexture* picture = madeAtDrawnSize(item, texW, texH);
    if (!picture) picture = art.get(item.sprite, item.look, texW, texH);
    if (!picture) return;
    const SDL_Color colour = vertexColour(blend, item.colour);
    if (software && picture->flat && !radial && item.rotation == 0.0f) {
      fillFlat(*picture, item, colour);
      return;
    }
    // The software renderer copies opaque pictures far faster unblended.
    const SDL_BlendMode mode = software && picture->opaque && colour.a == 255 ? SDL_BLENDMODE_NONE : blend.mode;
    use(picture->texture, mode);

    // A sprite turned edge-on is still a pixel wide: the flip shows its edge, not a gap.
    Vec2 size = item.size;
    const float thinnest = kThinnestPixels / ppu;
    if (std::fabs(size.x) < thinnest) size.x = std::copysign(thinnest, size.x);
    if (std::fabs(size.y) < thinnest) size.y = std::copysign(thinnest, size.y);
    const ItemFrame frame(*camera, item.position, item.rotation);
    const float left = -item.pivot.x * size.x;
    const float bottom = -item.pivot.y * size.y;
    const float right = left + size.x;
    const float top = bottom + size.y;
    if (!radial) {
      const bool turned = item.rotation != 0.0f;
      if (software && !turned && (size.x < 0.0f || size.y < 0.0f)) {
        mirroredCopy(*picture, frame, left, bottom, right, top, mode, colour);
      } else {
        pictureQuad(frame, left, bottom, right, top, texW, texH, turned, colour);
      }
      return;
    }
    if (software && item.rotation == 0.0f && size.x > 0.0f && size.y > 0.0f) {
      if (SDL_Texture* swept = radialMask(item, texW, texH)) {
        use(swept, blend.mode);
        pictureQuad(frame, left, bottom, right, top, texW, texH, false, colour);
        return;
      }
    }
    radialFan(frame, left, bottom, right, top, item, colour);
  }

  // The swept share as a fan about the centre; its rim runs along the rectangle's border,
  // through every corner the sweep passes.
  void radialFan(const ItemFrame& frame, float left, float bottom, float right, float top, const DrawItem& item,
                 SDL_Color colour) {
    const float sweep = 360.0f * item.fillAmount;
    const float direction = item.fillClockwise ? -1.0f : 1.0f;
    std::array<float, 6> distances{};
    int count = 0;
    distances[count++] = 0.0f;
    std::array<float, 4> corners{};
    for (int k = 0; k < 4; ++k) {
      const float corner = 45.0f + 90.0f * static_cast<float>(k);
      corners[k] = wrapDegrees((corner - item.fillOrigin) * direction);
    }
    std::sort(corners.begin(), corners.end());
    for (float d : corners) {
      if (d > 0.0f && d < sweep) distances[count++] = d;
    }
    distances[count++] = sweep;

    auto vertexAt = [&](Vec2 uv) {
      const float x = left + uv.x * (right - left);
      const float y = bottom + uv.y * (top - bottom);
      return SDL_Vertex{frame.map(x, y), colour, SDL_FPoint{uv.x, 1.0f - uv.y}};
    };
    std::array<SDL_Vertex, 7> fan{};
    fan[0] = vertexAt({0.5f, 0.5f});
    for (int i = 0; i < count; ++i) fan[i + 1] = vertexAt(borderPoint(item.fillOrigin + direction * distances[i]));
    if (software) {
      // Cut one triangle at a time: more than half a turn is not convex.
      for (int i = 1; i < count; ++i) {
        const std::array<SDL_Vertex, 3> triangle{fan[0], fan[i], fan[i + 1]};
        convex(triangle.data(), 3);
      }
      return;
    }
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), fan.begin(), fan.begin() + count + 1);
    for (int i = 1; i < count; ++i) {
      indices.push_back(base);
      indices.push_back(base + i);
      indices.push_back(base + i + 1);
    }
  }

  // Lays the item's lines in its box (world units about the pivot) and draws them: every
  // shadow, then every outline, then the glyphs, so no line's rim covers another's glyphs.
  void drawText(const DrawItem& item) {
    const TextStyle& style = item.text;
    if (style.text.empty() || item.colour.a <= 0.0f || !(style.fontSize > 0.0f)) return;
    int fontPixels =
        text.sizeForLineHeight(std::max(1, static_cast<int>(std::lround(style.fontSize * ppu))), style.bold);
    const int outlinePixels =
        style.outlineWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * ppu))) : 0;
    const float boxW = std::fabs(item.size.x);
    const float boxH = std::fabs(item.size.y);
    const std::string_view whole = style.text;

    singleSpan[0] = {0, whole.size()};
    const std::vector<TextSpan>* spans = &singleSpan;
    if (style.wrap && boxW > 0.0f) {
      const int width = static_cast<int>(boxW * ppu) - 2 * outlinePixels;
      const int height = boxH > 0.0f ? static_cast<int>(boxH * ppu) - 2 * outlinePixels : 1 << 20;
      const TextRenderer::Wrapped& wrapped =
          text.wrap(whole, fontPixels, style.bold, std::max(1, width), std::max(1, height));
      fontPixels = wrapped.pixelSize;
      spans = &wrapped.spans;
    }

    // Every line's texture first: the widest line and the line height decide the scale.
    lines.clear();
    int widest = 0;
    int lineHeight = 0;
    for (const TextSpan& span : *spans) {
      const std::string_view part = whole.substr(span.offset, span.length);
      LaidLine& laid = lines.emplace_back();
      laid.plain = text.get(part, fontPixels, style.bold, 0);
      laid.outline = outlinePixels > 0 ? text.get(part, fontPixels, style.bold, outlinePixels) : nullptr;
      if (laid.plain) {
        widest = std::max(widest, laid.plain->width);
        lineHeight = std::max(lineHeight, laid.plain->height);
      }
    }
    if (widest == 0) return;

    // Too wide a text is drawn smaller, outline included; wrapped lines also fit the height.
    const float rim = static_cast<float>(outlinePixels) / ppu;
    const float fullW = static_cast<float>(widest) / ppu + 2.0f * rim;
    const float step = static_cast<float>(lineHeight) / ppu;
    const float fullH = step * static_cast<float>(lines.size()) + 2.0f * rim;
    float fit = boxW > 0.0f && fullW > boxW ? boxW / fullW : 1.0f;
    if (style.wrap && boxH > 0.0f && fullH * fit > boxH) fit = boxH / fullH;
    const float border = rim * fit;
    const float boxLeft = -item.pivot.x * boxW;
    const float boxBottom = -item.pivot.y * boxH;
    float lineTop = boxBottom + (boxH + step * fit * static_cast<float>(lines.size())) * 0.5f;

    const bool turned = item.rotation != 0.0f;
    const ItemFrame frame(*camera, item.position, item.rotation);
    for (LaidLine& laid : lines) {
      const float top = lineTop;
      lineTop -= step * fit;
      if (!laid.plain) continue;
      const float w = static_cast<float>(laid.plain->width) / ppu * fit;
      const float h = static_cast<float>(laid.plain->height) / ppu * fit;
      float x = boxLeft + (boxW - w) * 0.5f;
      if (style.alignment == TextAlign::MiddleLeft) x = boxLeft + border;
      if (style.alignment == TextAlign::MiddleRight) x = boxLeft + boxW - w - border;
      laid.left = x;
      laid.bottom = top - h;
      laid.right = x + w;
      laid.top = top;
      laid.shift = {0.0f, 0.0f};
      if (!turned && fit == 1.0f) {
        // Whole pixels keep unscaled glyphs sharp.
        const SDL_FPoint corner = frame.map(x, top);
        laid.shift = {std::round(corner.x) - corner.x, std::round(corner.y) - corner.y};
      }
    }

    if (!turned) {
      Rect inked{1e9f, 1e9f, -1e9f, -1e9f};
      for (const LaidLine& laid : lines) {
        if (!laid.plain) continue;
        inked.left = std::min(inked.left, laid.left - border);
        inked.right = std::max(inked.right, laid.right + border);
        inked.bottom = std::min(inked.bottom, laid.bottom - border);
        inked.top = std::max(inked.top, laid.top + border);
      }
      drawnText.push_back({item.object,
                           {item.position.x + inked.left, item.position.y + inked.bottom, item.position.x + inked.right,
                            item.position.y + inked.top},
                           step * fit * ppu});
    }

    auto rectangle = [&](const LaidLine& laid, float grow, SDL_FPoint offset) {
      const float dx = laid.shift.x + offset.x;
      const float dy = laid.shift.y + offset.y;
      std::array<SDL_FPoint, 4> corners{
          frame.map(laid.left - grow, laid.top + grow), frame.map(laid.right + grow, laid.top + grow),
          frame.map(laid.right + grow, laid.bottom - grow), frame.map(laid.left - grow, laid.bottom - grow)};
      for (SDL_FPoint& corner : corners) {
        corner.x += dx;
        corner.y += dy;
      }
      return corners;
    };
    auto tinted = [&](Colour c) {
      c.a *= item.colour.a;
      return vertexColour(blend, c);
    };
    static constexpr std::array<SDL_FPoint, 4> kUv{SDL_FPoint{0, 0}, SDL_FPoint{1, 0}, SDL_FPoint{1, 1},
                                                   SDL_FPoint{0, 1}};

    if (style.shadowOffset.x != 0.0f || style.shadowOffset.y != 0.0f) {
      const SDL_FPoint offset{style.shadowOffset.x * ppu, -style.shadowOffset.y * ppu};
      const SDL_Color shade = tinted(style.shadowColour);
      for (const LaidLine& laid : lines) {
        if (!laid.plain) continue;
        use(laid.plain->texture, blend.mode);
        quad(rectangle(laid, 0.0f, offset), kUv, shade);
      }
    }
    if (outlinePixels > 0) {
      const SDL_Color rimColour = tinted(style.outlineColour);
      for (const LaidLine& laid : lines) {
        if (!laid.plain || !laid.outline) continue;
        use(laid.outline->texture, blend.mode);
        quad(rectangle(laid, border, {0.0f, 0.0f}), kUv, rimColour);
      }
    }
    const SDL_Color ink = vertexColour(blend, item.colour);
    for (const LaidLine& laid : lines) {
      if (!laid.plain) continue;
      use(laid.plain->texture, blend.mode);
      quad(rectangle(laid, 0.0f, {0.0f, 0.0f}), kUv, ink);
    }
  }

  // The letterbox's picture, drawn to each bar's own size: a bar is a thin strip, so its
  // texture stays small. A region drawn alone keeps to its clip.
  void drawBars(const std::string& sprite, const Viewport& vp) {
    int targetW = 0;
    int targetH = 0;
    if (SDL_GetRendererOutputSize(sdl, &targetW, &targetH) != 0) return;
    const std::array<SDL_Rect, 4> bars{
        SDL_Rect{0, 0, vp.x, targetH}, SDL_Rect{vp.x + vp.width, 0, targetW - vp.x - vp.width, targetH},
        SDL_Rect{0, 0, targetW, vp.y}, SDL_Rect{0, vp.y + vp.height, targetW, targetH - vp.y - vp.height}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w <= 0 || bar.h <= 0) continue;
      const ArtTexture* picture = art.get(sprite, ButtonLook::Normal, bar.w, bar.h);
      if (!picture) continue;
      SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(sdl, picture->texture, nullptr, &bar);
    }
  }

  // The whole target, or only `region` (target pixels) over what it holds.
  void draw(const DrawList& list, const Camera& view, const SDL_Rect* region = nullptr) {
    begin(view);
    drawnText.clear();
    SDL_RenderSetViewport(sdl, nullptr);
    SDL_RenderSetClipRect(sdl, region);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    if (region) {
      SDL_RenderFillRect(sdl, region);  // a clear ignores the clip
    } else {
      SDL_RenderClear(sdl);
    }
    const Viewport& vp = view.viewport();
    if (!list.letterbox.empty()) drawBars(list.letterbox, vp);
    SDL_Rect clip{vp.x, vp.y, vp.width, vp.height};
    if (region && !SDL_IntersectRect(&clip, region, &clip)) clip = {0, 0, 0, 0};
    SDL_RenderSetClipRect(sdl, &clip);
    clipLeft = static_cast<float>(vp.x);
    clipTop = static_cast<float>(vp.y);
    clipRight = static_cast<float>(vp.x + vp.width);
    clipBottom = static_cast<float>(vp.y + vp.height);
    batchTexture = nullptr;
    // The world rectangle of the region: pictures wholly outside it are not even looked up.
    Rect within{-1e30f, -1e30f, 1e30f, 1e30f};
    if (region) {
      const float ppuInverse = 1.0f / ppu;
      const Vec2 topLeft = view.worldToScreen({0.0f, 0.0f});
      within = {(static_cast<float>(clip.x) - topLeft.x) * ppuInverse,
                (topLeft.y - static_cast<float>(clip.y + clip.h)) * ppuInverse,
                (static_cast<float>(clip.x + clip.w) - topLeft.x) * ppuInverse,
                (topLeft.y - static_cast<float>(clip.y)) * ppuInverse};
    }
    for (const DrawItem& item : list.items) {
      if (item.kind == DrawKind::Sprite) {
        if (region && !item.bounds.overlaps(within)) continue;
        drawSprite(item);
      } else if (item.kind == DrawKind::Text) {
        if (region && std::fabs(item.size.x) > 0.0f) {
          // A text is fitted to its box's width; a line may stand taller than a low box, and
          // its rim and shadow reach past it.
          const float reach = item.text.fontSize + item.text.outlineWidth +
                              std::max(std::fabs(item.text.shadowOffset.x), std::fabs(item.text.shadowOffset.y));
          const Rect box{item.bounds.left - reach, item.bounds.bottom - reach, item.bounds.right + reach,
                         item.bounds.top + reach};
          if (!box.overlaps(within)) continue;
        }
        drawText(item);
      }
    }
    flush();
    batchTexture = nullptr;
    SDL_RenderSetClipRect(sdl, nullptr);
    art.endFrame();
    // Lines outside a redrawn region are still on screen: only whole frames age them, or a
    // long run of region frames (a slow fill) would drop every other text on screen.
    if (!region) {
      text.endFrame();
      // The fills of objects no whole frame has drawn for a while (gone, most likely) go.
      ++wholeFrames;
      std::erase_if(masks, [this](auto& entry) {
        const bool stale = wholeFrames - entry.second.used > 120;
        if (stale) SDL_DestroyTexture(entry.second.texture);
        return stale;
      });
    }
  }

  // The pictures of a list at the sizes draw() would ask for.
  std::vector<ArtRequest> requestsFor(const DrawList& list, const Camera& view) {
    begin(view);
    std::vector<ArtRequest> requests;
    for (const DrawItem& item : list.items) {
      if (item.kind != DrawKind::Sprite || item.sprite.empty()) continue;
      const auto [texW, texH] = textureSize(item);
      requests.push_back({item.sprite, item.look, texW, texH});
    }
    return requests;
  }
};

Renderer::Renderer(SDL_Renderer* renderer, Log* log, const paint::PictureSource* pictures)
    : impl_(std::make_unique<Impl>(renderer, log, detectBlendSetup(renderer), pictures)) {}

Renderer::~Renderer() = default;

void Renderer::draw(const DrawList& list, const Camera& camera) { impl_->draw(list, camera); }

void Renderer::drawRegion(const DrawList& list, const Camera& camera, const SDL_Rect& region) {
  impl_->draw(list, camera, &region);
}

int Renderer::prepare(const DrawList& list, const Camera& camera) {
  return impl_->art.prepare(impl_->requestsFor(list, camera));
}

int Renderer::warm(const DrawList& list, const Camera& camera) {
  return impl_->art.warm(impl_->requestsFor(list, camera));
}

void Renderer::collectWarmed() { impl_->art.collectWarmed(); }

std::size_t Renderer::warming() const { return impl_->art.warming(); }

void Renderer::clearCache() {
  impl_->clearMasks();
  impl_->art.clear();
  impl_->text.clear();
}

const std::vector<Renderer::DrawnText>& Renderer::drawnText() const { return impl_->drawnText; }

Renderer::CacheSizes Renderer::cacheSizes() const {
  return {impl_->art.size(), impl_->text.size(), impl_->text.rendered()};
}

OffscreenTarget::OffscreenTarget(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

OffscreenTarget::~OffscreenTarget() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::uint32_t OffscreenTarget::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (renderer_) SDL_RenderFlush(renderer_);
  const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                           static_cast<std::ptrdiff_t>(y) * surface_->pitch);
  const std::uint32_t argb = row[x];
  return (argb << 8) | (argb >> 24);
}

bool OffscreenTarget::savePng(const std::string& path) const {
  if (!surface_) return false;
  if (renderer_) SDL_RenderFlush(renderer_);
  return IMG_SavePNG(surface_, path.c_str()) == 0;
}

}  // namespace platform::sdl
