-- The phase game's Backspace: the status window goes and the menu of the
-- characters comes back, with its last row that goes back to the title.
function OnLoad()
  return "StatusWindow.Hide;" ..
         "GC.Setup, Phase;" ..
         "Selector.Add,Back to the title,back_to_title"
end
