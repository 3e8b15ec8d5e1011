/*
 * Decodes an Ogg Vorbis sound held in memory to 16-bit PCM through vorbisfile. OpenMemory wraps
 * the caller's bytes in a source that the four callbacks serve, then fills in the format, the
 * length in samples and the loop points from the comment tags. Read, Seek and Tell work on that
 * open decoder and share its position. The bytes are not copied, so they must stay in place until
 * Close; the format, length and loop values can still be read after it.
 */
#include "sound/sslib2/OggFileReader.h"

#include "foundation/StdUtils.h"

#include <strings.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/Cp932.h"

namespace sslib2 {
namespace {

using Source = COggFileReader::MemorySource;

size_t ReadCallback(void* destination, size_t size, size_t count, void* user) {
  // The decoder takes a zero with errno set for an error, so a clean end of
  // data must leave errno clear.
  errno = 0;
  Source* s = static_cast<Source*>(user);
  if (!s || !s->base || size == 0 || s->position >= s->size) return 0;
  const size_t remaining = s->size - s->position;
  size_t elements = count;
  // Only whole elements are copied: with size 4, count 10 and 10 bytes left, 10 / 4 gives 2
  // elements, 8 bytes. Dividing the rest also avoids an overflow of count * size.
  if (elements > remaining / size) elements = remaining / size;
  const size_t bytes = elements * size;
  std::memcpy(destination, s->base + s->position, bytes);
  s->position += bytes;
  return elements;
}

int SeekCallback(void* user, ogg_int64_t offset, int origin) {
  Source* s = static_cast<Source*>(user);
  if (!s || !s->base) return -1;
  long long target = offset;
  if (origin == SEEK_CUR) {
    target += static_cast<long long>(s->position);
  } else if (origin == SEEK_END) {
    target += static_cast<long long>(s->size);
  } else if (origin != SEEK_SET) {
    return -1;
  }
  // A target equal to the size is allowed, because the decoder seeks to the end to learn the
  // length; a read there returns 0. A refused seek leaves the position as it was.
  if (target < 0 || static_cast<unsigned long long>(target) > s->size) return -1;
  s->position = static_cast<size_t>(target);
  return 0;
}

int CloseCallback(void* user) {
  Source* s = static_cast<Source*>(user);
  // ov_clear calls this; with the base null, the read and seek callbacks refuse any later use.
  if (s) *s = Source{};
  return 0;
}

long TellCallback(void* user) {
  Source* s = static_cast<Source*>(user);
  return s ? static_cast<long>(s->position) : -1;
}

// atoi over at most 31 characters, without its overflow: values beyond an
// int are held at the int's limits.
int TagNumber(const char* text) {
  char digits[32];
  std::strncpy(digits, text, 31);
  // strncpy writes no terminator when the text has 31 characters or more.
  digits[31] = '\0';
  errno = 0;
  long long v = std::strtoll(digits, nullptr, 10);
  // For example, "3000000000" becomes 2147483647. Text without a leading number gives 0.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

bool StartsWith(const char* text, const char* prefix) {
  // Letter case is ignored, so "LOOPSTART=" matches "loopstart=".
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// One-, two- and three-byte forms only; anything else is malformed.
bool IsAcceptedUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t follow;
    if (c < 0x80) {
      follow = 0;
    } else if ((c & 0xE0) == 0xC0) {
      follow = 1;
    } else if ((c & 0xF0) == 0xE0) {
      follow = 2;
    } else {
      // Four-byte leads such as 0xF0 end here, and so does a continuation byte such as 0x80 with
      // no lead before it.
      return false;
    }
    if (i + follow >= text.size()) return false;  // cut short
    for (size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

// Whether the bytes end with a whole Ogg page that closes its stream. A
// file cut anywhere ends in part of a page, or in a page that does not.
bool EndsWithLastPage(const unsigned char* p, size_t size) {
  // A page is a 27-byte header, up to 255 segment sizes and up to 255 bytes for each segment: at
  // most 65307 bytes. The last page therefore starts within that distance of the end.
  constexpr size_t kHeader = 27, kMaxPage = 27 + 255 + 255 * 255;
  if (size < kHeader) return false;
  const size_t lowest = size > kMaxPage ? size - kMaxPage : 0;
  // The test decrements before the body runs: with 100 bytes, at goes from 73, the last place a
  // header fits, down to 0 inclusive.
  for (size_t at = size - kHeader + 1; at-- > lowest;) {
    if (p[at] != 'O' || std::memcmp(p + at, "OggS", 4) != 0 || p[at + 4] != 0) continue;
    // Byte 26 counts the segments, and their sizes follow the header; the sum of those sizes is
    // the length of the page's body.
    const size_t segments = p[at + 26];
    if (at + kHeader + segments > size) continue;
    size_t length = kHeader + segments;
    for (size_t i = 0; i < segments; ++i) length += p[at + kHeader + i];
    // "OggS" can also turn up inside sound data, so a match counts only if its page ends exactly
    // on the last byte.
    if (at + length != size) continue;
    // Bit 0x04 of the header's type byte marks the last page of a logical stream.
    return (p[at + 5] & 0x04) != 0;
  }
  return false;
}

}  // namespace

COggFileReader::COggFileReader() = default;

COggFileReader::~COggFileReader() { Close(); }

void COggFileReader::Report(const char* message) {
  GetStdUtils().Report(message, m_Name.empty() ? nullptr : m_Name.c_str());
}

bool COggFileReader::OpenMemory(const void* data, size_t size, const char* name) {
  // An open reader refuses a second sound; Close has to come first.
  if (m_pFile) return false;
  if (!data) return false;
  m_Name = name ? name : "";
  m_DamageReported = false;
  auto file = std::make_unique<OggVorbis_File>();
  m_Source = MemorySource{static_cast<const unsigned char*>(data), size, 0};
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  // When the open fails, the library cleans up its own structure but does not call the close
  // callback, so the source is reset by hand.
  if (ov_open_callbacks(&m_Source, file.get(), nullptr, 0, callbacks) != 0) {
    m_Source = MemorySource{};
    return false;
  }
  // The total length and sample seeks both need a seekable stream.
  if (!ov_seekable(file.get())) {
    ov_clear(file.get());
    m_Source = MemorySource{};
    return false;
  }
  const vorbis_info* info = ov_info(file.get(), -1);
  if (!info || info->channels <= 0 || info->channels > 255 || info->rate <= 0) {
    ov_clear(file.get());
    m_Source = MemorySource{};
    return false;
  }
  m_pFile = std::move(file);
  m_Format = platform::sound::WaveFormat{};
  m_Format.formatTag = platform::sound::kFormatPcm;
  m_Format.channels = static_cast<uint16_t>(info->channels);
  m_Format.samplesPerSec = static_cast<uint32_t>(info->rate);
  m_Format.bitsPerSample = 16;
  // Stereo at 44100 Hz gives 4 bytes a frame and 176400 bytes a second.
  m_Format.blockAlign = static_cast<uint16_t>(m_Format.channels * 2);
  m_Format.avgBytesPerSec = m_Format.samplesPerSec * m_Format.blockAlign;
  const ogg_int64_t total = ov_pcm_total(m_pFile.get(), -1);
  m_TotalSamples = total <= 0 ? 0 : (total > static_cast<ogg_int64_t>(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(total));
  m_End = false;
  // This needs m_TotalSamples, which serves as the loop end when no tag gives one.
  ReadLoopTags();
  // A cut stream still opens; the flag keeps Read from reporting its early end as damage.
  m_CutShort = !EndsWithLastPage(m_Source.base, m_Source.size);
  if (m_CutShort) {
    Report("COggFileReader::OpenMemory - Stream Cut Short, Plays to Where It Ends");
  }
  return true;
}

void COggFileReader::ReadLoopTags() {
  m_LoopStart = 0;
  m_LoopEnd = 0;
  m_LoopCount = 0;
  bool hasStart = false;
  bool hasCount = false;
  int length = 0;
  const vorbis_comment* vc = ov_comment(m_pFile.get(), -1);
  if (vc) {
    for (int i = 0; i < vc->comments; ++i) {
      const char* c = vc->user_comments[i];
      if (!c || vc->comment_lengths[i] <= 0) continue;
      // The library keeps every entry terminated; a value is what follows
      // the prefix.
      if (StartsWith(c, "loopin=")) {
        // The offset skips the prefix. When a tag is repeated, or both spellings occur, the later
        // entry wins.
        m_LoopStart = static_cast<unsigned>(TagNumber(c + 7));
        hasStart = true;
      } else if (StartsWith(c, "loopstart=")) {
        m_LoopStart = static_cast<unsigned>(TagNumber(c + 10));
        hasStart = true;
      } else if (StartsWith(c, "loopout=")) {
        m_LoopEnd = static_cast<unsigned>(TagNumber(c + 8));
      } else if (StartsWith(c, "loopend=")) {
        m_LoopEnd = static_cast<unsigned>(TagNumber(c + 8));
      } else if (StartsWith(c, "looplength=")) {
        length = TagNumber(c + 11);
      } else if (StartsWith(c, "loopcount=")) {
        m_LoopCount = TagNumber(c + 10);
        hasCount = true;
      }
    }
  }
  // A length overrides an end tag: start 1000 and length 5000 give an end of 6000, wherever the
  // tags stand in the file.
  if (length != 0) m_LoopEnd = m_LoopStart + static_cast<unsigned>(length);
  // Loop points without a count give -1; a file with no loop tags keeps 0. The default end must be
  // set after this test, or any file with samples would seem to have an end tag.
  if (!hasCount && (hasStart || m_LoopEnd != 0)) m_LoopCount = -1;
  if (m_LoopEnd == 0) m_LoopEnd = m_TotalSamples;
}

void COggFileReader::Close() {
  if (!m_pFile) return;
  ov_clear(m_pFile.get());
  m_pFile.reset();
  m_Source = MemorySource{};
}

bool COggFileReader::IsOpen() { return m_pFile != nullptr; }

// ov_read returns only part of a large request, so the loop goes on until the buffer is full or
// the sound ends. A short read still returns true; the caller sees it in bytesRead. If the last
// samples fill the buffer exactly, m_End stays false until the next call, which reads 0 bytes.
bool COggFileReader::Read(void* buffer, unsigned bytes, unsigned* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (!m_pFile) return false;
  char* out = static_cast<char*>(buffer);
  unsigned done = 0;
  while (done < bytes) {
    const unsigned want = bytes - done;
    int link = 0;
    // The request is capped to fit an int; the arguments 0, 2, 1 ask for little-endian, 16-bit,
    // signed samples.
    const long got = ov_read(m_pFile.get(), out + done, want > 0x10000000u ? 0x10000000 : static_cast<int>(want), 0,
                             2, 1, &link);
    // Damaged pages: the decoder goes on after a hole; other damage, or an
    // end before the stream's last sample, ends the sound where it is.
    // A stream cut short was said when it opened: its early end is the cut.
    const bool damaged =
        got < 0 || (got == 0 && !m_CutShort && ov_pcm_tell(m_pFile.get()) < static_cast<ogg_int64_t>(m_TotalSamples));
    if (damaged && !m_DamageReported) {
      Report("COggFileReader::Read - Damaged Data");
      m_DamageReported = true;
    }
    // OV_HOLE is negative, so it must be handled before the test below, which would end the sound.
    if (got == OV_HOLE) continue;
    if (got < 1) {
      m_End = true;
      break;
    }
    done += static_cast<unsigned>(got);
  }
  if (bytesRead) *bytesRead = done;
  return true;
}

bool COggFileReader::Seek(unsigned sample) {
  if (!m_pFile) return false;
  // A failed seek leaves the end flag unchanged.
  if (ov_pcm_seek(m_pFile.get(), static_cast<ogg_int64_t>(sample)) != 0) return false;
  m_End = false;
  return true;
}

unsigned COggFileReader::Tell() {
  if (!m_pFile) return 0;
  const ogg_int64_t t = ov_pcm_tell(m_pFile.get());
  return t < 0 ? 0 : static_cast<unsigned>(t);
}

bool COggFileReader::IsEnd() { return m_End; }

void COggFileReader::GetFormat(platform::sound::WaveFormat& out) {
  out = m_Format;
  out.cbSize = 0;
}

unsigned COggFileReader::GetTotalSamples() { return m_TotalSamples; }
unsigned COggFileReader::GetLoopStart() { return m_LoopStart; }
void COggFileReader::SetLoopStart(unsigned sample) { m_LoopStart = sample; }
unsigned COggFileReader::GetLoopEnd() { return m_LoopEnd; }
void COggFileReader::SetLoopEnd(unsigned sample) { m_LoopEnd = sample; }
int COggFileReader::GetLoopCount() { return m_LoopCount; }
void COggFileReader::SetLoopCount(int count) { m_LoopCount = count; }
bool COggFileReader::IsLong() { return GetTotalSamples() > kLongSamples; }

void COggFileReader::GetComment(int id, std::string& out) {
  static const char* const kNames[] = {"TITLE", "ARTIST", "ALBUM", "COMMENT", "GENRE", "DATE"};
  // Ids start at 1: id 1 asks for "TITLE" and id 6 for "DATE".
  if (id < 1 || id > 6) {
    out.clear();
    return;
  }
  GetComment(kNames[id - 1], out);
}

void COggFileReader::GetComment(const char* name, std::string& out) {
  out.clear();
  if (!m_pFile || !name) return;
  vorbis_comment* vc = ov_comment(m_pFile.get(), -1);
  if (!vc) return;
  // Index 0 takes the first entry when a name occurs more than once.
  const char* value = vorbis_comment_query(vc, name, 0);
  if (!value) return;
  const std::string text(value);
  // Malformed text leaves out empty, just as a missing tag does.
  if (!IsAcceptedUtf8(text)) return;
  out = platform::os::Utf8ToCp932(text);
}

}  // namespace sslib2
