-- The title menu's entry "Showcase": changes to the level "showcase".
function OnLoad()
  return "ChangeLevel,showcase,0.3"
end
