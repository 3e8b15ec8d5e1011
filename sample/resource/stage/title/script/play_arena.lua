-- The title menu's entry "Arena shooter": changes to the level "arena".
function OnLoad()
  return "ChangeLevel,arena,0.3"
end
