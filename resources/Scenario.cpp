/*
 * Loads a text file into a list of trimmed lines and hands them out one at a time from a cursor.
 * Load appends to the list and Unload empties it, but neither moves the cursor, so reading goes on
 * from the old position until Rewind.
 */
#include "resources/Scenario.h"

#include "foundation/StdUtils.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/TextLines.h"

CScenario::CScenario() = default;

int CScenario::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_SCENARIO, m_Path.c_str(), m_Root.c_str());
  const std::string period = "CScenario::Load(" + m_Path + ")";
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(period.c_str());
  if (stream.Open()) {
    const size_t before = m_Lines.size();
    SplitTextLines(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()), m_Lines);
    // Load appends, so an empty file shows as a count that has not grown, not as an empty list.
    if (m_Lines.size() == before) log.Report("CScenario::Load - Empty Scenario, No Lines", m_Path.c_str());
  } else {
    log.Report("CScenario::Load - Cannot Open", m_Path.c_str());
  }
  stream.Close();
  log.EndPeriod(period.c_str());
  return m_Lines.empty() ? 0 : 1;
}

void CScenario::Unload() { m_Lines.clear(); }

bool CScenario::GetNextLine(std::string& out) {
  if (m_Cursor < 0 || static_cast<size_t>(m_Cursor) >= m_Lines.size()) return false;
  out = m_Lines[static_cast<size_t>(m_Cursor++)];
  return true;
}
