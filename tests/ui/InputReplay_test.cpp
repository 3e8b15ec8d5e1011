/*
 * Checks the replay file from both ends: what CInputRecorder writes, byte for byte, and what
 * CInputPlayer accepts or refuses. The helpers build the plain bytes of a replay by hand and
 * compress or inflate them with zlib, so a test does not have to rely on the recorder to judge the
 * player or the reverse. A replay is a header closed by the letters EOH, followed by frames of 32
 * bytes, all in one zlib stream. The files go to a temporary game folder, where the log with the
 * player's refusals is read as well.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/AppVersion.h"
#include "foundation/StdUtils.h"
#include "tests/support/TempFolder.h"
#include "ui/InputController.h"
#include "ui/InputPlayer.h"
#include "ui/InputRecorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Inflates in pieces of 1024 bytes until zlib stops returning Z_OK. Only Z_STREAM_END passes, so a
// stream that was never finished fails the test here.
Bytes Inflate(const std::string& compressed) {
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  Bytes out;
  uint8_t buf[1024];
  int r;
  do {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    // avail_out is the space left in the buffer, so the difference is what this round produced.
    out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
  } while (r == Z_OK);
  EXPECT_EQ(r, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

// compressBound gives the largest size the result can have. compress2 then puts the real size into
// the same variable, and the string is cut to it.
std::string Deflate(const Bytes& plain) {
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// A 32-bit length and then the characters, without a closing NUL. An empty text is just four zero
// bytes.
void PutText(Bytes& b, const std::string& s) {
  Put32(b, static_cast<uint32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
// Four 32-bit values and 16 button bytes make 32 bytes. Only button 0 can be set here; a test that
// needs another one patches the byte afterwards.
void PutFrame(Bytes& b, int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t firstButton) {
  for (int32_t v : {x, y, dx, dy}) Put32(b, static_cast<uint32_t>(v));
  b.push_back(firstButton);
  b.insert(b.end(), 15, 0);
}

// A whole inflated replay as it should be, with the header built by hand.
struct PlainReplay {
  std::string name1, name2;
  int32_t version = 0, revision = 3, build = 456, value1 = 11, value2 = 22;
  int32_t tableA0 = 0;
  std::string string0;

  // Builds the header up to and including its trailer. Apart from the two names and string 0 every
  // field has a fixed width, so only these three texts move the offsets behind them.
  Bytes Header() const {
    Bytes b = {'K', 'S', 'R', '_'};
    Put32(b, version);
    Put32(b, revision);
    Put32(b, build);
    Put32(b, 0);
    PutText(b, name1);
    PutText(b, name2);
    Put32(b, value1);
    Put32(b, value2);
    for (uint16_t v : {2024, 5, 3, 15, 12, 34, 56, 789}) Put16(b, v);
    Put32(b, tableA0);
    for (int i = 1; i < 16; ++i) Put32(b, 0);
    // Each entry of table B gets its own value, 100 to 115, so a read that is off by one entry
    // shows.
    for (int i = 0; i < 16; ++i) Put32(b, 100 + i);
    PutText(b, string0);
    for (int i = 1; i < 16; ++i) Put32(b, 0);
    b.insert(b.end(), {'E', 'O', 'H'});
    return b;
  }
};

class ReplayTest : public ::testing::Test {
 protected:
  void WriteReplay(const char* name, const Bytes& plain) const { folder_.Write(name, Deflate(plain)); }
  std::string Log() const { return folder_.Read("kelvolog.html"); }

  kelvo_test::TempGameFolder folder_;
  CStdUtils log_;  // the log file in the game folder
};

CInputState State(int32_t x, int32_t y, int32_t dx, int32_t dy, std::initializer_list<int> buttons) {
  CInputState s;
  s.m_X = x;
  s.m_Y = y;
  s.m_MouseDX = dx;
  s.m_MouseDY = dy;
  for (int b : buttons) s.m_Buttons[b] = 1;
  return s;
}

// Compares the whole inflated file with bytes put together by hand. Both names are empty, which
// makes the offsets noted below hold; each character of a name would move everything after it.
TEST_F(ReplayTest, FileIsOneZlibStreamOfTheExactLayout) {
  CInputRecorder rec;
  // The header tables are filled before Begin, which writes the header. The entries lie at the
  // start of one table and at the end of the other, so a shift by one would show.
  rec.m_Header.m_TableA[0] = 0x01020304;
  rec.m_Header.m_TableB[15] = -2;
  rec.m_Header.m_Strings[1] = "ab";
  ASSERT_TRUE(rec.Begin("rec.ksr", "", "", 7, 9));
  rec.WriteFrame(State(-10000, 10000, 3, -4, {0, 15}));
  rec.WriteFrame(State(0, 0, 0, 0, {}));
  rec.End();
  EXPECT_FALSE(rec.IsRecording());

  const std::string file = folder_.Read("rec.ksr");
  ASSERT_GE(file.size(), 2u);
  // zlib header: deflate with a 32 KiB (15-bit) window, default level.
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x78);
  EXPECT_EQ(static_cast<uint8_t>(file[1]), 0x9C);

  // The time of recording cannot be known beforehand. It is checked for sensible ranges only and
  // then copied from the recorder's header into the expected bytes.
  const CRecordTime& t = rec.m_Header.m_Time;
  EXPECT_GE(t.m_Year, 2020);
  EXPECT_GE(t.m_Month, 1);
  EXPECT_LE(t.m_Month, 12);
  EXPECT_LE(t.m_DayOfWeek, 6);

  Bytes expect = {'K', 'S', 'R', '_'};
  Put32(expect, 0);  // version
  // The numbers of the version record, which the build gives a non-zero
  // build number.
  const CAppVersion version;
  ASSERT_NE(version.GetBuild(), 0);
  Put32(expect, version.GetRevision());
  Put32(expect, version.GetBuild());
  Put32(expect, 0);  // reserved
  Put32(expect, 0);  // L1 at 20
  Put32(expect, 0);  // L2 at 24
  Put32(expect, 7);  // the integers follow the lengths at once: 28
  Put32(expect, 9);  // 32
  for (uint16_t v : {t.m_Year, t.m_Month, t.m_DayOfWeek, t.m_Day, t.m_Hour, t.m_Minute, t.m_Second,
                     t.m_Milliseconds}) {
    Put16(expect, v);  // 36
  }
  Put32(expect, 0x01020304);  // table A at 52
  for (int i = 1; i < 16; ++i) Put32(expect, 0);
  for (int i = 0; i < 15; ++i) Put32(expect, 0);  // table B at 116
  Put32(expect, 0xFFFFFFFE);
  Put32(expect, 0);  // string table at 180
  PutText(expect, "ab");
  for (int i = 2; i < 16; ++i) Put32(expect, 0);
  expect.insert(expect.end(), {'E', 'O', 'H'});
  const size_t frames = expect.size();
  PutFrame(expect, -10000, 10000, 3, -4, 1);
  // PutFrame set only button 0. Button 15 of the first frame lies behind its 16 bytes of axes and
  // movement, 15 buttons further on.
  expect[frames + 16 + 15] = 1;
  PutFrame(expect, 0, 0, 0, 0, 0);

  const Bytes plain = Inflate(file);
  ASSERT_EQ(plain.size(), expect.size());
  EXPECT_EQ(plain, expect);
  // 180 bytes lead up to the string table. Its 16 lengths take 64, the text "ab" 2 and the trailer
  // 3, which makes 249.
  EXPECT_EQ(frames, 180u + 16 * 4 + 2 + 3);
}

TEST_F(ReplayTest, RecordSaveLoadAndPlayIntoTheSecondSlot) {
  std::vector<CInputState> frames;
  for (int i = 0; i < 300; ++i) {
    // x changes on each frame, the movement is the frame number and its negative, and the one
    // pressed button moves along, so a frame that is lost, doubled or shifted is noticed.
    frames.push_back(State((i % 3 - 1) * 10000, (i % 5 == 0) ? -10000 : 0, i, -i, {}));
    frames.back().m_Buttons[i % 16] = 1;
  }
  folder_.Write("temp/.keep", "");  // start-up makes the scratch folder
  {
    CInputRecorder rec;
    rec.m_Header.m_TableA[0] = 512;  // a countdown, as the run game keeps it
    rec.m_Header.m_Strings[15] = "note";
    // The folder has to be there already: as the test with the unwritable path shows, Begin does
    // not make one.
    ASSERT_TRUE(rec.Begin("temp\\_currentreplay.tmp", "rungame", "stage1", 42, 77));
    for (const CInputState& s : frames) rec.WriteFrame(s);
  }  // the recorder finishes its file as it goes

  CInputPlayer player;
  ASSERT_TRUE(player.Open("temp\\_currentreplay.tmp"));
  EXPECT_TRUE(folder_.Exists("temp/_temp.dat"));
  EXPECT_EQ(player.m_Header.m_Name1, "rungame");
  EXPECT_EQ(player.m_Header.m_Name2, "stage1");
  EXPECT_EQ(player.m_Header.m_Value, 77) << "the second integer; the first is dropped";
  EXPECT_EQ(player.m_Header.m_TableA[0], 512);
  EXPECT_EQ(player.m_Header.m_Strings[15], "note");

  CInputController input;
  for (size_t i = 0; i < frames.size(); ++i) {
    CInputState s;
    player.ReadFrame(s);
    // Movement is compared on the state the player read, because InjectState does not pass it on
    // to the slot.
    ASSERT_EQ(s.m_MouseDX, frames[i].m_MouseDX) << i;
    ASSERT_EQ(s.m_MouseDY, frames[i].m_MouseDY) << i;
    input.InjectState(1, &s);
    const CInputState& now = input.GetState(1);
    ASSERT_EQ(now.m_X, frames[i].m_X) << i;
    ASSERT_EQ(now.m_Y, frames[i].m_Y) << i;
    ASSERT_EQ(0, std::memcmp(now.m_Buttons, frames[i].m_Buttons, 16)) << i;
    if (i > 0) {
      ASSERT_EQ(input.GetPrevState(1).m_X, frames[i - 1].m_X) << i;
    }
  }
  // Past the end the caller's cleared state stays neutral.
  CInputState after;
  player.ReadFrame(after);
  EXPECT_EQ(after.m_X, 0);
  EXPECT_EQ(after.m_Buttons[0], 0);

  // Closed, nothing is read; it opens again from the start.
  player.Close();
  // The values of 5 are a marker: a read from a closed player must leave the caller's state as it
  // was.
  CInputState marked = State(5, 5, 5, 5, {});
  player.ReadFrame(marked);
  EXPECT_EQ(marked.m_X, 5);
  ASSERT_TRUE(player.Open("temp\\_currentreplay.tmp"));
  CInputState first;
  player.ReadFrame(first);
  EXPECT_EQ(first.m_X, frames[0].m_X);
  EXPECT_EQ(first.m_MouseDX, frames[0].m_MouseDX);
}

TEST_F(ReplayTest, RecordingWithoutFramesPlaysNeutral) {
  CInputRecorder rec;
  ASSERT_TRUE(rec.Begin("empty.ksr", "a", "b", 0, 0));
  rec.End();
  CInputPlayer player;
  ASSERT_TRUE(player.Open("empty.ksr"));
  CInputState s;
  player.ReadFrame(s);
  EXPECT_EQ(s.m_X, 0);
  EXPECT_EQ(s.m_Buttons[0], 0);
}

TEST_F(ReplayTest, BeginningAgainFinishesTheFirstFile) {
  CInputRecorder rec;
  ASSERT_TRUE(rec.Begin("one.ksr", "first", "", 0, 0));
  for (int i = 0; i < 10; ++i) rec.WriteFrame(State(i, 0, 0, 0, {}));
  ASSERT_TRUE(rec.Begin("two.ksr", "second", "", 0, 0));
  rec.WriteFrame(State(99, 0, 0, 0, {}));
  // The first file is whole before the second is ended.
  const Bytes one = Inflate(folder_.Read("one.ksr"));
  PlainReplay shape;
  shape.name1 = "first";
  EXPECT_EQ(one.size(), shape.Header().size() + 10 * 32);
  rec.End();
  CInputPlayer player;
  ASSERT_TRUE(player.Open("two.ksr"));
  EXPECT_EQ(player.m_Header.m_Name1, "second");
  CInputState s;
  player.ReadFrame(s);
  EXPECT_EQ(s.m_X, 99);
}

// After a failed Begin the recorder is idle, and WriteFrame and End may still be called without
// effect.
TEST_F(ReplayTest, UnwritablePathRecordsNothing) {
  CInputRecorder rec;
  EXPECT_FALSE(rec.Begin("no-such-folder\\x.ksr", "", "", 0, 0));
  EXPECT_FALSE(rec.IsRecording());
  rec.WriteFrame(State(1, 1, 1, 1, {}));
  rec.End();
  EXPECT_FALSE(folder_.Exists("no-such-folder"));
}

TEST_F(ReplayTest, HeaderFieldsReadBack) {
  PlainReplay r;
  // The explicit length keeps the characters behind the NUL. All five bytes are in the file and
  // have to be read past, though only "ab" ends up in the name.
  r.name1 = std::string("ab\0cd", 5);  // cut at the NUL
  r.name2 = "runner";
  r.tableA0 = 1234;
  r.string0 = "s";
  Bytes plain = r.Header();
  PutFrame(plain, 1, 2, 3, 4, 1);
  WriteReplay("h.ksr", plain);
  CInputPlayer player;
  player.m_Header.m_Strings[5] = "kept";
  ASSERT_TRUE(player.Open("h.ksr"));
  const CInputRecordFileHeader& h = player.m_Header;
  EXPECT_EQ(h.m_Name1, "ab");
  EXPECT_EQ(h.m_Name2, "runner");
  EXPECT_EQ(h.m_Revision, 3);
  EXPECT_EQ(h.m_Build, 456);
  EXPECT_EQ(h.m_Value, 22);
  EXPECT_EQ(h.m_Time.m_Year, 2024);
  EXPECT_EQ(h.m_Time.m_Milliseconds, 789);
  EXPECT_EQ(h.m_TableA[0], 1234);
  EXPECT_EQ(h.m_TableB[15], 115);
  EXPECT_EQ(h.m_Strings[0], "s");
  EXPECT_EQ(h.m_Strings[5], "kept") << "a string of length 0 keeps its old text";
  CInputState s;
  player.ReadFrame(s);
  EXPECT_EQ(s.m_Y, 2);
  EXPECT_EQ(s.m_Buttons[0], 1);
}

// For version 1 the player takes nothing into its header. It passes over the three bytes after the
// version number, whatever they are, and the frames start there.
TEST_F(ReplayTest, LaterVersionSkipsTheHeader) {
  Bytes plain = {'K', 'S', 'R', '_'};
  Put32(plain, 1);
  plain.insert(plain.end(), {'x', 'y', 'z'});
  PutFrame(plain, 77, -77, 0, 0, 1);
  WriteReplay("v1.ksr", plain);
  CInputPlayer player;
  player.m_Header.m_Name1 = "before";
  ASSERT_TRUE(player.Open("v1.ksr"));
  EXPECT_EQ(player.m_Header.m_Name1, "before");
  CInputState s;
  player.ReadFrame(s);
  EXPECT_EQ(s.m_X, 77);
  EXPECT_EQ(s.m_Y, -77);
}

// Each case must be refused with its own log line and leave the player closed. Contents that
// inflate but make no sense are reported as an invalid header, and data that zlib cannot finish as
// a broken file.
TEST_F(ReplayTest, HostileOrBrokenReplaysAreRefused) {
  const Bytes good = [] {
    PlainReplay r;
    r.name1 = "abc";
    Bytes b = r.Header();
    PutFrame(b, 1, 1, 1, 1, 1);
    return b;
  }();
  const std::string goodFile = Deflate(good);
  // Offsets in the plain header: L1 at 20, name 1 at 24 (3 bytes), L2 at 27,
  // the string table at 183.
  auto withLength = [&](size_t at, uint32_t len) {
    // Overwrites one length in a copy of the plain header and compresses it again, so the zlib
    // stream itself is valid and only the length is wrong.
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(len >> (8 * i));
    return Deflate(b);
  };
  // Cuts before compressing, which gives a whole stream with too little in it. A cut at 100 falls
  // inside table A; leaving off the frame's 32 bytes and 2 more keeps just the E of the trailer.
  auto cutPlain = [&](size_t size) { return Deflate(Bytes(good.begin(), good.begin() + size)); };
  struct Case {
    const char* what;
    std::string file;
    const char* logged;
  } cases[] = {
      {"wrong magic", Deflate(Bytes{'K', 'S', 'R', 'X', 0, 0, 0, 0}), "Invalid Replay Header"},
      {"name length past the end", withLength(20, 100000), "Invalid Replay Header"},
      {"name length of 2 GiB", withLength(20, 0x7FFFFFFF), "Invalid Replay Header"},
      {"negative name length", withLength(27, 0xFFFFFFFF), "Invalid Replay Header"},
      {"string length past the end", withLength(183, 5000), "Invalid Replay Header"},
      {"header cut in the tables", cutPlain(100), "Invalid Replay Header"},
      {"header without its trailer", cutPlain(good.size() - 32 - 2), "Invalid Replay Header"},
      {"nothing inflated", Deflate(Bytes{}), "Invalid Replay Header"},
      {"compressed data cut short", goodFile.substr(0, goodFile.size() / 2), "Broken Replay File"},
      {"compressed data damaged",
       [&] {
         std::string f = goodFile;
         // Starts behind the two bytes of the zlib header, so the damage is in the compressed data
         // and not in the format mark.
         for (size_t i = 2; i < f.size(); i += 3) f[i] = static_cast<char>(f[i] ^ 0x5A);
         return f;
       }(),
       "Broken Replay File"},
      {"not zlib at all", std::string("plain text, not a replay"), "Broken Replay File"},
      {"empty file", std::string(), "Broken Replay File"},
  };
  for (const Case& c : cases) {
    folder_.Write("bad.ksr", c.file);
    CInputPlayer player;
    // The log grows from case to case, so only the part added by this one is searched.
    const size_t logBefore = Log().size();
    EXPECT_FALSE(player.Open("bad.ksr")) << c.what;
    EXPECT_FALSE(player.IsOpen()) << c.what;
    CInputState s = State(9, 9, 9, 9, {});
    player.ReadFrame(s);
    EXPECT_EQ(s.m_X, 9) << c.what << ": the player is idle";
    EXPECT_EQ(s.m_Buttons[0], 0) << c.what;
    const std::string added = Log().substr(logBefore);
    EXPECT_NE(added.find(std::string("Caution: CInputPlayer::Open - ") + c.logged), std::string::npos)
        << c.what << ": " << added;
  }

  CInputPlayer player;
  EXPECT_FALSE(player.Open("missing.ksr"));
  EXPECT_NE(Log().find("CInputPlayer::Open - Cannot Read Replay File\tmissing.ksr"), std::string::npos) << Log();
  // A refused replay leaves the player usable.
  folder_.Write("good.ksr", goodFile);
  EXPECT_TRUE(player.Open("good.ksr"));
}

TEST_F(ReplayTest, ReplayInflatingPastTheLimitIsRefused) {
  // A small file that would fill the disk: zeros beyond the limit.
  Bytes huge = PlainReplay{}.Header();
  // resize fills up with zeros, which compress to very little. The header in front is valid, so
  // only the inflated size, 32 bytes over the limit, can be the reason for the refusal.
  huge.resize(CInputPlayer::kMaxInflatedSize + 32);
  WriteReplay("bomb.ksr", huge);
  CInputPlayer player;
  EXPECT_FALSE(player.Open("bomb.ksr"));
  EXPECT_NE(Log().find("Broken Replay File"), std::string::npos);
}

}  // namespace
