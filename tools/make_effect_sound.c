/* Writes "beam_charge.ogg": a rising, brightening hum of 0.8 s, mono 22050 Hz,
 * encoded with libvorbisenc. Built and run by make_effect_sound.sh. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vorbis/vorbisenc.h>

#define RATE 22050
#define SECONDS 0.8

/* Without flush only full pages come out; a nonzero flush also forces out the remaining packets as
   a short page. */
static void write_pages(ogg_stream_state* os, FILE* out, int flush) {
  ogg_page og;
  while (flush ? ogg_stream_flush(os, &og) : ogg_stream_pageout(os, &og)) {
    fwrite(og.header, 1, (size_t)og.header_len, out);
    fwrite(og.body, 1, (size_t)og.body_len, out);
  }
}

/* Encodes every block the analysis has ready and writes the full pages. */
static void encode_blocks(vorbis_dsp_state* vd, vorbis_block* vb, ogg_stream_state* os, FILE* out) {
  /* Packets are fetched through the bitrate manager rather than from the analysis call, hence the
     NULL. One block may release no packet or several. */
  while (vorbis_analysis_blockout(vd, vb) == 1) {
    vorbis_analysis(vb, NULL);
    vorbis_bitrate_addblock(vb);
    ogg_packet op;
    while (vorbis_bitrate_flushpacket(vd, &op)) {
      ogg_stream_packetin(os, &op);
      write_pages(os, out, 0);
    }
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s out.ogg\n", argv[0]);
    return 2;
  }
  FILE* out = fopen(argv[1], "wb");
  if (!out) return 1;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, RATE, 0.4f) != 0) return 1;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "beam_charge");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 24);
  ogg_packet header, comments, codes;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codes);
  /* The three headers go in this order, and the flush makes the audio start on a fresh page, as
     Ogg Vorbis requires. */
  write_pages(&os, out, 1);

  const int total = (int)(RATE * SECONDS);
  /* The phases are summed sample by sample and kept across chunks: the frequency changes all the
     time, and the wave must join without clicks. */
  double phase = 0.0, phase2 = 0.0;
  for (int done = 0; done < total;) {
    const int n = total - done < 1024 ? total - done : 1024;
    float** buffer = vorbis_analysis_buffer(&vd, n);
    for (int i = 0; i < n; ++i) {
      const double t = (double)(done + i) / RATE;
      /* The pitch rises with the square of time: 220 Hz at the start, 385 Hz at 0.4 s, near 880 Hz
         at the end. */
      const double f = 220.0 + 660.0 * (t / SECONDS) * (t / SECONDS);
      phase += 2.0 * M_PI * f / RATE;
      phase2 += 2.0 * M_PI * f * 2.01 / RATE;
      const double attack = t < 0.05 ? t / 0.05 : 1.0;
      const double release = t > SECONDS - 0.1 ? (SECONDS - t) / 0.1 : 1.0;
      const double bright = t / SECONDS;
      /* The amplitude stays within 0.35 x 1.5 = 0.525, clear of clipping. */
      buffer[0][i] = (float)(0.35 * attack * release * (sin(phase) + bright * 0.5 * sin(phase2)));
    }
    vorbis_analysis_wrote(&vd, n);
    done += n;
    encode_blocks(&vd, &vb, &os, out);
  }
  /* A count of zero marks the end of the stream; the encoder then hands out its last blocks, and
     the flush writes the final short page. */
  vorbis_analysis_wrote(&vd, 0);
  encode_blocks(&vd, &vb, &os, out);
  write_pages(&os, out, 1);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  fclose(out);
  return 0;
}
