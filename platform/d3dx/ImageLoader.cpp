/*
 * Builds complete textures, either from an image file in memory or blank. LoadTextureFromMemory
 * decodes the file, settles format, size and level count from the options, applies the colour key,
 * resizes where needed and encodes level by level. The working picture is carried from one level
 * to the next, and each smaller level comes from the file or is filtered from it.
 */
#include "platform/d3dx/ImageLoader.h"

#include <vector>

#include "platform/d3dx/ImageConvert.h"
#include "platform/d3dx/ImageDecoder.h"

namespace d3dx {
namespace {

// A power of two stays as it is, 640 becomes 1024 and 0 becomes 1.
uint32_t NextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

uint32_t RoundUpToBlock(uint32_t v) { return (v + 3) & ~3u; }

// The side a request asks for, given the file's side.
uint32_t ResolveSide(uint32_t asked, uint32_t fileSide) {
  if (asked == 0 || asked == kSizeDefault) return NextPowerOfTwo(fileSide);
  if (asked == kSizeDefaultNonPow2 || asked == kFromFile) return fileSide;
  return asked;
}

// The result lies between 1 and the full chain: a 256 x 256 texture has 9 levels, so a request for
// 12 gives 9. kFromFile takes the count the caller passes as fileLevels.
uint32_t ResolveLevels(uint32_t asked, uint32_t width, uint32_t height, uint32_t fileLevels) {
  const uint32_t full = FullMipCount(width, height);
  uint32_t levels = asked;
  if (asked == 0 || asked == kSizeDefault) levels = full;
  if (asked == kFromFile) levels = fileLevels;
  if (levels < 1) levels = 1;
  return levels < full ? levels : full;
}

}  // namespace

ImageResult LoadTextureFromMemory(const void* data, size_t size, const TextureLoadOptions& options, Image& out,
                                  ImageInfo* info) {
  out = Image{};
  ImageInfo fileInfo;
  std::vector<ArgbImage> source;
  // 32 levels cover the full chain of any 32-bit side, so this sets no limit of its own.
  ImageResult r = DecodeImageFromMemory(data, size, 32, source, fileInfo);
  // A width of 0 means no header was read. Otherwise the caller gets the file's details even when
  // the load fails.
  if (info != nullptr && fileInfo.width != 0) *info = fileInfo;
  if (r != ImageResult::Ok) return r;

  ImageFormat format = options.format == ImageFormat::Unknown ? fileInfo.format : options.format;
  if (!IsSupportedFormat(format)) return ImageResult::Unsupported;
  uint32_t width = ResolveSide(options.width, fileInfo.width);
  uint32_t height = ResolveSide(options.height, fileInfo.height);
  if (IsBlockFormat(format)) {
    width = RoundUpToBlock(width);
    height = RoundUpToBlock(height);
  }
  // Tested after the sides are rounded up, since rounding can push the area over the limit, and
  // before ResizeImage is called.
  if (IsTooLargeImage(width, height)) return ImageResult::TooLarge;
  const uint32_t levels = ResolveLevels(options.mipLevels, width, height, uint32_t(source.size()));

  // The key works on the file's texels, before any filter mixes them.
  for (ArgbImage& level : source) ApplyColorKey(level, options.colorKey);

  // Stored mip levels fit only when the top level keeps its size; after a resize the smaller
  // levels are all filtered anew.
  const bool keptSize = width == source[0].width && height == source[0].height;
  // A picture kept at its size is taken over, not copied.
  ArgbImage current = keptSize ? std::move(source[0]) : ResizeImage(source[0], width, height, options.filter);
  out.format = format;
  out.levels.resize(levels);
  for (uint32_t i = 0; i < levels; ++i) {
    if (i > 0) {
      const uint32_t w = MipSide(width, i), h = MipSide(height, i);
      if (keptSize && i < source.size() && source[i].width == w && source[i].height == h)
        current = std::move(source[i]);
      else
        current = NextMipLevel(current, options.mipFilter);
    }
    // Encodes from the 32-bit picture, which also feeds the next level, so losses of the target
    // format do not add up down the chain.
    r = EncodeLevel(current, format, out.levels[i]);
    if (r != ImageResult::Ok) {
      // Levels already encoded are thrown away, so a failed load hands back an empty image.
      out = Image{};
      return r;
    }
  }
  return ImageResult::Ok;
}

ImageResult CreateBlankImage(uint32_t width, uint32_t height, uint32_t mipLevels, ImageFormat format, Image& out) {
  out = Image{};
  if (!IsSupportedFormat(format)) return ImageResult::Unsupported;
  if (width == 0 || height == 0) return ImageResult::InvalidData;
  // A blank texture is no file to decode: only its sides are bounded.
  if (width > kMaxImageSide || height > kMaxImageSide) return ImageResult::TooLarge;
  // With a file level count of 1, kFromFile gives a single level here.
  const uint32_t levels = ResolveLevels(mipLevels, width, height, 1);
  out.format = format;
  out.levels.resize(levels);
  for (uint32_t i = 0; i < levels; ++i) {
    ImageLevel& l = out.levels[i];
    l.width = MipSide(width, i);
    l.height = MipSide(height, i);
    l.pitch = LevelPitch(format, l.width);
    l.bytes.assign(size_t(LevelBytes(format, l.width, l.height)), 0);
  }
  return ImageResult::Ok;
}

// Each level is encoded anew at its own size. An image without levels returns Ok; a failure leaves
// the levels before it already filled.
ImageResult FillImage(Image& image, uint32_t argb) {
  if (!IsSupportedFormat(image.format)) return ImageResult::Unsupported;
  for (ImageLevel& level : image.levels) {
    ArgbImage flat(level.width, level.height);
    for (uint32_t y = 0; y < level.height; ++y)
      for (uint32_t x = 0; x < level.width; ++x) flat.Set(x, y, argb);
    ImageResult r = EncodeLevel(flat, image.format, level);
    if (r != ImageResult::Ok) return r;
  }
  return ImageResult::Ok;
}

TextureSize LimitTextureSize(uint32_t width, uint32_t height, uint32_t maxWidth, bool exempt) {
  if (exempt) return {width, height};
  // Each side is capped separately by the same maximum: 2048 x 512 with a maximum of 1024 becomes
  // 1024 x 512.
  return {width < maxWidth ? width : maxWidth, height < maxWidth ? height : maxWidth};
}

// Only a name that begins with the prefix in lower case matches, so a folder in front prevents it.
// Names shorter than five characters simply compare unequal.
bool IsFontTextureName(std::string_view fileName) { return fileName.substr(0, 5) == "font_"; }

}  // namespace d3dx
