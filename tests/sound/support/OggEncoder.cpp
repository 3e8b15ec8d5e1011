/*
 * Generates a sine and encodes it in memory with libvorbis and libogg. Samples go into the
 * analysis state and come out as blocks, then packets, then pages, whose bytes are appended to the
 * result. The three header packets must go first; the audio follows in chunks until a write of
 * zero samples ends the stream.
 */
#include "tests/sound/support/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>

namespace kelvo_test {
namespace {

void AppendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::string EncodeOgg(const OggTone& tone) {
  std::string out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, tone.channels, tone.rate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& c : tone.comments) vorbis_comment_add(&vc, c.c_str());

  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComment);
  ogg_stream_packetin(&os, &headerCode);
  // Flushing forces out part-filled pages, so the first audio packet starts on a new page, as
  // Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  const unsigned kChunk = 1024;
  unsigned done = 0;
  bool eos = false;
  while (!eos) {
    // For 44100 samples this gives 43 chunks of 1024, one of 68, then 0.
    const unsigned n = tone.samples - done < kChunk ? tone.samples - done : kChunk;
    if (n == 0) {
      // Zero samples tell libvorbis that the input is over, so it can mark the last packet as the
      // end of the stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (unsigned i = 0; i < n; ++i) {
        const double t = static_cast<double>(done + i) / tone.rate;
        const float v = tone.amplitude * static_cast<float>(std::sin(2.0 * M_PI * tone.frequency * t));
        // Channels after the first carry the inverted wave, so a test can tell left from right.
        for (int c = 0; c < tone.channels; ++c) buffer[c][i] = c == 0 ? v : -v;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // One write may complete no block or several, so all that are ready are drained before the
    // next.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);
      eos = true;
    }
  }

  // The info goes last because the analysis state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace kelvo_test
