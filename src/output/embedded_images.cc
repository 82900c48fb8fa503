// Data: addresses of the one-file page. The images come from files beside the program, so
// they are trusted to be images, but their signature is still checked: the page must stay
// script-free whatever file IMAGEDIR or LOGO names.
#include "output/embedded_images.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "config/settings.h"
#include "output/escaping.h"
#include "report/report_context.h"

namespace {

// That is 8388608 bytes. A file of exactly this size still passes, because both tests in
// readImageFile use ">".
constexpr size_t kLargestImage = 8u << 20;

bool startsWith(const std::string& bytes, const char* signature, size_t length) {
  return bytes.size() >= length && memcmp(bytes.data(), signature, length) == 0;
}

// The file's bytes; false with the reason when it cannot be read whole.
bool readImageFile(const std::string& path, std::string* bytes, std::string* reason) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) {
    *reason = strerror(errno);
    return false;
  }
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes->append(buffer, n);
    // Stops early so that a huge file is not pulled into memory. The string overshoots the limit
    // by at most one buffer, and the size test after the loop turns that into a failure.
    if (bytes->size() > kLargestImage) break;
  }
  // fread returns 0 both at the end of the file and on an error, so ferror tells them apart. Both
  // values are taken before fclose, which may change errno.
  const bool failed = ferror(file) != 0;
  const int error = errno;
  fclose(file);
  if (failed) {
    *reason = strerror(error);
    return false;
  }
  if (bytes->size() > kLargestImage) {
    *reason = "larger than 8 megabytes";
    return false;
  }
  return true;
}

}  // namespace

std::string base64Encode(const void* data, size_t size) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  // Three bytes form one 24-bit number, cut into four 6-bit indexes: "Man" is 0x4D616E, indexes
  // 19, 22, 5 and 46, "TWFu".
  for (; i + 3 <= size; i += 3) {
    const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left, and zero bits fill the rest: "M" gives "TQ==" and "Ma" gives
  // "TWE=".
  if (i < size) {
    const unsigned v = (p[i] << 16) | (i + 1 < size ? p[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string imageDataAddress(const std::string& bytes) {
  const char* type = nullptr;
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
    type = "image/png";
  } else if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) {
    type = "image/gif";
  } else if (startsWith(bytes, "\xff\xd8\xff", 3)) {
    type = "image/jpeg";
  } else {
    return "";
  }
  return std::string("data:") + type + ";base64," + base64Encode(bytes.data(), bytes.size());
}

bool writeEmbeddedImage(ReportContext& ctx, const std::string& path) {
  if (!ctx.settings->selfContained) return false;
  // The cache is keyed by the path as spelled and keeps failures too, as empty addresses, so a bad
  // file is neither read nor warned about twice.
  auto found = ctx.embeddedImages.find(path);
  if (found == ctx.embeddedImages.end()) {
    std::string bytes, reason, address;
    if (readImageFile(path, &bytes, &reason)) {
      address = imageDataAddress(bytes);
      if (address.empty()) reason = "not a PNG, GIF or JPEG image";
    }
    if (address.empty())
      warn('F', WarnLine::COMPLETE, "Cannot embed image file %s (%s): the page refers to it",
           path.c_str(), reason.c_str());
    found = ctx.embeddedImages.emplace(path, std::move(address)).first;
  }
  // Nothing has been written to ctx.out at this point, so the caller can still write the usual
  // address in the same attribute.
  if (found->second.empty()) return false;
  fputs(found->second.c_str(), ctx.out);
  return true;
}

void writeImageDirSource(ReportContext& ctx, const std::string& name) {
  const Settings* s = ctx.settings;
  // The directory and the name are joined without a separator, so imageFileDir has to end with its
  // own.
  if (s->imageFileDir && writeEmbeddedImage(ctx, s->imageFileDir + name)) return;
  writeEscaped(ctx, s->imageDir, ESCAPE_URL);
  fputs(name.c_str(), ctx.out);  // made by the program: a letter, digits and an extension
}
