-- The mine sweeper level: a 12 x 10 board of 15 mines in 24-pixel cells,
-- picked with the mouse cursor. Load it from the console with
-- "ChangeLevel,minesweeper". Left button (or Z): open a cell; right button
-- (or X): set or clear a flag. "QUIT" leaves to the level "title", "Retry"
-- deals a new board. Z is logical button 0 here: the level takes it from
-- Enter and gives it back when it ends. The board is drawn with rectangles and the engine's
-- own font; the mine's sound "zorzor" is written by tools/make_menu_sounds.sh.

function OnLoad()
  return "Renderer.SetBackColor,0.1,0.1,0.2,1;" ..
         "MouseCursor.Show;" ..
         "Input.Keyboard.Bind,0,44;" ..
         "GC.Setup,MineSweeper;" ..
         "MineSweeperGC.SetFieldPitch,24;" ..
         "MineSweeperGC.SetFieldParameter,12,10,15;" ..
         "System.SetWindowText,Kelvo Engine - mine sweeper"
end

function OnUnload()
  return "MouseCursor.Hide;" ..
         "Input.Keyboard.Bind,0,28;" ..
         "System.SetWindowText,Kelvo Engine"
end
