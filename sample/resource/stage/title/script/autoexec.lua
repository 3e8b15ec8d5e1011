-- The title level: the sample's home. A command menu lists every game and
-- demonstration level; the arrow keys move, Enter starts one. Each entry
-- names a script of this level (play_<level>.lua) whose OnLoad changes to
-- the level after a short fade. Games come back here when they end or are
-- quit. Written by tools/make_title_level.py.

function OnLoad()
  return "Renderer.SetBackColor,0.08,0.1,0.2,1;" ..
         "System.SetWindowText,Kelvo Engine - title;" ..
         "StaticTexture2DFront.Add,kelvo_logo,256,24,0,1000000,0;" ..
         "SimpleText.Add,title_text,64,84,512,64;" ..
         "SimpleText.BeginTextUpdate,title_text;" ..
         "SimpleText.DrawText,title_text,0,0,20,タイトル画面：遊ぶゲームを選んでください;" ..
         "SimpleText.DrawText,title_text,0,28,20,Choose a game: arrow keys and Enter;" ..
         "SimpleText.EndTextUpdate,title_text;" ..
         "Selector.Clear;" ..
         "Selector.SetPosition,176,148;" ..
         "Selector.SetSize,288,235;" ..
         "Selector.Add,Mine sweeper,play_minesweeper;" ..
         "Selector.Add,Phase game,play_phase;" ..
         "Selector.Add,100 m run,play_run;" ..
         "Selector.Add,Demo game,play_demogame;" ..
         "Selector.Add,Message game,play_eroge;" ..
         "Selector.Add,Showcase,play_showcase;" ..
         "Selector.Add,Demo level,play_demo;" ..
         "Selector.Add,Lake,play_lake;" ..
         "Selector.Add,Backgrounds,play_bgdemo;" ..
         "Selector.Show;" ..
         "Transition.Fadeout.Start,,0,0,20,1,0,0,0"
end

function OnUnload()
  return "Selector.Hide;" ..
         "System.SetWindowText,Kelvo Engine"
end
