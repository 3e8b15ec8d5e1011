/*
 * Runs input and device commands as script text and checks the fields they leave behind in a
 * CInputController or in g_FrameSettings. The fixture points the global g_pInputController at its
 * own controller, so a statement's effect can be read straight from that object. Tests that look
 * at the log call Mark before the statement and search with Logged or ReportedMissing after it.
 * The cases cover normal values, missing ones, out-of-range ones and a null controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameSettings.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "ui/InputController.h"

namespace {

using assembleror_test::InterpreterTest;

// Copies a raw array so that EXPECT_EQ compares contents, not pointers; count must not exceed the
// array's length.
std::vector<int32_t> Keys(const int32_t* first, size_t count) { return std::vector<int32_t>(first, first + count); }
std::vector<int32_t> Triple(const CPosition3D& p) { return {p.m_X, p.m_Y, p.m_Z}; }

class InputCommandsTest : public InterpreterTest {
 protected:
  CInputController input;

  void SetUp() override {
    InterpreterTest::SetUp();
    g_FrameSettings = FrameSettings{};
    // Kept for TearDown, which puts it back so the global does not outlive the fixture's
    // controller as a dangling pointer.
    previous_ = g_pInputController;
    g_pInputController = &input;
  }
  void TearDown() override {
    g_pInputController = previous_;
    g_FrameSettings = FrameSettings{};
    InterpreterTest::TearDown();
  }
  // Matches the whole log line, statement included, so pass the exact text that was run.
  bool ReportedMissing(const std::string& statement) const {
    return Logged("Report: GetValueInt - Invalid ID\t" + statement + "<br>\n");
  }

 private:
  CInputController* previous_ = nullptr;
};

TEST_F(InputCommandsTest, MouseSensitivityAndInvertFlag) {
  const struct {
    const char* statement;
    float sensitivity;
    bool reported;
  } cases[] = {
      {"Input.Mouse.SetSensitivity,100", 2.0f, false}, {"Input.Mouse.SetSensitivity,1", 0.02f, false},
      {"Input.Mouse.SetSensitivity,0", 1.0f, false},   {"Input.Mouse.SetSensitivity,-3", 1.0f, false},
      {"Input.Mouse.SetSensitivity", 1.0f, true},      {"Input . Mouse . SetSensitivity , 25", 0.5f, false},
  };
  // The expected sensitivity is the value over 50 (100 gives 2.0, 25 gives 0.5); zero, negative or
  // missing gives 1.0, and only the missing one is reported.
  for (const auto& c : cases) {
    // No case expects 7, so a statement that leaves the field untouched fails.
    input.m_MouseSensitivity = 7.0f;
    Mark();
    Run(c.statement);
    EXPECT_FLOAT_EQ(input.m_MouseSensitivity, c.sensitivity) << c.statement;
    EXPECT_EQ(ReportedMissing(c.statement), c.reported) << c.statement;
  }

  Run("Input.Mouse.SetInvertFlag,5");
  // A nonzero argument is stored as 1, not as 5.
  EXPECT_EQ(input.m_MouseInvert, 1);
  EXPECT_FLOAT_EQ(input.m_MouseSign, -1.0f);
  Mark();
  Run("Input.Mouse.SetInvertFlag");
  EXPECT_EQ(input.m_MouseInvert, 0);
  EXPECT_FLOAT_EQ(input.m_MouseSign, 1.0f);
  EXPECT_TRUE(ReportedMissing("Input.Mouse.SetInvertFlag"));
}

TEST_F(InputCommandsTest, KeyAndPadBindings) {
  // Both spellings of the keyboard command bind the same way.
  Run("Input.Keyboard.Bind,6,57");
  Run("Input.KeyBoard.Bind,7,28");
  Run("Input.Keyboard.Bind,0,-1");
  // Indices 0, 6 and 7 were bound above, 0 to the unbound value -1; the five between still hold
  // their defaults.
  EXPECT_EQ(Keys(input.m_KeyMap, 8), (std::vector<int32_t>{-1, 45, 46, 30, 31, 32, 57, 28}));
  // Negative indices are the direction keys: up, down, left, right.
  Run("Input.KeyBoard.Bind,-1,17");
  Run("Input.Keyboard.Bind,-4,32");
  // Index -1 lands in slot 0 and -4 in slot 3; 208 and 203 are the untouched defaults.
  EXPECT_EQ(Keys(input.m_DirectionKeys, 4), (std::vector<int32_t>{17, 208, 203, 32}));

  Run("Input.Pad.Bind,15,31");
  Run("Input.Pad.Bind,1,7");
  EXPECT_EQ(input.m_PadMap[15], 31);
  EXPECT_EQ(input.m_PadMap[1], 7);
  // The pad command never reaches the keyboard's map, nor the reverse.
  EXPECT_EQ(input.m_KeyMap[15], -1);
  // Keyboard index 6 was bound to 57 above, yet the pad's slot 6 stays unbound.
  EXPECT_EQ(input.m_PadMap[6], -1);
}

TEST_F(InputCommandsTest, BindingsOutOfRangeKeepTheDefaults) {
  // Receives no statement, so it supplies the defaults to compare with.
  CInputController fresh;
  for (const char* statement : {"Input.Keyboard.Bind,16,57", "Input.Keyboard.Bind,-5,57", "Input.Pad.Bind,-1,3",
                                "Input.Pad.Bind,16,3", "Input.Pad.Bind,2,32", "Input.Keyboard.Bind,3,256",
                                "Input.Mouse.Bind,0,57", "Input.Keyboard,0,57"}) {
    Mark();
    Run(statement);
    EXPECT_FALSE(Logged("Invalid Command")) << statement << ": the group takes it";
    // Only a keyboard or pad Bind reports the range; the Mouse.Bind and the bare Input.Keyboard
    // statements are ignored without that report.
    const bool bind = std::string(statement).find(".Bind,") != std::string::npos &&
                      std::string(statement).find("Mouse") == std::string::npos;
    EXPECT_EQ(Logged(std::string("Report: CInputController::SetKeyAssign - Out of Range, Ignored\t") + statement), bind)
        << statement;
  }
  EXPECT_EQ(Keys(input.m_KeyMap, 16), Keys(fresh.m_KeyMap, 16));
  EXPECT_EQ(Keys(input.m_PadMap, 16), Keys(fresh.m_PadMap, 16));
  EXPECT_EQ(Keys(input.m_DirectionKeys, 4), Keys(fresh.m_DirectionKeys, 4));
  Mark();
  Run("Input.Keyboard.Bind,0,-1");
  EXPECT_FALSE(Logged("Out of Range")) << "unbinding is in range";
}

TEST_F(InputCommandsTest, AxisCalibrationFillsDeadZoneThenRange) {
  Run("Input.Calibration.Axis.Setup,1500,2500,8000,9000");
  // The first value goes to X, the second to both Y and Z; the third and fourth fill the range
  // likewise.
  EXPECT_EQ(Triple(input.m_DeadZone), (std::vector<int32_t>{1500, 2500, 2500}));
  EXPECT_EQ(Triple(input.m_AxisRange), (std::vector<int32_t>{8000, 9000, 9000}));

  // Missing values are reported and read as 0.
  Mark();
  Run("Input.Calibration.Axis.Setup,100,200");
  EXPECT_EQ(Triple(input.m_DeadZone), (std::vector<int32_t>{100, 200, 200}));
  // The earlier 8000 and 9000 are overwritten with 0, not kept.
  EXPECT_EQ(Triple(input.m_AxisRange), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_TRUE(ReportedMissing("Input.Calibration.Axis.Setup,100,200"));
}

TEST_F(InputCommandsTest, NormalAxisModeNestsAndNeverGoesBelowZero) {
  Run("Input.EndNormalAxisMode");
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  Run("Input.BeginNormalAxisMode");
  // Counts up just as BeginNormalAxisMode does, so the two together give 2.
  Run("Input.SetNormalAxisMode");
  EXPECT_EQ(input.m_NormalAxisCount, 2);
  Run("Input.EndNormalAxisMode");
  EXPECT_EQ(input.m_NormalAxisCount, 1);
  Run("Input.EndNormalAxisMode");
  // One End more than there were Begins: the count stays at 0.
  Run("Input.EndNormalAxisMode");
  EXPECT_EQ(input.m_NormalAxisCount, 0);
}

TEST_F(InputCommandsTest, DeviceCaptureFlags) {
  const struct {
    const char* statement;
    uint8_t mouse, keyboard, pad;
  } cases[] = {
      {"Device.SetCapture,0,1,0", 0, 1, 0},
      {"Device.SetCapture,-2,0,9", 1, 0, 1},
      // Missing values read as 0: the device is not captured.
      {"Device.SetCapture,1", 1, 0, 0},
      {"Device.SetCapture", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Reset for each row, so a flag set by the row before cannot pass for this one's result.
    g_FrameSettings = FrameSettings{};
    Run(c.statement);
    EXPECT_EQ(g_FrameSettings.captureMouse, c.mouse) << c.statement;
    EXPECT_EQ(g_FrameSettings.captureKeyboard, c.keyboard) << c.statement;
    EXPECT_EQ(g_FrameSettings.captureGameController, c.pad) << c.statement;
  }
}

TEST_F(InputCommandsTest, WithoutAControllerNothingHappens) {
  g_pInputController = nullptr;
  for (const char* statement : {"Input.Mouse.SetInvertFlag,1", "Input.Mouse.SetSensitivity,10",
                                "Input.Keyboard.Bind,0,57", "Input.Pad.Bind,0,3",
                                "Input.Calibration.Axis.Setup,1,2,3,4", "Input.BeginNormalAxisMode",
                                "Input.EndNormalAxisMode"}) {
    Run(statement);
  }
  // The capture flags are read before the controller exists.
  Run("Device.SetCapture,0,0,1");
  EXPECT_EQ(g_FrameSettings.captureMouse, 0);
  EXPECT_EQ(g_FrameSettings.captureGameController, 1);
  g_pInputController = &input;
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  // Had the 10 reached this controller, the sensitivity would be 0.2.
  EXPECT_FLOAT_EQ(input.m_MouseSensitivity, 1.0f);
}

}  // namespace
