-- The 2D shooter level, seen from above between two side pictures. Load it
-- from the console with "ChangeLevel,shooting". The arrow keys move the
-- craft; the green lock-on site ahead of it locks every enemy it touches
-- (one lock per hit the enemy can take, eight at most, shown by the
-- indicator at the top left); Z or the left mouse button fires one homing
-- ray at each lock (logical button 0: the level puts it on Z and gives it
-- back to Enter when it ends); Backspace goes back to the title. Everything
-- here is written by tools/make_shooting_level.py and
-- tools/make_menu_sounds.sh.

-- A wave every second and a half for ten minutes.
for f = 60, 36000, 90 do
  ExecuteKASM("this.EventDriver.Register,OnProcessFrame," .. f .. ",0")
end

local waves = {
  "Enemy.Add,enemy_small,enemy_dive,-4,0,11.5;Enemy.Add,enemy_small,enemy_dive,4,0,11.5",
  "EnemyGroup.Add,group_left;EnemyGroup.Add,group_right",
  "Enemy.Add,enemy_large,enemy_slow,0,0,11.5",
  "Enemy.Add,enemy_small,enemy_weave,-2,0,11.5;Enemy.Add,enemy_small,enemy_weave,2.5,0,11",
  "EnemyGroup.Add,group_left;Enemy.Add,enemy_small,enemy_dive,6,0,11.5",
  "Enemy.Add,enemy_large,enemy_weave,-5,0,11.5;EnemyGroup.Add,group_right",
}

function OnProcessFrame(frame, phase)
  local n = math.floor((frame - 60) / 90)
  local count = 6
  return waves[n - math.floor(n / count) * count + 1]
end

function OnLoad()
  return "Renderer.SetBackColor,0.02,0.03,0.1,1;" ..
         "Camera.SetAngleOfView,0.25;" ..
         "Camera.SetPosition,0,30,0,0;" ..
         "Camera.SetHead,0,0,1,0;" ..
         "Camera.SetFrontByTarget,0,0,0,0;" ..
         "Input.Keyboard.Bind,0,44;" ..
         "GC.Setup,Shooting;" ..
         "System.SGC.SetSelfVisible,1;" ..
         "System.SGC.SetLockonSiteVisible,1;" ..
         "System.SGC.SetSidePictureVisible,1;" ..
         "System.SGC.SetIndicatorVisible,1;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - 2D shooter"
end

function OnUnload()
  return "GC.Setup,NULL;" ..
         "Input.Keyboard.Bind,0,28;" ..
         "System.SetWindowText,Kelvo Engine"
end
