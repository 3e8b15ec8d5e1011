// "MakeSkybox" in the running engine: six BMP files of the sample's sky
// sphere in the program folder, and none when the sky sphere mesh is missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ConnectWhenReady;
using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

const char* const kFiles[6] = {"skybox_front.bmp", "skybox_left.bmp", "skybox_right.bmp",
                               "skybox_back.bmp",  "skybox_up.bmp",   "skybox_bottom.bmp"};


// Runs "MakeSkybox,64" in a copy of the sample, with the sky sphere mesh
// when asked; returns the number of face files written.
int RunMakeSkybox(bool withMesh) {
  TempFolder game;
  const char* sample = std::getenv("KELVO_SAMPLE_DIR");
  EXPECT_NE(sample, nullptr);
  if (!sample) return -1;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::copy(sample, game.Path(), fs::copy_options::recursive, ec);
  EXPECT_FALSE(ec) << ec.message();
  const std::string mesh = game.Path() + "resource/sample/mesh/";
  // The sample's own sky sphere, or none.
  if (!withMesh) fs::remove(mesh + "skysphere.x", ec);
  EngineProcess engine(game.Path());
  EXPECT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  if (ConnectWhenReady(socket, kelvo_test::kStartUpWaitMs) < 0) return -1;
  // The scratch folder is emptied at start-up: the picture goes in now.
  fs::copy_file(game.Path() + "resource/sample/texture/skybox_front.png", game.Path() + "temp/skysphere.png", ec);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_TRUE(SendCommandLine(socket, "MakeSkybox,64\n"));
  EXPECT_TRUE(SendCommandLine(socket, "NoSuchCommandAfterMakeSkybox\n"));
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "Invalid Command: [ NoSuchCommandAfterMakeSkybox ]", kelvo_test::kStartUpWaitMs))
      << game.Read("stdout.txt");
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  int files = 0;
  for (const char* f : kFiles) {
    const std::string path = game.Path() + f;
    if (fs::exists(path)) {
      ++files;
      // A 24-bit BMP of 64 x 64 pixels: header and rows of 192 bytes.
      EXPECT_EQ(fs::file_size(path), 54u + 64u * 192u) << f;
      // The sky is a picture, not one flat colour: its top and bottom rows
      // (rows are stored bottom-up) differ on the side faces.
      const std::string bmp = game.Read(f);
      if (bmp.size() == 54u + 64u * 192u && std::string(f) == "skybox_front.bmp") {
        const std::string bottom = bmp.substr(54 + 32 * 3, 3);
        const std::string top = bmp.substr(54 + 63 * 192 + 32 * 3, 3);
        EXPECT_NE(top, bottom) << "the front face shows sky above and ground below";
      }
    }
  }
  return files;
}

TEST(MakeSkyboxE2E, SixFacesAreWrittenIntoTheProgramFolder) { EXPECT_EQ(RunMakeSkybox(true), 6); }

TEST(MakeSkyboxE2E, WithoutTheSkySphereMeshNothingIsWritten) { EXPECT_EQ(RunMakeSkybox(false), 0); }

}  // namespace
