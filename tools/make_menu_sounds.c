/* Writes the sample's short sounds as mono Ogg Vorbis files: the four menu
 * sounds menu_move (a tick), menu_enter (a rising pair of tones), menu_cancel
 * (a falling pair), menu_open (a soft chime); zorzor (a low dissonant buzz,
 * the mine sweeper's mine); step and stair (a low thud, and two for the
 * dungeon's stairs); the third-person game's steps: step_run and dirt_run
 * (two footfalls, looped while running), step_jump, dirt_jump, step_land,
 * dirt_land, step_deepland, the door's creak and the yard's wind; and the
 * 100 m run's sounds: step_right and step_left (short low thuds),
 * countdown_0 and countdown_1 (the countdown beeps and the start signal),
 * starting (the call to the blocks), goal (a rising triad), slip (a falling
 * run) and inu_damage (the foul's buzz); shutter_camera (two clicks, the
 * snapshot key's sound). With the set "shooting" it writes
 * the 2D shooter's sounds instead: lockon (a short rising blip) and
 * enemy_down (a low rumbling burst); with the set "arena", the arena
 * shooter's shots, hits, lock-on beeps and skill sounds. Built and run by
 * tools/make_menu_sounds.sh. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vorbis/vorbisenc.h>

#define RATE 44100

/* One tone: frequency in Hz, start and length in seconds, and how much of
 * it is filtered noise instead of the sine (0 none, 1 all; a footfall). */
struct Tone {
  double frequency, start, length, noise;
};

/* Mixes the tones with a short attack and an exponential decay. */
static float *Render(const struct Tone *tones, int count, double seconds, long *frames) {
  *frames = (long)(seconds * RATE);
  float *out = calloc((size_t)*frames, sizeof(float));
  if (!out) return NULL;
  unsigned seed = 12345u;
  for (int t = 0; t < count; ++t) {
    const long first = (long)(tones[t].start * RATE);
    const long length = (long)(tones[t].length * RATE);
    /* The noise is low-passed at about the tone's frequency. */
    const double smoothing = exp(-2.0 * M_PI * tones[t].frequency / RATE);
    double filtered = 0.0;
    for (long i = 0; i < length && first + i < *frames; ++i) {
      const double time = (double)i / RATE;
      const double attack = time < 0.004 ? time / 0.004 : 1.0;
      const double decay = exp(-6.0 * time / tones[t].length);
      seed = seed * 1103515245u + 12345u;
      const double white = (double)((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
      filtered = smoothing * filtered + (1.0 - smoothing) * white;
      const double tone = sin(2.0 * M_PI * tones[t].frequency * time);
      const double mix = (1.0 - tones[t].noise) * tone + tones[t].noise * 3.0 * filtered;
      out[first + i] += (float)(0.35 * attack * decay * mix);
    }
  }
  return out;
}

static int WritePages(FILE *file, ogg_stream_state *stream, int flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
    if (fwrite(page.header, 1, (size_t)page.header_len, file) != (size_t)page.header_len) return 0;
    if (fwrite(page.body, 1, (size_t)page.body_len, file) != (size_t)page.body_len) return 0;
  }
  return 1;
}

static int Encode(const char *path, const float *samples, long frames) {
  FILE *file = fopen(path, "wb");
  if (!file) return 0;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, RATE, 0.4f) != 0) {
    fclose(file);
    return 0;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 27);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  int ok = WritePages(file, &stream, 1);

  /* The last pass hands over no samples: that marks the end of the stream,
   * without which the encoder keeps its last blocks (a sound shorter than a
   * block would hold no samples at all). */
  const long chunk = 1024;
  for (long done = 0; ok; done += chunk) {
    const long left = frames - done;
    const long n = left <= 0 ? 0 : left < chunk ? left : chunk;
    if (n > 0) {
      float **buffer = vorbis_analysis_buffer(&dsp, (int)n);
      memcpy(buffer[0], samples + done, (size_t)n * sizeof(float));
    }
    vorbis_analysis_wrote(&dsp, (int)(n > 0 ? n : 0));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, NULL);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        ok = ok && WritePages(file, &stream, 0);
      }
    }
    if (n <= 0) break;
  }
  ok = ok && WritePages(file, &stream, 1);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return fclose(file) == 0 && ok;
}

int main(int argc, char **argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: %s <folder> [menu|shooting|arena]\n", argv[0]);
    return 2;
  }
  /* The set: 0 menu, 1 shooting, 2 arena. */
  const int shooting = argc != 3 ? 0 : strcmp(argv[2], "shooting") == 0 ? 1 : strcmp(argv[2], "arena") == 0 ? 2 : 0;
  static const struct Tone move[] = {{1760.0, 0.0, 0.05}};
  static const struct Tone enter[] = {{880.0, 0.0, 0.08}, {1320.0, 0.07, 0.12}};
  static const struct Tone cancel[] = {{990.0, 0.0, 0.08}, {660.0, 0.07, 0.12}};
  static const struct Tone zorzor[] = {{110.0, 0.0, 0.45}, {117.0, 0.0, 0.45}, {165.0, 0.05, 0.4}};
  static const struct Tone step[] = {{90.0, 0.0, 0.09}, {140.0, 0.0, 0.06}};
  static const struct Tone stair[] = {{110.0, 0.0, 0.07}, {165.0, 0.0, 0.05}, {130.0, 0.11, 0.07}, {195.0, 0.11, 0.05}};
  static const struct Tone open[] = {{660.0, 0.0, 0.25}, {990.0, 0.0, 0.25}, {1320.0, 0.05, 0.25}};
  static const struct Tone stepRun[] = {{700.0, 0.0, 0.09, 0.9}, {90.0, 0.0, 0.06, 0.0},
                                        {700.0, 0.25, 0.09, 0.9}, {90.0, 0.25, 0.06, 0.0}};
  static const struct Tone dirtRun[] = {{2500.0, 0.0, 0.12, 1.0}, {2500.0, 0.25, 0.12, 1.0}};
  static const struct Tone stepJump[] = {{500.0, 0.0, 0.12, 0.9}};
  static const struct Tone dirtJump[] = {{2200.0, 0.0, 0.15, 1.0}};
  static const struct Tone stepLand[] = {{600.0, 0.0, 0.12, 0.9}, {80.0, 0.0, 0.1, 0.0}};
  static const struct Tone dirtLand[] = {{2000.0, 0.0, 0.2, 1.0}, {70.0, 0.0, 0.08, 0.0}};
  static const struct Tone deepLand[] = {{300.0, 0.0, 0.35, 0.8}, {55.0, 0.0, 0.3, 0.0}};
  static const struct Tone door[] = {{180.0, 0.0, 0.5, 0.3}, {240.0, 0.1, 0.4, 0.3}, {120.0, 0.45, 0.15, 0.7}};
  static const struct Tone wind[] = {{400.0, 0.0, 4.0, 1.0}};
  static const struct Tone step_right[] = {{150.0, 0.0, 0.06}, {90.0, 0.0, 0.08}};
  static const struct Tone step_left[] = {{130.0, 0.0, 0.06}, {80.0, 0.0, 0.08}};
  static const struct Tone countdown_0[] = {{880.0, 0.0, 0.15}};
  static const struct Tone countdown_1[] = {{1760.0, 0.0, 0.45}, {880.0, 0.0, 0.45}};
  static const struct Tone starting[] = {{523.0, 0.0, 0.3}, {659.0, 0.15, 0.3}};
  static const struct Tone goal[] = {{523.0, 0.0, 0.5}, {659.0, 0.12, 0.5}, {784.0, 0.24, 0.6}, {1047.0, 0.36, 0.7}};
  /* Two clicks of filtered noise: the snapshot key's shutter. */
  static const struct Tone shutter[] = {{3500.0, 0.0, 0.03, 1.0}, {2500.0, 0.07, 0.05, 1.0}};
  static const struct Tone slip[] = {{700.0, 0.0, 0.1}, {600.0, 0.08, 0.1}, {500.0, 0.16, 0.1}, {400.0, 0.24, 0.15}};
  static const struct Tone inu_damage[] = {{98.0, 0.0, 0.4}, {104.0, 0.0, 0.4}, {196.0, 0.0, 0.3}};
  static const struct Tone lockon[] = {{1480.0, 0.0, 0.05}, {1980.0, 0.04, 0.07}};
  static const struct Tone down[] = {{55.0, 0.0, 0.6}, {61.0, 0.0, 0.6}, {82.0, 0.02, 0.5}, {123.0, 0.0, 0.2},
                                     {47.0, 0.1, 0.5}};
  /* The arena shooter's sounds. */
  static const struct Tone shot[] = {{1200.0, 0.0, 0.04}, {300.0, 0.0, 0.06}};
  static const struct Tone heavy[] = {{200.0, 0.0, 0.12}, {95.0, 0.0, 0.2}};
  static const struct Tone sniper[] = {{2400.0, 0.0, 0.05}, {160.0, 0.0, 0.35}, {80.0, 0.02, 0.4}};
  static const struct Tone dry[] = {{3000.0, 0.0, 0.02}};
  static const struct Tone boom[] = {{70.0, 0.0, 0.6}, {55.0, 0.0, 0.6}, {140.0, 0.0, 0.3}};
  static const struct Tone slash[] = {{1800.0, 0.0, 0.05}, {900.0, 0.02, 0.08}};
  static const struct Tone hit[] = {{520.0, 0.0, 0.06}};
  static const struct Tone lock[] = {{1760.0, 0.0, 0.05}, {2640.0, 0.05, 0.05}};
  static const struct Tone lockvr[] = {{1320.0, 0.0, 0.06}, {1760.0, 0.06, 0.08}};
  static const struct Tone ng[] = {{220.0, 0.0, 0.1}, {208.0, 0.1, 0.12}};
  static const struct Tone spawn[] = {{440.0, 0.0, 0.2}, {660.0, 0.1, 0.2}, {880.0, 0.2, 0.2}};
  static const struct Tone slide[] = {{330.0, 0.0, 0.3}, {495.0, 0.15, 0.3}, {660.0, 0.3, 0.3}};
  static const struct Tone ray[] = {{1046.0, 0.0, 0.4}, {1318.0, 0.05, 0.4}, {1568.0, 0.1, 0.4}, {2093.0, 0.15, 0.4}};
  static const struct Tone shift[] = {{600.0, 0.0, 0.15}, {1200.0, 0.05, 0.15}, {2400.0, 0.1, 0.15}};
  static const struct Tone dash[] = {{400.0, 0.0, 0.08}, {800.0, 0.03, 0.08}};
  static const struct Tone reflect[] = {{2093.0, 0.0, 0.2}, {3136.0, 0.0, 0.2}};
  static const struct Tone bolt[] = {{900.0, 0.0, 0.03}, {1400.0, 0.05, 0.03}};
  static const struct Tone shell[] = {{4200.0, 0.0, 0.03}, {3800.0, 0.06, 0.03}};
  static const struct Tone charge[] = {{700.0, 0.0, 0.05}};
  const struct {
    const char *name;
    const struct Tone *tones;
    int count;
    double seconds;
    int shooting;
  } sounds[] = {
      {"menu_move", move, 1, 0.08},
      {"menu_enter", enter, 2, 0.22},
      {"menu_cancel", cancel, 2, 0.22},
      {"menu_open", open, 3, 0.32},
      {"zorzor", zorzor, 3, 0.5},
      {"step", step, 2, 0.12},
      {"stair", stair, 4, 0.22},
      {"step_run", stepRun, 4, 0.5},
      {"dirt_run", dirtRun, 2, 0.5},
      {"step_jump", stepJump, 1, 0.15},
      {"dirt_jump", dirtJump, 1, 0.18},
      {"step_land", stepLand, 2, 0.15},
      {"dirt_land", dirtLand, 2, 0.22},
      {"step_deepland", deepLand, 2, 0.4},
      {"door", door, 3, 0.62},
      {"wind", wind, 1, 4.0},
      {"step_right", step_right, 2, 0.1},
      {"step_left", step_left, 2, 0.1},
      {"countdown_0", countdown_0, 1, 0.2},
      {"countdown_1", countdown_1, 2, 0.5},
      {"starting", starting, 2, 0.5},
      {"goal", goal, 4, 1.1},
      {"slip", slip, 4, 0.42},
      {"inu_damage", inu_damage, 3, 0.45},
      {"shutter_camera", shutter, 2, 0.14},
      {"lockon", lockon, 2, 0.12, 1},
      {"enemy_down", down, 5, 0.65, 1},
      {"mac10_fire", shot, 2, 0.08, 2},
      {"m3_fire", heavy, 2, 0.22, 2},
      {"awp_fire", sniper, 3, 0.45, 2},
      {"dryfire", dry, 1, 0.04, 2},
      {"bomb_player", boom, 3, 0.65, 2},
      {"enemy_die", boom, 3, 0.65, 2},
      {"slash", slash, 2, 0.12, 2},
      {"enemy_hit", hit, 1, 0.08, 2},
      {"lockon", lock, 2, 0.12, 2},
      {"lockon_vr", lockvr, 2, 0.16, 2},
      {"ng", ng, 2, 0.24, 2},
      {"spawn", spawn, 3, 0.42, 2},
      {"slidein", slide, 3, 0.62, 2},
      {"ray8", ray, 4, 0.56, 2},
      {"shift", shift, 3, 0.27, 2},
      {"dash", dash, 2, 0.12, 2},
      {"reflect", reflect, 2, 0.22, 2},
      {"boltdown", bolt, 2, 0.1, 2},
      {"shelltouch", shell, 2, 0.1, 2},
      {"activation", charge, 1, 0.06, 2},
  };
  for (size_t i = 0; i < sizeof sounds / sizeof sounds[0]; ++i) {
    if (sounds[i].shooting != shooting) continue;
    long frames = 0;
    float *samples = Render(sounds[i].tones, sounds[i].count, sounds[i].seconds, &frames);
    char path[4096];
    snprintf(path, sizeof path, "%s/%s.ogg", argv[1], sounds[i].name);
    if (!samples || !Encode(path, samples, frames)) {
      fprintf(stderr, "could not write %s\n", path);
      free(samples);
      return 1;
    }
    free(samples);
  }
  return 0;
}
