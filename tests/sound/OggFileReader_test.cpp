/*
 * Encodes short tones to Ogg in memory and feeds them to COggFileReader, so expected sizes and
 * positions can be worked out from the sample count. A reader is opened with OpenMemory, then
 * asked for its format, loop points and comments or read as 16-bit PCM. Read counts bytes, while
 * Seek, Tell and the loop points count samples. Further tests hand it cut, damaged or foreign
 * bytes and check what opens, how much is decoded and what is logged.
 */
#include "sound/sslib2/OggFileReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/Cp932.h"
#include "tests/sound/support/OggEncoder.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::EncodeOgg;
using kelvo_test::OggTone;
using sslib2::COggFileReader;

// Defaults to one channel, so each sample decodes to 2 bytes. An empty encoding is recorded as a
// failure here, yet the caller still gets the string and carries on.
std::string Tone(unsigned samples, std::vector<std::string> comments = {}, int channels = 1, int rate = 8000) {
  OggTone t;
  t.samples = samples;
  t.channels = channels;
  t.rate = rate;
  t.comments = std::move(comments);
  std::string bytes = EncodeOgg(t);
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

TEST(OggFileReader, OpensAndReportsTheFormat) {
  const std::string ogg = Tone(4000, {}, 2, 22050);
  COggFileReader reader;
  EXPECT_FALSE(reader.IsOpen());
  ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
  EXPECT_TRUE(reader.IsOpen());
  // The refused call leaves the first stream usable: the format and sample count below are still
  // read from it. Close is what allows the next open.
  EXPECT_FALSE(reader.OpenMemory(ogg.data(), ogg.size()));  // open already
  platform::sound::WaveFormat f;
  reader.GetFormat(f);
  EXPECT_EQ(f.formatTag, 1);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.samplesPerSec, 22050u);
  EXPECT_EQ(f.bitsPerSample, 16);
  // Two channels of 2 bytes make 4, and 22050 * 4 gives the 88200 bytes per second below.
  EXPECT_EQ(f.blockAlign, 4);
  EXPECT_EQ(f.avgBytesPerSec, 88200u);
  EXPECT_EQ(f.cbSize, 0);
  EXPECT_EQ(reader.GetTotalSamples(), 4000u);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
}

// A start tag alone runs the loop to the last sample, and an end tag alone starts it at 0. A
// length is added to the start: 1000 + 500 ends at 1500. Any recognised loop point turns the count
// from 0 to -1 unless a count tag supplies one, even 0. Tag names match in any case but must match
// whole, so LOOPSTARTX is ignored. For a repeated tag the last value wins.
TEST(OggFileReader, LoopPointsComeFromTheCommentTags) {
  const unsigned total = 16000;
  struct Case {
    std::vector<std::string> comments;
    // Starts are not clamped to the stream: 44100 is kept although the tone has 16000 samples.
    // Numbers are read leniently, so " 12abc" gives 12 and "abc" gives 0 while still counting as a
    // loop tag.
    unsigned start, end;
    int count;
  } cases[] = {
      {{"LOOPSTART=44100"}, 44100, total, -1},
      {{"LoopStart=1000", "LoopLength=500"}, 1000, 1500, -1},
      {{"LOOPEND=2000"}, 0, 2000, -1},
      {{"LOOPCOUNT=2", "LOOPSTART=10"}, 10, total, 2},
      {{"loopcount=0", "loopstart=100"}, 100, total, 0},
      {{}, 0, total, 0},
      {{"TITLE=no loop here"}, 0, total, 0},
      {{"LOOPIN=5", "LOOPOUT=600"}, 5, 600, -1},
      {{"LOOPSTART=5", "LOOPSTART=7"}, 7, total, -1},
      {{"LOOPSTART= 12abc"}, 12, total, -1},
      {{"LOOPSTART=abc"}, 0, total, -1},
      {{"LOOPSTARTX=5"}, 0, total, 0},
  };
  for (const Case& c : cases) {
    const std::string ogg = Tone(total, c.comments);
    COggFileReader reader;
    ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
    const std::string what = c.comments.empty() ? "(none)" : c.comments[0];
    EXPECT_EQ(reader.GetLoopStart(), c.start) << what;
    EXPECT_EQ(reader.GetLoopEnd(), c.end) << what;
    EXPECT_EQ(reader.GetLoopCount(), c.count) << what;
  }
}

TEST(OggFileReader, CommentsComeOutInCodePage932) {
  // The GENRE value holds a lone UTF-8 continuation byte, and the DATE value stops after two bytes
  // of a three-byte character.
  const std::string ogg = Tone(800, {"TITLE=テスト曲", "ARTIST=Kelvo", "COMMENT=\xF0\x9F\x8E\xB5 four bytes",
                                     "GENRE=stray \x80 byte", "DATE=cut \xE3\x81"});
  COggFileReader reader;
  // The "x" shows that GetComment overwrites the caller's string even when it has nothing to give.
  std::string text = "x";
  reader.GetComment(1, text);
  EXPECT_EQ(text, "");  // not open
  ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
  reader.GetComment(1, text);
  EXPECT_EQ(text, platform::os::Utf8ToCp932("テスト曲"));
  reader.GetComment("title", text);
  EXPECT_EQ(text, platform::os::Utf8ToCp932("テスト曲"));
  reader.GetComment(2, text);
  EXPECT_EQ(text, "Kelvo");
  // Malformed values, absent tags and unknown numbers give "".
  for (int id : {3, 4, 5, 6, 7, 0, -1}) {
    text = "x";
    reader.GetComment(id, text);
    EXPECT_EQ(text, "") << id;
  }
}

TEST(OggFileReader, ReadsToTheEndAndSeekClearsTheEndFlag) {
  // 3000 mono samples decode to 6000 bytes.
  const std::string ogg = Tone(3000);
  COggFileReader reader;
  // Starts nonzero to prove that a failed Read still writes 0 to the count.
  unsigned got = 7;
  char byte;
  EXPECT_FALSE(reader.Read(&byte, 1, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(reader.Seek(0));
  EXPECT_EQ(reader.Tell(), 0u);
  ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));

  std::vector<char> pcm(8000);
  ASSERT_TRUE(reader.Read(pcm.data(), 2000, &got));
  EXPECT_EQ(got, 2000u);
  EXPECT_FALSE(reader.IsEnd());
  // 2000 bytes are 1000 samples; the other 2000 samples make the 4000 bytes of the next Read.
  EXPECT_EQ(reader.Tell(), 1000u);
  ASSERT_TRUE(reader.Read(pcm.data(), 8000, &got));
  EXPECT_EQ(got, 4000u);  // the rest, fewer than asked
  EXPECT_TRUE(reader.IsEnd());
  // A Read at the end still succeeds, and the count pointer may be null.
  ASSERT_TRUE(reader.Read(pcm.data(), 100, nullptr));
  EXPECT_TRUE(reader.IsEnd());
  ASSERT_TRUE(reader.Seek(0));
  EXPECT_FALSE(reader.IsEnd());
  ASSERT_TRUE(reader.Seek(2500));
  EXPECT_EQ(reader.Tell(), 2500u);
  ASSERT_TRUE(reader.Read(pcm.data(), 8000, &got));
  // From sample 2500, 500 samples of 2 bytes remain.
  EXPECT_EQ(got, 1000u);
  EXPECT_FALSE(reader.Seek(100000));
}

// The limit is the sample count 3 * 44100 = 132300, whatever the stream's own rate: at the 8000 Hz
// used here, that many samples last over 16 seconds and are still not long.
TEST(OggFileReader, LongMeansMoreThanThreeSecondsAt44100) {
  for (unsigned samples : {132300u, 132301u}) {
    const std::string ogg = Tone(samples);
    COggFileReader reader;
    ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
    EXPECT_EQ(reader.IsLong(), samples > 132300u) << samples;
  }
}

TEST(OggFileReader, BrokenDataDoesNotOpenOrEndsTheRead) {
  // Long enough that the audio pages outweigh the codebook header.
  const std::string ogg = Tone(80000);
  std::string corrupt = ogg;
  // Overwrites the stretch from two thirds to three quarters of the stream, leaving the headers
  // and the tail intact.
  for (size_t i = corrupt.size() * 2 / 3; i < corrupt.size() * 3 / 4; ++i) corrupt[i] = static_cast<char>(i * 7);
  std::string noise(4000, '\0');
  // Computed from the index, so the noise is the same on every run.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  struct Case {
    const char* what;
    // The wave header is built with an explicit length of 16 because its zero bytes would
    // otherwise end the string early.
    std::string bytes;
    bool opens;
  } cases[] = {
      {"empty", "", false},
      {"noise", noise, false},
      {"a wave file", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + noise, false},
      {"page header only", ogg.substr(0, 27), false},
      {"headers cut", ogg.substr(0, 60), false},
      {"cut in half", ogg.substr(0, ogg.size() / 2), true},
      {"corrupted middle", corrupt, true},
  };
  for (const Case& c : cases) {
    COggFileReader reader;
    const bool opened = reader.OpenMemory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(opened, c.opens) << c.what;
    EXPECT_EQ(reader.IsOpen(), opened) << c.what;
    if (!opened) continue;
    // Larger than the 80000 * 2 = 160000 bytes of the whole tone, so a short count comes from the
    // stream and not from the buffer.
    std::vector<char> pcm(200000);
    unsigned got = 0;
    // Lost data is no failure for Read: it returns true with fewer bytes and sets the end flag.
    EXPECT_TRUE(reader.Read(pcm.data(), static_cast<unsigned>(pcm.size()), &got)) << c.what;
    EXPECT_LT(got, 160000u) << c.what;
    EXPECT_TRUE(reader.IsEnd()) << c.what;
  }
  COggFileReader reader;
  EXPECT_FALSE(reader.OpenMemory(nullptr, 100));
}

// A cut stream plays to where it ends, and damaged data is said; each once,
// naming the sound. A whole stream says nothing.
TEST(OggFileReader, CutAndDamagedStreamsAreSaidOnce) {
  const std::string ogg = Tone(80000);
  std::string corrupt = ogg;
  for (size_t i = corrupt.size() * 2 / 3; i < corrupt.size() * 3 / 4; ++i) corrupt[i] = static_cast<char>(i * 7);
  struct Case {
    const char* what;
    std::string bytes;
    // The third case cuts just before the last "OggS" page marker, so the remaining pages are
    // whole and only the end of the stream is absent.
    bool cut, damaged;
  } cases[] = {
      {"whole", ogg, false, false},
      {"cut in half", ogg.substr(0, ogg.size() / 2), true, false},
      {"cut at a page end", ogg.substr(0, ogg.rfind("OggS")), true, false},
      {"damaged middle", corrupt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set up before the reader, since the cut is already reported during OpenMemory. Each case
    // gets its own capture.
    kelvo_test::LogCapture log;
    COggFileReader reader;
    ASSERT_TRUE(reader.OpenMemory(c.bytes.data(), c.bytes.size(), "se\\tone"));
    std::vector<char> pcm(200000);
    unsigned got = 0;
    reader.Read(pcm.data(), static_cast<unsigned>(pcm.size()), &got);
    // The second pass decodes the same damage again, which would expose a repeated report.
    reader.Seek(0);
    reader.Read(pcm.data(), static_cast<unsigned>(pcm.size()), &got);
    const std::string text = log.Text();
    const std::string cut = "COggFileReader::OpenMemory - Stream Cut Short, Plays to Where It Ends\tse\\tone";
    const std::string damaged = "COggFileReader::Read - Damaged Data\tse\\tone";
    EXPECT_EQ(log.HasReport("COggFileReader::OpenMemory - Stream Cut Short, Plays to Where It Ends", "se\\tone"), c.cut);
    EXPECT_EQ(log.HasReport("COggFileReader::Read - Damaged Data", "se\\tone"), c.damaged);
    // The first and last match coincide when the text occurs once, and also when it is absent, so
    // this holds for the undamaged cases too.
    EXPECT_EQ(text.find(damaged), text.rfind(damaged)) << "once";
    if (!c.cut && !c.damaged) {
      // The count is from the second pass, so a whole stream also decodes in full after rewinding.
      EXPECT_EQ(got, 160000u);
    }
  }
}

}  // namespace
