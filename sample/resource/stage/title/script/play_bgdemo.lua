-- The title menu's entry "Backgrounds": changes to the level "bgdemo".
function OnLoad()
  return "ChangeLevel,bgdemo,0.3"
end
