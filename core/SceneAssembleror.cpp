/*
 * Runs commands given as lines of text, singly or from batch files. ExecuteStatement parses a
 * line, turns the System.AddConsoleText form into ConsoleText.Add and hands it to Run, which
 * dispatches it through the command table and reports what the table does not accept.
 * ExecuteBatchFile sends each line of a file to the application's console hook, or to
 * ExecuteConsoleLine without one. Such a line may start a further batch file, so the depth, the
 * file count and the stop flag are shared by the whole nested run.
 */
#include "core/SceneAssembleror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/AppVersion.h"
#include "core/Application.h"
#include "core/CommandFileReader.h"
#include "core/CommandHooks.h"
#include "core/CommandStatement.h"
#include "core/Console.h"
#include "core/ConsoleText.h"
#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"
#include "platform/os/HostPath.h"
#include "platform/window/Window.h"

CSceneAssembleror* g_pSceneAssembleror = nullptr;

namespace {

// Longest period name and invalid-command message, without the NUL.
constexpr size_t kPeriodNameLimit = 511;
constexpr size_t kInvalidMessageLimit = 255;
// Command files that run command files: deeper than this is a loop.
constexpr int kBatchDepthLimit = 16;

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ConsoleOutput(const char* line) {
  if (g_pApplication && g_pApplication->m_ConsoleOutput) {
    g_pApplication->m_ConsoleOutput(line);
  } else {
    OutputConsoleLine(line);
  }
}

void ConsoleCommand(const char* line) {
  if (g_pApplication && g_pApplication->m_ConsoleCommand) {
    g_pApplication->m_ConsoleCommand(line);
  } else {
    ExecuteConsoleLine(line);
  }
}

std::string Format(const char* format, int32_t a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

std::string Format(const char* format, int32_t a, int32_t b) {
  // Two values of up to 11 characters, the dot and the NUL need 24 bytes, so 32 are enough for the
  // "%d.%d" used below.
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// "ConsoleText.Add,<text>,%f,%f,%d" from the arguments of the alias.
std::string RewriteConsoleText(const CommandStatement& s) {
  std::string text = s.Text(1);
  CSceneAssembleror::ReplaceTextVariables(text);
  char numbers[128];
  // With the arguments Hi, 10, 20 and 60 the result is
  // "ConsoleText.Add,Hi,10.000000,20.000000,60".
  std::snprintf(numbers, sizeof numbers, ",%f,%f,%d", s.Float(2), s.Float(3), s.Int(4));
  return "ConsoleText.Add," + text + numbers;
}

bool IsConsoleTextAlias(const CommandStatement& s) {
  // The path is "System", a ".", "AddConsoleText" at least: most paths are
  // told apart without splitting them.
  const std::string_view path = s.Path();
  // 21 is 6 + 1 + 14 characters. A longer first component that merely begins with System passes
  // this test too, so the components are compared in full below.
  if (path.size() < 21 || path.substr(0, 6) != "System") return false;
  return s.ComponentCount() >= 2 && s.Component(0) == "System" && s.Component(1) == "AddConsoleText";
}

}  // namespace

CSceneAssembleror::CSceneAssembleror() { RegisterCommandGroups(m_Table); }

CSceneAssembleror::~CSceneAssembleror() {
  // Another assembler that has since become the global one is left in place.
  if (g_pSceneAssembleror == this) g_pSceneAssembleror = nullptr;
}

// Small, so that ExecuteStatement has it in line: most statements run with
// the log off.
inline void CSceneAssembleror::Run(const CommandStatement& statement) {
  // A comment does nothing; with the log off there is no period to name,
  // and the statement goes straight to its command.
  const std::string_view path = statement.Path();
  if (path.size() >= 2 && path[0] == '/' && path[1] == '/') return;
  if (!GetStdUtils().IsEnabled()) {
    if (!m_Table.Dispatch(statement)) ReportInvalid(statement);
    return;
  }
  RunInPeriod(statement);
}

void CSceneAssembleror::ExecuteStatement(const char* statement, CScript* script, CObject* owner) {
  if (!statement || !*statement) return;
  CommandStatement parsed(statement, std::strlen(statement), script, owner, this);
  if (!IsConsoleTextAlias(parsed)) {
    Run(parsed);
    return;
  }
  RunConsoleTextAlias(parsed);
}

void CSceneAssembleror::RunConsoleTextAlias(const CommandStatement& alias) {
  const std::string line = RewriteConsoleText(alias);
  // The script and owner are carried over, so the rewritten command runs in the same context as
  // the alias.
  CommandStatement rewritten(line.c_str(), line.size(), alias.Script(), alias.Owner(), this);
  Run(rewritten);
}

void CSceneAssembleror::RunInPeriod(const CommandStatement& statement) {
  CStdUtils& log = GetStdUtils();
  // The name is built once and used for both calls, so the period ends under the same, possibly
  // shortened, name it began with.
  const std::string period = CutConsoleText(std::string("[ ") + statement.Line() + " ]", kPeriodNameLimit);
  log.BeginPeriod(period.c_str());
  if (!m_Table.Dispatch(statement)) ReportInvalid(statement);
  log.EndPeriod(period.c_str());
}

void CSceneAssembleror::ReportInvalid(const CommandStatement& statement) {
  // Commands under Renderer that the table does not accept are passed over without a message.
  if (statement.Component(0) == "Renderer") return;
  const std::string message =
      CutConsoleText(std::string("Invalid Command: [ ") + statement.Line() + " ]", kInvalidMessageLimit);
  GetStdUtils().Report(message.c_str());
  ConsoleOutput(message.c_str());
}

void CSceneAssembleror::ExecuteBatchFile(const char* name) {
  if (!name || !*name) return;
  const std::string folder = GetStdUtils().ProgramFolder();
  // The host path is worked out once and opened as it was found.
  std::string host = platform::os::HostPath(folder + name);
  if (!IsRegularFile(host)) {
    // The program folder itself comes first; the setting folder is tried only when no regular file
    // of that name is there. If neither has one, the call returns silently.
    host = platform::os::HostPath(folder + "setting\\" + name);
    if (!IsRegularFile(host)) return;
  }
  // Only the outermost call clears the counters. A nested call must not, or the file budget would
  // start again with each file and a stop would be forgotten.
  if (m_BatchDepth == 0) {
    m_BatchFiles = 0;
    m_BatchTooDeepReported = false;
    m_BatchStopped = false;
  }
  if (m_BatchStopped || platform::window::QuitSignalled()) return;
  // Depths 0 to 15 may open a file, so 16 can be nested and the next one is refused.
  if (m_BatchDepth >= kBatchDepthLimit) {
    // A file that runs itself more than once would report this at every
    // leaf of its tree.
    if (!m_BatchTooDeepReported) {
      GetStdUtils().Report("CSceneAssembleror::ExecuteBatchFile - Nested Too Deeply, Ignored", name);
    }
    m_BatchTooDeepReported = true;
    return;
  }
  // Counts files over the whole tree, not per level, so many shallow calls are bounded as well as
  // deep ones.
  if (++m_BatchFiles > kBatchFileBudget) {
    GetStdUtils().Report("CSceneAssembleror::ExecuteBatchFile - Too Many Files, Stopped", name);
    m_BatchStopped = true;
    return;
  }

  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // Raised only once the file is open, so none of the returns above leaves the depth too high.
  ++m_BatchDepth;
  ReadCommandLines(fd, kBatchReadSize, [](void* self, char* line) {
    // Tested before each line, because a nested file started by an earlier line may have set the
    // stop flag in the meantime.
    if (static_cast<CSceneAssembleror*>(self)->m_BatchStopped || platform::window::QuitSignalled()) return false;
    ConsoleCommand(line);
    return true;
  }, this);
  ::close(fd);
  --m_BatchDepth;
}

void CSceneAssembleror::ReplaceTextVariables(std::string& text) {
  if (text.find('<') == std::string::npos) return;
  using StdUtils::ReplaceAll;
  ReplaceAll(text, "<System.BuildNo>", Format("%d", g_pAppVersion ? g_pAppVersion->GetBuild() : 0));
  RendererDeviceInfo device;
  const bool hasDevice = g_CommandHooks.GetDeviceInfo && g_CommandHooks.GetDeviceInfo(device);
  // Drops whatever a failed query may have filled in, so the variables below are replaced from a
  // default record.
  if (!hasDevice) device = RendererDeviceInfo{};
  ReplaceAll(text, "<Renderer.VertexShader.Version>",
             Format("%d.%d", device.vertexShaderMajor, device.vertexShaderMinor));
  ReplaceAll(text, "<Renderer.PixelShader.Version>", Format("%d.%d", device.pixelShaderMajor, device.pixelShaderMinor));
  ReplaceAll(text, "<Renderer.Texture.MaxTextureBlendStages>", Format("%d", device.maxTextureBlendStages));
  ReplaceAll(text, "<Renderer.Texture.MaxSimultaneousTextures>", Format("%d", device.maxSimultaneousTextures));
  ReplaceAll(text, "<Renderer.VertexShader.MaxVertexShaderConst>", Format("%d", device.maxVertexShaderConsts));
  // Stays null without a device or when none of the three flags is set; the variable then remains
  // in the text as written. The flags are tested in order, so a pure device is named as such even
  // if another flag is set too.
  const char* processing = nullptr;
  if (hasDevice) {
    if (device.pureDevice) {
      processing = "Pure Hardware (more Fast)";
    } else if (device.hardwareVertexProcessing) {
      processing = "Hardware (Fast)";
    } else if (device.softwareVertexProcessing) {
      processing = "Software (Slow)";
    }
  }
  if (processing) ReplaceAll(text, "<Renderer.VertexProcessingMode>", processing);
}

void CSceneAssembleror::PreprocessLine(std::string& line) {
  CommandStatement parsed(line.c_str(), line.size(), nullptr, nullptr, nullptr);
  // Other lines stay unchanged. The new text is complete before it is assigned, so the parsed
  // statement is no longer needed when the line it was made from changes.
  if (IsConsoleTextAlias(parsed)) line = RewriteConsoleText(parsed);
}
