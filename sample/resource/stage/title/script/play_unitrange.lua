-- The title menu's entry "Unit range": changes to the level "unitrange".
function OnLoad()
  return "ChangeLevel,unitrange,0.3"
end
