-- The phase game's level: the menu of the characters (the unit records of
-- category 0) with one more row that goes back to the title. The arrow keys
-- move, Enter opens the status window on a character; Backspace hides it
-- and brings the menu back (the script phase_menu).

function OnLoad()
  return "Renderer.SetBackColor,0.1,0.12,0.1,1;" ..
         "System.SetWindowText,Kelvo Engine - phase game;" ..
         "GC.Setup, Phase;" ..
         "Selector.Add,Back to the title,back_to_title;" ..
         "Input.Keyboard.BindExec,14,phase_menu"
end

function OnUnload()
  return "StatusWindow.Hide;" ..
         "GC.Setup, NULL;" ..
         "System.SetWindowText,Kelvo Engine"
end
