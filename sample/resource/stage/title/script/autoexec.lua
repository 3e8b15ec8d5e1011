-- The title level: the sample's home. A command menu lists every game and
-- demonstration level; the arrow keys move, Enter starts one. Each entry
-- names a script of this level (play_<level>.lua) whose OnLoad changes to
-- the level after a short fade. Games come back here when they end or are
-- quit. Written by tools/make_title_level.py.

function OnLoad()
  return "Renderer.SetBackColor,0.08,0.1,0.2,1;" ..
         "System.SetWindowText,Kelvo Engine - title;" ..
         "StaticTexture2DFront.Add,kelvo_logo,448,40,0,1000000,0;" ..
         "SimpleText.Add,title_text,256,110,512,64;" ..
         "SimpleText.BeginTextUpdate,title_text;" ..
         "SimpleText.DrawText,title_text,0,0,20,タイトル画面：遊ぶゲームを選んでください;" ..
         "SimpleText.DrawText,title_text,0,28,20,Choose a game: arrow keys and Enter;" ..
         "SimpleText.EndTextUpdate,title_text;" ..
         "Input.Keyboard.Bind,0,28;" ..
         "Selector.Clear;" ..
         "Selector.SetPosition,368,190;" ..
         "Selector.SetSize,288,349;" ..
         "Selector.Add,Mine sweeper,play_minesweeper;" ..
         "Selector.Add,Dungeon,play_dungeon;" ..
         "Selector.Add,Phase game,play_phase;" ..
         "Selector.Add,2D shooter,play_shooting;" ..
         "Selector.Add,Arena shooter,play_arena;" ..
         "Selector.Add,Message game,play_eroge;" ..
         "Selector.Add,Third-person game,play_yard;" ..
         "Selector.Add,100 m run,play_run;" ..
         "Selector.Add,First-person mode,play_fps;" ..
         "Selector.Add,Demo game,play_demogame;" ..
         "Selector.Add,Showcase,play_showcase;" ..
         "Selector.Add,Demo level,play_demo;" ..
         "Selector.Add,Lake,play_lake;" ..
         "Selector.Add,Backgrounds,play_bgdemo;" ..
         "Selector.Add,Unit range,play_unitrange;" ..
         "Selector.Show;" ..
         "Transition.Fadeout.Start,,0,0,20,1,0,0,0"
end

function OnUnload()
  return "Selector.Hide;" ..
         "System.SetWindowText,Kelvo Engine"
end
